/*
 * Checks how a user id becomes a database scope name and how a change of id reaches listeners. The
 * table cases call the static mapping directly, while the last test drives the shared controller
 * and watches both its signal and the provider's notifier.
 */
#include "data/local/user_scope_controller.h"
#include "support/registry.h"

#include <QSignalSpy>
#include <QTest>

class UserScopeControllerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The controller is one shared instance, so a user id left behind would change the scope the
    // next test starts from.
    void cleanup() { UserScopeController::instance().updateUserId(std::nullopt); }

    void scopeText_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("scope");
        QTest::newRow("allowed characters") << "a1b2-c3d4" << "user_a1b2-c3d4";
        QTest::newRow("replaced one by one") << "a.b c/d@e" << "user_a_b_c_d_e";
        // The colon and the backslash give one underscore each; neighbouring replacements are not
        // merged.
        QTest::newRow("drive and separators") << "C:\\x" << "user_C__x";
        QTest::newRow("empty") << "" << "guest";
    }
    void scopeText()
    {
        QFETCH(QString, userId);
        QFETCH(QString, scope);
        QCOMPARE(UserScopeController::scopeForUserId(userId), scope);
        QCOMPARE(UserScopeController::scopeForUserId(std::nullopt), QStringLiteral("guest"));
    }

    void changesAreAnnouncedOnce()
    {
        auto &controller = UserScopeController::instance();
        ProviderContainer container;
        auto &notifier = currentDatabaseScopeProvider(container);
        QSignalSpy spy(&controller, &UserScopeController::scopeChanged);
        QSignalSpy state(&notifier, &CurrentDatabaseScopeNotifier::stateChanged);
        // An empty id maps to guest, the scope already in force, so no signal is expected.
        controller.updateUserId(QStringLiteral(""));
        QCOMPARE(spy.count(), 0);
        controller.updateUserId(QStringLiteral("u1"));
        controller.updateUserId(QStringLiteral("u1"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(controller.databaseScope(), QStringLiteral("user_u1"));
        QCOMPARE(notifier.state(), QStringLiteral("user_u1"));
        QCOMPARE(state.count(), 1);
        controller.updateUserId(std::nullopt);
        QCOMPARE(notifier.state(), QStringLiteral("guest"));
        QVERIFY(!controller.userId());
    }
};

SORVIA_TEST(UserScopeControllerTest)
#include "test_user_scope_controller.moc"
