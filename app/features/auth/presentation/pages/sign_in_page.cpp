/*
 * Builds the sign-in card and ties it to the auth notifier. The buttons and the Enter key start
 * work on the notifier without waiting for it; the outcome comes back as stateChanged, and
 * refresh() sets the loading display, the buttons and the error box from the state. submit() first
 * validates both fields, and the identifier's validator leaves its normalised form in
 * m_normalizedIdentifier for the sign-in to use. The biometric button skips that validation.
 */
#include "features/auth/presentation/pages/sign_in_page.h"

#include "core/providers/test_switch.h"
#include "kit/router/router.h"
#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/logging/secure_logger.h"
#include "base/utils/validators.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "data/remote/supabase_client.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/auth/presentation/widgets/animated_background.h"
#include "features/auth/presentation/widgets/auth_button.h"
#include "features/auth/presentation/widgets/auth_styles.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "features/auth/presentation/widgets/forgot_password_dialog.h"
#include "features/auth/presentation/widgets/login_logo.h"
#include "features/auth/presentation/widgets/password_visibility_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Created without a parent; the button gets one, and with it an owner, when its layout becomes
// part of the page.
QPushButton *outlinedButton(const QString &text, const QIcon &icon)
{
    auto *button = new QPushButton(icon, text);
    button->setObjectName(QStringLiteral("authOutlinedButton"));
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QPushButton *linkButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QStringLiteral("authLinkButton"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

SignInPage::SignInPage(ProviderContainer &container, Router &router, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router), m_auth(&authNotifierProvider(container))
{
    setObjectName(QStringLiteral("signInPage"));
    setStyleSheet(authPageStyleSheet(themeOf(parent)));
    const SorviaTheme theme = themeOf(parent);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The background is told to animate only when both hold: the program is not in test mode and
    // the widget kit allows animations.
    m_background = new AnimatedBackground(!isTestModeOrEnv(container) && widget_kit::animationsEnabled());
    outer->addWidget(m_background);
    QVBoxLayout *column = addCardPage(m_background, 420, 6);

    column->addWidget(new LoginLogo, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    auto *title = new QLabel(QStringLiteral("Witaj ponownie!"));
    title->setObjectName(QStringLiteral("authTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *subtitle = new QLabel(QStringLiteral("Zaloguj się do swojego konta"));
    subtitle->setObjectName(QStringLiteral("authSubtitle"));
    subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(subtitle);
    column->addSpacing(16);

    AuthTextField::Options identifier;
    identifier.label = QStringLiteral("Email lub numer telefonu");
    identifier.hint = QStringLiteral("np. kancelaria@parafia-przyklad.pl");
    identifier.keyboard = AuthTextField::Keyboard::email;
    identifier.autofillHints = QStringList{QStringLiteral("email"), QStringLiteral("telephoneNumber")};
    // Needs the page itself, because validateIdentifier() also records the normalised identifier;
    // the password's check below keeps nothing and is a plain static function.
    identifier.validator = [this](const QString &text) { return validateIdentifier(text); };
    m_identifier = new AuthTextField(identifier);
    column->addWidget(m_identifier);

    AuthTextField::Options password;
    password.label = QStringLiteral("Hasło");
    password.hint = QStringLiteral("Hasło");
    password.obscureText = true;
    password.validator = &SignInPage::validatePassword;
    password.submitsOnEnter = true;
    m_password = new AuthTextField(password);
    m_password->setTrailing(new PasswordVisibilityButton(m_password));
    column->addWidget(m_password);
    // Enter in the password field takes the same path as the sign-in button, validation included.
    connect(m_password, &AuthTextField::submitted, this, [this] { submit(); });

    m_forgot = linkButton(QStringLiteral("Nie pamiętasz hasła?"));
    column->addWidget(m_forgot, 0, Qt::AlignRight);
    connect(m_forgot, &QPushButton::clicked, this, [this] { openForgotPassword(); });
    column->addSpacing(8);

    m_signIn = new AuthButton(QStringLiteral("Zaloguj się"));
    column->addWidget(m_signIn);
    connect(m_signIn, &QPushButton::clicked, this, [this] { submit(); });

    column->addWidget(makeCaptionDivider(QStringLiteral("LUB ZALOGUJ SIĘ PRZEZ")));
    auto *alternatives = new QHBoxLayout;
    alternatives->setSpacing(12);
    m_google = outlinedButton(QStringLiteral("Google"), QIcon(googleMark(20, devicePixelRatioF())));
    m_biometric = outlinedButton(QStringLiteral("Biometria"),
                                 QIcon(sorviaIcon(QStringLiteral("fingerprint"), theme.colors.heading, 20, devicePixelRatioF())));
    alternatives->addWidget(m_google);
    alternatives->addWidget(m_biometric);
    column->addLayout(alternatives);
    connect(m_google, &QPushButton::clicked, this, [this] {
        if (m_auth)
            m_auth->signInWithGoogle();
    });
    connect(m_biometric, &QPushButton::clicked, this, [this] {
        // Both texts as they stand: the password is never trimmed.
        if (m_auth)
            m_auth->signInWithBiometrics(m_identifier->text(), m_password->text());
    });

    column->addSpacing(8);
    m_signUp = linkButton(QStringLiteral("Nie masz konta parafii? Zarejestruj się"));
    column->addWidget(m_signUp, 0, Qt::AlignHCenter);
    connect(m_signUp, &QPushButton::clicked, this, [this] { m_router.goNamed(QStringLiteral("register")); });

    m_errorBox = new QWidget;
    m_errorBox->setObjectName(QStringLiteral("authErrorBox"));
    // Asks Qt to paint the style sheet's background on this plain QWidget.
    m_errorBox->setAttribute(Qt::WA_StyledBackground);
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(12, 10, 12, 10);
    errorRow->setSpacing(10);
    errorRow->addWidget(new IconView(QStringLiteral("error_outline"), 20), 0, Qt::AlignTop);
    m_errorLabel = new QLabel;
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorRow->addWidget(m_errorLabel, 1);
    column->addSpacing(8);
    column->addWidget(m_errorBox);

    if (m_auth)
        connect(m_auth, &AuthNotifier::stateChanged, this, &SignInPage::refresh);
    // The signal reports only later changes, so this first call is what shows a state that already
    // holds, such as loading or an error.
    refresh();
}

// isHidden() tells whether the box itself was hidden, so the answer is right even before the page
// is shown, when isVisible() would still be false. The test is needed because the label keeps its
// last text after the error has passed.
QString SignInPage::errorText() const { return m_errorBox->isHidden() ? QString() : m_errorLabel->text(); }

void SignInPage::refresh()
{
    // Without a notifier the page falls back to the signed-out look: nothing loading and no error.
    const AuthState state = m_auth ? m_auth->state() : AuthState::signedOut();
    const bool loading = state.isLoading();
    m_signIn->setLoading(loading);
    // Both alternatives are blocked while a sign-in runs; the links for a forgotten password and
    // for registration stay usable.
    m_google->setEnabled(!loading);
    m_biometric->setEnabled(!loading);
    m_errorBox->setVisible(state.hasError());
    if (state.hasError())
        m_errorLabel->setText(AuthRepositoryImpl::translateAuthError(state.error));
}

// Returns the text of the error, or nullopt for valid input. Each path also sets or clears
// m_normalizedIdentifier, so a value from an earlier valid text cannot be sent after the field has
// become invalid.
std::optional<QString> SignInPage::validateIdentifier(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        m_normalizedIdentifier.reset();
        return QStringLiteral("Podaj email lub numer telefonu");
    }
    const QString trimmed = text.trimmed();
    // The e-mail check comes first and the phone check second. A text that fails both therefore
    // shows the phone check's message, even if it was meant as an e-mail address.
    if (const Result<QString> email = InputValidator::validateEmail(trimmed)) {
        m_normalizedIdentifier = *email;
        return std::nullopt;
    }
    const Result<QString> phone = InputValidator::validatePhoneNumber(trimmed);
    if (!phone) {
        m_normalizedIdentifier.reset();
        return phone.error().message();
    }
    m_normalizedIdentifier = *phone;
    return std::nullopt;
}

std::optional<QString> SignInPage::validatePassword(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("Proszę wprowadzić hasło");
    // The length is that of the raw text, spaces included: "abcde" has 5 characters and is
    // refused, "abc de" has 6 and passes.
    if (text.size() < 6)
        return QStringLiteral("Hasło musi mieć co najmniej 6 znaków");
    return std::nullopt;
}

QFuture<void> SignInPage::submit()
{
    // A field's validate() gives its error, if there is one, so the negation means valid. The two
    // calls stand apart so that both fields are checked; joined by &&, a bad identifier would
    // leave the password unchecked.
    const bool identifierValid = !m_identifier->validate();
    const bool passwordValid = !m_password->validate();
    // The loading test matters for the Enter key, which refresh() does not switch off: it stops a
    // second sign-in while one is running.
    if (!identifierValid || !passwordValid || !m_auth || m_auth->state().isLoading())
        return QtFuture::makeReadyFuture();
    // The normalised identifier is sent when the validator recorded one, otherwise the text as
    // typed. The password goes out unchanged, with no trimming.
    return m_auth->signIn(m_normalizedIdentifier.value_or(m_identifier->text()), m_password->text());
}

ForgotPasswordDialog *SignInPage::openForgotPassword()
{
    // The callback captures the container and not the page, so it does not depend on the page
    // still being there; the container has to outlive the dialog.
    ProviderContainer *container = &m_container;
    auto *dialog = new ForgotPasswordDialog([container](const QString &email) {
        // Not awaited: the dialog reports the sending either way.
        finishedHere(supabaseProvider(*container).auth().resetPasswordForEmail(email)).then([](const SupabaseResult<Unit> &result) {
            if (!result)
                logWarning(QStringLiteral("[SignInPage] Reset hasła nie został wysłany"), result.error().toString());
        });
    });
    showModal(this, dialog);
    return dialog;
}
