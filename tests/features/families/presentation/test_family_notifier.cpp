/*
 * Runs a FamilyNotifier over a family database and checks what it shows, what it loads and what
 * its undoable commands leave behind. The fixture hands the notifier a repository that counts
 * loads before forwarding them, a timer fired by hand, and the search and history notifiers that
 * the tests also use directly. A change of search text or parish reaches the notifier, which goes
 * through the timer or loads at once, and the answer arrives in its state through the event loop.
 * That is why most checks poll with qWaitFor, while a plain QCOMPARE straight after a call demands
 * an effect without waiting. Deletes and imports are checked in the tables and the outbox as well
 * as in the shown list.
 */
#include "features/families/family_db_fixture.h"
#include "features/families/presentation/providers/family_notifier.h"
#include "support/registry.h"

#include <QTest>

using families::Family;
using families::FamilyNotifier;
using families::FamilyStatus;

namespace {

// A load timer the test fires itself.
struct ManualTimer : families::FamilyLoadTimer {
    // Points to a counter kept by the fixture, so the count does not depend on the lifetime of the
    // timer, which the notifier owns.
    int *starts;
    std::function<void()> pending;
    int lastMs = 0;
    explicit ManualTimer(int *counter) : starts(counter) {}
    // A second start replaces the pending callback, as restarting a single-shot timer would. Only
    // the latest one can fire, while the counter still records every start.
    void start(int ms, std::function<void()> onTimeout) override
    {
        ++*starts;
        lastMs = ms;
        pending = std::move(onTimeout);
    }
    void cancel() override { pending = nullptr; }
    bool isActive() const override { return bool(pending); }
    // Stands for the timeout. After a cancel, or after an earlier fire with no new start, there is
    // no callback and the call does nothing.
    void fire()
    {
        // The callback is taken out before it runs, so isActive() is already false inside it, and
        // a start() made from within the callback is kept instead of being cleared afterwards.
        auto f = std::exchange(pending, nullptr);
        if (f)
            f();
    }
};

// Counts the loads that reach the repository.
struct CountingRepository : families::FamilyRepositoryImpl {
    using FamilyRepositoryImpl::FamilyRepositoryImpl;
    int searches = 0;
    int watches = 0;
    // Parish ids of both kinds of load, in call order. A load for the wrong parish shows here even
    // if its result is never displayed.
    QStringList parishes;
    families::LiveSubscription watchFamilies(const QString &parishId, families::LiveSink<QList<Family>> sink) override
    {
        ++watches;
        parishes << parishId;
        return FamilyRepositoryImpl::watchFamilies(parishId, std::move(sink));
    }
    // Counted on the call, not on the answer, so a search whose result is later dropped still adds
    // one.
    QFuture<Result<QList<Family>>> searchFamilies(const QString &parishId, const QString &query) override
    {
        ++searches;
        parishes << parishId;
        return FamilyRepositoryImpl::searchFamilies(parishId, query);
    }
};

// Wires one notifier to the fixture's own search, history and parish. The notifier is declared
// last and so destroyed first, while the objects it holds pointers to and the members its lambdas
// read still exist.
struct NotifierFixture : FamilyDb {
    std::shared_ptr<CountingRepository> counting = std::make_shared<CountingRepository>(source);
    families::FamilySearchQueryNotifier search;
    CommandHistoryNotifier history;
    // Read afresh by the lambdas on each call. A test changes it and then calls
    // parishMaybeChanged(), since assigning the value alone tells the notifier nothing.
    std::optional<QString> parish = QStringLiteral("p1");
    int timerStarts = 0;
    // Borrowed: the timer belongs to the notifier once the inputs are moved in, so this pointer
    // must not be used after the notifier is gone.
    ManualTimer *timer = nullptr;
    std::unique_ptr<FamilyNotifier> notifier;

