#pragma once

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <optional>

class AnimatedBackground;
class AuthButton;
class AuthNotifier;
class AuthTextField;
class ForgotPasswordDialog;
class ProviderContainer;
class QLabel;
class QPushButton;
class Router;

// "/auth/sign-in": e-mail or phone and password, Google, Windows Hello, the forgotten
// password, and the way to the parish sign-up. It never navigates after signing in: the
// router leaves the page once the auth state holds a user.
class SignInPage : public QWidget {
    Q_OBJECT
public:
    SignInPage(ProviderContainer &container, Router &router, QWidget *parent = nullptr);

    AuthTextField *identifierField() const { return m_identifier; }
    AuthTextField *passwordField() const { return m_password; }
    AuthButton *signInButton() const { return m_signIn; }
    QPushButton *googleButton() const { return m_google; }
    QPushButton *biometricButton() const { return m_biometric; }
    QPushButton *forgotPasswordButton() const { return m_forgot; }
    QPushButton *signUpButton() const { return m_signUp; }
    QWidget *errorBox() const { return m_errorBox; }
    QString errorText() const;
    AnimatedBackground *background() const { return m_background; }
    // What the identifier's validator last accepted: the e-mail trimmed and lower-cased, or
    // the normalised phone number.
    const std::optional<QString> &normalizedIdentifier() const { return m_normalizedIdentifier; }

    // "Zaloguj się": validates the form and, when valid, signs in.
    QFuture<void> submit();
    // "Nie pamiętasz hasła?": opens the dialog and hands it back.
    ForgotPasswordDialog *openForgotPassword();

    std::optional<QString> validateIdentifier(const QString &text);
    static std::optional<QString> validatePassword(const QString &text);

private:
    void refresh();

    ProviderContainer &m_container;
    Router &m_router;
    QPointer<AuthNotifier> m_auth;
    AnimatedBackground *m_background;
    AuthTextField *m_identifier;
    AuthTextField *m_password;
    AuthButton *m_signIn;
    QPushButton *m_google;
    QPushButton *m_biometric;
    QPushButton *m_forgot;
    QPushButton *m_signUp;
    QWidget *m_errorBox;
    QLabel *m_errorLabel;
    std::optional<QString> m_normalizedIdentifier;
};
