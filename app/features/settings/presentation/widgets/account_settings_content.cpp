/*
 * Builds the account rows and runs the change of e-mail, the change of password and the sign-out
 * behind them. A tap on a row starts a coroutine, which asks through a modal dialog where input is
 * needed, awaits the authentication client and reports the outcome in the message bar. The view
 * can be destroyed during any of these waits, so each coroutine takes what it needs from the
 * object before its first co_await and afterwards reaches the object only through a QPointer.
 */
#include "features/settings/presentation/widgets/account_settings_content.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "data/remote/supabase_client.h"
#include "features/settings/presentation/widgets/settings_widgets.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Falls back to the error's full description when the message is empty, so the user does not see a
// bare "Error: ".
QString errorLine(const SupabaseError &error)
{
    return QStringLiteral("Error: ") + (error.message.isEmpty() ? error.toString() : error.message);
}

// Gives no value in three cases: the client is a placeholder, nobody is signed in, or the user has
// no e-mail address. The placeholder test comes first, so auth() is not touched on such a client.
std::optional<QString> signedInEmail(ProviderContainer &c)
{
    SupabaseClient &client = supabaseProvider(c);
    if (client.isPlaceholder())
        return std::nullopt;
    const auto user = client.auth().currentUser();
    if (!user || user->email.isEmpty())
        return std::nullopt;
    return user->email;
}

} // namespace

SettingsListRow::SettingsListRow(const QString &icon, const QString &title, const QString &subtitle, bool tappable, QWidget *parent)
    : QFrame(parent), m_tappable(tappable)
{
    const SorviaColors colors = themeOf(this).colors;
    if (tappable)
        setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(14);
    auto *iconView = new IconView(icon, 22);
    iconView->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.primary)));
    row->addWidget(iconView);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = settings_widgets::label(title, colors.heading, 15, true, QStringLiteral("rowTitle"));
    m_subtitle = settings_widgets::label(subtitle, colors.muted, 13, false, QStringLiteral("rowSubtitle"));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
}

void SettingsListRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must still be inside the row, so pressing and then dragging off cancels the tap.
    // A row built with tappable false stays silent here and also keeps the normal cursor.
    if (m_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
    QFrame::mouseReleaseEvent(event);
}

