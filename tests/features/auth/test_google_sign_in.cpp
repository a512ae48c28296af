/*
 * Plays the whole Google sign-in with the real repository and client: the notifier has an address
 * opened, browse() follows it to the callback link, and the link goes to the registered handler,
 * which leads to the exchange of the code for a session. TestProvider plays the backend and
 * remembers the challenge from the authorize request, so that it can check the verifier sent with
 * the code. The link facility has to be registered before the bed starts, because the handler is
 * installed during the start.
 */
#include "auth_test_kit.h"
#include "base/platform/deep_links.h"
#include "core/services/parish_service.h"
#include "data/remote/supabase/pkce.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QUrlQuery>

using namespace auth_test;

namespace {

// The system's link delivery: the test hands links to whoever listens.
class TestDeepLinks : public DeepLinks {
public:
    // Stays empty until the code under test installs its handler. The test then calls it in place
    // of the operating system.
    Handler handler;
    // No link means that the program was started normally, so the callback can only come through
    // the handler.
    std::optional<QUrl> initialLink() override { return std::nullopt; }
    void setLinkHandler(Handler h) override { handler = std::move(h); }
};

// A test provider in the backend's style: /authorize answers with the callback and a code,
// /token?grant_type=pkce gives a session when the verifier fits the challenge.
struct TestProvider {
    FakeHttpServer server;
    // Overwritten by each authorize request and compared when the code is exchanged. A test can
    // change it in between to make the verifier wrong.
    QString challenge;
    TestProvider()
    {
        if (!server.listen())
            qFatal("no port");
        // Both routes capture this, so the provider must not be moved once it is constructed.
        server.route("GET", "/auth/v1/authorize", [this](const FakeHttpRequest &r) {
            const QUrlQuery q(r.query);
            challenge = q.queryItemValue("code_challenge");
            FakeHttpResponse response{302, {}};
            // The redirect target travels inside the content type: the line break ends that
            // header, and the rest becomes a Location header of its own.
            response.contentType = "text/plain\r\nLocation: " +
                                   (q.queryItemValue("redirect_to", QUrl::FullyDecoded) + "?code=code-1").toUtf8();
            return response;
        });
        server.route("POST", "/auth/v1/token", [this](const FakeHttpRequest &r) {
            const QJsonObject body = QJsonDocument::fromJson(r.body).object();
            // The code and the proof must both fit. The challenge is recomputed from the verifier
            // in the body, so a caller that knows only "code-1" is turned away with status 400.
            if (body.value("auth_code") != "code-1" || pkce::codeChallenge(body.value("code_verifier").toString()) != challenge)
                return FakeHttpResponse{400, R"({"code":400,"error_code":"bad_code_verifier","msg":"code challenge does not match previously saved code verifier"})"};
            const QJsonObject session{{"access_token", "at-g"},
                                      {"token_type", "bearer"},
                                      {"expires_in", 3600},
                                      {"expires_at", QDateTime::currentSecsSinceEpoch() + 3600},
                                      {"refresh_token", "rt-g"},
                                      {"user", QJsonObject{{"id", "g-1"}, {"email", "google@parafia.pl"}}}};
            return FakeHttpResponse{200, QJsonDocument(session).toJson()};
        });
    }
};

// What the browser does with the sign-in address: follows it to the callback link.
QUrl browse(const QUrl &url)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // The redirect must not be followed: its target has the program's own scheme, which the
    // network manager cannot load. With the manual policy the reply ends at the 302 and its
    // Location can be read.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Declared after the manager, so the reply is destroyed before the manager that created it.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    // On a timeout the result is an empty address, which then fails the comparison with the
    // expected callback.
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 30000))
        return {};
    return QUrl(QString::fromUtf8(reply->rawHeader("Location")));
}

} // namespace

class GoogleSignInTest : public QObject {
    Q_OBJECT

    std::shared_ptr<TestDeepLinks> links;

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row, so no handler is carried
    // over from one row to the next.
    void init()
    {
        links = std::make_shared<TestDeepLinks>();
        PlatformFacilities::instance().registerFacility<DeepLinks>(links);
    }
    // Runs even when a row has failed, so the registered facility does not leak into later tests.
    void cleanup() { PlatformFacilities::instance().clear(); }

    void browserCodeComesBackThroughTheProgramsLink_data()
    {
        QTest::addColumn<bool>("sameProgram");
        QTest::newRow("the program that asked") << true;
        QTest::newRow("a code without this verifier") << false;
    }
    void browserCodeComesBackThroughTheProgramsLink()
    {
        QFETCH(bool, sameProgram);
        TestProvider provider;
        SupabaseClientOptions options;
        options.testMode = true;
        options.secureStore = std::make_shared<InMemorySecureStore>();
        auto client = std::make_shared<SupabaseClient>(provider.server.baseUrl(), "anon", options);
        AuthBed bed(true, client, true);
        QList<QUrl> opened;
        // The override has to be in place before started(), or the notifier would already be built
        // on the bed's scripted repository.
        bed.c().overrideWith<AuthRepository>(authRepositoryProvider, [&opened](ProviderContainer &c) {
            return std::make_shared<AuthRepositoryImpl>(supabaseProvider(c), parishServiceProvider(c), [&opened](const QUrl &url) {
                opened << url;
                return true;
            });
        });
        AuthNotifier &auth = bed.started();
        // Checked before use: without an installed handler the callback link could not be
        // delivered below.
        QVERIFY(links->handler);

        awaitFuture(auth.signInWithGoogle());
        // Opening the browser completes the call but not the sign-in, so the state keeps loading
        // until the link comes back.
        QVERIFY(auth.state().isLoading());
        QCOMPARE(opened.size(), 1);
        const QUrl callback = browse(opened.first());
        QCOMPARE(callback, QUrl("pl.sorvia://login-callback?code=code-1"));
        // Changed after the authorize request and before the exchange, so the verifier kept by
        // this client no longer fits, just as if another program had asked for the code.
        if (!sameProgram)
            provider.challenge = "another";
        links->handler(callback);
        // The handler only starts the exchange, which is a network request, so the outcome is
        // waited for.
        QVERIFY(QTest::qWaitFor([&] { return !auth.state().isLoading(); }));
        if (sameProgram) {
            QCOMPARE(auth.state(), AuthState::signedIn(User{"g-1", "google@parafia.pl"}));
            QCOMPARE(UserScopeController::instance().databaseScope(), QStringLiteral("user_g-1"));
        } else {
            // The backend's English message about the verifier is not shown: the user gets the
            // Polish text that suggests another try.
            QCOMPARE(auth.state(), AuthState::failed("Nie udało się zalogować przez Google. Spróbuj ponownie."));
        }
        // Links of other programs or hosts are not ours to handle.
        links->handler(QUrl("https://example.org/?code=code-1"));
    }
};

SORVIA_TEST(GoogleSignInTest)
#include "test_google_sign_in.moc"
