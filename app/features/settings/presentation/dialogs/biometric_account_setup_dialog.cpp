/*
 * Shows a form that asks for the account password and, once the system has verified the user,
 * hands the e-mail address and password to the auth notifier for storing. Free functions and a
 * static one build the widgets, and the dialog keeps pointers to them. The enable button starts a
 * coroutine that checks the password field, the account, the device and the user in that order and
 * stops at the first that fails. Its waits may outlast the dialog, so a guarded pointer is tested
 * after them. The activated signal carries the outcome to the caller.
 */
#include "features/settings/presentation/dialogs/biometric_account_setup_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "data/remote/supabase_client.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/security/presentation/providers/biometric_providers.h"
#include "features/settings/presentation/widgets/settings_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// None means there is no address to store under: the client is a placeholder, nobody is signed in,
// or the user's e-mail is empty. The placeholder test comes first, so auth() is not asked in that
// case.
std::optional<QString> signedInEmail(ProviderContainer &c)
{
    SupabaseClient &client = supabaseProvider(c);
    if (client.isPlaceholder())
        return std::nullopt;
    const auto user = client.auth().currentUser();
    return user && !user->email.isEmpty() ? std::optional<QString>(user->email) : std::nullopt;
}

// Returns the root of the form and passes out, through the reference parameters, the widgets the
// dialog needs later. The form is created without a parent, so the caller has to place it in one.
QWidget *formOf(QWidget *context, QLabel *&account, QLineEdit *&password, QLabel *&passwordError, QToolButton *&eye,
                ProviderContainer &c)
{
    const SorviaColors colors = themeOf(context).colors;
    // Takes the texts as Polish, English, Italian, while byLanguage expects Polish, Italian,
    // English, so the last two are swapped on the way.
    auto tr = [context](const char *pl, const char *en, const char *it) {
        return widget_kit::byLanguage(context, QString::fromUtf8(pl), QString::fromUtf8(it), QString::fromUtf8(en));
    };
    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(settings_widgets::label(
        tr("Aktywujesz szybkie logowanie biometryczne (Face ID / Touch ID / Odcisk Palca) dla konta:",
           "You are enabling quick biometric login (Face ID / Touch ID / Fingerprint) for account:",
           "Stai attivando l'accesso biometrico rapido (Face ID / Touch ID / Impronta digitale) per l'account:"),
        colors.body));
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("accountBox"));
    // The selector names the box, so background and border do not spread to the icon and label
    // inside it.
    box->setStyleSheet(QStringLiteral("#accountBox { background: %1; border: 1px solid %2; border-radius: 10px; }")
                           .arg(cssColor(widget_kit::withAlpha(colors.primaryContainer, 0.3)),
                                cssColor(widget_kit::withAlpha(colors.primary, 0.3))));
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 10, 12, 10);
    boxRow->addWidget(new IconView(QStringLiteral("person"), 22));
    // The word Account stands in when no address is known; setupBiometrics asks for the address
    // again and does not go on without one.
    account = settings_widgets::label(signedInEmail(c).value_or(QStringLiteral("Account")), colors.primary, 14, true,
                                      QStringLiteral("accountEmail"));
    account->setWordWrap(false);
    boxRow->addWidget(account, 1);
    column->addWidget(box);
    column->addWidget(settings_widgets::label(
        tr("Potwierdź hasło do swojego konta, aby zapisać je w bezpiecznym magazynie urządzenia:",
           "Confirm your account password to save it in the secure device vault:",
           "Conferma la password del tuo account per salvarla nell'archivio sicuro del dispositivo:"),
        colors.muted, 12));
    auto *fieldRow = new QHBoxLayout;
    fieldRow->addWidget(new IconView(QStringLiteral("lock"), 20));
    password = new QLineEdit;
    password->setObjectName(QStringLiteral("biometricPassword"));
    password->setPlaceholderText(tr("Hasło do konta", "Account Password", "Password dell'account"));
    password->setEchoMode(QLineEdit::Password);
    fieldRow->addWidget(password, 1);
    eye = new QToolButton;
    eye->setObjectName(QStringLiteral("togglePasswordVisibility"));
    eye->setAutoRaise(true);
    eye->setIcon(QIcon(sorviaIcon(QStringLiteral("visibility_off"), colors.muted, 18)));
    fieldRow->addWidget(eye);
    column->addLayout(fieldRow);
    passwordError = settings_widgets::label(QString(), colors.error, 12, false, QStringLiteral("passwordError"));
    passwordError->hide();
    column->addWidget(passwordError);
    return form;
}

} // namespace

