/*
 * Exercises the undo/redo history with small commands whose effects are written to local lists, so
 * a test can compare what ran with what the stacks hold. Commands return futures: execute, undo
 * and redo are each waited for through one helper that turns the outcome into a bool. The cases
 * cover the size limit, the order of redo, a repeated press during a slow step and failing steps.
 * The last two check the bulk delete and update commands through the same history.
 */
#include "kit/commands/command_history.h"
#include "support/registry.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace {

QFuture<void> done() { return QtFuture::makeReadyFuture(); }
// The exception is stored in the returned future and not thrown by this call, so a command fails
// the way asynchronous work does.
QFuture<void> failed(const char *why)
{
    return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error(why)));
}

// A command that writes what it does into a shared journal.
std::shared_ptr<AddCommand> journaled(const QString &label, QStringList &journal)
{
    // The first function runs on execute and redo, the second on undo. The label is copied into
    // both, but the journal is held by reference and must still exist whenever the command runs.
    return std::make_shared<AddCommand>(
        label, [&journal, label] { journal << "do " + label; return done(); },
        [&journal, label] { journal << "undo " + label; return done(); });
}

QStringList labels(const QList<CommandPtr> &stack)
{
    QStringList out;
    for (const auto &c : stack)
        out << c->label();
    return out;
}

// Waits for the history call to finish; true when it failed.
bool finishFails(QFuture<void> f)
{
    // Waiting through the event loop lets queued continuations on this thread run. A call still
    // unfinished after 30 seconds counts as failed.
    if (!QTest::qWaitFor([&] { return f.isFinished(); }, 30000))
        return true;
    try {
        // The future is already finished, so this does not block; it is here to rethrow an
        // exception stored in it.
        f.waitForFinished();
    } catch (...) {
        return true;
    }
    return false;
}

} // namespace

class CommandHistoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freshHistoryIsEmptyAndUndoRedoDoNothing()
    {
        CommandHistoryNotifier history;
        QSignalSpy spy(&history, &CommandHistoryNotifier::stateChanged);
        QVERIFY(!history.state().undoLabel());
        QVERIFY(!history.state().redoLabel());
        QVERIFY(!finishFails(history.undo()));
        QVERIFY(!finishFails(history.redo()));
        QVERIFY(!history.state().canUndo());
        QVERIFY(!history.state().canRedo());
        // Undo and redo on empty stacks finish without an error and without announcing a state
        // change.
        QCOMPARE(spy.count(), 0);
    }

    void keepsTheLastFiftyCommands()
    {
        CommandHistoryNotifier history;
        QStringList journal;
        // One command more than the history keeps: the 51st pushes out the oldest, so the undo
        // stack then runs from "2" to "51".
        for (int i = 1; i <= 51; ++i)
            QVERIFY(!finishFails(history.execute(journaled(QString::number(i), journal))));
        QCOMPARE(history.state().undoStack.size(), 50);
        QCOMPARE(history.state().undoStack.first()->label(), QStringLiteral("2"));
        // Ten presses more than there are steps. The surplus ones must finish quietly, and the
        // dropped command 1 must never be undone.
        for (int i = 0; i < 60; ++i)
            QVERIFY(!finishFails(history.undo()));
        QVERIFY(!history.state().canUndo());
        QVERIFY(!journal.contains("undo 1"));
        QVERIFY(journal.contains("undo 2"));
        QCOMPARE(history.state().redoStack.size(), 50);
    }

    void newCommandDiscardsRedo_data()
    {
        QTest::addColumn<bool>("pushed");
        QTest::newRow("executed") << false;
        QTest::newRow("pushed") << true;
    }
    void newCommandDiscardsRedo()
    {
        QFETCH(bool, pushed);
        CommandHistoryNotifier history;
        QStringList journal;
        QVERIFY(!finishFails(history.execute(journaled("A", journal))));
        QVERIFY(!finishFails(history.execute(journaled("B", journal))));
        QVERIFY(!finishFails(history.undo()));
        // B has to be waiting for redo here, or the later check that C discards it would prove
        // nothing.
        QCOMPARE(history.state().redoLabel(), std::optional<QString>("B"));
        if (pushed)
            history.push(journaled("C", journal));
        else
            QVERIFY(!finishFails(history.execute(journaled("C", journal))));
        QVERIFY(!history.state().canRedo());
        QCOMPARE(labels(history.state().undoStack), QStringList({"A", "C"}));
        // push records without running the command
        QCOMPARE(journal.contains("do C"), !pushed);
    }

    void redoTakesTheCommandUndoneLast()
    {
        CommandHistoryNotifier history;
        QStringList journal;
        for (const char *l : {"A", "B", "C"})
            QVERIFY(!finishFails(history.execute(journaled(l, journal))));
        QVERIFY(!finishFails(history.undo()));
        QVERIFY(!finishFails(history.undo()));
        // C was undone first and B second, so the step undone last stands at the front of the redo
        // stack, and redo takes it from there.
        QCOMPARE(labels(history.state().redoStack), QStringList({"B", "C"}));
        QVERIFY(!finishFails(history.redo()));
        QCOMPARE(journal.last(), QStringLiteral("do B"));
        QCOMPARE(history.state().undoLabel(), std::optional<QString>("B"));
        QCOMPARE(history.state().redoLabel(), std::optional<QString>("C"));
    }

    void aSecondPressWhileAStepRunsDoesNotRepeatIt()
    {
        CommandHistoryNotifier history;
        QStringList journal;
        QVERIFY(!finishFails(history.execute(journaled("A", journal))));
        // B's undo is slow: it finishes only when the promise does.
        auto pending = std::make_shared<QPromise<void>>();
        // QPromise cannot be copied, so the command and the test share one through a shared
        // pointer: the command starts it and the test finishes it.
        auto slow = std::make_shared<AddCommand>(
            QStringLiteral("B"), [] { return done(); },
            [&journal, pending] {
                journal << QStringLiteral("undo B");
                pending->start();
                return pending->future();
            });
        QVERIFY(!finishFails(history.execute(slow)));
        auto first = history.undo();
        auto second = history.undo(); // pressed again while B's undo runs
        // The second press returns a finished future at once, although B's undo is still running.
        QVERIFY(second.isFinished());
        pending->finish();
        QVERIFY(!finishFails(first));
        // "undo B" appears once, so the step was not repeated, and "undo A" is absent, so the
        // second press did not move on to the next command either.
        QCOMPARE(journal, QStringList({"do A", "undo B"}));
        QCOMPARE(labels(history.state().undoStack), QStringList({"A"}));
        // Once the slow step has finished, the history takes presses again and goes on with A.
        QVERIFY(!finishFails(history.undo()));
        QCOMPARE(journal.last(), QStringLiteral("undo A"));
    }

    void failuresReachTheCallerAndLeaveTheStacks_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("execute") << "execute";
        QTest::newRow("undo") << "undo";
        QTest::newRow("redo") << "redo";
    }
    // Each row makes one kind of step fail and expects two things: the caller's future carries the
    // failure, and both stacks keep the commands they had before.
    void failuresReachTheCallerAndLeaveTheStacks()
    {
        QFETCH(QString, step);
        CommandHistoryNotifier history;
        QStringList journal;
        QVERIFY(!finishFails(history.execute(journaled("A", journal))));
        bool breakNow = false;
        // Both functions read breakNow through a reference, so the same command can succeed while
        // the stacks are prepared and fail afterwards.
        auto fragile = std::make_shared<AddCommand>(
            "B", [&] { return breakNow ? failed("disk full") : done(); },
            [&] { return breakNow ? failed("disk full") : done(); });

        if (step == "execute") {
            breakNow = true;
            QVERIFY(finishFails(history.execute(fragile)));
            // A command whose first run fails is not recorded, so there is nothing to undo for it.
            QCOMPARE(labels(history.state().undoStack), QStringList({"A"}));
            return;
        }
        QVERIFY(!finishFails(history.execute(fragile)));
        // Redo needs a command on the redo stack, so B is undone once while it still works.
        if (step == "redo")
            QVERIFY(!finishFails(history.undo()));
        // A copy, taken after the preparation and before the failure, to compare the stacks with.
        const auto before = history.state();
        breakNow = true;
        QVERIFY(finishFails(step == "undo" ? history.undo() : history.redo()));
        QCOMPARE(labels(history.state().undoStack), labels(before.undoStack));
        QCOMPARE(labels(history.state().redoStack), labels(before.redoStack));
    }

    void bulkDeleteRunsOnceWithAllRecords()
    {
        struct Rec {
            QString id;
        };
        QList<QStringList> deleted;
        QList<int> restoredSizes;
        // The arguments are the records, a function giving a record's id, the delete step and the
        // restore step. Delete receives ids, while restore receives the full records, which it
        // needs to put them back.
        auto bulk = std::make_shared<BulkDeleteCommand<Rec>>(
            QList<Rec>{{"r1"}, {"r2"}, {"r3"}}, [](const Rec &r) { return r.id; },
            [&](const QStringList &ids) { deleted << ids; return done(); },
            [&](const QList<Rec> &records) { restoredSizes << int(records.size()); return done(); });
        QCOMPARE(bulk->label(), QStringLiteral("Usunięto 3 rekordów"));

        CommandHistoryNotifier history;
        QVERIFY(!finishFails(history.execute(bulk)));
        QVERIFY(!finishFails(history.undo()));
        // The outer list holds one entry, so delete was called once with three ids and not three
        // times with one. Restore likewise got all three records in a single call.
        QCOMPARE(deleted, QList<QStringList>({{"r1", "r2", "r3"}}));
        QCOMPARE(restoredSizes, QList<int>({3}));

        // A label given explicitly replaces the counted one. The functions can stay empty because
        // this command is never run.
        BulkDeleteCommand<Rec> named({}, {}, {}, {}, QStringLiteral("Usunięto chrzty"));
        QCOMPARE(named.label(), QStringLiteral("Usunięto chrzty"));
    }

    void updateAppliesOldOnUndoAndNewOnRedo()
    {
        QStringList applied;
        auto update = std::make_shared<UpdateCommand<QString>>(
            "Zmiana nazwiska", "Kowalski", "Nowak", [&](const QString &v) { applied << v; return done(); });
        CommandHistoryNotifier history;
        QVERIFY(!finishFails(history.execute(update)));
        QVERIFY(!finishFails(history.undo()));
        QVERIFY(!finishFails(history.redo()));
        // Execute applies the new value, undo the old one and redo the new one again, all through
        // the same function.
        QCOMPARE(applied, QStringList({"Nowak", "Kowalski", "Nowak"}));
    }
};
SORVIA_TEST(CommandHistoryTest)
#include "test_command_history.moc"
