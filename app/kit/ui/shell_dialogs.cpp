/*
 * Records each request by name and opens no window; the provider hands out this base unless
 * another is put in its place.
 */
#include "kit/ui/shell_dialogs.h"

void ShellDialogs::record(const QString &request) { m_requests << request; }

void ShellDialogs::showSpotlight(QWidget *) { record(QStringLiteral("spotlight")); }
void ShellDialogs::showAgentSheet(QWidget *) { record(QStringLiteral("assistant")); }
void ShellDialogs::showSupportContactDialog(QWidget *) { record(QStringLiteral("support")); }
QFuture<std::optional<QString>> ShellDialogs::showIntentionForm(QWidget *, const QDateTime &, const QString &)
{
    record(QStringLiteral("intention"));
    // Already finished and empty, so a caller waiting for the result continues at once as if
    // nothing was booked.
    return QtFuture::makeReadyFuture(std::optional<QString>());
}

const Provider<ShellDialogs> shellDialogsProvider{"shellDialogsProvider",
                                                  [](ProviderContainer &) { return std::make_shared<ShellDialogs>(); }};
