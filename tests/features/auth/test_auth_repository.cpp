/*
 * Runs the auth repository on a SupabaseClient that talks to a local fake HTTP server, so the
 * checks cover the request bodies as sent, the Polish error texts and the stream of users. Bed
 * wires the server, an in-memory session store, a recording parish service and a replaceable
 * browser callback around one repository. A test registers the server's replies first, then calls
 * the repository, and then reads back the recorded requests, calls or opened addresses. The
 * translation tests need none of this and call a static function.
 */
#include "core/services/parish_service.h"
#include "base/storage/secure_store.h"
#include "data/remote/supabase_client.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QTest>

// Needed for the optional phone column: QTest::addColumn accepts only declared types.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// With confirmed false the confirmation time is sent as JSON null rather than left out, since a
// default QJsonValue is null and not undefined.
QJsonObject userJson(const QString &id, const QString &email, bool confirmed = true)
{
    return {{"id", id},
            {"aud", "authenticated"},
            {"email", email},
            {"email_confirmed_at", confirmed ? QJsonValue("2025-01-01T10:00:00.000Z") : QJsonValue()},
            {"user_metadata", QJsonObject{}}};
}

// Both tokens are derived from the id, so "u-1" gives "at-u-1" and "rt-u-1". The lifetime appears
// twice, as a duration and as an absolute time, and the two agree because both come from
// expiresIn.
QByteArray sessionBody(const QString &id = "u-1", const QString &email = "jan@parafia.pl", int expiresIn = 3600)
{
    return QJsonDocument(QJsonObject{{"access_token", "at-" + id},
                                     {"token_type", "bearer"},
                                     {"expires_in", expiresIn},
                                     {"expires_at", QDateTime::currentSecsSinceEpoch() + expiresIn},
                                     {"refresh_token", "rt-" + id},
                                     {"user", userJson(id, email)}})
        .toJson();
}

// The status is repeated inside the body, so callers pass the same number here and to respond().
QByteArray authError(int status, const QString &code, const QString &msg)
{
    return QJsonDocument(QJsonObject{{"code", status}, {"error_code", code}, {"msg", msg}}).toJson();
}

// Notes each request to lay out a parish and always answers with a failure. A sign-up that
// succeeds against it proves that the parish result does not decide the sign-up.
class RecordingParishService : public ParishService {
public:
    // Pairs of e-mail and user id, in the order of the calls.
    QList<QPair<QString, QString>> calls;
    QFuture<Result<Unit>> initializeDefaultParish(const QString &email, const QString &userId) override
    {
        calls.append({email, userId});
        return QtFuture::makeReadyFuture(Result<Unit>(fail(ServerFailure("ignored"))));
    }
};

// The repository is declared last and therefore destroyed first, before the client and the parish
// service it was built on. The browser callback captures this, so a Bed has to stay where it was
// constructed.
struct Bed {
    FakeHttpServer server;
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
    std::unique_ptr<SupabaseClient> client;
    RecordingParishService parishes;
    QList<QUrl> opened;
    // Read on each call of the browser callback, so a test can change the outcome between two
    // sign-ins.
    bool browserOpens = true;
    std::unique_ptr<AuthRepositoryImpl> repository;

    Bed()
    {
        // Without a port no request could be answered, so the whole run is stopped here instead of
        // failing test by test.
        if (!server.listen())
            qFatal("no port");
        SupabaseClientOptions options;
        options.testMode = true;
        // The client gets the same store object that the bed keeps, which lets a test look at the
        // persisted session directly.
        options.secureStore = store;
        client = std::make_unique<SupabaseClient>(server.baseUrl(), "anon", options);
        repository = std::make_unique<AuthRepositoryImpl>(*client, parishes, [this](const QUrl &url) {
            opened << url;
            return browserOpens;
        });
    }
    // At least one request must have reached the path, because last() may not be called on an
    // empty list.
    QJsonObject lastBody(const QString &path) const
    {
        return QJsonDocument::fromJson(server.requestsTo(path).last().body).object();
    }
};

} // namespace

class AuthRepositoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void translation_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString badCredentials = "Nieprawidłowy e-mail/telefon lub hasło. Sprawdź wprowadzone dane.";
        const QString notActivated =
            "Konto nie zostało jeszcze aktywowane. Sprawdź swoją skrzynkę e-mail i kliknij link aktywacyjny.";
        const QString google = "Nie udało się zalogować przez Google. Spróbuj ponownie.";
        const QString generic = "Nie udało się zalogować. Sprawdź wprowadzone dane i połączenie z siecią.";
        // The odd mix of capitals shows that the match ignores case.
        QTest::newRow("credentials, any case") << "INVALID LOGIN credentials" << badCredentials;
        QTest::newRow("unconfirmed") << "Email not confirmed" << notActivated;
        QTest::newRow("unknown account") << "User not found" << "Konto o podanych danych nie istnieje. Sprawdź dane lub zarejestruj nowe konto.";
        QTest::newRow("taken") << "User already registered"
                               << "Ten adres e-mail jest już zarejestrowany w systemie. Użyj opcji logowania.";
        QTest::newRow("bad e-mail") << "Unable to validate email address: invalid format"
                                    << "Podano nieprawidłowy format adresu e-mail.";
        QTest::newRow("weak password") << "Password should be at least 6 characters" << "Hasło musi mieć co najmniej 6 znaków.";
        // Paired with the row before: the word "password" alone is not enough to count as a weak
        // password, and a text that matches no rule comes back unchanged.
        QTest::newRow("password alone falls through") << "password reset sent" << "password reset sent";
        QTest::newRow("rate limit") << "Request rate limit reached"
                                    << "Zbyt wiele nieudanych prób logowania. Ze względów bezpieczeństwa odczekaj chwilę i spróbuj ponownie.";
        QTest::newRow("network") << "Network error: Connection refused"
                                 << "Brak połączenia z serwerem. Sprawdź połączenie z Internetem i spróbuj ponownie.";
        QTest::newRow("banned") << "User is banned" << "Twoje konto zostało zablokowane. Skontaktuj się z administratorem parafii.";
        // This text is already Polish but is still replaced, by the message that asks the user to
        // try again.
        QTest::newRow("browser not opened") << "Nie udało się przekierować do logowania Google" << google;
        QTest::newRow("cancelled") << "Sign in cancelled" << "Operacja logowania została anulowana.";
        // Known phrases are found anywhere in the text, so the failure's wrapper around them does
        // no harm.
        QTest::newRow("wrapped") << "ServerFailure(Email not confirmed)" << notActivated;
        // The generic text, by contrast, does not match inside a wrapper: this input passes
        // unchanged, while the bare "Server Failure" in the next row is replaced.
        QTest::newRow("wrapped server failure") << "ServerFailure(Server failure)" << "ServerFailure(Server failure)";
        QTest::newRow("generic") << "Server Failure" << generic;
        // A text of blanks would show the user an empty message, so it gets the generic one.
        QTest::newRow("blank") << "  " << generic;
        QTest::newRow("Polish passes") << "Rejestracja nie powiodła się - brak użytkownika w odpowiedzi"
                                       << "Rejestracja nie powiodła się - brak użytkownika w odpowiedzi";
    }
    void translation()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(AuthRepositoryImpl::translateAuthError(input), expected);
        // The same text wrapped in a failure object must translate just as the plain string does.
        QCOMPARE(AuthRepositoryImpl::translateAuthError(ServerFailure(input)), expected);
    }

    void noErrorObjectIsUnexpected()
    {
        // No error object at all is a different case from a blank text and has its own message.
        QCOMPARE(AuthRepositoryImpl::translateAuthError(std::nullopt), QStringLiteral("Wystąpił nieoczekiwany błąd. Spróbuj ponownie."));
    }

    void signInGoesByPhoneOrEmail_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sent");
        // Blanks, brackets and dashes are dropped: "+48 (600) 700-800" is sent as "+48600700800".
        QTest::newRow("phone with blanks, dashes, brackets") << "+48 (600) 700-800" << "phone" << "+48600700800";
        // The international prefix 00 is rewritten to a plus sign, so both spellings of a number
        // reach the backend as the same account.
        QTest::newRow("leading 00") << "0048600700800" << "phone" << "+48600700800";
        // Eight digits are too few for a phone number, so the text is sent as an e-mail,
        // unchanged.
        QTest::newRow("too few digits") << "60070080" << "email" << "60070080";
        QTest::newRow("e-mail as passed") << "jan@parafia.pl" << "email" << "jan@parafia.pl";
        QTest::newRow("blank counts as phone") << "" << "phone" << "";
    }
    void signInGoesByPhoneOrEmail()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, key);
        QFETCH(QString, sent);
        Bed bed;
        bed.server.respond("POST", "/auth/v1/token", 200, sessionBody());
        QVERIFY(awaitFuture(bed.repository->signIn(identifier, "tajne haslo ")));
        const QJsonObject body = bed.lastBody("/auth/v1/token");
        QCOMPARE(body.value(key).toString(), sent);
        // Unlike a phone number, the password is not tidied: its trailing blank has to arrive.
        QCOMPARE(body.value("password").toString(), QStringLiteral("tajne haslo "));
        // Just the identifier and the password are sent, so phone and e-mail never travel
        // together.
        QCOMPARE(body.size(), 2);
    }

    void signInFailureIsPolish()
    {
        Bed bed;
        bed.server.respond("POST", "/auth/v1/token", 400, authError(400, "invalid_credentials", "Invalid login credentials"));
        const Result<Unit> r = awaitFuture(bed.repository->signIn("jan@parafia.pl", "zle"));
        // Compares the whole result, so the kind of failure has to match as well as the text.
        QCOMPARE(r, Result<Unit>(fail(ServerFailure("Nieprawidłowy e-mail/telefon lub hasło. Sprawdź wprowadzone dane."))));
    }

    void signUpSendsMetadataAndLaysOutTheParish_data()
    {
        QTest::addColumn<std::optional<QString>>("phone");
        QTest::addColumn<QJsonObject>("metadata");
        // An undefined value stands for a key that is absent from the request, which is not the
        // same as a key holding null or an empty object.
        QTest::addColumn<QJsonValue>("data");
        QTest::newRow("neither") << std::optional<QString>() << QJsonObject{} << QJsonValue(QJsonValue::Undefined);
        // An empty phone is treated like no phone, so no blank number is stored with the account.
        QTest::newRow("empty phone") << std::optional<QString>("") << QJsonObject{} << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("phone") << std::optional<QString>("+48600700800") << QJsonObject{}
                               << QJsonValue(QJsonObject{{"phone_number", "+48600700800"}});
        // When the metadata already has a phone_number, it is kept and the phone argument is
        // dropped: +48111222333 is sent, not +48600700800.
        QTest::newRow("metadata wins") << std::optional<QString>("+48600700800")
                                       << QJsonObject{{"role", "pastor"}, {"phone_number", "+48111222333"}}
                                       << QJsonValue(QJsonObject{{"role", "pastor"}, {"phone_number", "+48111222333"}});
    }
    void signUpSendsMetadataAndLaysOutTheParish()
    {
        QFETCH(std::optional<QString>, phone);
        QFETCH(QJsonObject, metadata);
        QFETCH(QJsonValue, data);
        Bed bed;
        // The reply is a bare user with no tokens, which is how the backend answers when the
        // e-mail still has to be confirmed. This leads to the log line with session=false.
        bed.server.respond("POST", "/auth/v1/signup", 200, QJsonDocument(userJson("u-9", "nowa@parafia.pl", false)).toJson());
        // The capture must exist before the call, since it has to see the lines the sign-up
        // writes.
        LogCapture log;
        QVERIFY(awaitFuture(bed.repository->signUp("nowa@parafia.pl", "Haslo123", phone, metadata)));
        QCOMPARE(bed.lastBody("/auth/v1/signup").value("data"), data);
        // The id comes from the response, so the parish can only be laid out after the backend has
        // answered. This call failed, yet the sign-up above succeeded.
        QCOMPARE(bed.parishes.calls, (QList<QPair<QString, QString>>{{"nowa@parafia.pl", "u-9"}}));
        QVERIFY(log.contains("[AuthRepository] Sign up response: user=u-9, session=false"));
        QVERIFY(log.contains("[AuthRepository] Sign up successful - email confirmation required. Initializing parish..."));
    }

    void signUpWithoutUserFails()
    {
        Bed bed;
        // A status of 200 is not enough: without a user in the body there is no id to lay out a
        // parish for, so the sign-up is reported as failed.
        bed.server.respond("POST", "/auth/v1/signup", 200, "{}");
        QCOMPARE(awaitFuture(bed.repository->signUp("nowa@parafia.pl", "Haslo123", std::nullopt, {})),
                 Result<Unit>(fail(ServerFailure("Rejestracja nie powiodła się - brak użytkownika w odpowiedzi"))));
        QVERIFY(bed.parishes.calls.isEmpty());
    }

    void signOutFailures()
    {
        Bed bed;
        bed.server.respond("POST", "/auth/v1/token", 200, sessionBody());
        QVERIFY(awaitFuture(bed.repository->signIn("jan@parafia.pl", "x")));
        // Confirms that a session was persisted, without which the check for its absence at the
        // end would prove nothing.
        QVERIFY(bed.store->read("supabase.auth.session"));
        bed.server.respond("POST", "/auth/v1/logout", 400, authError(400, "bad_session", "Session from session_id claim does not exist"));
        // No translation rule matches this text, so the backend's own words reach the caller.
        QCOMPARE(awaitFuture(bed.repository->signOut()),
                 Result<Unit>(fail(ServerFailure("Session from session_id claim does not exist"))));
        // The local session is gone whatever the backend said, from memory and from the store.
        QVERIFY(!bed.client->auth().currentSession());
        // If the stored copy survived, the next start could restore a session the user had ended.
        QCOMPARE(bed.store->read("supabase.auth.session"), std::nullopt);
    }

    void googleOpensTheBrowserWithAProofKey()
    {
        Bed bed;
        // No reply is registered because the repository only builds the address and hands it to
        // the browser callback, without a request of its own.
        QVERIFY(awaitFuture(bed.repository->signInWithGoogle()));
        QCOMPARE(bed.opened.size(), 1);
        const QUrl url = bed.opened.first();
        QCOMPARE(url.path(), QStringLiteral("/auth/v1/authorize"));
        const QUrlQuery query(url);
        QCOMPARE(query.queryItemValue("provider"), QStringLiteral("google"));
        // Full decoding is asked for so that the value can be compared as plain text, whatever
        // characters were percent-encoded in the address.
        QCOMPARE(query.queryItemValue("redirect_to", QUrl::FullyDecoded), QStringLiteral("pl.sorvia://login-callback"));
        QCOMPARE(query.queryItemValue("code_challenge_method"), QStringLiteral("s256"));
        // The challenge is derived from a random verifier, so only its presence can be checked.
        QVERIFY(!query.queryItemValue("code_challenge").isEmpty());

        bed.browserOpens = false;
        QCOMPARE(awaitFuture(bed.repository->signInWithGoogle()),
                 Result<Unit>(fail(ServerFailure("Nie udało się przekierować do logowania Google"))));
    }

    void streamStartsWithTheSessionUserAndBridgesGaps()
    {
        Bed bed;
        auto stream = bed.repository->currentUser();
        QList<User> users;
        // The connection has to come before start(), which emits the first user during the call; a
        // later one would miss it.
        connect(stream.get(), &UserStream::user, this, [&](const User &u) { users << u; });
        stream->start();
        QCOMPARE(users, QList<User>{User::empty()});

        bed.server.respond("POST", "/auth/v1/token", 200, sessionBody());
        QVERIFY(awaitFuture(bed.repository->signIn("jan@parafia.pl", "x")));
        const User jan{"u-1", "jan@parafia.pl"};
        // The sign-in reaches the stream through the client's own auth event, with no separate
        // call to the stream.
        QCOMPARE(users.last(), jan);
        // An event without a user while the session is valid: the session's user.
        Q_EMIT bed.client->auth().onAuthStateChange(AuthChangeEvent::TokenRefreshed, AuthSession{});
        QCOMPARE(users.last(), jan);
        bed.server.respond("POST", "/auth/v1/logout", 204);
        awaitFuture(bed.repository->signOut());
        QCOMPARE(users.last(), User::empty());
        // Taken after the sign-out was delivered, so any later growth could only come from the
        // destroyed stream.
        const int count = users.size();
        stream.reset();
        // This sign-in makes the client emit again. The unchanged count shows that destroying the
        // stream ended its subscription.
        QVERIFY(awaitFuture(bed.repository->signIn("jan@parafia.pl", "x")));
        QCOMPARE(users.size(), count);
    }

    void eventWithoutAnyUserEndsEmptyAfterARefresh()
    {
        Bed bed;
        auto stream = bed.repository->currentUser();
        QList<User> users;
        connect(stream.get(), &UserStream::user, this, [&](const User &u) { users << u; });
        stream->start();
        LogCapture log;
        // Nobody is signed in here, so neither the event nor the client can supply a user, unlike
        // the valid session in the previous test.
        Q_EMIT bed.client->auth().onAuthStateChange(AuthChangeEvent::UserUpdated, AuthSession{});
        // The second entry arrives later, not during the emit, so it is waited for. The first one
        // came from start().
        QVERIFY(QTest::qWaitFor([&] { return users.size() == 2; }));
        QCOMPARE(users.last(), User::empty());
        QVERIFY(log.contains("[AuthRepositoryImpl] auth change: <empty>"));
    }
};

SORVIA_TEST(AuthRepositoryTest)
#include "test_auth_repository.moc"
