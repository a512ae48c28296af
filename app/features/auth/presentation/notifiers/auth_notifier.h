#pragma once

#include "base/error/failures.h"
#include "base/providers/provider_container.h"
#include "core/providers/session_state.h"
#include "core/domain/user.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>

class GetCurrentUser;
class SignIn;
class SignOut;
class SignUp;
class UserStream;

// Who is signed in: loading, a user, no user, or an error with a Polish text. The state is
// kept in the session state that the router and the shell read. Around a change of user it
// switches the database scope, starts synchronisation, warms up the dashboard and keeps
// the second-factor flags in step.
class AuthNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr int safetyTimeoutMs = 4000;
    static constexpr int autoSyncDelayMs = 500;
    static constexpr int dashboardPrewarmTimeoutMs = 4000;
    static inline const QString missingBiometricCredentials = QStringLiteral(
        "Brak zapisanych danych biometrycznych. Wpisz e-mail i hasło i zaloguj się raz, aby uaktywnić biometrię.");
    static inline const QString googleCallbackFailed =
        QStringLiteral("Nie udało się zalogować przez Google. Spróbuj ponownie.");

    explicit AuthNotifier(ProviderContainer &container, QObject *parent = nullptr);
    ~AuthNotifier() override;

    const AuthState &state() const;

    // Each completes after the call and its follow-up work; failures end in the error state.
    QFuture<void> signIn(const QString &identifier, const QString &password);
    QFuture<void> signInWithGoogle();
    // The two texts of the sign-in form, used only when nothing is stored.
    QFuture<void> signInWithBiometrics(const QString &typedIdentifier, const QString &typedPassword);
    // Leaves the state alone on success; the outcome is returned as well.
    QFuture<Result<Unit>> signUp(const QString &email, const QString &password, const std::optional<QString> &phoneNumber,
                                 const QJsonObject &metadata);
    QFuture<void> signOut();
    // Switches biometric sign-in on for this identifier (the settings' setup dialog).
    Result<Unit> saveBiometricCredentials(const QString &identifier, const QString &password);
    QFuture<void> prewarmDashboard();
    // The link the browser returned with after the Google sign-in.
    QFuture<void> handleAuthCallback(const QUrl &url);

Q_SIGNALS:
    void stateChanged();

private:
    void start();
    void setState(const AuthState &state);
    void setFailure(const Failure &failure);
    void onUser(const User &user);
    void onSignedInUser(const User &user);
    void onEmptyUser();
    void scheduleAutoSync(const QString &userId);
    void warmUpDatabaseForCurrentScope();
    void clearUserDatabase(const QString &scope);
    bool secondFactorOn(const QString &userId);
    void clearSecondFactorFlags();

    ProviderContainer &m_container;
    QPointer<SessionState> m_session;
    SignIn *m_signIn = nullptr;
    SignUp *m_signUp = nullptr;
    SignOut *m_signOut = nullptr;
    GetCurrentUser *m_getCurrentUser = nullptr;
    std::unique_ptr<UserStream> m_subscription;
    std::optional<QString> m_lastAutoSyncUser;
    std::optional<QString> m_publishedUserId;
    bool m_signingOut = false;
    QTimer m_safetyTimer;
};

extern const Provider<AuthNotifier> authNotifierProvider;
