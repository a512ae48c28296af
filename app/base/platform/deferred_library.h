#pragma once

#include <QString>

#include <expected>

class ProviderContainer;
class QWidget;

// Parts that need a heavy library (Qt Charts, Qt Pdf) are shared libraries of their own beside
// the module, opened the first time one of them is needed: the module's start then neither
// loads nor relocates those libraries. Only the module's own folder is searched.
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

// The signature of a widget's entry: the container it reads, and its parent.
using WidgetEntry = QWidget *(*)(ProviderContainer *container, QWidget *parent);

// The widget made by `symbol` of the library, or a notice with the reason it could not be.
QWidget *createWidget(const QString &name, const char *symbol, ProviderContainer &container,
                      QWidget *parent = nullptr);

// What stands in place of a part that could not be opened.
QWidget *unavailableNotice(const QString &message, QWidget *parent = nullptr);

} // namespace deferred_library
