/*
 * Creates parentless buttons and labels for the settings dialogs; the caller must put each into a
 * layout or give it a parent.
 */
#include "features/settings/presentation/widgets/settings_widgets.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace settings_widgets {

QPushButton *button(const QString &text, const QString &variant, const QString &icon, const QString &objectName)
{
    auto *b = new QPushButton(text);
    // A dynamic property, which style sheet selectors can match; it also picks the icon colour
    // below.
    b->setProperty("variant", variant);
    b->setCursor(Qt::PointingHandCursor);
    if (!objectName.isEmpty())
        b->setObjectName(objectName);
    // White for "filled" only; every other variant, an unknown one too, gets the dark blue.
    if (!icon.isEmpty())
        b->setIcon(QIcon(sorviaIcon(icon, variant == QLatin1String("filled") ? QColor(Qt::white) : QColor(0x10, 0x2C, 0x57), 18)));
    return b;
}

QLabel *label(const QString &text, const QColor &color, int pixelSize, bool bold, const QString &objectName)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    l->setFont(themeFont(pixelSize, bold ? QFont::DemiBold : QFont::Normal));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

} // namespace settings_widgets