BiometricAccountSetupDialog::Parts BiometricAccountSetupDialog::makeParts(QWidget *parent, ProviderContainer &container)
{
    Parts p;
    p.form = formOf(parent, p.account, p.password, p.passwordError, p.eye, container);
    p.cancel = settings_widgets::button(
        widget_kit::byLanguage(parent, QStringLiteral("Anuluj"), QStringLiteral("Annulla"), QStringLiteral("Cancel")),
        QStringLiteral("text"), {}, QStringLiteral("cancelButton"));
    p.enable = settings_widgets::button(QString(), QStringLiteral("filled"), QStringLiteral("fingerprint"),
                                        QStringLiteral("enableBiometricsButton"));
    return p;
}

// Delegates so that the parts are built once and the second constructor can give the same pointers
// to both the base class and the members.
BiometricAccountSetupDialog::BiometricAccountSetupDialog(ProviderContainer &container, QWidget *parent)
    : BiometricAccountSetupDialog(container, parent, makeParts(parent, container))
{
}

BiometricAccountSetupDialog::BiometricAccountSetupDialog(ProviderContainer &container, QWidget *parent,
                                                         const Parts &parts)
    : AppDialog(widget_kit::byLanguage(parent, QStringLiteral("Konfiguracja biometrii"), QStringLiteral("Configurazione biometria"),
                                       QStringLiteral("Biometrics Setup")),
                parts.form, {parts.cancel, parts.enable}, 480, std::nullopt, nullptr),
      m_container(container), m_account(parts.account), m_password(parts.password),
      m_passwordError(parts.passwordError), m_eye(parts.eye), m_cancel(parts.cancel), m_enable(parts.enable)
{
    setObjectName(QStringLiteral("biometricAccountSetupDialog"));
    // Called for its side effect: makeParts left the enable button without text, and this sets it.
    setBusy(false);
    connect(m_cancel, &QPushButton::clicked, this, &AppDialog::closeDialog);
    // The returned future is dropped; the coroutine tells the user about failures itself.
    connect(m_enable, &QPushButton::clicked, this, [this] { setupBiometrics(); });
    connect(m_eye, &QToolButton::clicked, this, [this] {
        // The state is read before it changes, so field and icon stay in step: a masked field
        // becomes readable and gets the visibility icon, and the next click turns both back.
        const bool masked = m_password->echoMode() == QLineEdit::Password;
        m_password->setEchoMode(masked ? QLineEdit::Normal : QLineEdit::Password);
        m_eye->setIcon(QIcon(sorviaIcon(masked ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
                                        themeOf(this).colors.muted, 18)));
    });
}

QString BiometricAccountSetupDialog::text(const QString &pl, const QString &en, const QString &it) const
{
    return widget_kit::byLanguage(this, pl, it, en);
}

// Both buttons are locked while the work runs, so a click can neither start a second run nor
// cancel the dialog halfway.
void BiometricAccountSetupDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_cancel->setEnabled(!busy);
    m_enable->setEnabled(!busy);
    m_enable->setText(busy ? text("Aktywowanie...", "Activating...", "Attivazione...")
                           : text("Włącz biometrię", "Enable Biometrics", "Abilita biometria"));
}