AccountSettingsContent::AccountSettingsContent(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("accountSettingsContent"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The address is read once, while the row is built; a dash stands in when signedInEmail() has
    // none. The final false makes this row display-only.
    m_emailRow = new SettingsListRow(QStringLiteral("person"), text("Adres e‑mail", "Email Address", "Indirizzo e-mail"),
                                     signedInEmail(container).value_or(QStringLiteral("—")), false);
    m_changeEmailRow = new SettingsListRow(
        QStringLiteral("mail"), text("Zmień adres e‑mail", "Change Email Address", "Modifica indirizzo e-mail"),
        text("Wyślemy link potwierdzający na nowy adres", "We will send a confirmation link to the new address",
             "Invieremo un link di conferma al nuovo indirizzo"),
        true);
    m_changePasswordRow = new SettingsListRow(QStringLiteral("lock"), text("Zmień hasło", "Change Password", "Modifica password"),
                                              text("Ustaw nowe hasło do konta", "Set a new password for the account",
                                                   "Imposta una nuova password per l'account"),
                                              true);
    m_signOutRow = new SettingsListRow(QStringLiteral("logout"), text("Wyloguj", "Log out", "Disconnetti"),
                                       text("Zakończ bieżącą sesję i przejdź do ekranu logowania",
                                            "End the current session and go to the login screen",
                                            "Termina la sessione corrente e vai alla schermata di accesso"),
                                       true);
    for (SettingsListRow *row : {m_emailRow, m_changeEmailRow, m_changePasswordRow, m_signOutRow})
        column->addWidget(row);
    // The returned futures are dropped, so the coroutines have to tell the user about failures
    // themselves.
    connect(m_changeEmailRow, &SettingsListRow::tapped, this, [this] { changeEmail(); });
    connect(m_changePasswordRow, &SettingsListRow::tapped, this, [this] { changePassword(); });
    connect(m_signOutRow, &SettingsListRow::tapped, this, [this] { signOut(); });
}

QString AccountSettingsContent::text(const QString &pl, const QString &en, const QString &it) const
{
    // The order changes here: this method takes Polish, English, Italian, while byLanguage() takes
    // Polish, Italian, English. Mixing them up compiles without a warning, as all three are
    // strings.
    return widget_kit::byLanguage(this, pl, it, en);
}

QFuture<void> AccountSettingsContent::changeEmail()
{
    // The coroutine can resume after the dialog and this view are gone. The QPointer then reads as
    // null, and the container is reached through the local reference, not through m_container,
    // which would need a living object. The container itself must outlive the wait.
    QPointer<AccountSettingsContent> self(this);
    ProviderContainer &c = m_container;
    auto *field = new QLineEdit(signedInEmail(c).value_or(QString()));
    field->setObjectName(QStringLiteral("newEmailField"));
    field->setPlaceholderText(text("kancelaria@parafia.pl", "office@parish.org", "ufficio@parrocchia.it"));
    auto *cancel = settings_widgets::button(text("Anuluj", "Cancel", "Annulla"), QStringLiteral("text"), {}, QStringLiteral("cancelButton"));
    auto *save = settings_widgets::button(text("Zapisz", "Save", "Salva"), QStringLiteral("filled"), {}, QStringLiteral("saveButton"));
    auto *dialog = new AppDialog(text("Zmień adres e‑mail", "Change Email Address", "Modifica indirizzo e-mail"), field,
                                 {cancel, save}, 420);
    dialog->setObjectName(QStringLiteral("changeEmailDialog"));
    connect(cancel, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    // The dialog is the connection's context object, so the lambda cannot run once the dialog is
    // destroyed.
    connect(save, &QPushButton::clicked, dialog, [dialog, field] {
        // Finishing with a QString is what marks "Zapisz" for the code after the await. Outer
        // spaces are cut, so input of spaces alone arrives as an empty string.
        if (auto *host = ModalDialogHost::of(dialog))
            host->finish(field->text().trimmed());
    });
    auto asking = showModal(this, dialog);
    const std::any answer = co_await asking;
    // The pointer form of any_cast gives null instead of throwing when the answer is not a
    // QString. A dialog closed without a string and an empty address both end here with no request
    // sent.
    const QString *address = std::any_cast<QString>(&answer);
    if (!address || address->isEmpty())
        co_return;
    const QString newAddress = *address;
    auto updating = supabaseProvider(c).auth().updateUser(QJsonObject{{QStringLiteral("email"), newAddress}});
    const auto updated = co_await updating;
    SnackBarMessenger &bar = snackBarMessengerProvider(c);
    // The message bar belongs to the container, not to this view, so the outcome is shown even
    // when the view has gone. Without the view there is no widget to take the language from, and
    // the Polish text is used.
    if (!updated)
        bar.show(errorLine(updated.error()));
    else
        bar.show(self ? self->text("Sprawdź nowy e‑mail i potwierdź zmianę.", "Check your new email and confirm the change.",
                                   "Controlla la nuova email e conferma la modifica.")
                      : QStringLiteral("Sprawdź nowy e‑mail i potwierdź zmianę."));
}

QFuture<void> AccountSettingsContent::changePassword()
{
    QPointer<AccountSettingsContent> self(this);
    ProviderContainer &c = m_container;
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Creates one masked input and adds it to the column, which makes it a child of the fields
    // widget and so of the dialog's content.
    auto makeField = [&](const QString &label, const QString &name) {
        auto *field = new QLineEdit;
        field->setObjectName(name);
        field->setPlaceholderText(label);
        field->setEchoMode(QLineEdit::Password);
        column->addWidget(field);
        return field;
    };
    QLineEdit *first = makeField(text("Nowe hasło", "New Password", "Nuova password"), QStringLiteral("newPasswordField"));
    QLineEdit *repeat = makeField(text("Powtórz hasło", "Repeat Password", "Ripeti password"), QStringLiteral("repeatPasswordField"));
    auto *cancel = settings_widgets::button(text("Anuluj", "Cancel", "Annulla"), QStringLiteral("text"), {}, QStringLiteral("cancelButton"));
    auto *save = settings_widgets::button(text("Zapisz", "Save", "Salva"), QStringLiteral("filled"), {}, QStringLiteral("saveButton"));
    auto *dialog = new AppDialog(text("Zmień hasło", "Change Password", "Modifica password"), fields, {cancel, save}, 420);
    dialog->setObjectName(QStringLiteral("changePasswordDialog"));
    connect(cancel, &QPushButton::clicked, dialog, [dialog] {
        if (auto *host = ModalDialogHost::of(dialog))
            host->finish(false);
    });
    // The texts are taken at "Zapisz", exactly as typed: spaces may belong to a password.
    auto typed = std::make_shared<std::pair<QString, QString>>();
    // The inputs live in the dialog, so their texts are copied out before finish() lets the
    // coroutine go on. The pair is shared by this lambda and the coroutine and stays valid
    // whichever of them ends first; the dialog's answer itself carries only a bool.
    connect(save, &QPushButton::clicked, dialog, [dialog, first, repeat, typed] {
        *typed = {first->text(), repeat->text()};
        if (auto *host = ModalDialogHost::of(dialog))
            host->finish(true);
    });
    auto asking = showModal(this, dialog);
    const std::any answer = co_await asking;
    // "Anuluj" answers false, and a dialog closed without a bool answer gives a null pointer. Both
    // leave the password as it is.
    const bool *confirmed = std::any_cast<bool>(&answer);
    if (!confirmed || !*confirmed)
        co_return;
    SnackBarMessenger &bar = snackBarMessengerProvider(c);
    // The references captured here point into the coroutine's own frame, so they stay valid across
    // the later co_await.
    auto say = [&](const QString &pl, const QString &en, const QString &it) { bar.show(self ? self->text(pl, en, it) : pl); };
    // Two empty inputs are equal, so emptiness needs its own test. Spaces count: "abc" and "abc "
    // are refused as different. The dialog is already closed at this point, so the user has to
    // open it again for another try.
    if (typed->first.isEmpty() || typed->first != typed->second) {
        say(QStringLiteral("Hasła muszą być identyczne i niepuste."), QStringLiteral("Passwords must match and not be empty."),
            QStringLiteral("Le password devono corrispondere e non essere vuote."));
        co_return;
    }
    auto updating = supabaseProvider(c).auth().updateUser(QJsonObject{{QStringLiteral("password"), typed->first}});
    const auto updated = co_await updating;
    if (!updated)
        bar.show(errorLine(updated.error()));
    else
        say(QStringLiteral("Hasło zostało zmienione."), QStringLiteral("Password has been changed."),
            QStringLiteral("La password è stata modificata."));
}

// Starts at once on the tap, with no question first. A failure leaves the dialog open and shows
// the error.
QFuture<void> AccountSettingsContent::signOut()
{
    QPointer<AccountSettingsContent> self(this);
    ProviderContainer &c = m_container;
    auto signingOut = supabaseProvider(c).auth().signOut();
    const auto done = co_await signingOut;
    SnackBarMessenger &bar = snackBarMessengerProvider(c);
    if (!done) {
        bar.show(errorLine(done.error()));
        co_return;
    }
    bar.show(self ? self->text("Wylogowano pomyślnie", "Logged out successfully", "Disconnessione riuscita")
                  : QStringLiteral("Wylogowano pomyślnie"));
    // The router takes the signed-out user to the sign-in page; the dialog goes with it.
    if (self) {
        // The view may have been destroyed while the sign-out was awaited, hence the check of self
        // before the lookup. The host can also be null, when the content is not shown inside a
        // modal dialog.
        if (auto *host = ModalDialogHost::of(self))
            host->dismiss();
    }
}

QFuture<void> showAccountSettingsDialog(ProviderContainer &container, QWidget *context)
{
    auto *content = new AccountSettingsContent(container);
    auto *dialog = new AppDialog(widget_kit::byLanguage(context, QStringLiteral("Konto"), QStringLiteral("Account"), QStringLiteral("Account")),
                                 content, {}, 480);
    dialog->setObjectName(QStringLiteral("accountSettingsDialog"));
    // Callers learn only that the dialog has closed; the answer is discarded.
    return showModal(context, dialog).then([](const std::any &) {});
}
