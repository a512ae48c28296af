#include "wiring/program_shell_dialogs.h"

#include "core/ui/snack_bar.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/confirmations/presentation/widgets/confirmation_form_dialog.h"
#include "features/dashboard/presentation/widgets/data_quality_repair_dialog.h"
#include "features/families/presentation/widgets/family_edit_dialog.h"
#include "features/first_communions/presentation/widgets/first_communion_form_dialog.h"
#include "features/funerals/presentation/widgets/funeral_form_dialog.h"
#include "features/intentions/presentation/dialogs/intention_form_dialog.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_edit_dialog.h"
#include "features/spotlight/domain/spotlight_openers.h"
#include "features/support/presentation/support_contact_dialog.h"
#include "features/spotlight/presentation/spotlight_dialog.h"

#include <QDateTime>

namespace {

// The registers', the family file's, the intentions' and the data check's forms behind the
// palette's quick actions.
class ProgramSpotlightOpeners final : public spotlight::SpotlightOpeners {
public:
    void openForm(Form form, QWidget *context, ProviderContainer &c, const QString &parishId) override
    {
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
        SpotlightOpeners::openForm(form, context, c, parishId);
    }
};

} // namespace

ProgramShellDialogs::ProgramShellDialogs(ProviderContainer &container, std::function<void(const QString &)> notify)
    : ShellDialogs(std::move(notify)), m_container(container)
{
}

QFuture<std::optional<QString>> ProgramShellDialogs::showIntentionForm(QWidget *context, const QDateTime &day,
                                                                       const QString &massTime)
{
    return intentions::bookIntentionWithForm(m_container, context, day, massTime);
}

void ProgramShellDialogs::showSupportContactDialog(QWidget *context)
{
    (void)support::showSupportContactDialog(m_container, context);
}

void ProgramShellDialogs::showSpotlight(QWidget *context) { (void)spotlight::showSorviaSpotlight(m_container, context); }

void installProgramShellDialogs(ProviderContainer &container)
{
    container.overrideWith(shellDialogsProvider, [](ProviderContainer &c) -> std::shared_ptr<ShellDialogs> {
        SnackBarMessenger *messenger = &c.watch(snackBarMessengerProvider);
        return std::make_shared<ProgramShellDialogs>(c, [messenger](const QString &note) { messenger->show(note); });
    });
    container.overrideWith(spotlight::spotlightOpenersProvider, [](ProviderContainer &) {
        return std::make_shared<std::shared_ptr<spotlight::SpotlightOpeners>>(std::make_shared<ProgramSpotlightOpeners>());
    });
}
