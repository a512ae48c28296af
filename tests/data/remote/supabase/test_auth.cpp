/*
 * Drives the Supabase auth client against a fake backend and checks the requests it sends, the
 * session it holds and stores, and the events it emits. A test first queues an answer or installs
 * a handler, then runs the call through awaitResult, and then reads the backend, the store and the
 * event list. Backend and store are new for each test row, but a test may replace the client in
 * the middle to imitate an app restart over the same store. The session JSON built by the helpers
 * serves both as server answer and as stored text, so the client has to read one format in both
 * places.
 */
#include "base/storage/secure_store.h"
#include "data/remote/supabase/pkce.h"
#include "data/remote/supabase/supabase_client.h"
#include "fake_backend.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString &anonKey = testAnonKey;
// Has to equal the key the client itself writes under, because the tests seed and inspect the
// store directly. The PKCE verifier lies beside the session, under this key with the suffix
// "-code-verifier".
const QString storeKey = QStringLiteral("supabase.auth.session");

// With confirmed = false the field email_confirmed_at stays in the object as JSON null instead of
// being left out, so the parser has to treat null as no confirmation date.
QJsonObject userJson(const QString &id, const QString &email, bool confirmed = true)
{
    return {{"id", id},
            {"aud", "authenticated"},
            {"role", "authenticated"},
            {"email", email},
            {"phone", ""},
            {"email_confirmed_at", confirmed ? QJsonValue("2024-05-01T10:00:00.000Z") : QJsonValue()},
            {"user_metadata", QJsonObject{{"role", "parish"}}},
            {"app_metadata", QJsonObject{{"provider", "email"}}}};
}

// States the lifetime twice, relative in expires_in and absolute in expires_at, counted from the
// moment of the call. A test that needs an aged session overwrites expires_at afterwards.
QJsonObject sessionJson(const QString &access, const QString &refresh, int expiresIn = 3600,
                        const QString &userId = "u-1")
{
    return {{"access_token", access},
            {"token_type", "bearer"},
            {"expires_in", expiresIn},
            {"expires_at", QDateTime::currentSecsSinceEpoch() + expiresIn},
            {"refresh_token", refresh},
            {"user", userJson(userId, "jan@example.org")}};
}

// The body's "code" is the numeric HTTP status, while the textual code sits in "error_code". The
// client has to report the textual one, since that is what the tests compare with error().code.
FakeResponse authError(int status, const QString &errorCode, const QString &msg)
{
    return FakeResponse::json(status, QJsonObject{{"code", status}, {"error_code", errorCode}, {"msg", msg}});
}

// Holds a copy of one emission. The signal hands the session over by reference, so it has to be
// copied to be examined after the slot returns.
struct Event {
    AuthChangeEvent kind;
    AuthSession session;
};

} // namespace

class SupabaseAuthTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackend> backend;
    // Shared with the client through its options. The contents therefore survive when the client
    // is replaced, and tests can plant data for the next client to find.
    std::shared_ptr<InMemorySecureStore> store;
    std::unique_ptr<SupabaseClient> client;
    QList<Event> events;

    // Replaces the client and the event list but keeps the backend, its recorded requests and the
    // store. Passing false gives a client that refreshes by itself and waits 15 s per request, so
    // tests that need quick timeouts keep the default.
    void makeClient(std::optional<bool> testMode = true)
    {
        SupabaseClientOptions options;
        options.testMode = testMode;
        options.secureStore = store;
        client = makeTestClient(*backend, options);
        events.clear();
        // Needed again for each new client, because Qt drops a connection when its sender is
        // destroyed.
        connect(&client->auth(), &SupabaseAuth::onAuthStateChange, this,
                [this](AuthChangeEvent e, const AuthSession &s) { events.append({e, s}); });
    }

    // Answers the password grant with a session of the given tokens.
    void signIn(const QString &access = "at-1", const QString &refresh = "rt-1", int expiresIn = 3600)
    {
        backend->enqueue(FakeResponse::json(200, sessionJson(access, refresh, expiresIn)));
        // QVERIFY would only return from this helper and let the test run on without a session, so
        // a failed sign-in ends the whole run.
        auto r = awaitResult(client->auth().signInWithEmail("jan@example.org", "secret1"));
        if (!r)
            qFatal("sign-in failed");
        // Forgets the sign-in itself, so the calling test counts events and requests from zero. A
        // later events.size() of 1 then means one event caused by the step under test.
        events.clear();
        backend->requests.clear();
    }

    // A missing entry and text that does not parse both give an empty object. A comparison on a
    // field then fails with an empty value instead of dereferencing nothing.
    QJsonObject stored() const
    {
        const auto text = store->read(storeKey);
        return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
    }

