/*
 * Checks which client supabaseProvider hands out: a placeholder when none was initialised,
 * otherwise the shared one. That instance outlives a single test, so cleanup disposes of it each
 * time.
 */
#include "data/remote/supabase_client.h"
#include "support/registry.h"

#include <QTest>

class SupabaseClientTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { SupabaseClient::disposeInstance(); }

    void placeholderWhenNeverInitialised()
    {
        // Needed although cleanup does the same: cleanup runs after a test, so it cannot clear
        // what was there before the first one.
        SupabaseClient::disposeInstance();
        ProviderContainer container;
        const SupabaseClient &client = supabaseProvider(container);
        QVERIFY(client.isPlaceholder());
        QVERIFY(!client.isInitialized());
        QCOMPARE(client.url().toString(), QStringLiteral("http://127.0.0.1:54321"));
        QVERIFY(!client.anonKey().isEmpty());
        QVERIFY(!client.autoRefreshToken());
    }

    void initialisedClientIsShared()
    {
        auto initialised = SupabaseClient::initialize("http://127.0.0.1:1", "key");
        ProviderContainer container;
        SupabaseClient &client = supabaseProvider(container);
        // Compares addresses: the provider must return the very same object, not an equal copy.
        QCOMPARE(&client, initialised.get());
        QVERIFY(client.isInitialized());
        QVERIFY(!client.isPlaceholder());
        // Tests run in test mode: no refresh timer.
        QVERIFY(!client.autoRefreshToken());
    }
};
SORVIA_TEST(SupabaseClientTest)
#include "test_supabase_client.moc"
