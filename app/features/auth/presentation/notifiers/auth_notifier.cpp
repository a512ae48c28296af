/*
 * Keeps the sign-in state in the shared SessionState and moves it as users and failures arrive.
 * Once construction is over, start() subscribes to the user stream, and onUser() sends each user
 * to a signed-in or a signed-out branch; both publish the new state last, after the scope and the
 * second-factor flags are in step. signIn() and the Google path set only loading and failures and
 * leave the signed-in state to the stream, while biometric sign-in ends in signIn(). m_signingOut
 * tells a requested sign-out from a passing gap in the session.
 */
#include "features/auth/presentation/notifiers/auth_notifier.h"

#include "base/platform/deep_links.h"
#include "base/platform/platform_facilities.h"
#include "core/providers/test_switch.h"
#include "base/async/future_utils.h"
#include "data/local/user_scope_controller.h"
#include "base/logging/secure_logger.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/auth/data/auth_links.h"
#include "features/auth/data/repositories/biometric_credentials.h"
#include "features/auth/domain/usecases/get_current_user.h"
#include "features/auth/domain/usecases/sign_in.h"
#include "features/auth/domain/usecases/sign_out.h"
#include "features/auth/domain/usecases/sign_up.h"
#include "features/auth/presentation/notifiers/session_reactions.h"
#include "features/security/presentation/providers/biometric_providers.h"
#include "features/security/presentation/providers/two_factor_providers.h"

#include <QPromise>

namespace {
QFuture<void> done() { return QtFuture::makeReadyFuture(); }
} // namespace

AuthNotifier::AuthNotifier(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container), m_session(&container.watch(sessionStateProvider))
{
    m_signIn = &container.watch(signInProvider);
    m_signUp = &container.watch(signUpProvider);
    m_signOut = &container.watch(signOutProvider);
    m_getCurrentUser = &container.watch(getCurrentUserProvider);
    // The notifier holds no copy of the state: a change in SessionState, whoever made it, is
    // passed on as stateChanged.
    connect(m_session, &SessionState::authChanged, this, &AuthNotifier::stateChanged);
    // The QPointer guards the handler that the session state keeps: if this object is gone, a call
    // gives a finished future.
    QPointer<AuthNotifier> self(this);
    m_session->setSignOutHandler([self]() -> QFuture<void> { return self ? self->signOut() : done(); });

    // In test mode construction ends here as signed out: start() is not queued, so there is no
    // user stream, link handler or timer.
    if (isTestModeOrEnv(container)) {
        setState(AuthState::signedOut());
        return;
    }
    setState(AuthState::loading());
    // If the state is still loading after 4000 ms it becomes signed out, so a stream that delivers
    // nothing cannot leave the program waiting at start. A state that has already left loading is
    // not touched.
    m_safetyTimer.setSingleShot(true);
    m_safetyTimer.setInterval(safetyTimeoutMs);
    connect(&m_safetyTimer, &QTimer::timeout, this, [this] {
        if (state().isLoading())
            setState(AuthState::signedOut());
    });
    m_safetyTimer.start();
    // Like a stream's first event, the current user arrives once the constructor is done.
    QMetaObject::invokeMethod(this, &AuthNotifier::start, Qt::QueuedConnection);
}

AuthNotifier::~AuthNotifier()
{
    if (m_session)
        m_session->setSignOutHandler({});
}

const AuthState &AuthNotifier::state() const
{
    // The function returns a reference, so the answer for a destroyed session state has to be a
    // static and not a temporary.
    static const AuthState gone = AuthState::signedOut();
    return m_session ? m_session->auth() : gone;
}

void AuthNotifier::setState(const AuthState &state)
{
    if (m_session)
        m_session->setAuth(state);
}

void AuthNotifier::setFailure(const Failure &failure) { setState(AuthState::failed(failure.message())); }

void AuthNotifier::start()
{
    m_subscription = (*m_getCurrentUser)();
    // Both signals are connected before start(), which emits the current user at once; connected
    // later, that first user would be missed.
    connect(m_subscription.get(), &UserStream::user, this, &AuthNotifier::onUser);
    connect(m_subscription.get(), &UserStream::error, this, &AuthNotifier::setFailure);
    m_subscription->start();

    // The browser comes back to the program with the sign-in's code.
    if (auto links = PlatformFacilities::instance().get<DeepLinks>()) {
        QPointer<AuthNotifier> self(this);
        // Serves links that arrive while the program runs and, below, the one it was opened with.
        // The queued call lets the link handler return before the callback is worked on.
        auto onLink = [self](const QUrl &url) {
            if (!AuthLinks::isCallback(url))
                return;
            QMetaObject::invokeMethod(
                self, [self, url] { self->handleAuthCallback(url); }, Qt::QueuedConnection);
        };
        links->setLinkHandler(onLink);
        if (const auto initial = links->initialLink())
            onLink(*initial);
    }
}

