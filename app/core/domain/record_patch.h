#pragma once

#include <optional>

// copyWith for the parish records: a set member of the Patch replaces the field.
namespace record_patch {

template <typename T>
void apply(T &field, const std::optional<T> &given)
{
    if (given)
        field = *given;
}

} // namespace record_patch
