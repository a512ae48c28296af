/*
 * Checks finishedHere and unwrappedHere, which let this thread attach continuations to a future
 * that another thread may be finishing at that very moment. Each test finishes a promise with a
 * value, an error or a cancellation through finishWith, and reads what arrived at the far end as
 * text through outcomeOf. Continuations are bound to a context object living on the test thread,
 * so they run only while that thread processes events. Hence the tests pump the event loop instead
 * of blocking on the result.
 */
#include "base/async/future_utils.h"
#include "support/registry.h"

#include <QDeadlineTimer>
#include <QFutureWatcher>
#include <QPromise>
#include <QTest>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Unscoped, and passed as int, so that outcomes fit a plain int column of test data.
enum Outcome { Value, Error, Cancelled };

// Called from the test thread or from a worker; the promise must already be started.
void finishWith(QPromise<int> &promise, int outcome)
{
    switch (outcome) {
    case Value:
        // The "7" in the data tables is this value turned into text.
        promise.addResult(7);
        break;
    case Error:
        promise.setException(std::make_exception_ptr(std::runtime_error("broken")));
        break;
    case Cancelled:
        // QPromise has no cancel of its own, so cancellation goes through its future.
        promise.future().cancel();
        break;
    }
    // Needed for all three outcomes: neither an exception nor a cancellation marks the future as
    // finished, and waiters would hang.
    promise.finish();
}

