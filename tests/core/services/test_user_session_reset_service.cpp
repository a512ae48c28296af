/*
 * Signs a user out in a provider container and checks that the state kept for them is gone. The
 * test fills parish, logo and database state under user u1, registers reset steps, runs the reset
 * and then reads the same providers again. The user scope and the list of steps are shared by the
 * whole process, not held by the container.
 */
#include "core/providers/current_parish_provider.h"
#include "features/settings/presentation/providers/logo_signature_providers.h"
#include "data/local/user_scope_controller.h"
#include "core/services/user_session_reset_service.h"
#include "data/local/app_database.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "features/settings/presentation/providers/settings_session_reset.h"
#include "support/registry.h"

#include <QTemporaryDir>
#include <QTest>

class UserSessionResetServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt calls this after a failed test too, so an early return from a QCOMPARE leaves neither the
    // user id nor these four steps behind.
    void cleanup()
    {
        UserScopeController::instance().updateUserId(std::nullopt);
        for (const char *name : {"parishAssetUrlCache", "selectedParishId", "dashboardInitProvider", "laterArea"})
            UserSessionResetService::unregisterStep(name);
        db::setDocumentsDirectoryOverride({});
    }

    void signOutClearsPerUserState()
    {
        // Declared before the container, so the directory outlives what the container holds.
        QTemporaryDir documents;
        db::setDocumentsDirectoryOverride(documents.path());
        UserScopeController::instance().updateUserId("u1");
        ProviderContainer container;
        currentParishProvider(container).selectParish({.id = "p1", .name = "Parafia"});
        logoNotifierProvider(container).setState({.logoPath = "logos/l.png"});
        QCOMPARE(logoProvider(container), std::optional<QString>("logos/l.png"));
        QCOMPARE(appDatabaseProvider(container).scope(), QString("user_u1"));

        // Areas with state of their own add steps; the order is fixed and a failure stops nothing.
        QStringList ran;
        registerSettingsSessionReset();
        // These four are registered in the reverse of the expected run order, so running them in
        // order of registration would fail the test.
        UserSessionResetService::registerStep("laterArea", [&](ProviderContainer &) { ran << "laterArea"; });
        UserSessionResetService::registerStep("dashboardInitProvider", [&](ProviderContainer &) { ran << "dashboard"; });
        UserSessionResetService::registerStep("selectedParishId", [&](ProviderContainer &) {
            ran << "selection";
            // The two steps after this one must still run, or the list would end at "selection".
            throw std::runtime_error("unavailable");
        });
        UserSessionResetService::registerStep("parishAssetUrlCache", [&](ProviderContainer &) {
            // The user scope is already back to guest when the first of these steps runs.
            QCOMPARE(UserScopeController::instance().databaseScope(), QString("guest"));
            ran << "urls";
        });

        UserSessionResetService::resetWithRef(container);
        QCOMPARE(ran, (QStringList{"urls", "selection", "dashboard", "laterArea"}));
        QVERIFY(!UserScopeController::instance().userId());
        // Checked before the reads below, since reading the provider opens a database again.
        QVERIFY(!container.exists(appDatabaseProvider));
        QCOMPARE(currentParishProvider(container).state(), std::nullopt);
        QCOMPARE(logoProvider(container), std::nullopt);
        QCOMPARE(currentDatabaseScopeProvider(container).state(), QString("guest"));
        QCOMPARE(appDatabaseProvider(container).scope(), QString("guest"));
        appDatabaseProvider(container).close().waitForFinished();
    }
};

SORVIA_TEST(UserSessionResetServiceTest)
#include "test_user_session_reset_service.moc"