void AuthNotifier::onUser(const User &user)
{
    if (user.isNotEmpty())
        onSignedInUser(user);
    else
        onEmptyUser();
}

void AuthNotifier::onSignedInUser(const User &user)
{
    UserScopeController &scope = UserScopeController::instance();
    // Both values are read before updateUserId() and the reset change them; they decide whether
    // the user changed and name the scope being left.
    const std::optional<QString> previousUser = scope.userId();
    const QString previousScope = scope.databaseScope();
    // signOut() raises this flag; once a user has arrived, a later empty user is no longer taken
    // for a requested sign-out.
    m_signingOut = false;
    // A code accepted for another account says nothing about this one.
    if ((m_publishedUserId && *m_publishedUserId != user.id) || (previousUser && *previousUser != user.id))
        is2FAVerifiedInSessionProvider(m_container).set(false);

    // A repeated event for the same user only refreshes the scope and warms up the database;
    // nothing is reset or closed.
    if (previousUser == user.id) {
        scope.updateUserId(user.id);
        warmUpDatabaseForCurrentScope();
    } else {
        // The order matters when user A gives way to user B. resetUserSession() puts the scope
        // back to the guest's, so updateUserId() has to follow it or B would be left in the guest
        // scope. The database object is dropped after the switch, so the warm-up asks for one
        // under B's scope.
        if (previousUser)
            sessionReactionsProvider(m_container).resetUserSession();
        scope.updateUserId(user.id);
        sessionReactionsProvider(m_container).restartInitialSyncWait();
        clearUserDatabase(previousScope);
        warmUpDatabaseForCurrentScope();
    }
    scheduleAutoSync(user.id);
    // A local read: the flag is known before the user is, so no page of the shell shows
    // before the code page.
    is2FAEnabledProvider(m_container).set(secondFactorOn(user.id));
    m_publishedUserId = user.id;
    setState(AuthState::signedIn(user));
}

void AuthNotifier::onEmptyUser()
{
    UserScopeController &scope = UserScopeController::instance();
    const std::optional<QString> previousUser = scope.userId();
    const QString previousScope = scope.databaseScope();
    // An empty user that nobody asked for is weighed against the session still held. After
    // signOut() this check is skipped, and with no earlier user there is nothing to protect, so
    // both go straight on to signed out.
    if (!m_signingOut && previousUser && !isTestModeOrEnv(m_container)) {
        // A session still held (a token being refreshed) makes this a passing gap.
        if (supabaseProvider(m_container).auth().currentSession())
            return;
    }
    sessionReactionsProvider(m_container).resetUserSession();
    // Without this, the same user signing in again would be taken as already synchronised and
    // scheduleAutoSync() would return early.
    m_lastAutoSyncUser.reset();
    // However the session ended, the next account starts without a verified code.
    clearSecondFactorFlags();
    if (m_signingOut && previousUser)
        clearUserDatabase(previousScope);
    m_publishedUserId.reset();
    setState(AuthState::signedOut());
}

bool AuthNotifier::secondFactorOn(const QString &userId)
{
    // The Result's own truth tells whether the read worked; the answer itself is *enabled, so the
    // two must not be mixed up.
    const Result<bool> enabled = twoFactorAuthServiceProvider(m_container).is2FAEnabled(userId);
    if (!enabled) {
        // Unknown counts as on: better a code page too many than a shell without the code.
        logWarning(QStringLiteral("[AuthNotifier] Stan weryfikacji dwuetapowej nieznany"), enabled.error().message());
        return true;
    }
    return *enabled;
}

void AuthNotifier::clearSecondFactorFlags()
{
    is2FAVerifiedInSessionProvider(m_container).set(false);
    is2FAEnabledProvider(m_container).set(false);
}

