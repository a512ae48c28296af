#include "features/dashboard/presentation/widgets/dashboard_texts.h"

#include "l10n/app_localizations.h"

QString dashboardText(const QWidget *context, const char *pl, const char *en, const char *it)
{
    const QString language = l10n(context).localeName().left(2);
    if (language == QLatin1String("pl"))
        return QString::fromUtf8(pl);
    if (language == QLatin1String("it"))
        return QString::fromUtf8(it);
    return QString::fromUtf8(en);
}
