/*
 * Gathers the parishioner pages' shared navigation, the shortcut to the intention form and the
 * long date format.
 */
#include "features/parishioner/presentation/parishioner_navigation.h"

#include "kit/router/router_provider.h"
#include "kit/ui/shell_dialogs.h"

#include <QLocale>

namespace parishioner {

void goTo(ProviderContainer &container, const QString &location) { routerProvider(container).go(location); }

// Pops when the router has a page below; otherwise, for example when this page was opened
// directly, it goes to "/".
void goBack(ProviderContainer &container)
{
    Router &router = routerProvider(container);
    if (router.canPop())
        router.pop();
    else
        router.go(QStringLiteral("/"));
}

QFuture<std::optional<QString>> orderIntention(ProviderContainer &container, QWidget *context)
{
    return shellDialogsProvider(container).showIntentionForm(context, QDateTime::currentDateTime(),
                                                             QStringLiteral("18:00"));
}

// Any language other than "pl" or "it" uses English: 3 March 2025 gives "Monday, 3 March 2025".
QString longDate(const QDateTime &when, const QString &language)
{
    const QLocale locale(language == QLatin1String("pl")   ? QLocale::Polish
                         : language == QLatin1String("it") ? QLocale::Italian
                                                           : QLocale::English);
    return locale.toString(when.date(), QStringLiteral("dddd, d MMMM yyyy"));
}

} // namespace parishioner
