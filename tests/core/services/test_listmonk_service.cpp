/*
 * Runs the mailing service against two local servers, one acting as the main mailer and one as the
 * fallback channel. Both are created anew before each test, so routes and recorded requests start
 * empty, and the configuration is built afterwards from their addresses. Results come back as maps
 * with a success flag and either details or an error text, so failures are checked as values. The
 * tests also look at the requests received, since much of the behaviour lies in what is sent, in
 * which order, and whether it is sent at all.
 */
#include "core/services/listmonk_service.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// Text that is not a JSON object gives an empty object, so a wrong body fails in the comparison
// that follows.
QJsonObject bodyOf(const FakeHttpRequest &r) { return QJsonDocument::fromJson(r.body).object(); }
} // namespace

class ListmonkServiceTest : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeHttpServer> mail;
    std::unique_ptr<FakeHttpServer> resend;

    // Without credentials the service counts as unconfigured. An empty resendKey means that the
    // fallback channel is not set up.
    ListmonkConfig config(bool configured = true, const QString &resendKey = {}) const
    {
        ListmonkConfig c;
        // Ends in a slash, yet requests must arrive at paths such as /api/health with no doubled
        // slash.
        c.baseUrl = mail->baseUrl() + QStringLiteral("/api/");
        if (configured) {
            c.username = QStringLiteral("kancelaria");
            c.password = QStringLiteral("haslo");
        }
        c.listId = 9;
        const QString resendUrl = resend->baseUrl();
        // The fallback settings are supplied by a callback. It captures copies of the key and the
        // address, so it holds no reference to the fixture.
        c.resend = [resendKey, resendUrl] { return ResendSettings{resendKey, QStringLiteral("a@b.pl"), resendUrl}; };
        return c;
    }

