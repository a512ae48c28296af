#include "wiring/program_shell_dialogs.h"

#include "core/ui/snack_bar.h"
#include "features/intentions/presentation/dialogs/intention_form_dialog.h"

ProgramShellDialogs::ProgramShellDialogs(ProviderContainer &container, std::function<void(const QString &)> notify)
    : ShellDialogs(std::move(notify)), m_container(container)
{
}

void ProgramShellDialogs::showIntentionForm(QWidget *context, const QDateTime &day, const QString &massTime)
{
    (void)intentions::showIntentionFormDialog(m_container, context, day, massTime);
}

std::shared_ptr<ShellDialogs> makeProgramShellDialogs(ProviderContainer &container)
{
    SnackBarMessenger *messenger = &container.watch(snackBarMessengerProvider);
    return std::make_shared<ProgramShellDialogs>(container, [messenger](const QString &note) { messenger->show(note); });
}
