/*
 * Drives the sign-in state through a bed with a scripted repository, secure store and biometric
 * prompt, and checks the published state together with its side effects: database scope,
 * second-factor flags, counted syncs and stored credentials. Each test builds its own AuthBed and
 * sets the starting user before bed.started(), which returns the notifier once it has left
 * loading. Later users arrive by a sign-in call or by a push on the repository's stream. Work that
 * runs on after a future has finished is waited for with qWaitFor, while pushes are checked at
 * once.
 */
#include "auth_test_kit.h"
#include "features/auth/data/repositories/biometric_credentials.h"
#include "support/await_future.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include "support/fake_http_server.h"

#include <QJsonDocument>
#include <QTest>

using namespace auth_test;

// Both types are columns of a data table below, and QTest::addColumn refuses to compile for a type
// that is not declared to the meta-type system.
Q_DECLARE_METATYPE(SignInParams)
Q_DECLARE_METATYPE(AuthState)

namespace {
const User jan{QStringLiteral("u-1"), QStringLiteral("jan@parafia.pl")};
const User anna{QStringLiteral("u-2"), QStringLiteral("anna@parafia.pl")};

// The expiry is computed from the clock, so the session stays valid for an hour from the moment of
// the call. The e-mail is fixed whatever id is passed.
QJsonObject sessionJson(const QString &userId)
{
    return {{"access_token", "at-1"},
            {"token_type", "bearer"},
            {"expires_in", 3600},
            {"expires_at", QDateTime::currentSecsSinceEpoch() + 3600},
            {"refresh_token", "rt-1"},
            {"user", QJsonObject{{"id", userId}, {"email", "jan@parafia.pl"}, {"aud", "authenticated"}}}};
}
} // namespace

class AuthNotifierTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void testModeStartsSignedOutWithoutListening()
    {
        AuthBed bed(false);
        QCOMPARE(bed.started().state(), AuthState::signedOut());
        // A count of zero shows that the repository was not even asked for its user stream.
        QCOMPARE(bed.repository->streams, 0);
    }

    void startsLoadingThenPublishesTheSessionUser()
    {
        AuthBed bed;
        bed.repository->initialUser = jan;
        // This must be read before settle(): the first user is delivered only once the event loop
        // runs, and then the loading state is over.
        QVERIFY(bed.notifier().state().isLoading());
        settle();
        QCOMPARE(bed.notifier().state(), AuthState::signedIn(jan));
        QCOMPARE(UserScopeController::instance().databaseScope(), QStringLiteral("user_u-1"));
    }

    void signInSwitchesScopeAndOpensThatDatabase()
    {
        AuthBed bed;
        AuthNotifier &auth = bed.started();
        QCOMPARE(auth.state(), AuthState::signedOut());
        awaitFuture(auth.signIn("jan@parafia.pl", "tajne-haslo"));
        QCOMPARE(auth.state(), AuthState::signedIn(User{"u-1", "jan@parafia.pl"}));
        QCOMPARE(bed.repository->signIns, (QList<SignInParams>{{"jan@parafia.pl", "tajne-haslo"}}));
        QCOMPARE(UserScopeController::instance().databaseScope(), QStringLiteral("user_u-1"));
        // The database is opened after the sign-in future has finished. Polling exists() first
        // makes sure that the read on the next line finds a database the sign-in opened.
        QVERIFY(QTest::qWaitFor([&] { return bed.c().exists(appDatabaseProvider); }));
        QCOMPARE(appDatabaseProvider(bed.c()).scope(), QStringLiteral("user_u-1"));
        QCOMPARE(bed.recorded().prewarms, 1);
        // The background run and then the parish files, half a second after the user arrived.
        QVERIFY(QTest::qWaitFor([&] { return bed.recorded().fileSyncs == 1; }));
        // No further wait is needed: this run goes ahead of the file sync, so it has been counted
        // by now, and exactly once.
        QCOMPARE(bed.recorded().immediateSyncs, 1);
    }

    void sameUserAgainSchedulesNoSecondSync()
    {
        AuthBed bed;
        bed.repository->initialUser = jan;
        bed.started();
        // Pushes the user that is already signed in, as a repeated emission for the same account
        // would.
        bed.repository->stream->push(jan);
        QVERIFY(QTest::qWaitFor([&] { return bed.recorded().immediateSyncs == 1; }));
        // 700 ms is longer than the half-second delay before syncing, so a second run scheduled by
        // the repeated user would have been counted by the next line.
        QTest::qWait(700);
        QCOMPARE(bed.recorded().immediateSyncs, 1);
        // The same id is not a change of account, so nothing is reset. A push of another user
        // gives one reset, as anotherAccountStartsUnverified shows.
        QCOMPARE(bed.recorded().resets, 0);
    }

    void failedSignInIsAnErrorWithItsMessage()
    {
        AuthBed bed;
        AuthNotifier &auth = bed.started();
        bed.repository->signInResult = fail(ServerFailure("Nieprawidłowy e-mail/telefon lub hasło. Sprawdź wprowadzone dane."));
        awaitFuture(auth.signIn("jan@parafia.pl", "zle-haslo"));
        QCOMPARE(auth.state(), AuthState::failed("Nieprawidłowy e-mail/telefon lub hasło. Sprawdź wprowadzone dane."));
        // A failed attempt must not move the scope: it stays on the guest database.
        QCOMPARE(UserScopeController::instance().databaseScope(), QStringLiteral("guest"));
    }

    void secondFactorIsKnownBeforeTheUser()
    {
        AuthBed bed;
        // The key ends in the user's id, so the secret is found only for u-1. It has to be in the
        // store before the sign-in looks for it.
        bed.store->write("2fa_secret_u-1", "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
        AuthNotifier &auth = bed.started();
        QList<bool> flagWhenPublished;
        // The flag is sampled inside the signal. Reading it after the sign-in would also pass if
        // it were set too late, when listeners had already seen a user without a second factor.
        connect(&auth, &AuthNotifier::stateChanged, this, [&] {
            if (auth.state().hasUser())
                flagWhenPublished << bed.session().is2FAEnabled();
        });
        awaitFuture(auth.signIn("jan@parafia.pl", "tajne-haslo"));
        // One element also proves that a state with a user was published only once.
        QCOMPARE(flagWhenPublished, QList<bool>{true});
        // Having the second factor on is separate from having passed it: a fresh sign-in still has
        // to be verified.
        QVERIFY(!bed.session().is2FAVerifiedInSession());
    }

    void unreadableSecondFactorCountsAsOn()
    {
        AuthBed bed;
        AuthNotifier &auth = bed.started();
        // Reads fail only from here on, so the start is undisturbed and the failure hits the
        // look-up of the second factor during sign-in.
        bed.store->failReads = true;
        awaitFuture(auth.signIn("jan@parafia.pl", "tajne-haslo"));
        QVERIFY(auth.state().hasUser());
        // When the store cannot tell whether a secret exists, the second factor counts as enabled,
        // so a read error cannot skip the verification step. The sign-in itself still succeeds.
        QVERIFY(is2FAEnabledProvider(bed.c()).state());
    }

    void signOutResetsEverythingWhateverTheBackendSays_data()
    {
        QTest::addColumn<bool>("backendRefuses");
        QTest::newRow("accepted") << false;
        QTest::newRow("refused") << true;
    }
    void signOutResetsEverythingWhateverTheBackendSays()
    {
        QFETCH(bool, backendRefuses);
        AuthBed bed;
        bed.repository->initialUser = jan;
        AuthNotifier &auth = bed.started();
        // Both flags are raised by hand, so that finding them false later proves that the sign-out
        // cleared them.
        bed.session().set2FAEnabled(true);
        bed.session().set2FAVerifiedInSession(true);
        if (backendRefuses)
            bed.repository->signOutResult = fail(ServerFailure("Session not found"));
        // The shell's menu signs out through the session state.
        awaitFuture(bed.session().signOut());
        QCOMPARE(bed.repository->signOuts, 1);
        QVERIFY(!bed.session().is2FAEnabled());
        QVERIFY(!bed.session().is2FAVerifiedInSession());
        QCOMPARE(UserScopeController::instance().databaseScope(), QStringLiteral("guest"));
        QVERIFY(!auth.state().hasUser());
        // A refusal differs only in the final state, which carries the backend's message. The
        // user, the flags and the scope are gone in both rows.
        QCOMPARE(auth.state(), backendRefuses ? AuthState::failed("Session not found") : AuthState::signedOut());
    }

    void emptyUserDuringARefreshIsIgnored()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        // Both replies must be registered before the client calls them: the token reply for the
        // sign-in here, the logout reply for the sign-out further down.
        server.respond("POST", "/auth/v1/token", 200, QJsonDocument(sessionJson("u-1")).toJson());
        server.respond("POST", "/auth/v1/logout", 204);
        SupabaseClientOptions options;
        options.testMode = true;
        auto client = std::make_shared<SupabaseClient>(server.baseUrl(), "anon", options);
        // Signs in on the client directly, past the bed's repository. This gives the client a
        // session of its own, which is what the notifier consults when an empty user arrives.
        QVERIFY(awaitFuture(client->auth().signInWithEmail("jan@parafia.pl", "tajne-haslo")));
        AuthBed bed(true, client);
        bed.repository->initialUser = jan;
        AuthNotifier &auth = bed.started();
        // The client still holds a session: the empty emission is a gap, not a sign-out.
        bed.repository->stream->push(User::empty());
        QCOMPARE(auth.state(), AuthState::signedIn(jan));
        awaitFuture(client->auth().signOut());
        // The same emission as before, but now the client holds no session, so it counts as a real
        // sign-out.
        bed.repository->stream->push(User::empty());
        QCOMPARE(auth.state(), AuthState::signedOut());
    }

    void anotherAccountStartsUnverified()
    {
        AuthBed bed;
        bed.repository->initialUser = jan;
        AuthNotifier &auth = bed.started();
        bed.session().set2FAVerifiedInSession(true);
        // The verification survives a repeat of the same user. Without this step the test could
        // not tell a change of account from any other emission.
        bed.repository->stream->push(jan);
        QVERIFY(bed.session().is2FAVerifiedInSession());
        bed.repository->stream->push(anna);
        QCOMPARE(auth.state(), AuthState::signedIn(anna));
        // Jan's verification must not carry over to anna, who would otherwise skip her own second
        // factor.
        QVERIFY(!bed.session().is2FAVerifiedInSession());
        QCOMPARE(bed.recorded().resets, 1);
        QCOMPARE(UserScopeController::instance().databaseScope(), QStringLiteral("user_u-2"));
    }

    void biometricSignIn_data()
    {
        QTest::addColumn<QString>("storedIdentifier");
        QTest::addColumn<QString>("typedIdentifier");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QList<SignInParams>>("signIns");
        QTest::addColumn<AuthState>("state");
        const AuthState missing = AuthState::failed(AuthNotifier::missingBiometricCredentials);
        // The prompt is confirmed here, so the error comes from the missing credentials and not
        // from a refusal.
        QTest::newRow("nothing stored, nothing typed") << "" << "" << "" << true << QList<SignInParams>{} << missing;
        QTest::newRow("nothing stored, typed")
            << "" << "  jan@parafia.pl " << " hasło z odstępem " << true
            << QList<SignInParams>{{"jan@parafia.pl", " hasło z odstępem "}}
            << AuthState::signedIn(User{"u-1", "jan@parafia.pl"});
        // The password "zapisane" is the one the test body saves. Both typed values are ignored
        // once a stored pair exists.
        QTest::newRow("stored wins over typed")
            << "jan@parafia.pl" << "inny@parafia.pl" << "inne" << true
            << QList<SignInParams>{{"jan@parafia.pl", "zapisane"}} << AuthState::signedIn(User{"u-1", "jan@parafia.pl"});
        // A refused prompt is no error: no sign-in is sent and the state stays signed out.
        QTest::newRow("prompt refused") << "jan@parafia.pl" << "" << "" << false << QList<SignInParams>{}
                                        << AuthState::signedOut();
    }
    void biometricSignIn()
    {
        QFETCH(QString, storedIdentifier);
        QFETCH(QString, typedIdentifier);
        QFETCH(QString, typedPassword);
        QFETCH(bool, confirmed);
        QFETCH(QList<SignInParams>, signIns);
        QFETCH(AuthState, state);
        AuthBed bed;
        // An empty identifier in the row means that nothing is saved, so the store starts without
        // credentials.
        if (!storedIdentifier.isEmpty())
            QVERIFY(BiometricCredentials(*bed.store).save(storedIdentifier, "zapisane"));
        bed.verifier->answer = confirmed;
        AuthNotifier &auth = bed.started();
        awaitFuture(auth.signInWithBiometrics(typedIdentifier, typedPassword));
        QCOMPARE(bed.repository->signIns, signIns);
        QCOMPARE(auth.state(), state);
        // The first row is left out because it ends in an error with nothing to sign in with. For
        // the others, the one-element list also shows that the prompt appeared once.
        if (!signIns.isEmpty() || !confirmed)
            QCOMPARE(bed.verifier->reasons, QStringList{"Zaloguj się do aplikacji Sorvia przy użyciu Windows Hello "
                                                        "(Odcisk palca / Twarz / PIN)"});
        // Typed credentials are never kept: biometric sign-in was not switched on for them.
        if (storedIdentifier.isEmpty())
            QCOMPARE(bed.store->read(BiometricCredentials::identifierKey), std::nullopt);
    }

    void passwordIsKeptOnlyWhereBiometricsIsOn()
    {
        AuthBed bed;
        AuthNotifier &auth = bed.started();
        awaitFuture(auth.signIn("jan@parafia.pl", "pierwsze"));
        // A plain sign-in stores nothing while biometrics is off.
        QCOMPARE(bed.store->read(BiometricCredentials::passwordKey), std::nullopt);
        // Saving the pair also switches biometrics on, and this is what makes later sign-ins
        // update the stored password.
        QVERIFY(auth.saveBiometricCredentials("jan@parafia.pl", "pierwsze"));
        QVERIFY(isBiometricEnabledProvider(bed.c()).state());
        awaitFuture(auth.signOut());
        // A changed password replaces the kept one; another identifier leaves it alone.
        awaitFuture(auth.signIn("jan@parafia.pl", "nowe haslo "));
        // The trailing blank is stored as typed, so a later biometric sign-in sends exactly the
        // same password.
        QCOMPARE(bed.store->read(BiometricCredentials::passwordKey), std::optional<QString>("nowe haslo "));
        awaitFuture(auth.signOut());
        awaitFuture(auth.signIn("anna@parafia.pl", "jej-haslo"));
        // Anna's sign-in must not overwrite the pair: the fingerprint would then open another
        // account than the one it was switched on for.
        QCOMPARE(bed.store->read(BiometricCredentials::identifierKey), std::optional<QString>("jan@parafia.pl"));
    }

    void googleFailureIsAnError()
    {
        AuthBed bed;
        AuthNotifier &auth = bed.started();
        // The result can be set after started() because it is read only when the Google sign-in is
        // called.
        bed.repository->googleResult = fail(ServerFailure("Nie udało się przekierować do logowania Google"));
        awaitFuture(auth.signInWithGoogle());
        QCOMPARE(auth.state(), AuthState::failed("Nie udało się przekierować do logowania Google"));
        // A launched browser leaves the state loading until the session arrives.
        bed.repository->googleResult = Unit{};
        awaitFuture(auth.signInWithGoogle());
        QVERIFY(auth.state().isLoading());
    }

    void signUpLeavesTheStateAlone()
    {
        AuthBed bed;
        AuthNotifier &auth = bed.started();
        const QJsonObject metadata{{"account_type", "parish"}};
        QVERIFY(awaitFuture(auth.signUp("nowa@parafia.pl", "Haslo123", std::nullopt, metadata)));
        // A successful registration signs nobody in, so the state is still the signed-out one from
        // the start.
        QCOMPARE(auth.state(), AuthState::signedOut());
        QCOMPARE(bed.repository->signUps.first().metadata, metadata);
        bed.repository->signUpResult = fail(ServerFailure("Ten adres e-mail jest już zarejestrowany w systemie. Użyj opcji logowania."));
        QVERIFY(!awaitFuture(auth.signUp("nowa@parafia.pl", "Haslo123", std::nullopt, metadata)));
        // Only success leaves the state alone: a failed registration is published as an error.
        QVERIFY(auth.state().hasError());
    }
};

// The moc include that follows must stay, because the class with Q_OBJECT is defined in this
// source file and its meta-object code has to be compiled here.
SORVIA_TEST(AuthNotifierTest)
#include "test_auth_notifier.moc"