    // With immediate false the first load waits until the test fires the timer. With true the list
    // loads without a fire, which suits tests that are about content and not about timing.
    explicit NotifierFixture(bool immediate = false)
    {
        FamilyNotifier::Inputs in;
        in.repository = [this] { return std::static_pointer_cast<families::FamilyRepository>(counting); };
        in.currentParishId = [this] { return parish; };
        in.loadParishId = [this] { return parish; };
        in.search = &search;
        in.history = &history;
        in.immediate = immediate;
        auto t = std::make_unique<ManualTimer>(&timerStarts);
        // The raw pointer has to be taken before the move, which leaves t empty.
        timer = t.get();
        in.timer = std::move(t);
        notifier = std::make_unique<FamilyNotifier>(std::move(in));
    }
    int loads() const { return counting->searches + counting->watches; }
    // Runs the event loop until the state is loaded and returns false after five seconds, so
    // callers wrap it in QVERIFY. A state that is already loaded returns true at once; a test
    // waiting for a newer result needs a stronger condition.
    bool waitLoaded()
    {
        return QTest::qWaitFor([&] { return notifier->state().status == FamilyStatus::loaded; }, 5000);
    }
    QStringList shown() const { return idsOf(notifier->state().families); }
    // Inserts n families with ids n0 to n(n-1), written straight to the table in a single
    // transaction, which keeps a thousand rows quick and makes them appear together.
    void addMany(int n)
    {
        database->run([&](db::Connection &c) {
            c.transaction([&] {
                for (int i = 0; i < n; ++i)
                    c.insert(db::FamiliesTable(), families::FamilyMapper::toCompanion(FamilyDb::family(QStringLiteral("n%1").arg(i))));
            });
        });
    }
    // The operation of the newest outbox entry for the record. With no entry it gives a null
    // string, so a comparison fails normally instead of constLast() being called on an empty list.
    QString pendingOp(const QString &id)
    {
        return outbox(id).isEmpty() ? QString() : outbox(id).constLast().value("_op").toString();
    }
};

} // namespace

// Each test, and each row of a data-driven test, builds its own fixture, so load counts and undo
// history never carry over.
class TestFamilyNotifier : public QObject {
    Q_OBJECT
private slots:
    void loadsOnceAfterTheLastSearchChange()
    {
        NotifierFixture f;
        QCOMPARE(f.notifier->state().status, FamilyStatus::initial);
        // Construction itself arms the timer once. The count below starts from this one.
        QCOMPARE(f.timerStarts, 1);
        QCOMPARE(f.timer->lastMs, 200);
        for (const char *text : {"N", "No", "Now", "Nowa", "Nowak"})
            f.search.setState(QString::fromUtf8(text));
        // One start from construction plus five from the typed texts makes six, yet nothing has
        // reached the repository, because each start replaced the callback before it.
        QCOMPARE(f.timerStarts, 6);
        QCOMPARE(f.loads(), 0);
        f.timer->fire();
        QVERIFY(f.waitLoaded());
        QCOMPARE(f.counting->searches, 1);
        // A non-empty text is answered by a search; the live watch is not opened for it.
        QCOMPARE(f.counting->watches, 0);
    }

    void aParishSwitchCancelsThePendingLoad()
    {
        NotifierFixture f;
        f.add(FamilyDb::family("a", "p1"));
        f.add(FamilyDb::family("b", "p2"));
        f.parish = QStringLiteral("p2");
        f.notifier->parishMaybeChanged();
        // The first start was for p1, the second for p2. Firing once must run the p2 load alone.
        QCOMPARE(f.timerStarts, 2);
        f.timer->fire();
        QVERIFY(f.waitLoaded());
        // The exact list matters: a p1 load that was merely overtaken would still have left its id
        // here.
        QCOMPARE(f.counting->parishes, QStringList{"p2"});
        QCOMPARE(f.shown(), QStringList{"b"});

        // Without a parish nothing is loaded and search changes start nothing.
        f.parish.reset();
        f.notifier->parishMaybeChanged();
        // Losing the parish puts the state back to a default-constructed one immediately, so p2's
        // families do not stay on view.
        QCOMPARE(f.notifier->state(), families::FamilyState{});
        f.search.setState("x");
        QVERIFY(!f.timer->isActive());
        awaitFuture(f.notifier->getFamilies());
        QCOMPARE(f.notifier->state().status, FamilyStatus::loaded);
        QVERIFY(f.notifier->state().families.isEmpty());
        // Still the single p2 load. getFamilies() without a parish ends as loaded with an empty
        // list and never asks the repository.
        QCOMPARE(f.loads(), 1);
    }