private Q_SLOTS:
    void init()
    {
        // Replacing both servers also drops the handlers of the previous test, which may refer to
        // that test's local variables.
        mail = std::make_unique<FakeHttpServer>();
        resend = std::make_unique<FakeHttpServer>();
        QVERIFY(mail->listen());
        QVERIFY(resend->listen());
    }

    void unconfiguredAnswersWithoutCalls()
    {
        ListmonkService s(config(false));
        QVERIFY(!s.isConfigured());
        QCOMPARE(awaitFuture(s.checkHealth()), false);
        // Reading calls answer with an empty or false value, sending calls with a map that carries
        // the reason. Neither kind throws.
        QVERIFY(awaitFuture(s.getSubscribers()).isEmpty());
        const QVariantMap sent = awaitFuture(s.sendPriestAddedEmail("Parafia", "ks. Jan", "x@y.pl"));
        QCOMPARE(sent, (QVariantMap{{"success", false}, {"error", ListmonkService::notConfiguredError()}}));
        // The hybrid send has a different message because it also considers the fallback, which
        // has no key here either.
        const QVariantMap hybrid = awaitFuture(s.sendHybridTransactionalEmail("<p>x</p>", "Temat", "x@y.pl"));
        QCOMPARE(hybrid.value("success").toBool(), false);
        QCOMPARE(hybrid.value("error").toString(),
                 QStringLiteral("Główny silnik pocztowy Sorvia zwrócił błąd, a zapasowy kanał wysyłki nie został skonfigurowany"));
        QVERIFY(mail->requests.isEmpty());
        QVERIFY(resend->requests.isEmpty());
    }

    void healthAndListsWithBasicAuth()
    {
        mail->respond("GET", "/api/health", 200, "{\"data\":true}");
        // The list sits two levels down, under data and results. The second entry has no name and
        // must still be counted.
        mail->respond("GET", "/api/campaigns", 200, R"({"data":{"results":[{"id":1,"name":"Adwent"},{"id":2}]}})");
        mail->respond("GET", "/api/subscribers", 500, "{}");
        ListmonkService s(config());
        QVERIFY(awaitFuture(s.checkHealth()));
        const auto campaigns = awaitFuture(s.getCampaigns());
        QCOMPARE(campaigns.size(), 2);
        QCOMPARE(campaigns.first().value("name").toString(), QStringLiteral("Adwent"));
        // A 500 gives the same empty list as a mailer without subscribers, so the caller cannot
        // tell the two apart.
        QVERIFY(awaitFuture(s.getSubscribers()).isEmpty());
        const auto req = mail->requestsTo("/api/campaigns").first();
        QCOMPARE(req.query, QStringLiteral("page=1&per_page=50"));
        QCOMPARE(mail->requestsTo("/api/subscribers").first().query, QStringLiteral("page=1&per_page=100"));
        // Basic authentication sends user name and password joined by a colon and encoded as
        // Base64.
        QCOMPARE(req.header("authorization"), "Basic " + QByteArray("kancelaria:haslo").toBase64());
    }

    void transactionalSendSubscribesAnUnknownAddressAndRetries()
    {
        int txCalls = 0;
        mail->route("POST", "/api/tx", [&](const FakeHttpRequest &) {
            // Only the first attempt is refused as an unknown subscriber. The service has to add
            // the address and repeat the send, which then succeeds.
            return ++txCalls == 1 ? FakeHttpResponse{400, "{\"message\":\"Subscriber not found\"}"}
                                  : FakeHttpResponse{200, "{\"data\":true}"};
        });
        mail->respond("POST", "/api/subscribers", 200, "{\"data\":{\"id\":5}}");
        ListmonkService s(config());
        const QVariantMap r = awaitFuture(s.sendPastorChangedEmail("12/2025", "nowy@p.pl", "ks. Nowy", "Parafia św. Anny",
                                                                  "ks. Stary", "jan.kowalski@p.pl"));
        QCOMPARE(r.value("success").toBool(), true);
        // Exactly two: the refused attempt and one retry after subscribing.
        QCOMPARE(txCalls, 2);
        const QJsonObject sub = bodyOf(mail->requestsTo("/api/subscribers").first());
        // Of the two addresses passed in, the last one is the recipient, so that is the one
        // subscribed.
        QCOMPARE(sub.value("email").toString(), QStringLiteral("jan.kowalski@p.pl"));
        QCOMPARE(sub.value("name").toString(), QStringLiteral("jan.kowalski"));
        QCOMPARE(sub.value("lists").toArray(), QJsonArray{9});
        QCOMPARE(sub.value("preconfirm_subscriptions").toBool(), true);
        // Looks at the last request, the retry, which must carry the full template data and not
        // just the address.
        const QJsonObject tx = bodyOf(mail->requestsTo("/api/tx").last());
        QCOMPARE(tx.value("template_id").toInt(), 16);
        QCOMPARE(tx.value("data").toObject().value("decree_number").toString(), QStringLiteral("12/2025"));
    }

    void campaignCreatedButNotStarted()
    {
        mail->respond("POST", "/api/campaigns", 200, R"({"data":{"id":31,"name":"Kolęda"}})");
        // Creating and starting are separate calls. Here the first succeeds with id 31 and the
        // second is refused.
        mail->respond("PUT", "/api/campaigns/31/status", 422, "zła kolejność");
        ListmonkService s(config());
        const QVariantMap r = awaitFuture(s.createAndSendCampaign("<p>x</p>", "Kolęda", "Kolęda 2025"));
        QCOMPARE(r.value("success").toBool(), false);
        // The id is returned despite the failure, because the campaign now exists on the server
        // and the caller may need to refer to it.
        QCOMPARE(r.value("campaignId").toInt(), 31);
        QCOMPARE(r.value("error").toString(), QStringLiteral("Created but failed to start campaign: zła kolejność"));
        const QJsonObject created = bodyOf(mail->requestsTo("/api/campaigns").first());
        QCOMPARE(created.value("type").toString(), QStringLiteral("regular"));
        // True only for an explicit null. A missing key would read as undefined, and isNull()
        // would then be false.
        QVERIFY(created.value("send_at").isNull());
        QCOMPARE(bodyOf(mail->requestsTo("/api/campaigns/31/status").first()).value("status").toString(),
                 QStringLiteral("running"));
    }

    void hybridSend_data()
    {
        QTest::addColumn<int>("primaryStatus");
        QTest::addColumn<QString>("resendKey");
        QTest::addColumn<int>("resendStatus");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("providerOrError");
        // A resendStatus of 0 marks rows in which the fallback must not be contacted. The last
        // column holds the provider on success and the error text otherwise.
        QTest::newRow("primary succeeds") << 200 << "" << 0 << true << "sorvia_primary_mailer";
        QTest::newRow("primary fails, fallback succeeds") << 500 << "re_key" << 200 << true << "resend_fallback";
        QTest::newRow("primary fails, no fallback key") << 500 << "" << 0 << false
                                                        << "Główny silnik pocztowy Sorvia zwrócił błąd, a zapasowy kanał wysyłki nie został skonfigurowany";
        // The message quotes 403, the status of the fallback, not the 500 of the main mailer.
        QTest::newRow("both fail") << 500 << "re_key" << 403 << false
                                   << "Wysyłka nie powiodła się przez żaden z dostępnych kanałów pocztowych Sorvia. Kod statusu: 403";
    }
    void hybridSend()
    {
        QFETCH(int, primaryStatus);
        QFETCH(QString, resendKey);
        QFETCH(int, resendStatus);
        QFETCH(bool, success);
        QFETCH(QString, providerOrError);
        // The body claims success in each row, so the outcome has to be decided by the HTTP
        // status.
        mail->respond("POST", "/api/tx", primaryStatus, "{\"data\":true}");
        resend->respond("POST", "/emails", resendStatus, "{\"id\":\"e1\"}");
        ListmonkService s(config(true, resendKey));
        const QVariantMap r = awaitFuture(s.sendHybridTransactionalEmail("<p>Witaj</p>", "Powiadomienie", "x@y.pl"));
        QCOMPARE(r.value("success").toBool(), success);
        QCOMPARE(r.value(success ? "provider" : "error").toString(), providerOrError);
        // The rows with a key are exactly those in which the main mailer fails, so the key also
        // tells whether a fallback request is expected.
        if (!resendKey.isEmpty()) {
            const FakeHttpRequest sent = resend->requests.first();
            QCOMPARE(sent.header("authorization"), QByteArray("Bearer re_key"));
            QCOMPARE(bodyOf(sent).value("to").toArray(), QJsonArray{"x@y.pl"});
            QCOMPARE(bodyOf(sent).value("html").toString(), QStringLiteral("<p>Witaj</p>"));
        } else {
            QVERIFY(resend->requests.isEmpty());
        }
    }

    void settingsResolve()
    {
        // Stands for the settings file: a list id that is no number, an address with a trailing
        // slash, and nothing else.
        const EnvLookup file = [](const QString &k) -> std::optional<QString> {
            if (k == QLatin1String("LISTMONK_SORVIA_LIST_ID"))
                return QStringLiteral("abc");
            if (k == QLatin1String("LISTMONK_API_URL"))
                return QStringLiteral("https://mail.example/api/");
            return std::nullopt;
        };
        const ListmonkConfig c = ListmonkConfig::resolve(file, noEnvironmentLookup());
        // "abc" cannot be parsed, so the default list id 7 applies instead of 0 or an error.
        QCOMPARE(c.listId, 7);
        // The trailing slash is removed while resolving, so later paths can be appended uniformly.
        QCOMPARE(c.baseUrl, QStringLiteral("https://mail.example/api"));
        QVERIFY(c.username.isEmpty());
        QVERIFY(!ListmonkService(c).isConfigured()); // no built-in credentials
    }
};
SORVIA_TEST(ListmonkServiceTest)
#include "test_listmonk_service.moc"
