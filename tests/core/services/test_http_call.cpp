/*
 * Sends one POST per row to a fresh local server and checks the three ways it can end: a body
 * within the limit, a body over it, and a dropped connection. Failures arrive as an ordinary
 * result with status 0 and a readable message, not as an exception.
 */
#include "core/services/http_call.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QNetworkAccessManager>
#include <QTest>

// Answers of outside services are bounded in size and read as Polish errors when they fail.
class HttpCallTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answersAreBounded_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("within the cap") << QByteArray(1000, 'a') << false << 200 << QString();
        // 5000 bytes exceed the cap of 4096, which the message shows as 4 kB. The server did
        // answer 200, but the result reports status 0.
        QTest::newRow("over the cap") << QByteArray(5000, 'a') << false << 0 << "Odpowiedź usługi jest zbyt duża (ponad 4 kB).";
        QTest::newRow("connection dropped") << QByteArray() << true << 0 << "Błąd sieci: serwer zerwał połączenie.";
    }
    void answersAreBounded()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, reset);
        QFETCH(int, status);
        QFETCH(QString, error);
        FakeHttpServer service;
        QVERIFY(service.listen());
        // Captures by value, so the handler keeps its own copies of the row's body and reset flag.
        service.route("POST", "/api/v1/chat/completions", [=](const FakeHttpRequest &) {
            FakeHttpResponse r{200, body};
            r.reset = reset;
            return r;
        });
        QNetworkAccessManager nam;
        HttpCallOptions options;
        options.timeoutMs = 5000;
        options.maxBodyBytes = 4096;
        const ServiceHttpResponse r = awaitFuture(HttpCall::fetch(
            nam, QNetworkRequest(QUrl(service.baseUrl() + "/api/v1/chat/completions")), "POST", "{}", options));
        QCOMPARE(r.status, status);
        QCOMPARE(r.error, error);
        // On failure the body is empty: the part received before the cap was hit is not handed on.
        QCOMPARE(r.body, status == 200 ? body : QByteArray());
    }
};

SORVIA_TEST(HttpCallTest)
#include "test_http_call.moc"
