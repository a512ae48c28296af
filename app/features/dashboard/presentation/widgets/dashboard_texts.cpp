/*
 * Picks one of three texts by the language of the widget's localisation, and builds tinted icons
 * with or without a square behind them.
 */
#include "features/dashboard/presentation/widgets/dashboard_texts.h"

#include "kit/theme/icon_view.h"
#include "kit/l10n/app_localizations.h"

#include <QColor>
#include <QFrame>
#include <QHBoxLayout>

QString dashboardText(const QWidget *context, const char *pl, const char *en, const char *it)
{
    // Two letters are enough, so a locale name such as "pl_PL" counts as "pl".
    const QString language = l10n(context).localeName().left(2);
    if (language == QLatin1String("pl"))
        return QString::fromUtf8(pl);
    if (language == QLatin1String("it"))
        return QString::fromUtf8(it);
    return QString::fromUtf8(en);
}

QWidget *dashboardIcon(const QString &name, int size, const QColor &colour, QWidget *parent, int badge)
{
    auto *icon = new IconView(name, size);
    icon->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name()));
    // Without a badge the icon itself is returned, with the given parent.
    if (badge <= 0) {
        icon->setParent(parent);
        return icon;
    }
    auto *square = new QFrame(parent);
    square->setObjectName(QStringLiteral("iconBadge"));
    square->setFixedSize(badge, badge);
    // The rule is bound to the object name so that it does not reach the icon inside. A badge of
    // 36 gets a corner radius of 9.
    square->setStyleSheet(QStringLiteral("#iconBadge { background: rgba(%1,%2,%3,36); border-radius: %4px; }")
                              .arg(colour.red())
                              .arg(colour.green())
                              .arg(colour.blue())
                              .arg(badge / 4));
    auto *layout = new QHBoxLayout(square);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon, 0, Qt::AlignCenter);
    return square;
}
