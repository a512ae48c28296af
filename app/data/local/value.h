#pragma once

#include <QString>

#include <concepts>
#include <type_traits>
#include <utility>

namespace db {

// The companion's wrapper of one column: absent (the column is not touched) or present with a
// value. For a nullable column the value is an optional, and a present empty optional writes NULL.
template <typename T>
class Value {
public:
    using value_type = T;

    Value() = default;
    template <typename U = T>
        requires(!std::is_same_v<std::remove_cvref_t<U>, Value> && std::is_constructible_v<T, U &&>)
    Value(U &&v) : m_present(true), m_value(std::forward<U>(v))
    {
    }

    static Value absent() { return Value(); }

    bool isPresent() const { return m_present; }
    bool isAbsent() const { return !m_present; }
    // Only meaningful when present.
    const T &value() const { return m_value; }

    bool operator==(const Value &) const = default;

private:
    bool m_present = false;
    T m_value{};
};

} // namespace db