// What a continuation taking the whole future sees.
QString outcomeOf(QFuture<int> done)
{
    // The order matters. waitForFinished rethrows a stored exception, and a future holding one
    // also reports itself cancelled, so asking isCanceled first would turn "broken" into
    // "cancelled". result comes last because a cancelled future has none to give.
    try {
        done.waitForFinished();
        if (done.isCanceled())
            return QStringLiteral("cancelled");
        return QString::number(done.result());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

class FinishedHereTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void continuationRunsOnceWhileAnotherThreadFinishes_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("seen");
        QTest::newRow("value") << int(Value) << QStringLiteral("7");
        QTest::newRow("error") << int(Error) << QStringLiteral("broken");
        QTest::newRow("cancelled") << int(Cancelled) << QStringLiteral("cancelled");
    }
    // Attaching a continuation on this thread while a worker finishes the future: straight on
    // the future, Qt runs it a second time with a spent promise and crashes.
    void continuationRunsOnceWhileAnotherThreadFinishes()
    {
        QFETCH(int, outcome);
        QFETCH(QString, seen);
        QObject context;
        // The overlap depends on timing, so a single round proves little; many rounds with shifted
        // timing make a hit likely.
        for (int round = 0; round < 1500; ++round) {
            QPromise<int> promise;
            promise.start();
            const QFuture<int> future = promise.future();
            // Watchers make the worker's finishing slower, so the attaching often lands inside it.
            std::vector<std::unique_ptr<QFutureWatcher<int>>> watchers;
            for (int i = 0; i < 20; ++i) {
                watchers.push_back(std::make_unique<QFutureWatcher<int>>());
                watchers.back()->setFuture(future);
            }
            std::atomic<bool> go = false;
            std::thread worker([&] {
                // The worker waits here until it is released, which keeps the cost of starting a
                // thread out of the timing.
                while (!go.load()) {
                }
                finishWith(promise, outcome);
            });
            go = true;
            // A different moment of the worker's finishing each round.
            for (std::atomic<int> spin = 0; spin < (round % 300) * 200; ++spin) {
            }
            int runs = 0;
            QString result;
            // The context lives on this thread, so the lambda runs here and runs and result need
            // no locking.
            QFuture<void> next = finishedHere(future).then(&context, [&](QFuture<int> done) {
                ++runs;
                result = outcomeOf(done);
            });
            worker.join();
            // Blocking would never end, since the continuation is delivered through this thread's
            // events. The deadline turns a lost continuation into a failure after 30 s.
            for (QDeadlineTimer failsafe(30000); !next.isFinished() && !failsafe.hasExpired();)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QVERIFY(next.isFinished());
            // One more pass, so that a second run still waiting in the queue is counted too.
            QCoreApplication::processEvents();
            // Qt skips a continuation of a cancelled future and cancels the next one.
            QCOMPARE(runs, outcome == Cancelled ? 0 : 1);
            // After a cancellation the lambda never ran and result is empty, so the outcome is
            // read from a further continuation. That also turns the QFuture<void> into the
            // QFuture<int> outcomeOf takes.
            QCOMPARE(outcome == Cancelled ? outcomeOf(next.then([] { return 0; })) : result, seen);
        }
    }

    void carriesTheOutcome_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("finishedBefore");
        QTest::addColumn<QString>("seen");
        // Six rows: each outcome with the promise finished before the chain is attached and after
        // it.
        for (bool before : {true, false}) {
            const char *when = before ? "finished before" : "finished later";
            QTest::addRow("value, %s", when) << int(Value) << before << QStringLiteral("7");
            QTest::addRow("error, %s", when) << int(Error) << before << QStringLiteral("broken");
            QTest::addRow("cancelled, %s", when) << int(Cancelled) << before << QStringLiteral("cancelled");
        }
    }
    // The chain behaves as if attached to the future itself: values pass, errors skip the value
    // continuation and reach onFailed, a cancellation reaches onCanceled.
    void carriesTheOutcome()
    {
        QFETCH(int, outcome);
        QFETCH(bool, finishedBefore);
        QFETCH(QString, seen);
        QObject context;
        QPromise<int> promise;
        promise.start();
        if (finishedBefore)
            finishWith(promise, outcome);
        QString path;
        QFuture<int> chain = finishedHere(promise.future())
                                 .then(&context, [&](int value) {
                                     path += QStringLiteral("value ");
                                     return value;
                                 })
                                 .onCanceled(&context, [&] {
                                     path += QStringLiteral("cancelled ");
                                     return -1;
                                 })
                                 .onFailed(&context, [&](const std::exception &e) {
                                     path += QStringLiteral("failed ");
                                     // Throwing again keeps the chain failed, so outcomeOf can
                                     // still read "broken" at its end. The return after it is
                                     // never reached and only gives the lambda its int type.
                                     throw std::runtime_error(e.what());
                                     return 0;
                                 });
        if (!finishedBefore)
            finishWith(promise, outcome);
        QTRY_VERIFY(chain.isFinished());
        const QString expectedPath = outcome == Value   ? QStringLiteral("value ")
                                     : outcome == Error ? QStringLiteral("failed ")
                                                                 : QStringLiteral("cancelled ");
        QCOMPARE(path, expectedPath);
        // onCanceled returned -1, which makes a cancelled chain end with an ordinary value.
        QCOMPARE(outcomeOf(chain), outcome == Cancelled ? QStringLiteral("-1") : seen);
    }

    void unwrapsAnInnerFutureFinishedElsewhere_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("seen");
        QTest::newRow("value") << int(Value) << QStringLiteral("7");
        QTest::newRow("error") << int(Error) << QStringLiteral("broken");
        QTest::newRow("cancelled") << int(Cancelled) << QStringLiteral("cancelled");
    }
    void unwrapsAnInnerFutureFinishedElsewhere()
    {
        QFETCH(int, outcome);
        QFETCH(QString, seen);
        QObject context;
        // Shared between the worker and the continuation, so the promise lives until both are done
        // with it.
        auto inner = std::make_shared<QPromise<int>>();
        inner->start();
        std::thread worker;
        QPromise<void> outer;
        outer.start();
        QFuture<int> unwrapped = unwrappedHere(outer.future().then(&context, [&] {
            // The worker starts only when the outer continuation runs, so the inner future may
            // finish before, during or after the unwrapping.
            worker = std::thread([inner, outcome] { finishWith(*inner, outcome); });
            return inner->future();
        }));
        outer.finish();
        QTRY_VERIFY(unwrapped.isFinished());
        worker.join();
        QCOMPARE(outcomeOf(unwrapped), seen);
    }

    // The outer future fails without ever delivering an inner one, so its own error has to come
    // out of the unwrapped future.
    void unwrapPassesTheOuterError()
    {
        QPromise<QFuture<int>> outer;
        outer.start();
        QFuture<int> unwrapped = unwrappedHere(outer.future());
        outer.setException(std::make_exception_ptr(std::runtime_error("outer broken")));
        outer.finish();
        QTRY_VERIFY(unwrapped.isFinished());
        QCOMPARE(outcomeOf(unwrapped), QStringLiteral("outer broken"));
    }
};
SORVIA_TEST(FinishedHereTest)
#include "test_finished_here.moc"
