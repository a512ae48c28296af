/*
 * Checks four small utilities: the delay sequence of Backoff, the environment switch behind
 * isTestEnvImpl, the deferral done by backgroundRun, and the lines the logger hands to its sink.
 * The switch and the sink are process-wide state, so the tests that change them put something back
 * before they end. The logger test is driven by a table, where each row fixes the exact lines one
 * call may produce.
 */
#include "base/utils/backoff.h"
#include "base/logging/secure_logger.h"
#include "base/utils/test_env.h"
#include "support/registry.h"

#include <QTest>

using namespace std::chrono_literals;

class BackoffAndTestSwitchTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backoffDoublesToThirtySecondsAndResets()
    {
        Backoff b;
        QList<std::chrono::milliseconds> got;
        for (int i = 0; i < 7; ++i)
            got << b.next();
        QCOMPARE(got, (QList<std::chrono::milliseconds>{1s, 2s, 4s, 8s, 16s, 30s, 30s}));
        // A delay that kept doubling would overflow well within these hundred calls, so the cap
        // has to hold for good.
        for (int i = 0; i < 100; ++i)
            b.next();
        QCOMPARE(b.next(), std::chrono::milliseconds(30s));
        b.reset();
        QCOMPARE(b.next(), std::chrono::milliseconds(1s));
    }

    void testSwitchAnswersPresenceOfTheVariable()
    {
        const QByteArray saved = qgetenv("SORVIA_TEST_MODE");
        // Even the text "false" turns the switch on, because only the presence of the variable
        // counts.
        qputenv("SORVIA_TEST_MODE", "false");
        QVERIFY(isTestEnvImpl());
        qunsetenv("SORVIA_TEST_MODE");
        QVERIFY(!isTestEnvImpl());
        qputenv("SORVIA_TEST_MODE", saved);
        QVERIFY(isTestEnvImpl());
    }

    void backgroundRunReturnsBeforeTheTaskAndSwallowsItsError()
    {
        bool ran = false;
        backgroundRun([&] {
            ran = true;
            throw std::runtime_error("ignored");
        });
        QVERIFY(!ran);
        // The task writes to a local variable by reference, so the test waits here, with the event
        // loop running, until it has run.
        QTRY_VERIFY(ran);
    }

    void loggerLines_data()
    {
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("error with details") << true << "boom" << QStringList{"[ERROR] zapis", "[ERROR_DETAILS] boom"};
        QTest::newRow("error alone") << true << "" << QStringList{"[ERROR] zapis"};
        QTest::newRow("warning with error") << false << "boom" << QStringList{"[WARNING] zapis", "[ERROR] boom"};
        QTest::newRow("warning alone") << false << "" << QStringList{"[WARNING] zapis"};
    }
    void loggerLines()
    {
        QFETCH(bool, isError);
        QFETCH(QString, error);
        QFETCH(QStringList, lines);
        QStringList got;
        SecureLoggerImpl::setSink([&](const QString &l) { got << l; });
        // Neither the password entry nor the frame text is among the expected lines, so the exact
        // comparison also proves that they stay out of the sink.
        if (isError)
            logError(QStringLiteral("zapis"), {{"password", "sekret"}}, error, QStringLiteral("#0 frame"));
        else
            logWarning(QStringLiteral("zapis"), error);
        // The sink holds a reference to got, and a failing QCOMPARE returns at once, so the sink
        // is cleared first.
        SecureLoggerImpl::setSink({});
        QCOMPARE(got, lines);
    }
};
SORVIA_TEST(BackoffAndTestSwitchTest)
#include "test_backoff_and_test_switch.moc"
