#pragma once

// Fakes and a state container for the sign-in's tests. Header-only and without Q_OBJECT, so
// that the test folders of the security pages can use it too.

#include "base/platform/platform_facilities.h"
#include "core/providers/session_state.h"
#include "data/local/user_scope_controller.h"
#include "base/storage/secure_store.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/auth/domain/repositories/auth_repository.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/auth/presentation/notifiers/session_reactions.h"
#include "features/security/domain/services/local_user_verifier.h"
#include "features/security/presentation/providers/biometric_providers.h"
#include "features/security/presentation/providers/two_factor_providers.h"
#include "kit/router/router_provider.h"
#include "kit/widgets/sorvia_toast.h"
#include "base/config/test_mode.h"
#include "support/settle_events.h"
#include "support/ui_kit_fixture.h"
#include "wiring/app_routes.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace auth_test {

// The stream of a fake repository: the test pushes users into it.
class FakeUserStream : public UserStream {
public:
    explicit FakeUserStream(User initial) : m_initial(std::move(initial)) {}
    void start() override
    {
        started = true;
        Q_EMIT user(m_initial);
    }
    void push(const User &u) { Q_EMIT user(u); }
    bool started = false;

private:
    User m_initial;
};

// Answers from fields the test sets and records every call. A successful sign-in pushes
// the signed-in user into the stream, as the backend's auth event would.
class FakeAuthRepository : public AuthRepository {
public:
    User initialUser;
    QPointer<FakeUserStream> stream;
    int streams = 0;

    QList<SignInParams> signIns;
    QList<SignUpParams> signUps;
    int googleCalls = 0;
    int signOuts = 0;
    Result<Unit> signInResult = Unit{};
    Result<Unit> signUpResult = Unit{};
    Result<Unit> googleResult = Unit{};
    Result<Unit> signOutResult = Unit{};
    // The id of whoever signs in; empty: no auth event follows the sign-in.
    QString signedInId = QStringLiteral("u-1");
    bool signOutEmitsEvent = true;
    // When set, sign-ins stay unanswered until the test resolves this promise.
    std::shared_ptr<QPromise<Result<Unit>>> pendingSignIn;

    QFuture<Result<Unit>> signIn(const QString &identifier, const QString &password) override
    {
        signIns.append({identifier, password});
        if (pendingSignIn)
            return pendingSignIn->future();
        if (signInResult && stream && !signedInId.isEmpty())
            stream->push(User{signedInId, identifier.contains('@') ? identifier : QString()});
        return QtFuture::makeReadyFuture(signInResult);
    }
    QFuture<Result<Unit>> signInWithGoogle() override
    {
        ++googleCalls;
        return QtFuture::makeReadyFuture(googleResult);
    }
    QFuture<Result<Unit>> signUp(const QString &email, const QString &password, const std::optional<QString> &phone,
                                 const QJsonObject &metadata) override
    {
        signUps.append({email, password, phone, metadata});
        return QtFuture::makeReadyFuture(signUpResult);
    }
    QFuture<Result<Unit>> signOut() override
    {
        ++signOuts;
        if (signOutEmitsEvent && stream)
            stream->push(User::empty());
        return QtFuture::makeReadyFuture(signOutResult);
    }
    std::unique_ptr<UserStream> currentUser() override
    {
        ++streams;
        auto s = std::make_unique<FakeUserStream>(initialUser);
        stream = s.get();
        return s;
    }
};

// Records what the session reactions were asked to do.
class RecordingReactions : public SessionReactions {
public:
    using SessionReactions::SessionReactions;
    int resets = 0, syncs = 0, reloads = 0, immediateSyncs = 0, fileSyncs = 0, initialWaits = 0, prewarms = 0;

    void resetUserSession() override
    {
        ++resets;
        SessionReactions::resetUserSession();
    }
    QFuture<void> synchronizeAll() override { return count(syncs); }
    QFuture<void> reloadParishSetup() override { return count(reloads); }
    QFuture<void> triggerImmediateSync() override { return count(immediateSyncs); }
    QFuture<void> syncParishFiles() override { return count(fileSyncs); }
    void restartInitialSyncWait() override { ++initialWaits; }
    QFuture<void> prewarmDashboard() override { return count(prewarms); }

private:
    static QFuture<void> count(int &counter)
    {
        ++counter;
        return QtFuture::makeReadyFuture();
    }
};