QFuture<void> BiometricAccountSetupDialog::setupBiometrics()
{
    // Turns null when the dialog is deleted, which can happen during a co_await below; after that
    // no member may be touched.
    QPointer<BiometricAccountSetupDialog> self(this);
    ProviderContainer &c = m_container;
    // Trimming serves only this test: a password of spaces alone is refused, while one with spaces
    // around it passes.
    if (m_password->text().trimmed().isEmpty()) {
        m_passwordError->setText(text("Wpisz hasło do konta", "Enter your account password", "Inserisci la password dell'account"));
        m_passwordError->show();
        co_return;
    }
    m_passwordError->hide();
    // Kept exactly as typed: surrounding spaces may be part of the password.
    const QString password = m_password->text();
    setBusy(true);
    SnackBarMessenger &bar = snackBarMessengerProvider(c);
    try {
        const QString email = signedInEmail(c).value_or(QString());
        if (email.isEmpty()) {
            bar.showFailure(text("Nie odnaleziono adresu e-mail zalogowanego użytkownika.", "Logged-in user email address not found.",
                                 "Indirizzo email dell'utente connesso non trovato."));
        } else {
            BiometricAuthService &service = biometricAuthServiceProvider(c);
            auto checking = service.isBiometricAvailable();
            const bool available = co_await checking;
            if (!self)
                co_return;
            if (!available) {
                // Nothing to confirm with: the user is told so, not that a check failed.
                bar.showFailure(text("Biometria niedostępna na tym urządzeniu", "Biometrics not available on this device",
                                     "Biometria non disponibile su questo dispositivo"));
                // This return skips the setBusy(false) at the end, so the buttons are released
                // here.
                setBusy(false);
                co_return;
            }
            auto naming = service.getBiometricTypeName();
            const QString method = co_await naming;
            if (!self)
                co_return;
            auto asking = service.authenticate(
                text("Potwierdź tożsamość biometrią (" + method + "), aby aktywować szybkie logowanie",
                     "Confirm identity with biometrics (" + method + ") to enable fast login",
                     "Conferma l'identità con la biometria (" + method + ") per abilitare l'accesso rapido"));
            const bool confirmed = co_await asking;
            if (!self)
                co_return;
            // False covers a cancelled as well as a failed verification, so the message names
            // both; nothing is stored.
            if (!confirmed) {
                bar.showFailure(text("Weryfikacja biometryczna została anulowana lub nie powiodła się.",
                                     "Biometric verification was cancelled or failed.",
                                     "La verifica biometrica è stata annullata o non è riuscita."));
            } else {
                // Reached only after a confirmed verification. No co_await follows, so the last
                // test of self still serves for the lines up to closeDialog.
                const Result<Unit> saved = authNotifierProvider(c).saveBiometricCredentials(email, password);
                if (!saved) {
                    // Nothing was kept: biometric sign-in stays off and the user may try again.
                    bar.showFailure(QStringLiteral("Error: ") + saved.error().message());
                } else {
                    // The order matters: the provider is switched on only after the credentials
                    // were stored, and activated is emitted before closing, so that
                    // showBiometricAccountSetupDialog has its flag set when the modal ends.
                    isBiometricEnabledProvider(c).set(true);
                    Q_EMIT activated();
                    closeDialog();
                    SnackBarMessenger::Message done;
                    done.text = text(method + " została pomyślnie aktywowana dla konta " + email + "!",
                                     method + " was successfully enabled for account " + email + "!",
                                     method + " è stata abilitata con successo per l'account " + email + "!");
                    done.background = QColor(0x10, 0xB9, 0x81);
                    bar.show(done);
                }
            }
        }
    } catch (const std::exception &e) {
        // A standard exception from the steps above lands here; with the dialog gone it is dropped
        // without a message.
        if (self)
            bar.showFailure(QStringLiteral("Error: ") + QString::fromUtf8(e.what()));
    }
    // Failures that did not return early pass through here and get their buttons back, so the user
    // can try again.
    if (self)
        setBusy(false);
}

QFuture<bool> showBiometricAccountSetupDialog(ProviderContainer &container, QWidget *context)
{
    auto *dialog = new BiometricAccountSetupDialog(container, context);
    // Shared by the signal handler and the continuation, so the flag outlives both this function
    // and the dialog. It stays false when the dialog ends without an activation.
    auto activated = std::make_shared<bool>(false);
    QObject::connect(dialog, &BiometricAccountSetupDialog::activated, [activated] { *activated = true; });
    return showModal(context, dialog).then([activated](const std::any &) { return *activated; });
}