// Schedules one run per change of user, as events for the same user can repeat: the ids "a", "a",
// "b" give two runs, one for "a" and one for "b".
void AuthNotifier::scheduleAutoSync(const QString &userId)
{
    if (userId.isEmpty() || m_lastAutoSyncUser == userId)
        return;
    m_lastAutoSyncUser = userId;
    // The parish files follow only when the immediate synchronisation has succeeded; a failure of
    // either is dropped without a message. With this as context, the timer does nothing once the
    // notifier is destroyed.
    QTimer::singleShot(autoSyncDelayMs, this, [this] {
        SessionReactions &reactions = sessionReactionsProvider(m_container);
        finishedHere(reactions.triggerImmediateSync())
            .then(this, [this] { finishedHere(sessionReactionsProvider(m_container).syncParishFiles()).onFailed([] {}); })
            .onFailed([] {});
    });
}

// Asking the provider for its value is what opens the database. The zero timer puts that off until
// control is back in the event loop, after the caller has finished changing scope and state, and a
// failure to open is ignored here.
void AuthNotifier::warmUpDatabaseForCurrentScope()
{
    QTimer::singleShot(0, this, [this] {
        try {
            appDatabaseProvider(m_container);
        } catch (...) {
        }
    });
}

// The scope argument serves the log line alone; what is invalidated is whatever database the
// provider holds at the moment.
void AuthNotifier::clearUserDatabase(const QString &scope)
{
    m_container.invalidate(appDatabaseProvider);
    SecureLoggerImpl::write(QStringLiteral("[Auth] Database closed for scope: ") + scope + QStringLiteral(" (data preserved)"));
}

QFuture<void> AuthNotifier::signIn(const QString &identifier, const QString &password)
{
    // Success does not end the loading state in this method: the user arrives through the stream
    // and onSignedInUser() publishes it.
    setState(AuthState::loading());
    // The continuation returns a future of its own, so the nested result is flattened and the
    // caller's future finishes only after the prewarming.
    return unwrappedHere(finishedHere((*m_signIn)(SignInParams{identifier, password}))
        .then(this,
              [this, identifier, password](const Result<Unit> &result) -> QFuture<void> {
                  if (!result) {
                      setFailure(result.error());
                      return done();
                  }
                  // Only an identifier whose owner switched biometric sign-in on keeps its
                  // password, so that a changed password keeps working there.
                  BiometricCredentials credentials(secureStorageProvider(m_container));
                  if (credentials.isEnabledFor(identifier)) {
                      const Result<Unit> saved = saveBiometricCredentials(identifier, password);
                      // A failed save is only logged: the sign-in itself has succeeded and goes
                      // on.
                      if (!saved)
                          SecureLoggerImpl::write(QStringLiteral("[AuthNotifier] Błąd zapisu poświadczeń biometrycznych: ")
                                                  + saved.error().message());
                  }
                  return prewarmDashboard();
              })
        );
}

Result<Unit> AuthNotifier::saveBiometricCredentials(const QString &identifier, const QString &password)
{
    const Result<Unit> saved = BiometricCredentials(secureStorageProvider(m_container)).save(identifier, password);
    // The flag goes up only when both entries were written; after a failure it keeps its value.
    if (saved) {
        SecureLoggerImpl::write(QStringLiteral("[AuthNotifier] Zapisano poświadczenia biometryczne dla: ") + identifier);
        isBiometricEnabledProvider(m_container).set(true);
    }
    return saved;
}

// The returned future finishes when the prewarming completes, fails or throws, and after 4000 ms
// at the latest, so signIn() cannot hang on the dashboard. It carries no error.
QFuture<void> AuthNotifier::prewarmDashboard()
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // Called by the completion and again by the timer. Whichever comes first finishes the promise,
    // and the isFinished() test turns the later call into nothing. The copies held by the lambdas
    // keep the promise alive until then.
    auto finish = [promise] {
        if (!promise->future().isFinished())
            promise->finish();
    };
    try {
        finishedHere(sessionReactionsProvider(m_container).prewarmDashboard()).then(this, finish).onFailed(this, finish);
    } catch (...) {
        finish();
    }
    QTimer::singleShot(dashboardPrewarmTimeoutMs, this, finish);
    return promise->future();
}

QFuture<void> AuthNotifier::signInWithGoogle()
{
    setState(AuthState::loading());
    return finishedHere(authRepositoryProvider(m_container).signInWithGoogle()).then(this, [this](const Result<Unit> &result) {
        // With the browser open the state stays loading; the returning link then leads to
        // handleAuthCallback().
        if (!result)
            setFailure(result.error());
    });
}