// A verifier that answers from a script and records its prompts.
class ScriptedUserVerifier : public LocalUserVerifier {
public:
    bool available = true;
    VerifierResult<bool> answer = true;
    QStringList reasons;

    VerifierResult<bool> isDeviceSupported() override { return available; }
    VerifierResult<bool> canCheckBiometrics() override { return available; }
    VerifierResult<QStringList> getAvailableBiometrics() override { return QStringList{}; }
    QFuture<VerifierResult<bool>> authenticate(const QString &reason, const LocalAuthOptions &) override
    {
        reasons << reason;
        return QtFuture::makeReadyFuture(answer);
    }
};

// A secure store whose reads can be made to fail.
class SwitchableStore : public InMemorySecureStore {
public:
    bool failReads = false;
    Result<std::optional<QString>> tryRead(const QString &key) override
    {
        if (failReads)
            return fail(LocalFailure(QStringLiteral("keyring locked")));
        return read(key);
    }
};

inline void settle() { settleEvents(4); }

// A state container with the sign-in's collaborators replaced by fakes. With `live` the
// auth notifier runs as in the program (it subscribes): the test runner's switch is lifted
// while the bed exists.
struct AuthBed {
    QTemporaryDir documents;
    std::shared_ptr<FakeAuthRepository> repository = std::make_shared<FakeAuthRepository>();
    std::shared_ptr<SwitchableStore> store = std::make_shared<SwitchableStore>();
    std::shared_ptr<ScriptedUserVerifier> verifier = std::make_shared<ScriptedUserVerifier>();
    std::shared_ptr<SupabaseClient> client;
    RecordingReactions *reactions = nullptr;
    bool live;
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();

    // With a backend client and `realRepository`, the program's own repository talks to it.
    explicit AuthBed(bool live = true, std::shared_ptr<SupabaseClient> backend = nullptr, bool realRepository = false)
        : client(backend ? std::move(backend) : SupabaseClient::placeholderClient()), live(live)
    {
        UserScopeController::instance().updateUserId(std::nullopt);
        db::setDocumentsDirectoryOverride(documents.path());
        if (live)
            qunsetenv("SORVIA_TEST_MODE");
        ProviderContainer &c = *container;
        c.overrideWithValue(testModeProvider, std::make_shared<bool>(!live));
        installAppRoutes(c);
        if (!realRepository)
            c.overrideWithValue<AuthRepository>(authRepositoryProvider, repository);
        c.overrideWithValue<SecureStore>(secureStorageProvider, store);
        c.overrideWithValue<LocalUserVerifier>(localUserVerifierProvider, verifier);
        c.overrideWithValue(supabaseProvider, client);
        c.overrideWith<SessionReactions>(sessionReactionsProvider, [this](ProviderContainer &pc) {
            auto r = std::make_shared<RecordingReactions>(pc);
            reactions = r.get();
            return r;
        });
    }
    ~AuthBed()
    {
        container.reset();
        settle();
        qputenv("SORVIA_TEST_MODE", "1");
        UserScopeController::instance().updateUserId(std::nullopt);
        db::setDocumentsDirectoryOverride({});
    }

    ProviderContainer &c() { return *container; }
    AuthNotifier &notifier() { return authNotifierProvider(c()); }
    SessionState &session() { return sessionStateProvider(c()); }
    // Builds the notifier and lets its first user arrive.
    AuthNotifier &started()
    {
        AuthNotifier &n = notifier();
        settle();
        return n;
    }
    RecordingReactions &recorded()
    {
        sessionReactionsProvider(c());
        return *reactions;
    }
};

// A state container as above with a themed window for one page.
struct PageBed : AuthBed {
    UiKitWindow window;

    explicit PageBed(bool live = true, std::shared_ptr<SupabaseClient> backend = nullptr) : AuthBed(live, std::move(backend))
    {
        started();
    }
    ~PageBed() { window.window.reset(); }

    Router &router() { return routerProvider(c()); }
    template <typename Page>
    Page *show()
    {
        return window.show(new Page(c(), router()));
    }
    // The message of the toast over the window, or empty.
    QString toast() const
    {
        SorviaToastBar *bar = SorviaToast::current(window.get());
        return bar ? bar->content().message : QString();
    }
};

// The first top-level widget of that type that is shown.
template <typename W>
W *shownTopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (auto *found = qobject_cast<W *>(w))
            return found;
        if (auto *inner = w->findChild<W *>())
            return inner;
    }
    return nullptr;
}

} // namespace auth_test
