#pragma once

#include "core/ui/shell_dialogs.h"

// The program's windows behind the shell's requests; entries not given here keep the note.
class ProgramShellDialogs : public ShellDialogs {
public:
    ProgramShellDialogs(ProviderContainer &container, std::function<void(const QString &)> notify);

    void showIntentionForm(QWidget *context, const QDateTime &day, const QString &massTime) override;

private:
    ProviderContainer &m_container;
};

// The provider's factory for the program's wiring.
std::shared_ptr<ShellDialogs> makeProgramShellDialogs(ProviderContainer &container);
