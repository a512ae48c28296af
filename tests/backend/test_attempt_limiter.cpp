#include "attempt_limiter.h"
#include "support/registry.h"

#include <QTest>

// Failed attempts are counted per key within the window, forgotten after it, and the table
// stays bounded whatever keys arrive.
class AttemptLimiterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void countsWithinTheWindow()
    {
        AttemptLimiter limiter(3, 300);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!limiter.exceeded("a@example.com", 1000 + i));
            limiter.record("a@example.com", 1000 + i);
        }
        QVERIFY(limiter.exceeded("a@example.com", 1010));
        QVERIFY(!limiter.exceeded("b@example.com", 1010));
        QVERIFY(!limiter.exceeded("a@example.com", 1000 + 2 + 301)); // all three older than the window
        limiter.record("c@example.com", 2000);
        limiter.forget("c@example.com");
        QVERIFY(!limiter.exceeded("c@example.com", 2000));
    }

    void staysBounded()
    {
        AttemptLimiter limiter(10, 300);
        const QString huge(2000, 'x');
        for (int i = 0; i < AttemptLimiter::kMaxKeys + 500; ++i)
            limiter.record(huge + QString::number(i), 1000 + i / 1000);
        QVERIFY(limiter.keys() <= AttemptLimiter::kMaxKeys);
        // The newest keys are kept; pruning after the window empties the table.
        QVERIFY(!limiter.exceeded(huge + QString::number(AttemptLimiter::kMaxKeys + 499), 1030));
        limiter.prune(1000 + 301 + (AttemptLimiter::kMaxKeys + 500) / 1000);
        QCOMPARE(limiter.keys(), 0);
    }
};
SORVIA_TEST(AttemptLimiterTest)
#include "test_attempt_limiter.moc"
