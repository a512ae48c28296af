#pragma once

#include <QString>

#include <expected>

// Parts that need a heavy library (Qt Charts, Qt Pdf) are shared libraries of their own beside
// the module, opened the first time one of them is needed: the module's start then neither
// loads nor relocates those libraries. Only the module's own folder is searched. The widgets
// such a library makes are opened through kit/widgets/deferred_widget.h.
namespace deferred_library {

// The address of `symbol` in the library `name` (no suffix) beside the module, or a Polish
// text saying which part could not be opened. A library once opened stays open.
std::expected<void *, QString> resolve(const QString &name, const char *symbol);

template <class Function>
std::expected<Function, QString> entry(const QString &name, const char *symbol)
{
    const std::expected<void *, QString> address = resolve(name, symbol);
    if (!address)
        return std::unexpected(address.error());
    return reinterpret_cast<Function>(*address);
}

} // namespace deferred_library
