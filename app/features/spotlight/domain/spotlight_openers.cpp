/*
 * Turns a palette entry's choice into navigation: either one of eight form dialogs over the given
 * widget, or a jump to a named route. Both methods are virtual and reached through a provider, so
 * a caller that goes through it can be handed another implementation. The class keeps no state;
 * the widget, container and parish id arrive with each call.
 */
#include "features/spotlight/domain/spotlight_openers.h"

#include "kit/router/router.h"
#include "kit/router/router_provider.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/confirmations/presentation/widgets/confirmation_form_dialog.h"
#include "features/dashboard/presentation/widgets/data_quality_repair_dialog.h"
#include "features/families/presentation/widgets/family_edit_dialog.h"
#include "features/first_communions/presentation/widgets/first_communion_form_dialog.h"
#include "features/funerals/presentation/widgets/funeral_form_dialog.h"
#include "features/intentions/presentation/dialogs/intention_form_dialog.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_edit_dialog.h"

#include <QDate>

namespace spotlight {

// The dialogs' return values are discarded, so a caller learns nothing of whether a record was
// saved. The parish id is passed on for first communion, confirmation and family, and ignored
// otherwise.
void SpotlightOpeners::openForm(Form form, QWidget *context, ProviderContainer &c, const QString &parishId)
{
    // There is no default branch, so a compiler that checks enum switches can point out a newly
    // added form.
    switch (form) {
    case Form::baptism:
        (void)BaptismFormDialog::open(c, context, std::nullopt);
        return;
    case Form::firstCommunion:
        (void)FirstCommunionFormDialog::open(c, context, std::nullopt, parishId);
        return;
    case Form::confirmation:
        (void)ConfirmationFormDialog::open(c, context, parishId);
        return;
    case Form::marriage:
        (void)MarriageEditDialog::open(c, context, std::nullopt);
        return;
    case Form::funeral:
        (void)FuneralFormDialog::open(c, context, std::nullopt);
        return;
    case Form::family:
        (void)families::FamilyEditDialog::open(c, context, families::Family::initial(parishId), true);
        return;
    case Form::intention:
        (void)intentions::showIntentionFormDialog(c, context, QDateTime::currentDateTime(), QString());
        return;
    case Form::dataQuality:
        (void)DataQualityRepairDialog::open(context, c);
        return;
    }
}

void SpotlightOpeners::goToRoute(const QString &routeName, ProviderContainer &container)
{
    routerProvider(container).goNamed(routeName);
}

// The provided value is itself a shared pointer, hence the two nested make_shared calls.
const Provider<std::shared_ptr<SpotlightOpeners>> spotlightOpenersProvider{
    "spotlightOpenersProvider", [](ProviderContainer &) {
        return std::make_shared<std::shared_ptr<SpotlightOpeners>>(std::make_shared<SpotlightOpeners>());
    }};

} // namespace spotlight