private Q_SLOTS:
    void init()
    {
        backend = std::make_unique<FakeBackend>();
        store = std::make_shared<InMemorySecureStore>();
        makeClient();
    }
    void cleanup()
    {
        // The client goes first, so it never outlives the backend it talks to. The store needs no
        // reset here because init replaces it.
        client.reset();
        backend.reset();
    }

    void passwordSignInSendsCredentialsAndKeepsTheSession_data()
    {
        QTest::addColumn<bool>("byPhone");
        QTest::newRow("e-mail") << false;
        QTest::newRow("phone") << true;
    }
    void passwordSignInSendsCredentialsAndKeepsTheSession()
    {
        QFETCH(bool, byPhone);
        // Both rows get the same answer, whose user has an e-mail address even after a phone
        // sign-in. That is why the currentUser check below needs no branch.
        backend->enqueue(FakeResponse::json(200, sessionJson("at-1", "rt-1")));
        auto r = awaitResult(byPhone ? client->auth().signInWithPhone("+48600700800", "secret1")
                                     : client->auth().signInWithEmail("jan@example.org", "secret1"));
        QVERIFY(r);
        // Refers into the backend's list. Recording another request may move the elements, so the
        // later data request is read through last() instead.
        const RecordedRequest &req = backend->requests.first();
        QCOMPARE(req.method, QByteArray("POST"));
        QCOMPARE(req.target, QByteArray("/auth/v1/token?grant_type=password"));
        QCOMPARE(req.header("apikey"), anonKey.toUtf8());
        // Without a session the anon key fills both headers. After sign-in only the bearer part
        // changes to the user's token, while apikey keeps naming the project, as the end of this
        // test shows.
        QCOMPARE(req.header("authorization"), "Bearer " + anonKey.toUtf8());
        const QJsonObject body = req.json().toObject();
        QCOMPARE(body.value(byPhone ? "phone" : "email").toString(),
                 byPhone ? QStringLiteral("+48600700800") : QStringLiteral("jan@example.org"));
        QCOMPARE(body.value("password").toString(), QStringLiteral("secret1"));
        // Catches an unused identifier sent along as an empty field: email, phone and password
        // together would make 3.
        QCOMPARE(body.size(), 2);

        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].kind, AuthChangeEvent::SignedIn);
        QCOMPARE(events[0].session.user.id, QStringLiteral("u-1"));
        QCOMPARE(client->auth().currentUser()->email, QStringLiteral("jan@example.org"));
        // Kept in the secure store, tokens and user included.
        QCOMPARE(stored().value("refresh_token").toString(), QStringLiteral("rt-1"));
        QCOMPARE(stored().value("user").toObject().value("id").toString(), QStringLiteral("u-1"));

        // Data requests now carry the user's token.
        backend->enqueue(FakeResponse::json(200, QJsonArray()));
        awaitResult(client->from("baptisms").select("*").execute());
        QCOMPARE(backend->requests.last().header("authorization"), QByteArray("Bearer at-1"));
        QCOMPARE(backend->requests.last().header("apikey"), anonKey.toUtf8());
    }

    void authErrorsAreValues_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        // Body and expectation come from the same arguments, so a row cannot disagree with itself.
        // The last row is written out by hand because its body uses other key names.
        auto row = [](const char *name, int status, const char *code, const char *msg) {
            QTest::newRow(name) << status
                                << QJsonDocument(QJsonObject{{"code", status}, {"error_code", code}, {"msg", msg}})
                                       .toJson(QJsonDocument::Compact)
                                << QString::fromLatin1(code) << QString::fromLatin1(msg);
        };
        row("wrong password", 400, "invalid_credentials", "Invalid login credentials");
        row("not confirmed", 400, "email_not_confirmed", "Email not confirmed");
        row("rate limit", 429, "over_request_rate_limit", "Request rate limit reached");
        row("banned", 400, "user_banned", "User is banned");
        row("malformed e-mail", 400, "validation_failed", "Unable to validate email address: invalid format");
        // This body has neither error_code nor msg. The code has to come from "error" and the
        // message from "error_description", so callers see the same two fields whichever form the
        // server uses.
        QTest::newRow("older error form") << 400 << QByteArray(R"({"error":"invalid_grant","error_description":"Invalid login credentials"})")
                                          << "invalid_grant" << "Invalid login credentials";
    }
    void authErrorsAreValues()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, message);
        backend->enqueue(FakeResponse{status, body, "application/json", {}, false});
        auto r = awaitResult(client->auth().signInWithEmail("jan@example.org", "bad"));
        QVERIFY(!r);
        QCOMPARE(r.error().kind, SupabaseErrorKind::Auth);
        QCOMPARE(r.error().status, status);
        QCOMPARE(r.error().code, code);
        QCOMPARE(r.error().message, message);
        QVERIFY(r.error().toString().contains(message));
        // A failed sign-in must leave no trace in memory, in the store or in the events. A
        // leftover stored entry, for instance, would be picked up by the next restoreSession.
        QVERIFY(!client->auth().currentSession());
        QVERIFY(!store->read(storeKey));
        QVERIFY(events.isEmpty());
    }

    // Both successful answers arrive with status 200 and differ only in shape: tokens wrapping a
    // "user" object, or the bare user at top level. The client has to tell them apart by content,
    // and callers must check the session before relying on it.
    void signUpAnswersSessionOrUser()
    {
        // Autoconfirm: a session, announced as a sign-in; metadata goes out as "data".
        backend->enqueue(FakeResponse::json(200, sessionJson("at-1", "rt-1")));
        const QJsonObject metadata{{"account_type", "parish"}, {"phone_number", "+48600700800"}};
        auto withSession = awaitResult(client->auth().signUp("jan@example.org", "secret1", metadata));
        QVERIFY(withSession);
        QVERIFY(withSession->session);
        QCOMPARE(withSession->user->id, QStringLiteral("u-1"));
        QCOMPARE(backend->requests.last().target, QByteArray("/auth/v1/signup"));
        QCOMPARE(backend->requests.last().json().toObject().value("data").toObject(), metadata);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].kind, AuthChangeEvent::SignedIn);

        // Confirmation mode: the user alone, unconfirmed; nothing is signed in.
        awaitResult(client->auth().signOut());
        // Drops the sign-out event, so the empty list checked further down proves that a user
        // without a session is not announced.
        events.clear();
        backend->enqueue(FakeResponse::json(200, userJson("u-2", "ewa@example.org", false)));
        auto userOnly = awaitResult(client->auth().signUp("ewa@example.org", "secret1"));
        QVERIFY(userOnly);
        QVERIFY(!userOnly->session);
        QCOMPARE(userOnly->user->id, QStringLiteral("u-2"));
        QVERIFY(!userOnly->user->emailConfirmedAt);
        // Without metadata the key is left out altogether rather than sent as an empty object.
        QVERIFY(!backend->requests.last().json().toObject().contains("data"));
        QVERIFY(events.isEmpty());
        QVERIFY(!client->auth().currentSession());

        backend->enqueue(authError(422, "user_already_exists", "User already registered"));
        auto taken = awaitResult(client->auth().signUp("jan@example.org", "secret1"));
        QCOMPARE(taken.error().code, QStringLiteral("user_already_exists"));
    }

    void refreshRotatesTokensOnce()
    {
        signIn("at-1", "rt-1");
        int refreshRequests = 0;
        // Derives the new tokens from the one presented, which makes the chain visible. Presenting
        // rt-1 yields next-rt-1, and presenting that yields next-next-rt-1. A client that kept
        // sending the old token would get next-rt-1 a second time and fail the last check.
        backend->handler = [&](const RecordedRequest &r) {
            ++refreshRequests;
            const QString presented = r.json().toObject().value("refresh_token").toString();
            return FakeResponse::json(200, sessionJson("at-" + presented, "next-" + presented));
        };
        // Two callers at once share one request: a rotated token is never sent twice.
        auto a = client->auth().refreshSession();
        // Started before either future is awaited, so the first refresh is still in flight and
        // this call has to join it instead of opening its own request.
        auto b = client->auth().refreshSession();
        auto ra = awaitResult(a);
        auto rb = awaitResult(b);
        QCOMPARE(refreshRequests, 1);
        QVERIFY(ra && rb);
        QCOMPARE(ra->refreshToken, QStringLiteral("next-rt-1"));
        QCOMPARE(rb->accessToken, ra->accessToken);
        QCOMPARE(backend->requests.last().target, QByteArray("/auth/v1/token?grant_type=refresh_token"));
        // Two callers, but one change of tokens, hence one event.
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].kind, AuthChangeEvent::TokenRefreshed);
        QCOMPARE(stored().value("refresh_token").toString(), QStringLiteral("next-rt-1"));

        // The next refresh presents the rotated token.
        auto again = awaitResult(client->auth().refreshSession());
        QCOMPARE(again->refreshToken, QStringLiteral("next-next-rt-1"));
        QCOMPARE(refreshRequests, 2);
    }

    void refreshFailureDropsOrKeepsTheSession_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("reused token: signed out") << true;
        QTest::newRow("offline: kept") << false;
    }
    // A refusal by the server means the stored token is spent, so the session has to go. A
    // transport failure says nothing about the token, and dropping the session for it would sign
    // users out whenever the network fails.
    void refreshFailureDropsOrKeepsTheSession()
    {
        QFETCH(bool, refused);
        signIn();
        if (refused) {
            backend->enqueue(authError(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used"));
        } else {
            // A hanging answer never completes, so the call ends through the client's own timeout
            // and is reported as a transport error.
            FakeResponse hang;
            hang.hang = true;
            backend->enqueue(hang);
        }
        auto r = awaitResult(client->auth().refreshSession());
        QVERIFY(!r);
        if (refused) {
            QCOMPARE(r.error().code, QStringLiteral("refresh_token_already_used"));
            QVERIFY(!client->auth().currentSession());
            QVERIFY(!store->read(storeKey));
            QCOMPARE(events.size(), 1);
            QCOMPARE(events[0].kind, AuthChangeEvent::SignedOut);
            QVERIFY(events[0].session.isEmpty());
        } else {
            QVERIFY(r.error().isTransport());
            QCOMPARE(client->auth().currentSession()->refreshToken, QStringLiteral("rt-1"));
            QVERIFY(store->read(storeKey));
            QVERIFY(events.isEmpty());
        }
    }

    void refreshAnsweredAfterSignOutDoesNotRevive()
    {
        signIn();
        // Refresh and logout are open at the same time. Choosing by target gives each the right
        // answer in whichever order they arrive, which a plain queue could not.
        backend->handler = [](const RecordedRequest &r) {
            if (r.target.contains("refresh_token"))
                return FakeResponse::json(200, sessionJson("at-2", "rt-2"));
            return FakeResponse::empty(204);
        };
        auto refresh = client->auth().refreshSession();
        awaitResult(client->auth().signOut());
        // Waits until the refresh has finished as well, otherwise the checks could pass merely
        // because its answer had not come yet. Its result is left open; what counts is that the
        // new tokens at-2 and rt-2 are discarded.
        awaitResult(refresh);
        QVERIFY(!client->auth().currentSession());
        QVERIFY(!store->read(storeKey));
        // A second event would be a TokenRefreshed, meaning the late answer had been applied to a
        // session already ended.
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].kind, AuthChangeEvent::SignedOut);
    }

    void refreshWithoutSessionFails()
    {
        auto r = awaitResult(client->auth().refreshSession());
        QVERIFY(!r);
        QCOMPARE(r.error().kind, SupabaseErrorKind::Auth);
        // There is no refresh token to present, so the error arises locally, yet with the same
        // kind as a refusal by the server.
        QVERIFY(backend->requests.isEmpty());
    }

    // Runs several app starts in a row over one store and one backend. The order matters:
    // makeClient clears the events but not the recorded requests, so the check that a valid
    // session sends nothing holds only while no earlier step has sent anything.
    void restoreAtStart()
    {
        // Nothing stored: an empty initial session.
        auto none = awaitResult(client->auth().restoreSession());
        // The result has two levels. The outer one says that restoring worked, the inner optional
        // is empty because there was no session. The later (*valid)->accessToken unwraps both.
        QVERIFY(none && !*none);
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].kind, AuthChangeEvent::InitialSession);
        QVERIFY(events[0].session.isEmpty());

        // A valid session is used as it is, without a request.
        store->write(storeKey, QString::fromUtf8(QJsonDocument(sessionJson("at-1", "rt-1")).toJson()));
        makeClient();
        auto valid = awaitResult(client->auth().restoreSession());
        QCOMPARE((*valid)->accessToken, QStringLiteral("at-1"));
        QVERIFY(backend->requests.isEmpty());
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].kind, AuthChangeEvent::InitialSession);

        // An expired one is readable at once (for the start-up's user scope) and refreshed.
        QJsonObject expired = sessionJson("at-old", "rt-old");
        // Only the absolute time is aged; expires_in still says 3600. A client that judged by
        // expires_in would take this session for valid for another hour and send no refresh.
        expired["expires_at"] = QDateTime::currentSecsSinceEpoch() - 10;
        store->write(storeKey, QString::fromUtf8(QJsonDocument(expired).toJson()));
        makeClient();
        backend->enqueue(FakeResponse::json(200, sessionJson("at-new", "rt-new")));
        auto future = client->auth().restoreSession();
        // Read between starting and awaiting the restore, so the old user has to be in place
        // before restoreSession returns, not only once the refresh is answered.
        QCOMPARE(client->auth().currentUser()->id, QStringLiteral("u-1"));
        auto refreshed = awaitResult(future);
        QCOMPARE((*refreshed)->accessToken, QStringLiteral("at-new"));
        QCOMPARE(backend->requests.last().json().toObject().value("refresh_token").toString(), QStringLiteral("rt-old"));
        // Looks at the last event and leaves open whether others came before it. The initial
        // session has to carry the refreshed token, not the expired one.
        QCOMPARE(events.last().kind, AuthChangeEvent::InitialSession);
        QCOMPARE(events.last().session.accessToken, QStringLiteral("at-new"));

        // Offline at start: the stored session is kept and announced.
        store->write(storeKey, QString::fromUtf8(QJsonDocument(expired).toJson()));
        makeClient();
        FakeResponse hang;
        hang.hang = true;
        backend->enqueue(hang);
        auto offline = awaitResult(client->auth().restoreSession());
        // The caller gets an error although the session stays. Keeping the expired tokens matters
        // because rt-old may still be accepted once the network is back.
        QVERIFY(!offline);
        QVERIFY(offline.error().isTransport());
        QCOMPARE(events.last().kind, AuthChangeEvent::InitialSession);
        QCOMPARE(events.last().session.accessToken, QStringLiteral("at-old"));
        QVERIFY(store->read(storeKey));

        // Unreadable data is dropped.
        store->write(storeKey, "{not json");
        makeClient();
        awaitResult(client->auth().restoreSession());
        // Removed rather than ignored, so the next start finds an empty store instead of the same
        // broken text.
        QVERIFY(!store->read(storeKey));
    }

    void signOutClearsLocallyWhateverTheServerSays_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("ok");
        QTest::newRow("ended") << 204 << true;
        // Counts as success: the session that was to be ended no longer exists at the server, so
        // the goal is reached.
        QTest::newRow("already gone") << 401 << true;
        QTest::newRow("server fault") << 500 << false;
    }
    void signOutClearsLocallyWhateverTheServerSays()
    {
        QFETCH(int, status);
        QFETCH(bool, ok);
        signIn("at-1", "rt-1");
        backend->enqueue(status == 500 ? authError(500, "unexpected_failure", "boom") : FakeResponse::empty(status));
        // The event loop does not run between this call and the checks below, so signOut has to
        // clear memory and store and emit its event before it returns.
        auto future = client->auth().signOut();
        // Local state is gone before the server answers.
        QVERIFY(!client->auth().currentSession());
        QVERIFY(!store->read(storeKey));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].kind, AuthChangeEvent::SignedOut);
        auto r = awaitResult(future);
        // A server fault is reported to the caller, but the local session stays cleared all the
        // same.
        QCOMPARE(bool(r), ok);
        QCOMPARE(backend->requests.last().target, QByteArray("/auth/v1/logout"));
        // The session is gone by the time the request is answered, yet it has to go out under the
        // old token. The token must therefore be taken before the state is cleared, or the server
        // could not tell which session to end.
        QCOMPARE(backend->requests.last().header("authorization"), QByteArray("Bearer at-1"));
    }

    void userRecordAndPasswordReset()
    {
        signIn("at-1", "rt-1");
        QJsonObject updated = userJson("u-1", "jan@example.org");
        updated["user_metadata"] = QJsonObject{{"role", "pastor"}};
        backend->enqueue(FakeResponse::json(200, updated));
        // The attributes go out under "data" and come back as "user_metadata", the same renaming
        // as in signUp.
        auto u = awaitResult(client->auth().updateUser({{"data", QJsonObject{{"role", "pastor"}}}}));
        QVERIFY(u);
        QCOMPARE(backend->requests.last().method, QByteArray("PUT"));
        QCOMPARE(backend->requests.last().path, QByteArray("/auth/v1/user"));
        QCOMPARE(backend->requests.last().header("authorization"), QByteArray("Bearer at-1"));
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].kind, AuthChangeEvent::UserUpdated);
        QCOMPARE(client->auth().currentUser()->userMetadata.value("role").toString(), QStringLiteral("pastor"));
        // The stored copy has to be rewritten too, otherwise the next start would bring back the
        // role "parish".
        QCOMPARE(stored().value("user").toObject().value("user_metadata").toObject().value("role").toString(),
                 QStringLiteral("pastor"));

        backend->enqueue(FakeResponse::json(200, updated));
        auto fetched = awaitResult(client->auth().getUser());
        QCOMPARE(fetched->id, QStringLiteral("u-1"));
        QCOMPARE(backend->requests.last().method, QByteArray("GET"));

        // The empty object carries nothing to parse, so success rests on the status alone.
        backend->enqueue(FakeResponse::json(200, QJsonObject()));
        auto reset = awaitResult(client->auth().resetPasswordForEmail("jan@example.org"));
        QVERIFY(reset);
        QCOMPARE(backend->requests.last().target, QByteArray("/auth/v1/recover"));
        QCOMPARE(backend->requests.last().json().toObject(), (QJsonObject{{"email", "jan@example.org"}}));
    }

    void pkceCodeFlow()
    {
        // The S256 example pair of the PKCE standard.
        QCOMPARE(pkce::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
                 QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
        const QString v1 = pkce::generateCodeVerifier();
        // The limits of 43 and 128 characters are those of the PKCE standard. Two verifiers in a
        // row must differ, because a predictable one would defeat the exchange.
        QVERIFY(v1.size() >= 43 && v1.size() <= 128);
        QVERIFY(v1 != pkce::generateCodeVerifier());

        // Besides building the URL, this call stores a new verifier. The redirect therefore has to
        // be handled by a client that uses the same store.
        const QUrl url = client->auth().getOAuthSignInUrl("google", "pl.sorvia://login-callback");
        QCOMPARE(url.path(), QStringLiteral("/auth/v1/authorize"));
        const QUrlQuery q(url);
        QCOMPARE(q.queryItemValue("provider"), QStringLiteral("google"));
        // Full decoding is requested because the default form may leave some percent sequences in
        // place.
        QCOMPARE(q.queryItemValue("redirect_to", QUrl::FullyDecoded), QStringLiteral("pl.sorvia://login-callback"));
        QCOMPARE(q.queryItemValue("code_challenge_method"), QStringLiteral("s256"));
        const auto verifier = store->read(storeKey + "-code-verifier");
        QVERIFY(verifier);
        // The URL shows only the challenge and the verifier stays in the store. Recomputing one
        // from the other proves that they belong together.
        QCOMPARE(q.queryItemValue("code_challenge"), pkce::codeChallenge(*verifier));

        backend->enqueue(FakeResponse::json(200, sessionJson("at-g", "rt-g")));
        // The code is percent-decoded exactly once: abc%2B1 becomes abc+1. Sent as abc%2B1, or
        // with the plus read as a space, it would no longer be the code that was issued.
        auto r = awaitResult(client->auth().handleRedirect(QUrl("pl.sorvia://login-callback?code=abc%2B1")));
        QVERIFY(r);
        QCOMPARE(backend->requests.last().target, QByteArray("/auth/v1/token?grant_type=pkce"));
        QCOMPARE(backend->requests.last().json().toObject(),
                 (QJsonObject{{"auth_code", "abc+1"}, {"code_verifier", *verifier}}));
        QCOMPARE(events.last().kind, AuthChangeEvent::SignedIn);
        QVERIFY(!store->read(storeKey + "-code-verifier")); // single use

        // A second use finds no verifier and sends nothing.
        const int sent = backend->requests.size();
        auto again = awaitResult(client->auth().exchangeCodeForSession("abc"));
        QVERIFY(!again);
        QCOMPARE(backend->requests.size(), sent);

        // An error in the redirect is turned into an error value, with its message taken from
        // error_description and the %20 sequences decoded.
        auto denied = awaitResult(client->auth().handleRedirect(
            QUrl("pl.sorvia://login-callback?error=access_denied&error_description=Redirect%20URL%20not%20allowed")));
        QCOMPARE(denied.error().message, QStringLiteral("Redirect URL not allowed"));
    }

    // The tokens stand in the fragment after the #, and anyone can write such a link. The client
    // therefore asks the server for the user behind the access token first, and takes up the
    // session only if that succeeds. The link holds no user record, so the user has to come from
    // that answer as well.
    void linkTokensAreCheckedBeforeUse()
    {
        const QUrl link("https://sorvia.example/reset#access_token=at-r&refresh_token=rt-r&expires_in=3600"
                        "&token_type=bearer&type=recovery");
        backend->enqueue(authError(401, "bad_jwt", "invalid JWT"));
        auto forged = awaitResult(client->auth().handleRedirect(link));
        QVERIFY(!forged);
        QVERIFY(!client->auth().currentSession());
        QVERIFY(events.isEmpty());

        backend->enqueue(FakeResponse::json(200, userJson("u-1", "jan@example.org")));
        auto r = awaitResult(client->auth().handleRedirect(link));
        QVERIFY(r);
        // The token from the link is used for this one request before any session exists.
        QCOMPARE(backend->requests.last().header("authorization"), QByteArray("Bearer at-r"));
        QCOMPARE(events.size(), 1);
        // type=recovery decides the kind of event, and it comes alone, without a SignedIn beside
        // it, so the app can ask for a new password.
        QCOMPARE(events[0].kind, AuthChangeEvent::PasswordRecovery);
        QCOMPARE(client->auth().currentSession()->refreshToken, QStringLiteral("rt-r"));
    }

    void autoRefreshRunsOnlyOutsideTestMode()
    {
        // A lifetime of 2 s makes a refresh due almost at once, so its absence here comes from
        // test mode and not from a distant expiry.
        signIn("at-1", "rt-1", 2);
        QVERIFY(!client->auth().autoRefreshScheduled());

        makeClient(false);
        QVERIFY(client->requestTimeoutMs() == 15000);
        signIn("at-1", "rt-1", 2);
        QVERIFY(client->auth().autoRefreshScheduled());
        backend->enqueue(FakeResponse::json(200, sessionJson("at-2", "rt-2", 3600)));
        // Keeps the event loop running so that the timer can fire. The first token lasts 2 s, and
        // the limit of 4 s leaves room for the refresh request.
        QTRY_COMPARE_WITH_TIMEOUT(client->auth().currentSession()->accessToken, QStringLiteral("at-2"), 4000);
        QCOMPARE(events.last().kind, AuthChangeEvent::TokenRefreshed);
        QVERIFY(client->auth().autoRefreshScheduled()); // next one, ten minutes ahead of expiry
        awaitResult(client->auth().signOut());
        // A timer left running would later try to refresh a session that has been ended.
        QVERIFY(!client->auth().autoRefreshScheduled());
    }
};
// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file;
// without it the class's meta-object code would be missing at link time.
SORVIA_TEST(SupabaseAuthTest)
#include "test_auth.moc"
