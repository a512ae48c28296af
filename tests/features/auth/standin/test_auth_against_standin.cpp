#include <QJsonObject> // before the client headers, which expect it

#include "core/services/parish_service.h"
#include "features/auth/auth_test_kit.h"
#include "features/auth/data/auth_links.h"
#include "features/auth/presentation/auth_change_initializer.h"
#include "standin_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QRandomGenerator>
#include <QTest>
#include <QUrlQuery>

using namespace auth_test;

namespace {

// Each call makes a new client with its own in-memory store, so no session carries over from one
// bed to the next. Automatic token refresh is off, which keeps background requests out of the
// tests.
std::shared_ptr<SupabaseClient> standinClient(const QString &url = StandinEnv::get().url)
{
    SupabaseClientOptions options;
    options.testMode = false;
    options.autoRefreshToken = false;
    options.requestTimeoutMs = 10000;
    options.secureStore = std::make_shared<InMemorySecureStore>();
    return std::make_shared<SupabaseClient>(url, QString::fromUtf8(StandinEnv::get().anonKey), options);
}

// The program's own auth state and repository over a client of the stand-in.
struct StandinBed : AuthBed {
    // The URL can be replaced so that a bed reaches the server through a relay, as errorsArePolish
    // does.
    explicit StandinBed(const QString &url = StandinEnv::get().url) : AuthBed(true, standinClient(url), true) { started(); }
    AuthNotifier &auth() { return notifier(); }
};

QString newEmail() { return uniqueId(QStringLiteral("kancelaria-")) + QStringLiteral("@example.com"); }

// The upper bound is exclusive, and the result always has nine digits. phoneNumberSignsInAsTyped
// relies on that length when it inserts separators at fixed positions.
QString newPhone() { return QStringLiteral("+48") + QString::number(QRandomGenerator::global()->bounded(500000000, 999999999)); }

} // namespace

class AuthAgainstStandinTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A failure here makes Qt Test skip the remaining tests, so a missing server gives one clear
    // error.
    void initTestCase() { QVERIFY(!StandinEnv::get().url.isEmpty()); }

    void signInSwitchesTheScopeAndSignOutReturnsToGuest()
    {
        const QString email = newEmail();
        QString userId;
        {
            // Sign-up with the stand-in's confirmation off signs the new account in at once.
            StandinBed bed;
            // Read before the first auth change, so that the listener is in place when the sign-up
            // brings a session.
            authChangeInitializerProvider(bed.c());
            QVERIFY(awaitFuture(bed.auth().signUp(email, "Haslo123", std::nullopt, {{"account_type", "parish"}})));
            QVERIFY(bed.auth().state().hasUser());
            userId = bed.auth().state().user->id;
            // The new account's default parish was laid out with its session.
            StandinSql sql;
            // Asks the server's table directly, with both the derived parish id and its owner, so
            // a row belonging to another user would not count.
            QCOMPARE(sql.scalar("SELECT count(*) FROM public.parishes WHERE id = $1 AND user_id = $2",
                                {ParishUtils::generateParishId(userId).toUtf8(), userId.toUtf8()}),
                     QStringLiteral("1"));
            awaitFuture(bed.auth().signOut());
            QCOMPARE(bed.auth().state(), AuthState::signedOut());
            QCOMPARE(UserScopeController::instance().databaseScope(), QStringLiteral("guest"));
        }
        // A second bed with a new client and an empty store: this session can only come from the
        // password, not from what the sign-up left behind.
        StandinBed bed;
        authChangeInitializerProvider(bed.c());
        awaitFuture(bed.auth().signIn(email.toLower(), "Haslo123"));
        QCOMPARE(bed.auth().state(), AuthState::signedIn(User{userId, email.toLower()}));
        const QString scope = QStringLiteral("user_") + userId;
        QCOMPARE(UserScopeController::instance().databaseScope(), scope);
        // Waits with exists() instead of reading the provider, so that the database is there
        // because of the sign-in and not because the test asked for it.
        QVERIFY(QTest::qWaitFor([&] { return bed.c().exists(appDatabaseProvider); }));
        db::AppDatabase &database = appDatabaseProvider(bed.c());
        QCOMPARE(database.scope(), scope);
        // A trivial job that returns shows that the database is open and answering before its file
        // is looked for.
        QCOMPARE(awaitFuture(database.submit([](db::Connection &) { return 1; })), 1);
        QVERIFY(QFile::exists(QDir(bed.documents.path()).filePath("databases/" + scope + "/sorvia.sqlite")));
        // The auth-change listener ran its full synchronisation too.
        QVERIFY(QTest::qWaitFor([&] { return bed.recorded().syncs >= 1 && bed.recorded().reloads >= 1; }));

        awaitFuture(bed.auth().signOut());
        QCOMPARE(bed.auth().state(), AuthState::signedOut());
        QCOMPARE(UserScopeController::instance().databaseScope(), QStringLiteral("guest"));
        QVERIFY(!bed.client->auth().currentSession());
    }

    void googleSignInCompletesAgainstTheStandin()
    {
        // The browser's part: the stand-in's test provider page signs its account in and sends the
        // browser back to the program's link with a one-time code.
        auto client = standinClient();
        // The same client has to start the flow and exchange the code, because it holds the
        // verifier that belongs to this start URL.
        const QUrl start = client->auth().getOAuthSignInUrl(QStringLiteral("google"), AuthLinks::googleCallback().toString());
        StandinHttp browser;
        // send() takes a path, so the server's base URL is cut off the front.
        const QString authorize = start.toString(QUrl::FullyEncoded).mid(StandinEnv::get().url.size());
        // Redirects are not followed here, since the test needs the 302 and its Location header to
        // take each step itself.
        const HttpResult toPage = browser.send("GET", authorize, {}, {}, {}, false);
        QCOMPARE(toPage.status, 302);
        const QUrl page(QString::fromUtf8(toPage.header("Location")));
        const HttpResult shown = browser.send("GET", page.path() + '?' + page.query(QUrl::FullyEncoded), {}, {}, {}, false);
        QCOMPARE(shown.status, 200);
        const QString flow = QUrlQuery(page).queryItemValue(QStringLiteral("flow"));
        const HttpResult back = browser.send("POST", page.path(), "flow=" + flow.toUtf8(), {},
                                             {{"Content-Type", "application/x-www-form-urlencoded"}}, false);
        QCOMPARE(back.status, 302);
        const QUrl callback(QString::fromUtf8(back.header("Location")));
        QVERIFY(AuthLinks::isCallback(callback));
        // The program's part: the code and its verifier make a session.
        const auto session = awaitFuture(
            client->auth().exchangeCodeForSession(QUrlQuery(callback).queryItemValue(QStringLiteral("code"))));
        QVERIFY(session.has_value());
        QVERIFY(!session->accessToken.isEmpty());
    }

    void phoneNumberSignsInAsTyped()
    {
        StandinBed bed;
        const QString phone = newPhone();
        QVERIFY(awaitFuture(bed.auth().signUp(newEmail(), "Haslo123", phone, {})));
        const QString userId = bed.auth().state().user->id;
        awaitFuture(bed.auth().signOut());
        QString typed = phone;
        // For +48600700800 the inserts give "+48 600-700 800"; each position counts the separators
        // already added. Swapping the plus for 00 below gives "0048 600-700 800", which must find
        // the same account.
        typed.insert(3, ' ').insert(7, '-').insert(11, ' ');
        awaitFuture(bed.auth().signIn("00" + typed.mid(1), "Haslo123"));
        QVERIFY(bed.auth().state().hasUser());
        QCOMPARE(bed.auth().state().user->id, userId);
    }

    void errorsArePolish_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("message");
        QTest::newRow("invalid credentials") << "wrong password"
                                             << "Nieprawidłowy e-mail/telefon lub hasło. Sprawdź wprowadzone dane.";
        QTest::newRow("unconfirmed e-mail") << "unconfirmed"
                                            << "Konto nie zostało jeszcze aktywowane. Sprawdź swoją skrzynkę e-mail i kliknij "
                                               "link aktywacyjny.";
        QTest::newRow("rate limit") << "rate limit"
                                    << "Zbyt wiele nieudanych prób logowania. Ze względów bezpieczeństwa odczekaj chwilę i "
                                       "spróbuj ponownie.";
        QTest::newRow("existing account") << "taken"
                                          << "Ten adres e-mail jest już zarejestrowany w systemie. Użyj opcji logowania.";
        QTest::newRow("weak password") << "weak" << "Hasło musi mieć co najmniej 6 znaków.";
    }
    void errorsArePolish()
    {
        QFETCH(QString, situation);
        QFETCH(QString, message);
        const QString email = newEmail();
        StandinHttp http;
        // The other situations need an existing account. For the weak password the address stays
        // unused, so only the five-character password can be refused.
        if (situation != "weak")
            http.json("POST", "/auth/v1/signup", QJsonObject{{"email", email}, {"password", "secret123"}}, {});
        if (situation == "unconfirmed")
            StandinSql().exec("UPDATE auth.users SET email_confirmed_at = NULL WHERE email = $1", {email.toUtf8()});

        // Its failed grants come from an address of their own, not from the one every other
        // test signs in from.
        LoopbackRelay relay;
        // The relay is declared before the bed and therefore destroyed after it, so the bed's
        // client never outlives its connection point.
        StandinBed bed(relay.url());
        if (situation == "taken" || situation == "weak") {
            const Result<Unit> outcome = awaitFuture(bed.auth().signUp(email, situation == "weak" ? "12345" : "Haslo123",
                                                                       std::nullopt, {}));
            QVERIFY(!outcome);
        } else {
            // The unconfirmed account gets its correct password, so the missing confirmation is
            // the only reason left for a refusal.
            const QString password = situation == "unconfirmed" ? QStringLiteral("secret123") : QStringLiteral("zle-haslo");
            // Only the state after the last attempt is compared, so the earlier ones may still
            // report wrong credentials.
            const int attempts = situation == "rate limit" ? 11 : 1;
            for (int i = 0; i < attempts; ++i)
                awaitFuture(bed.auth().signIn(email, password));
        }
        QCOMPARE(bed.auth().state(), AuthState::failed(message));
        QCOMPARE(UserScopeController::instance().databaseScope(), QStringLiteral("guest"));
    }
};

SORVIA_TEST(AuthAgainstStandinTest)
#include "test_auth_against_standin.moc"
