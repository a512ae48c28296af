/*
 * Turns a named entry of a library into a widget and, when the entry cannot be had, puts a centred
 * notice with the error text in its place.
 */
#include "kit/widgets/deferred_widget.h"

#include "base/platform/deferred_library.h"
#include "kit/theme/app_theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace deferred_library {

QWidget *createWidget(const QString &name, const char *symbol, ProviderContainer &container, QWidget *parent)
{
    // The symbol must have exactly the WidgetEntry signature, because it is called through that
    // pointer type.
    const std::expected<WidgetEntry, QString> make = entry<WidgetEntry>(name, symbol);
    if (!make)
        return unavailableNotice(make.error(), parent);
    return (*make)(&container, parent);
}

QWidget *unavailableNotice(const QString &message, QWidget *parent)
{
    auto *notice = new QWidget(parent);
    notice->setObjectName(QStringLiteral("unavailablePart"));
    auto *column = new QVBoxLayout(notice);
    auto *text = new QLabel(message, notice);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(themeOf(parent).colors.error)));
    column->addWidget(text);
    return notice;
}

} // namespace deferred_library