    // The two rows sit on either side of the limit: 999 stored families mean that was everything,
    // 1000 mean there may be more.
    void hasMoreMarksAThousandFamilies_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("hasMore");
        QTest::newRow("999") << 999 << false;
        QTest::newRow("1000") << 1000 << true;
    }
    void hasMoreMarksAThousandFamilies()
    {
        QFETCH(int, stored);
        QFETCH(bool, hasMore);
        NotifierFixture f(true);
        f.addMany(stored);
        QVERIFY(f.waitLoaded());
        QCOMPARE(f.notifier->state().families.size(), stored);
        QCOMPARE(f.notifier->state().hasMore, hasMore);
    }

    // An empty search shows a subscription that follows inserts, while a search is a one-time
    // answer that stays as it was until the text changes.
    void liveListFollowsTheTableWhileASearchDoesNot()
    {
        NotifierFixture f(true);
        // Gives every family the same first word, so one query matches all of them and a missing
        // family cannot be put down to its name.
        auto named = [](const QString &id) {
            Family x = FamilyDb::family(id);
            x.familyName = QStringLiteral("Rodzina ") + id;
            return x;
        };
        f.add(named("a"));
        QVERIFY(f.waitLoaded());
        QVERIFY(QTest::qWaitFor([&] { return f.shown() == QStringList{"a"}; }, 30000));
        f.add(named("b"));
        QVERIFY(QTest::qWaitFor([&] { return f.shown().size() == 2; }, 30000));

        f.search.setState("Rodzina");
        // The status is already loaded from the live list, so it proves nothing alone. The search
        // counter shows that the new load was really asked for.
        QVERIFY(QTest::qWaitFor([&] { return f.counting->searches == 1 && f.notifier->state().status == FamilyStatus::loaded; }, 30000));
        QCOMPARE(f.shown().size(), 2);
        f.add(named("c"));
        // Family c matches the query too. The pause gives a wrong delivery time to arrive before
        // the size is checked again.
        QTest::qWait(100);
        QCOMPARE(f.shown().size(), 2);
        f.search.setState(QString());
        QVERIFY(QTest::qWaitFor([&] { return f.shown().size() == 3; }, 30000));
    }

    // The live list is kept behind a search: clearing shows it at once, without a read, and a
    // search answered after the clearing is not shown.
    void aClearedSearchShowsTheLiveListAtOnce()
    {
        NotifierFixture f(true);
        for (const char *id : {"a", "b"}) {
            Family x = FamilyDb::family(QString::fromLatin1(id));
            x.familyName = QStringLiteral("Rodzina ") + QString::fromLatin1(id);
            f.add(x);
        }
        QVERIFY(QTest::qWaitFor([&] { return f.shown().size() == 2; }, 30000));
        f.search.setState("Rodzina a");
        QVERIFY(QTest::qWaitFor([&] { return f.notifier->state().status == FamilyStatus::loaded && f.shown() == QStringList{"a"}; },
                                30000));
        f.search.setState(QString());
        // No event loop runs between the clearing and these checks, so the list has to be in place
        // when setState() returns.
        QCOMPARE(f.notifier->state().status, FamilyStatus::loaded);
        QCOMPARE(f.shown().size(), 2);
        // Still the first subscription: neither the search nor the clearing opened another.
        QCOMPARE(f.counting->watches, 1);

        // Typed and cleared before the search answers: the list stays.
        f.search.setState("Rodzina b");
        f.search.setState(QString());
        // The second search was sent before the text was cleared, so its answer is still to come.
        // If it were applied, the list would shrink from two families to b alone.
        QCOMPARE(f.counting->searches, 2);
        QTest::qWait(200);
        QCOMPARE(f.shown().size(), 2);
        QCOMPARE(f.notifier->state().status, FamilyStatus::loaded);
    }

    // Follows deletes through undo and redo, checking the stored flag and the queued operation.
    // Both matter: a row restored only locally would stay deleted on the server.
    void undoAndRedoOfDeletesLeaveRowsLiveAndQueued()
    {
        NotifierFixture f(true);
        for (const char *id : {"a", "b", "c"})
            f.add(FamilyDb::family(id));
        QVERIFY(QTest::qWaitFor([&] { return f.shown().size() == 3; }, 30000));

        // Single delete: the soft-deleted row is still stored when the undo restores it.
        awaitFuture(f.notifier->undoableDeleteFamily("a"));
        QCOMPARE(f.history.state().undoLabel(), QStringLiteral("Usunięto rodzinę"));
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE id = 'a' AND is_deleted = 1"), 1);
        awaitFuture(f.history.undo());
        // The restored row must also be unsynced, as the restore is itself a change that has yet
        // to be sent.
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE id = 'a' AND is_deleted = 0 AND is_synced = 0"), 1);
        QCOMPARE(f.pendingOp("a"), QStringLiteral("restore"));
        // The default of true makes a missing or non-boolean field fail the check, so the queued
        // data has to say false explicitly.
        QCOMPARE(f.outbox("a").constLast().value("is_deleted").toBool(true), false);
        QVERIFY(QTest::qWaitFor([&] { return f.shown().contains("a"); }, 30000));
        awaitFuture(f.history.redo());
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE id = 'a' AND is_deleted = 1"), 1);
        awaitFuture(f.history.undo());
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE id = 'a' AND is_deleted = 0"), 1);

        // Bulk delete: an id found nowhere is left out of the command.
        awaitFuture(f.notifier->undoableBulkDeleteFamily({"b", "ghost", "c"}));
        // Three ids go in and the label counts two, because ghost was not found. The count of
        // deleted rows below is also two, since a was restored earlier.
        QCOMPARE(f.history.state().undoLabel(), QStringLiteral("Usunięto 2 rekordów"));
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE is_deleted = 1"), 2);
        QCOMPARE(f.pendingOp("b"), QStringLiteral("delete"));
        awaitFuture(f.history.undo());
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE is_deleted = 0"), 3);
        QCOMPARE(f.pendingOp("b"), QStringLiteral("restore"));
        QCOMPARE(f.pendingOp("c"), QStringLiteral("restore"));
        // The delete and its undo leave b with one queued row between them, not one each.
        QCOMPARE(f.count("SELECT count(*) FROM sync_outbox WHERE record_id = 'b' AND status = 'queued'"), 1);
        QVERIFY(QTest::qWaitFor([&] { return f.shown().size() == 3; }, 30000));

        // A family that cannot be fetched: the plain delete, nothing on the history.
        const int before = f.history.state().undoStack.size();
        awaitFuture(f.notifier->undoableDeleteFamily("ghost"));
        QCOMPARE(f.history.state().undoStack.size(), before);
    }

    void anUndoneImportComesBackWhenRedone_data()
    {
        QTest::addColumn<bool>("journalled");
        QTest::newRow("a file's batches, journalled") << true;
        QTest::newRow("a plain bulk add") << false;
    }

    // However the families were added, registering them yields one command for all five. Its undo
    // soft-deletes them and its redo restores those same rows, hence the restore operation in the
    // outbox.
    void anUndoneImportComesBackWhenRedone()
    {
        QFETCH(bool, journalled);
        NotifierFixture f(true);
        QList<Family> imported;
        for (int i = 0; i < 5; ++i)
            imported << FamilyDb::family(QStringLiteral("i%1").arg(i));
        if (journalled) {
            // The file comes in two batches, rows 0 to 2 and then 3 and 4, and each returns
            // figures for itself: 3 and 2, not a running total.
            QCOMPARE(awaitFuture(f.notifier->importFileBatch(imported.mid(0, 3))), (ImportStats{3, 0, 0}));
            QCOMPARE(awaitFuture(f.notifier->importFileBatch(imported.mid(3))), (ImportStats{2, 0, 0}));
        } else {
            QCOMPARE(awaitFuture(f.notifier->addMultipleWithStats(imported)), (ImportStats{5, 0, 0}));
        }
        f.notifier->registerUndoableImportFamilies(imported);
        QCOMPARE(f.history.state().undoLabel(), QStringLiteral("Cofnij import rodzin (5 rekordów)"));
        awaitFuture(f.history.undo());
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE is_deleted = 1"), 5);
        awaitFuture(f.history.redo());
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE is_deleted = 0 AND is_synced = 0"), 5);
        for (const Family &x : imported)
            QCOMPARE(f.pendingOp(x.id), QStringLiteral("restore"));
        QVERIFY(QTest::qWaitFor([&] { return f.shown().size() == 5; }, 30000));
    }

    // A row of the file whose id was stored already is refused; the redo leaves that family as it is.
    void theRedoOfAFileImportBringsBackOnlyWhatItCreated()
    {
        NotifierFixture f(true);
        Family kept = FamilyDb::family("a");
        kept.familyName = QStringLiteral("Nowakowie");
        f.add(kept);
        Family clash = FamilyDb::family("a");
        clash.familyName = QStringLiteral("Z pliku");
        Family fresh = FamilyDb::family("b");
        fresh.familyName = QStringLiteral("Lisowie");
        // Of the two rows, b is created and a is refused because its id is taken, which gives one
        // created and one failed.
        QCOMPARE(awaitFuture(f.notifier->importFileBatch({clash, fresh})), (ImportStats{1, 0, 1}));
        f.notifier->registerUndoableImportFamilies({clash, fresh});
        // The label counts the rows handed over, refused one included, so it says 2 although one
        // family was created.
        QCOMPARE(f.history.state().undoLabel(), QStringLiteral("Cofnij import rodzin (2 rekordów)"));
        awaitFuture(f.history.undo());
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE id = 'b' AND is_deleted = 1"), 1);
        // Counted after the undo, so the comparison below covers just what the redo writes about
        // a.
        const int auditRows = f.count("SELECT count(*) FROM audit_logs WHERE record_id = 'a'");
        awaitFuture(f.history.redo());
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE id = 'b' AND is_deleted = 0 AND family_name = 'Lisowie'"), 1);
        QCOMPARE(f.pendingOp("b"), QStringLiteral("restore"));
        QCOMPARE(f.count("SELECT count(*) FROM families WHERE id = 'a' AND family_name = 'Nowakowie'"), 1);
        QCOMPARE(f.count("SELECT count(*) FROM audit_logs WHERE record_id = 'a'"), auditRows);
        // The import can be undone again from the list's menu.
        QVERIFY(awaitFuture(f.notifier->lastImport()).has_value());
    }

    void failuresBecomeTheErrorState()
    {
        NotifierFixture f(true);
        QVERIFY(f.waitLoaded());
        f.add(FamilyDb::family("a"));
        // The live list settles first: its later delivery would replace the error, as the last one wins.
        QVERIFY(QTest::qWaitFor([&] { return f.shown() == QStringList{"a"}; }, 30000));
        // The id is already stored, so the insert fails and the notifier has to turn that into a
        // state.
        awaitFuture(f.notifier->addFamily(FamilyDb::family("a")));
        QCOMPARE(f.notifier->state().status, FamilyStatus::error);
        QVERIFY(f.notifier->state().errorMessage->startsWith(QStringLiteral("Błąd dodawania rodziny: ")));

        // Comes last because nothing in this fixture can use the database afterwards. The bulk add
        // must still finish its future, reporting its one family as failed.
        awaitFuture(f.database->close());
        QCOMPARE(awaitFuture(f.notifier->addMultipleWithStats({FamilyDb::family("z")})), (ImportStats{0, 0, 1}));
    }
};

SORVIA_TEST(TestFamilyNotifier)
#include "test_family_notifier.moc"
