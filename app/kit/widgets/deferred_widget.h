#pragma once

#include <QString>

class ProviderContainer;
class QWidget;

// The widget side of the parts opened on first use (base/platform/deferred_library.h).
namespace deferred_library {

// The signature of a widget's entry: the container it reads, and its parent.
using WidgetEntry = QWidget *(*)(ProviderContainer *container, QWidget *parent);

// The widget made by `symbol` of the library, or a notice with the reason it could not be.
QWidget *createWidget(const QString &name, const char *symbol, ProviderContainer &container,
                      QWidget *parent = nullptr);

// What stands in place of a part that could not be opened.
QWidget *unavailableNotice(const QString &message, QWidget *parent = nullptr);

} // namespace deferred_library
