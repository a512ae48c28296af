/*
 * Checks that the queue runs asynchronous tasks strictly one at a time, in the order they were
 * enqueued, and gives each caller a future with its own result or exception. The tasks note their
 * start and end in a shared log, so two that overlapped would show as mixed entries. Timers end
 * the tasks, so the event loop has to run while a test waits.
 */
#include "core/services/database_request_queue.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
// A task that takes a while, noting when it starts and ends.
QFuture<int> slowTask(QStringList &log, int id, int ms)
{
    log << QStringLiteral("start %1").arg(id);
    auto promise = std::make_shared<QPromise<int>>();
    promise->start();
    // QPromise can only be moved, so a shared pointer lets the lambda hold it until the timer
    // fires. The log is held by reference and has to outlive the timer.
    QTimer::singleShot(ms, [&log, promise, id] {
        log << QStringLiteral("end %1").arg(id);
        promise->addResult(id * 10);
        promise->finish();
    });
    return promise->future();
}
} // namespace

class DatabaseRequestQueueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tasksRunOneAfterAnotherInOrder()
    {
        DatabaseRequestQueue queue;
        QStringList log;
        QElapsedTimer clock;
        clock.start();
        auto a = queue.enqueue<int>([&] { return slowTask(log, 1, 20); });
        auto b = queue.enqueue<int>([&] { return slowTask(log, 2, 5); });
        auto c = queue.enqueue<int>([&] { return slowTask(log, 3, 1); });
        QVERIFY(log.isEmpty()); // nothing starts inside the enqueueing burst
        // Waiting for the last task is enough: the earlier ones must have ended by then, so
        // result() below does not block.
        QCOMPARE(awaitFuture(c), 30);
        QCOMPARE(a.result(), 10);
        QCOMPARE(b.result(), 20);
        QCOMPARE(log, (QStringList{"start 1", "end 1", "start 2", "end 2", "start 3", "end 3"}));
        // The tasks take at least 20 + 5 + 1 = 26 ms, and a pause is counted for each of the
        // three.
        QVERIFY(clock.elapsed() >= 3 * DatabaseRequestQueue::pauseMs + 26);
        QVERIFY(!queue.isProcessing());
    }

    void aFailingTaskFailsOnlyItsOwnFuture()
    {
        DatabaseRequestQueue queue;
        QStringList log;
        // Throws before there is any future, so the queue itself has to catch it and go on to the
        // next task.
        auto bad = queue.enqueue<int>([]() -> QFuture<int> { throw std::runtime_error("dysk pełny"); });
        auto good = queue.enqueue<int>([&] { return slowTask(log, 2, 1); });
        QCOMPARE(awaitFuture(good), 20);
        QVERIFY(bad.isFinished());
        try {
            bad.result();
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("dysk pełny"));
        }
    }

    void aTaskEnqueuedFromARunningTaskWaits()
    {
        DatabaseRequestQueue queue;
        QStringList log;
        QFuture<int> inner;
        auto outer = queue.enqueue<int>([&] {
            // Enqueued before the outer task returns its future. Were it started at once, "start
            // 2" would come before "end 1".
            inner = queue.enqueue<int>([&] { return slowTask(log, 2, 1); });
            return slowTask(log, 1, 15);
        });
        awaitFuture(outer);
        QCOMPARE(awaitFuture(inner), 20);
        QCOMPARE(log, (QStringList{"start 1", "end 1", "start 2", "end 2"}));
    }

    void providerGivesOneQueuePerContainer()
    {
        ProviderContainer c;
        QCOMPARE(&databaseRequestQueueProvider(c), &databaseRequestQueueProvider(c));
    }
};
SORVIA_TEST(DatabaseRequestQueueTest)
#include "test_request_queue.moc"
