/*
 * Forwards the shell's requests for windows to the features that own them, passing along the
 * container held since construction, which must therefore outlive this object. Installing it makes
 * shellDialogsProvider build this class.
 */
#include "wiring/program_shell_dialogs.h"

#include "features/assistant/presentation/agent_sheet.h"
#include "features/intentions/presentation/dialogs/intention_form_dialog.h"
#include "features/support/presentation/support_contact_dialog.h"
#include "features/spotlight/presentation/spotlight_dialog.h"

#include <QDateTime>

ProgramShellDialogs::ProgramShellDialogs(ProviderContainer &container) : m_container(container) {}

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

// The leading :: is needed because the member hides the free function of the same name inside the
// class.
void ProgramShellDialogs::showAgentSheet(QWidget *context) { (void)::showAgentSheet(m_container, context); }

void installProgramShellDialogs(ProviderContainer &container)
{
    // The factory uses the container it is handed, not the one named at installation.
    container.overrideWith(shellDialogsProvider,
                           [](ProviderContainer &c) -> std::shared_ptr<ShellDialogs> { return std::make_shared<ProgramShellDialogs>(c); });
}