QFuture<void> AuthNotifier::handleAuthCallback(const QUrl &url)
{
    // Only a failure is handled here, as an accepted session is reported by the user stream. The
    // details go to the log, while the state gets the fixed Polish text.
    return finishedHere(supabaseProvider(m_container).auth().handleRedirect(url)).then(this, [this](const SupabaseResult<AuthSession> &r) {
        if (!r) {
            logWarning(QStringLiteral("[AuthNotifier] Logowanie Google nieudane"), r.error().toString());
            setFailure(ServerFailure(googleCallbackFailed));
        }
    });
}

QFuture<void> AuthNotifier::signInWithBiometrics(const QString &typedIdentifier, const QString &typedPassword)
{
    setState(AuthState::loading());
    try {
        BiometricCredentials::Stored stored = BiometricCredentials(secureStorageProvider(m_container)).read();
        QString identifier = stored.identifier.value_or(QString());
        QString password = stored.password.value_or(QString());
        // The form's texts stand in only when no identifier is stored. A stored identifier without
        // a password is not completed from the form: it falls through to the missing-credentials
        // error below.
        if (identifier.trimmed().isEmpty() && !typedIdentifier.trimmed().isEmpty() && !typedPassword.trimmed().isEmpty()) {
            identifier = typedIdentifier.trimmed();
            password = typedPassword; // a password is used exactly as typed
        }
        if (identifier.trimmed().isEmpty() || password.trimmed().isEmpty()) {
            setFailure(ServerFailure(missingBiometricCredentials));
            return done();
        }
        BiometricAuthService &service = biometricAuthServiceProvider(m_container);
        // Three steps, each waiting for the one before: the name of the biometric method, the
        // prompt that shows it, then an ordinary signIn(). An exception in any of them reaches
        // onFailed; the outer catch covers the calls made before the chain exists.
        return unwrappedHere(unwrappedHere(finishedHere(service.getBiometricTypeName())
            .then(this,
                  [this](const QString &name) {
                      return biometricAuthServiceProvider(m_container)
                          .authenticate(QStringLiteral("Zaloguj się do aplikacji Sorvia przy użyciu ") + name);
                  })
            )
            .then(this,
                  [this, identifier, password](bool confirmed) -> QFuture<void> {
                      // An unconfirmed prompt is no error: the state only goes back from loading
                      // to signed out.
                      if (!confirmed) {
                          setState(AuthState::signedOut());
                          return done();
                      }
                      return signIn(identifier, password);
                  })
            )
            .onFailed(this, [this](const std::exception &e) {
                setFailure(UnknownFailure(QStringLiteral("Błąd logowania biometrią: ") + QString::fromUtf8(e.what())));
            });
    } catch (const std::exception &e) {
        setFailure(UnknownFailure(QStringLiteral("Błąd logowania biometrią: ") + QString::fromUtf8(e.what())));
        return done();
    }
}

QFuture<Result<Unit>> AuthNotifier::signUp(const QString &email, const QString &password,
                                           const std::optional<QString> &phoneNumber, const QJsonObject &metadata)
{
    // The loading state is not set here, so a caller that wants to show progress has to do it
    // itself.
    return finishedHere((*m_signUp)(SignUpParams{email, password, phoneNumber, metadata})).then(this, [this](const Result<Unit> &result) {
        if (!result)
            setFailure(result.error());
        return result;
    });
}

QFuture<void> AuthNotifier::signOut()
{
    // Set before the backend is called, because the empty user may come through the stream before
    // the continuation below runs. Without the flag, a session still held would make onEmptyUser()
    // take it for a passing gap and return.
    m_signingOut = true;
    clearSecondFactorFlags();
    sessionReactionsProvider(m_container).resetUserSession();
    return finishedHere((*m_signOut)(NoParams{})).then(this, [this](const Result<Unit> &result) {
        if (!result) {
            setFailure(result.error());
            return;
        }
        // Nothing came back from the backend (no session was held): sign out here.
        if (state().hasUser())
            onEmptyUser();
    });
}

const Provider<AuthNotifier> authNotifierProvider{
    "authNotifierProvider", [](ProviderContainer &c) { return std::make_shared<AuthNotifier>(c); }};
