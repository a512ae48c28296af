/*
 * Checks that provisioning posts the user id to the backend function once and that the returned
 * future finishes whatever happens there: success, a server error or no server to reach.
 */
#include "data/remote/supabase_client.h"
#include "features/account_provisioning/application/account_provisioning_service.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QTest>

class AccountProvisioningServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Both rows expect the same outcome; the status changes just the answer, which the caller does
    // not get to see.
    void asksTheBackendAndSwallowsItsAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("prepared") << 200;
        QTest::newRow("refused") << 500;
    }
    void asksTheBackendAndSwallowsItsAnswer()
    {
        QFETCH(int, status);
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.respond("POST", "/functions/v1/provision_user_db", status, R"({"ok":true})");
        SupabaseClientOptions options;
        options.testMode = true;
        SupabaseClient client(server.baseUrl(), "anon", options);
        AccountProvisioningService service(client);
        awaitFuture(service.provisionUserResources("u-1"));
        const auto calls = server.requestsTo("/functions/v1/provision_user_db");
        // Exactly one call, also in the 500 row, so a refusal must not lead to a retry.
        QCOMPARE(calls.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(calls.first().body).object(), (QJsonObject{{"user_id", "u-1"}}));
    }

    void aBackendThatIsNotThereIsNoError()
    {
        SupabaseClientOptions options;
        options.testMode = true;
        // No server is started for this address. Passing means that awaitFuture comes back
        // although the request could not be answered.
        SupabaseClient client("http://127.0.0.1:9", "anon", options);
        AccountProvisioningService service(client);
        awaitFuture(service.provisionUserResources("u-1"));
    }
};

SORVIA_TEST(AccountProvisioningServiceTest)
#include "test_account_provisioning_service.moc"
