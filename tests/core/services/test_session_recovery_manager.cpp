/*
 * Drives the recovery of a session with a clock that the test moves by hand, so throttling, missed
 * beats and expiry are checked without waiting. Each test starts with a new FakeAuth, a fixed time
 * and a manager in test mode, all made by init(). A test sets the expiry, moves the clock, calls
 * the manager, and then compares the number of refreshes with the number of onAppResumed signals,
 * which need not agree.
 */
#include "core/services/session_recovery_manager.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QPromise>
#include <QSignalSpy>
#include <QTest>

namespace {
// A session whose expiry the test sets; refreshes end when the test says so.
class FakeAuth : public AuthSessionSource {
public:
    bool ready = true;
    std::optional<qint64> expiresAt;
    int refreshes = 0;
    // When set, a refresh stays open until the test finishes pending itself.
    bool holdRefresh = false;
    // Replaced at every refresh, so it belongs to the latest one.
    std::shared_ptr<QPromise<void>> pending;

    bool isReady() const override { return ready; }
    std::optional<qint64> sessionExpiresAt() const override { return expiresAt; }
    QFuture<void> refreshSession() override
    {
        ++refreshes;
        pending = std::make_shared<QPromise<void>>();
        pending->start();
        auto future = pending->future();
        if (!holdRefresh)
            pending->finish();
        return future;
    }
};
} // namespace

class SessionRecoveryManagerTest : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeAuth> m_auth;
    QDateTime m_now;
    std::unique_ptr<SessionRecoveryManager> m_manager;

    // The manager's clock callback reads m_now through this, so it sees the new time at its next
    // call.
    void advance(qint64 ms) { m_now = m_now.addMSecs(ms); }

private Q_SLOTS:
    void init()
    {
        m_auth = std::make_shared<FakeAuth>();
        m_now = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);
        // The flag turns test mode on: no timer beats and no lifecycle is watched, so nothing
        // happens unless a test calls it. Gaps between beats are counted from the time set here.
        m_manager = std::make_unique<SessionRecoveryManager>(m_auth, true, [this] { return m_now; });
    }

    void recoveriesAreThrottledAndRefreshOnlyExpiredSessions()
    {
        QSignalSpy resumed(m_manager.get(), &SessionRecoveryManager::onAppResumed);
        m_auth->expiresAt = m_now.toSecsSinceEpoch() - 5;
        awaitFuture(m_manager->recoverSession("lifecycle_resumed"));
        QCOMPARE(resumed.count(), 1);
        QCOMPARE(m_auth->refreshes, 1);

        advance(1000);
        // One second after the last recovery is too soon, so the call is dropped without a signal.
        m_manager->didChangeAppLifecycleState(Qt::ApplicationActive);
        QCOMPARE(resumed.count(), 1);

        advance(1000);
        m_auth->expiresAt = m_now.toSecsSinceEpoch() + 3600; // valid: no refresh, still announced
        // Two seconds after the recovery that ran, but one after the dropped call: a dropped call
        // does not start the waiting time anew.
        m_manager->didChangeAppLifecycleState(Qt::ApplicationActive);
        QCOMPARE(resumed.count(), 2);
        QCOMPARE(m_auth->refreshes, 1);
        QCOMPARE(m_manager->lastRecoveryReason(), QString("lifecycle_resumed"));

        advance(5000);
        // Five seconds have passed, so it is the state and not the throttle that keeps this call
        // quiet.
        m_manager->didChangeAppLifecycleState(Qt::ApplicationInactive);
        QCOMPARE(resumed.count(), 2);

        // A client that has not started is never asked to refresh.
        m_auth->ready = false;
        m_auth->expiresAt = m_now.toSecsSinceEpoch() - 5;
        awaitFuture(m_manager->recoverSession("lifecycle_resumed"));
        QCOMPARE(m_auth->refreshes, 1);
        QCOMPARE(resumed.count(), 3);
    }

    void aRunningRecoveryIsNotStartedTwice()
    {
        QSignalSpy resumed(m_manager.get(), &SessionRecoveryManager::onAppResumed);
        m_auth->expiresAt = m_now.toSecsSinceEpoch() - 5;
        m_auth->holdRefresh = true;
        auto first = m_manager->recoverSession("lifecycle_resumed");
        // Goes past the throttle, so that only the recovery still under way can stop the second
        // call.
        advance(2000);
        // This future has to finish while the first refresh is still held; if it waited for that
        // one, the test would hang here.
        awaitFuture(m_manager->recoverSession("sleep_wakeup_heartbeat"));
        QCOMPARE(m_auth->refreshes, 1);
        m_auth->pending->finish();
        awaitFuture(first);
        QCOMPARE(resumed.count(), 1);
    }

    void keepAliveTick_data()
    {
        QTest::addColumn<int>("gapSeconds");
        QTest::addColumn<int>("expiresInSeconds");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<bool>("recovery");
        // A gap of 280 s counts as a missed beat and 270 s, in the last row, does not. The
        // recovery does not refresh here because the session is still valid.
        QTest::newRow("missed beat: recovery, expiry not looked at") << 280 << 9 * 60 << 0 << true;
        // The limit is ten minutes, not included: 599 s left refreshes, 600 s in the next row does
        // not.
        QTest::newRow("expires in 9 minutes") << 210 << 9 * 60 + 59 << 1 << false;
        QTest::newRow("expires in 10 minutes") << 210 << 10 * 60 << 0 << false;
        QTest::newRow("already expired") << 210 << -30 << 1 << false;
        QTest::newRow("last second before a missed beat") << 270 << 3600 << 0 << false;
    }
    void keepAliveTick()
    {
        QFETCH(int, gapSeconds);
        QFETCH(int, expiresInSeconds);
        QFETCH(int, refreshes);
        QFETCH(bool, recovery);
        QSignalSpy resumed(m_manager.get(), &SessionRecoveryManager::onAppResumed);
        advance(gapSeconds * 1000LL);
        // Set after the clock has moved, so the seconds left are those at the moment of the tick.
        m_auth->expiresAt = m_now.toSecsSinceEpoch() + expiresInSeconds;
        awaitFuture(m_manager->keepAliveTick());
        QCOMPARE(m_auth->refreshes, refreshes);
        QCOMPARE(resumed.count(), recovery ? 1 : 0);
        if (recovery)
            QCOMPARE(m_manager->lastRecoveryReason(), QString("sleep_wakeup_heartbeat"));
    }

    void onlyOutsideTestsDoesItWatchAndBeat()
    {
        QVERIFY(!m_manager->isKeepAliveRunning());
        QVERIFY(!m_manager->isObservingLifecycle());

        SessionRecoveryManager live(m_auth, false, [this] { return m_now; });
        QVERIFY(live.isKeepAliveRunning());
        QVERIFY(live.isObservingLifecycle());
        QSignalSpy resumed(&live, &SessionRecoveryManager::onAppResumed);
        live.dispose();
        QVERIFY(!live.isKeepAliveRunning());
        QVERIFY(!live.isObservingLifecycle());
        // The future still finishes after dispose(), so a caller that waits is not left hanging.
        awaitFuture(live.recoverSession("lifecycle_resumed"));
        QCOMPARE(resumed.count(), 0); // closed: nothing is announced any more
    }
};

SORVIA_TEST(SessionRecoveryManagerTest)
#include "test_session_recovery_manager.moc"
