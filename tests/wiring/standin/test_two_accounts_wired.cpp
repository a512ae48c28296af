/*
 * Signs two accounts in, one after the other, on one computer and checks that the providers show
 * the second nothing of the first. The first account fills the parish, selection, logo, signature
 * and priest states, and the test confirms that the parish and priests arrived and that sync
 * figures exist. After the sign-out the database scope must be the guest's and the sync figures
 * empty. After the second sign-in a table of named checks reads the providers again. The order
 * matters: a check for absence proves something only if the value was there before.
 */
#include "core/providers/background_sync_metrics_provider.h"
#include "core/providers/current_parish_provider.h"
#include "features/settings/presentation/providers/logo_signature_providers.h"
#include "core/providers/parish_sources.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/selected_parish_id_provider.h"
#include "core/services/parish_service.h"
#include "core/services/secure_storage_provider.h"
#include "data/local/user_scope_controller.h"
#include "base/storage/secure_store.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/auth/presentation/auth_change_initializer.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/parish_setup/presentation/providers/parish_configuration_feed.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "features/settings/presentation/providers/signature_notifier.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "base/config/test_mode.h"
#include "standin_fixture.h"
#include "wired_computers.h"
#include "support/await_future.h"
#include "support/fixed_device_id.h"
#include "support/registry.h"
#include "wiring/production_wiring.h"

#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

class TwoAccountsWiredTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(!StandinEnv::get().url.isEmpty()); }

    // What the first account leaves behind after its sign-out is nothing the second sees.
    void theSecondAccountSeesNothingOfTheFirst()
    {
        StandinHttp http;
        const Account first = http.signUp(QStringLiteral("pierwszy"));
        const Account second = http.signUp(QStringLiteral("drugi"));
        // Both ids are derived from the accounts beforehand, so the checks can tell whose parish a
        // provider holds.
        const QString firstParish = ParishUtils::generateParishId(first.id);
        const QString secondParish = ParishUtils::generateParishId(second.id);

        // The same computer and provider container serve both sign-ins. A container made anew for
        // the second account would start empty and hide whatever a provider had kept.
        SharedComputer computer;
        ProviderContainer &c = computer.c();
        // Lets the auth notifier finish its starting load first, so the user checked after the
        // sign-in comes from that sign-in.
        QTRY_VERIFY_WITH_TIMEOUT(!computer.auth().state().isLoading(), 10000);
        awaitFuture(computer.auth().signIn(first.email, QStringLiteral("secret123")), 30000);
        QVERIFY(computer.auth().state().hasUser());

        // The first account's parish, configuration, selection, logo, signature and priests.
        QVERIFY(computer.loaded());
        // This copy outlives the first session: its name is compared again after the second
        // sign-in.
        ParishConfiguration details = *computer.setup().parishConfiguration();
        QCOMPARE(details.id, firstParish);
        details.name = QStringLiteral("Parafia Pierwszego Konta");
        details.addressCity = QStringLiteral("Lublin");
        computer.setup().updateParishConfiguration(details);
        awaitFuture(computer.setup().saveParishConfiguration());
        QVERIFY2(!computer.setup().hasError(), qPrintable(computer.setup().errorMessage()));
        // The selection, logo and signature are put straight into the providers' state. Left
        // unset, they would make the later checks pass without showing that a sign-out clears
        // them.
        selectedParishIdProvider(c).set(firstParish);
        logoNotifierProvider(c).setState({.logoPath = QStringLiteral("logos/pierwsze.png")});
        signatureNotifierProvider(c).setState({.signaturePath = QStringLiteral("signatures/pierwsze.png")});
        Priest pastor;
        pastor.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        pastor.parishId = firstParish;
        pastor.firstName = QStringLiteral("Adam");
        pastor.lastName = QStringLiteral("Pierwszy");
        pastor.createdAt = db::DateTime::nowUtc();
        // Copied instead of reading the clock again, so both times are the same instant.
        pastor.updatedAt = pastor.createdAt;
        awaitFuture(priestListNotifierProvider(c).upsertMainPriest(pastor));
        // Called for its effect, with the result unused: the feed has to exist before the waits
        // below look for the parish in the providers.
        parishConfigurationFeedProvider(c);
        QTRY_VERIFY_WITH_TIMEOUT(currentParishProvider(c).state() && currentParishProvider(c).state()->id == firstParish, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(parishConfigStreamProvider(c).state() && parishConfigStreamProvider(c).state()->id == firstParish,
                                 10000);
        QCOMPARE(priestListNotifierProvider(c).state().priests.size(), 1);

        // The runs a sign-in starts are over: the listener's full run and the delayed immediate one.
        QTRY_VERIFY_WITH_TIMEOUT(syncStatusProvider(c).state().lastPullAt.has_value() &&
                                     backgroundSyncMetricsProvider(c).state() != BackgroundSyncMetrics{} &&
                                     !syncStatusProvider(c).state().isPushing && !syncStatusProvider(c).state().isPulling,
                                 20000);

        // By now the last pull has a time and the metrics differ from their default, so the empty
        // values expected after this sign-out are a real change.
        awaitFuture(computer.auth().signOut(), 30000);
        QCOMPARE(UserScopeController::instance().databaseScope(), QStringLiteral("guest"));
        // Signed out, the guest sees no figures of the first account's runs.
        QVERIFY(!syncStatusProvider(c).state().lastPullAt && !syncStatusProvider(c).state().lastPushAt);
        // A default-constructed value stands for "no runs yet".
        QCOMPARE(backgroundSyncMetricsProvider(c).state(), BackgroundSyncMetrics{});

        awaitFuture(computer.auth().signIn(second.email, QStringLiteral("secret123")), 30000);
        QVERIFY(computer.auth().state().hasUser());
        QVERIFY(computer.loaded());
        QCOMPARE(computer.setup().parishConfiguration()->id, secondParish);
        // A fixed pause instead of polling, because the checks below look for absence: a poll
        // would end at the first moment without a leak and miss a value that arrives late.
        QTest::qWait(300); // the feed and the current parish follow the new database

        // Each provider that held the first account's data, read as the second account sees it.
        const auto mentionsFirst = [&](const std::optional<ParishConfiguration> &p) {
            // Either match counts, so a configuration with the second account's id but the first
            // one's name is found too. An empty optional mentions nobody.
            return p && (p->id == firstParish || p->name == details.name);
        };
        // Each entry pairs a provider's name with a check that returns true on a leak; the checks
        // run in the loop below, not here. The second account has set no logo, signature or
        // priest, so there a value of whatever origin counts. The database entry is stricter: for
        // an id "abc" the scope must be exactly "user_abc", so "guest" fails as well.
        const QList<std::pair<const char *, std::function<bool()>>> leaks{
            {"currentParishProvider", [&] { return mentionsFirst(currentParishProvider(c).state()); }},
            {"parishSetupNotifierProvider", [&] { return mentionsFirst(computer.setup().parishConfiguration()); }},
            {"parishSetupSourceProvider", [&] { return mentionsFirst(parishSetupSourceProvider(c).parishConfiguration()); }},
            {"parishConfigStreamProvider", [&] { return mentionsFirst(parishConfigStreamProvider(c).state()); }},
            {"parishConfigurationRowsProvider",
             [&] {
                 // Goes through all the rows the provider gives, since a row of the first account
                 // may stand beside the second's own.
                 for (const ParishConfiguration &row : parishConfigurationRowsProvider(c).rows())
                     if (mentionsFirst(row))
                         return true;
                 return false;
             }},
            {"selectedParishIdProvider", [&] { return selectedParishIdProvider(c).state() == std::optional<QString>(firstParish); }},
            {"logoNotifierProvider", [&] { return logoNotifierProvider(c).state().logoPath.has_value(); }},
            {"logoProvider", [&] { return logoProvider(c).has_value(); }},
            {"signatureNotifierProvider", [&] { return signatureNotifierProvider(c).state().signaturePath.has_value(); }},
            {"signatureProvider", [&] { return signatureProvider(c).has_value(); }},
            {"priestListNotifierProvider", [&] { return !priestListNotifierProvider(c).state().priests.isEmpty(); }},
            {"appDatabaseProvider",
             [&] { return appDatabaseProvider(c).scope() != QStringLiteral("user_") + second.id; }},
        };
        // The entry's name is the failure message. QVERIFY2 returns at the first leak, so the
        // entries after it are not read in that run.
        for (const auto &[name, leaked] : leaks)
            QVERIFY2(!leaked(), name);
    }
};

SORVIA_TEST(TwoAccountsWiredTest)
#include "test_two_accounts_wired.moc"
