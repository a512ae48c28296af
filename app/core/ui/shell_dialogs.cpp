/*
 * Records each requested dialog by a short key and, if a notify callback was given, shows one
 * fixed notice instead of opening a window. The provider connects that callback to the snack bar.
 */
#include "core/ui/shell_dialogs.h"

#include "core/ui/snack_bar.h"

void ShellDialogs::record(const QString &request)
{
    m_requests << request;
    if (m_notify)
        m_notify(QStringLiteral("Ta funkcja będzie dostępna wkrótce."));
}

void ShellDialogs::showSpotlight(QWidget *) { record(QStringLiteral("spotlight")); }
void ShellDialogs::showAgentSheet(QWidget *) { record(QStringLiteral("assistant")); }
void ShellDialogs::showSupportContactDialog(QWidget *) { record(QStringLiteral("support")); }
QFuture<std::optional<QString>> ShellDialogs::showIntentionForm(QWidget *, const QDateTime &, const QString &)
{
    record(QStringLiteral("intention"));
    // The future is already finished and holds an empty optional, so callers get "no result"
    // without waiting.
    return QtFuture::makeReadyFuture(std::optional<QString>());
}

const Provider<ShellDialogs> shellDialogsProvider{
    "shellDialogsProvider", [](ProviderContainer &c) {
        SnackBarMessenger *messenger = &c.watch(snackBarMessengerProvider);
        return std::make_shared<ShellDialogs>([messenger](const QString &note) { messenger->show(note); });
    }};
