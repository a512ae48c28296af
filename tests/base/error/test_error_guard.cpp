/*
 * Checks that an exception thrown by guarded work is logged instead of reaching the caller,
 * whether the work runs directly, through a wrapped callable or from a timer. A LogCapture opened
 * before the failing work collects the lines that are compared afterwards. The last test installs
 * hooks with a callback and feeds them from two sides, a direct call and a Qt critical message.
 */
#include "base/error/exceptions.h"
#include "base/error/error_guard.h"
#include "base/error/error_hooks.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QTest>

class ErrorGuardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escapedErrorIsLogged_data()
    {
        QTest::addColumn<bool>("fromTimer");
        QTest::newRow("direct") << false;
        QTest::newRow("detached timer") << true;
    }
    void escapedErrorIsLogged()
    {
        QFETCH(bool, fromTimer);
        LogCapture log;
        bool ranOn = false;
        auto work = [&] {
            ranOn = true;
            throw ServerException(QStringLiteral("timeout while syncing"));
        };
        if (fromTimer) {
            QObject context;
            guardedSingleShot(0, &context, work);
            // The timer can fire only while the event loop runs, which QTRY_VERIFY sees to as it
            // waits; context has to outlive that wait.
            QTRY_VERIFY(ranOn);
        } else {
            // False tells that the work threw; the empty callable at the end gives true.
            QVERIFY(!runGuarded(work));
        }
        QCOMPARE(log.lines(), (QStringList{"[ERROR] Caught error in zone", "[ERROR_DETAILS] timeout while syncing"}));
        QVERIFY(runGuarded([] {}));
    }

    void guardedWrapsCallables()
    {
        LogCapture log;
        int seen = 0;
        auto handler = guarded([&](int value) {
            seen = value;
            throw std::runtime_error("bad value");
        });
        handler(7);
        QCOMPARE(seen, 7);
        QVERIFY(log.contains("[ERROR_DETAILS] bad value"));
    }

    void hooksLogAndReportOnce()
    {
        LogCapture log;
        QStringList reports;
        ErrorHooks::install([&](const QString &error, const QString &reason, const QString &) {
            reports << reason + ":" + error;
        });
        ErrorHooks::reportUncaughtAsyncError("lost promise");
        QCOMPARE(log.lines(), QStringList{"[ERROR] Uncaught async error: lost promise"});
        QCOMPARE(reports, QStringList{"dispatcher_error:lost promise"});

        // Toolkit errors come through the message handler.
        reports.clear();
        qCritical("layout broke");
        QCOMPARE(reports, QStringList{"framework_error:layout broke"});
        QVERIFY(log.contains("[ERROR] Framework error: layout broke"));
        // The callback holds a reference to the local reports, so an empty one takes its place
        // before this function returns.
        ErrorHooks::install({});
    }
};
SORVIA_TEST(ErrorGuardTest)
#include "test_error_guard.moc"
