#include "features/spotlight/domain/spotlight_openers.h"

#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/ui/shell_dialogs.h"
#include "core/ui/snack_bar.h"

#include <QDate>

namespace spotlight {

void SpotlightOpeners::openForm(Form form, QWidget *context, ProviderContainer &container, const QString &)
{
    if (form == Form::intention) {
        shellDialogsProvider(container).showIntentionForm(context, QDateTime::currentDateTime(), QString());
        return;
    }
    snackBarMessengerProvider(container).show(QStringLiteral("Ta funkcja będzie dostępna wkrótce."));
}

void SpotlightOpeners::goToRoute(const QString &routeName, ProviderContainer &container)
{
    routerProvider(container).goNamed(routeName);
}

const Provider<std::shared_ptr<SpotlightOpeners>> spotlightOpenersProvider{
    "spotlightOpenersProvider", [](ProviderContainer &) {
        return std::make_shared<std::shared_ptr<SpotlightOpeners>>(std::make_shared<SpotlightOpeners>());
    }};

} // namespace spotlight
