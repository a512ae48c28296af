/*
 * Checks which backend client the repository provider hands out: a placeholder under a test
 * runner, an exception outside one, and the shared instance once it is initialised.
 */
#include "core/providers/repository_providers.h"
#include "support/outside_test_runner.h"
#include "support/registry.h"

#include <QTest>

#include <stdexcept>

class RepositoryProvidersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backendClientWithoutInitialisation()
    {
        // The instance is shared by the whole process, so one left by another test would hide the
        // uninitialised case.
        SupabaseClient::disposeInstance();
        {
            ProviderContainer c;
            auto &client = repository_providers::supabaseProvider(c);
            QVERIFY(client.isPlaceholder());
            QCOMPARE(client.url().toString(), QString("http://127.0.0.1:54321"));
            QVERIFY(!client.autoRefreshToken());
        }
        OutsideTestRunner outside;
        ProviderContainer c;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, repository_providers::supabaseProvider(c));
        QVERIFY(supabaseProvider(c).isPlaceholder()); // the client's own provider still falls back
    }

    void initialisedClientIsShared()
    {
        auto client = SupabaseClient::initialize("https://parafia.example", "anon");
        ProviderContainer c;
        // Addresses are compared because an equal copy would not be enough; it must be the same
        // object.
        QCOMPARE(&repository_providers::supabaseProvider(c), client.get());
        // Disposing of it here keeps later tests from finding an initialised client.
        SupabaseClient::disposeInstance();
    }
};

SORVIA_TEST(RepositoryProvidersTest)
#include "test_repository_providers.moc"
