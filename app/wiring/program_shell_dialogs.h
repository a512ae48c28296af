#pragma once

#include "kit/ui/shell_dialogs.h"

// The program's own windows behind the shell's requests: the intention form, the search
// palette, the assistant panel and the support contact form.
class ProgramShellDialogs : public ShellDialogs {
public:
    explicit ProgramShellDialogs(ProviderContainer &container);

    QFuture<std::optional<QString>> showIntentionForm(QWidget *context, const QDateTime &day,
                                                      const QString &massTime) override;
    void showSupportContactDialog(QWidget *context) override;
    void showSpotlight(QWidget *context) override;
    void showAgentSheet(QWidget *context) override;

private:
    ProviderContainer &m_container;
};

// Puts the program's shell dialogs in place.
void installProgramShellDialogs(ProviderContainer &container);
