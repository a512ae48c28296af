/*
 * Tests the notifier behind the list of funeral acts with a repository kept in memory: what is
 * shown, in which order, and what happens when deliveries, searches, added pages and undo overlap.
 * A test fills the stored records, starts the fixture, then pushes a new list or changes the
 * search. Narrowing runs on the global thread pool and its result returns through the event loop,
 * so a test has to settle or poll before it looks at the state. A gate can stop one narrowing on
 * the worker, which lets a test choose whether the older or the newer result finishes first. The
 * tests of filtering and order need none of this and call the static narrowing directly.
 */
#include "funeral_fixtures.h"
#include "base/async/async_task.h"
#include "features/funerals/data/funeral_descriptor.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

#include <atomic>

using namespace funerals;
using funeral_test::act;
using funeral_test::localDay;

namespace {

// The repository as the list sees it: a list pushed by the test, calls recorded.
class FakeRepository : public FuneralRepository {
public:
    // Ties the sink to the life of the subscription: once it is destroyed, a push reaches nobody.
    // The owner is a plain pointer, so the repository must outlive it. Hold and release only set a
    // flag and do not count, so overlapping holds have to be counted by the notifier.
    struct Sub : RegisterSubscription {
        FakeRepository *owner;
        explicit Sub(FakeRepository *o) : owner(o) {}
        ~Sub() override { owner->sink = nullptr; }
        void hold() override { owner->held = true; }
        void release() override { owner->held = false; }
    };
    ListSink sink;
    bool held = false; // the store would start no read
    // Changing this list tells nobody; a test has to call push() afterwards. The import below also
    // changes it without pushing.
    QList<Funeral> stored;
    QStringList removedIds;
    QList<Funeral> restored;

    void push()
    {
        if (sink)
            sink(Result<QList<Funeral>>(stored));
    }
    // The first list is delivered from inside this call, before the caller has received its
    // subscription.
    RegisterSubscriptionPtr watch(const QString &, ListSink s) override
    {
        sink = std::move(s);
        push();
        return std::make_unique<Sub>(this);
    }
    QFuture<Result<QList<Funeral>>> getAll(const QString &) override { return async::ready(Result<QList<Funeral>>(stored)); }
    QFuture<Result<Funeral>> getById(const QString &id) override
    {
        // An unknown id gives a failure inside a finished future, not an exception.
        for (const Funeral &f : stored)
            if (f.id == id)
                return async::ready(Result<Funeral>(f));
        return async::ready(Result<Funeral>(fail(ServerFailure(QStringLiteral("Funeral not found locally.")))));
    }
    QFuture<Result<Unit>> add(const Funeral &) override { return ok(); }
    QFuture<Result<Unit>> update(const Funeral &) override { return ok(); }
    // Goes through the bulk call so that single and bulk removals land in one record of ids.
    QFuture<Result<Unit>> remove(const QString &id) override { return removeMany({id}); }
    QFuture<Result<Unit>> removeMany(const QStringList &ids) override
    {
        removedIds << ids;
        return ok();
    }
    // Only notes down what was asked for and leaves the stored list as it was. Calls add up, so a
    // test that looks at a second call clears the list first.
    QFuture<Result<Unit>> restore(const QList<Funeral> &records) override
    {
        restored << records;
        return ok();
    }
    QFuture<Result<Unit>> addMany(const QList<Funeral> &) override { return ok(); }
    // Stores the records: a known id is replaced, any other added.
    QFuture<Result<ImportStats>> addManyWithStats(const QList<Funeral> &records) override
    {
        ImportStats stats;
        for (const Funeral &r : records) {
            // The search runs anew for each record, so an id given twice in one import meets its
            // own first copy: two new records with one id count as one created and one updated.
            auto known = std::find_if(stored.begin(), stored.end(), [&](const Funeral &s) { return s.id == r.id; });
            if (known != stored.end()) {
                *known = r;
                ++stats.updated;
            } else {
                stored << r;
                ++stats.created;
            }
        }
        return async::ready(Result<ImportStats>(stats));
    }
    QFuture<Result<QStringList>> getAllActNumbers(const QString &) override { return async::ready(Result<QStringList>(QStringList{})); }

private:
    static QFuture<Result<Unit>> ok() { return async::ready(Result<Unit>(Unit{})); }
};

// Holds the next narrowing on the worker until the test lets it go.
struct WorkerGate {
    // The worker releases this on arrival. A test that acquires it knows that the narrowing has
    // begun and is stopped.
    QSemaphore entered;
    // The stopped worker waits here until the test, or the destructor, releases it.
    QSemaphore gate;
    // Set by the test and cleared on a worker, hence atomic. It starts as true, so the first
    // narrowing after install() is the one held.
    std::atomic<bool> holdNext{true};
    void install(std::function<void()> &probe)
    {
        probe = [this] {
            // The exchange hands the hold to one narrowing only, even if two workers arrive
            // together. Later ones run through until a test sets the flag again.
            if (holdNext.exchange(false)) {
                entered.release();
                gate.acquire();
            }
        };
    }
    // Declared after the fixture, so it ends first: nothing stays blocked, and no worker is left to
    // call the probe once the gate is gone.
    ~WorkerGate()
    {
        // A worker still blocked at the gate would make the wait below endless, so permits are
        // handed out first.
        gate.release(4);
        QThreadPool::globalInstance()->waitForDone();
    }
};

// Owns all that the notifier works with. The notifier gets plain pointers to the search, filter
// and history, so these have to outlive it.
struct ListFixture {
    std::shared_ptr<FakeRepository> repo = std::make_shared<FakeRepository>();
    FuneralSearchQueryNotifier search;
    FuneralFilterNotifier filter;
    CommandHistoryNotifier history;
    std::unique_ptr<FuneralNotifier> notifier;
    // Looked up at each narrowing, so a gate installed after start() takes effect. It is called on
    // a worker without a lock: replace it only while no narrowing is running.
    std::function<void()> probe;
    // Copied into the notifier's inputs by start(), so it has to be set before that call; a later
    // change has no effect.
    std::function<QFuture<QList<Funeral>>(const QString &, const db::DateTime &, int)> pageBefore;

    // Narrowings still on the worker call the probe: they end before the fixture does.
    ~ListFixture()
    {
        // The notifier goes first so that it can start nothing more; the wait then covers the
        // narrowings already queued, which still reach the probe through this fixture.
        notifier.reset();
        QThreadPool::globalInstance()->waitForDone();
    }

    void start()
    {
        FuneralNotifier::Inputs in;
        in.descriptor = &funeralDescriptor();
        in.repository = [this] { return std::static_pointer_cast<FuneralRepository>(repo); };
        in.parishId = [] { return std::optional<QString>(QStringLiteral("p1")); };
        in.search = &search;
        in.filter = &filter;
        in.history = &history;
        in.immediate = true;
        in.background = true;
        // A list as long as one page is taken to have more behind it: 500 records do, 499 do not.
        in.hasMoreFrom = FuneralNotifier::pageSize;
        in.fetchBefore = pageBefore;
        in.onWorker = [this] {
            if (probe)
                probe();
        };
        notifier = std::make_unique<FuneralNotifier>(in);
        settle();
    }
    // Waits until every started narrowing has been applied or dropped.
    void settle()
    {
        // Lets events already posted run first, since they may start a narrowing that the wait has
        // to include.
        QCoreApplication::processEvents();
        // A worker stopped at a gate keeps this waiting for the full ten seconds. Release the gate
        // before settling, or poll with QTRY_COMPARE instead.
        QThreadPool::globalInstance()->waitForDone(10000);
        // Results come back as events, and handling one may post another, hence several rounds.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QStringList shownIds() const
    {
        QStringList out;
        for (const Funeral &f : notifier->state().items)
            out << f.id;
        return out;
    }
};

Funeral withPlaces(const QString &id, std::optional<QString> burial, std::optional<QString> priest,
                   const db::DateTime &date = localDay(2024, 5, 18, 11))
{
    // The id doubles as the act number. Ids without digits on the same day are therefore ordered
    // by their text, which puts "b" before "a" in the tests below.
    Funeral f = act(id, id, QStringLiteral("p1"), date);
    f.burialPlace = std::move(burial);
    f.priestPerforming = std::move(priest);
    return f;
}

// Narrows in the calling thread, without a notifier. The search has to arrive trimmed and in lower
// case already, as the page holds it.
QStringList narrowedIds(const QList<Funeral> &records, const QString &search, const std::optional<FuneralFilterParams> &filter)
{
    QStringList out;
    for (const Funeral &f : FuneralNotifier::narrow(funeralDescriptor(), records, true, search, filter).shown)
        out << f.id;
    return out;
}

// The ids in the shared act-number order.
QStringList sharedOrderIds(const QList<Funeral> &records)
{
    // The reference order: by act number, with the funeral date as the second key. The ids stand
    // for the records, so even acts with equal numbers can be told apart.
    QStringList out;
    for (const Funeral &f : ActNumberSortUtils::sortList<Funeral>(
             records, [](const Funeral &f) { return std::optional<QString>(f.funeralActNumber); },
             [](const Funeral &f) { return std::optional<QDateTime>(f.funeralDate.toQDateTime()); }))
        out << f.id;
    return out;
}

} // namespace

class FuneralListStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void searchAndFilter_data()
    {
        QTest::addColumn<QString>("search"); // as the page holds it
        QTest::addColumn<QString>("priest"); // "<none>": no filter
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("capitals and blanks") << "  CMENTARZ  " << "<none>" << "" << "" << QStringList{"a"};
        QTest::newRow("priest text") << "nowak" << "<none>" << "" << "" << QStringList{"b"};
        QTest::newRow("absent fields never match") << "puck" << "<none>" << "" << "" << QStringList{};
        // The term runs from the first name across the blank into the last name, so the two are
        // searched as one text. The three records share that name.
        QTest::newRow("full name") << "józef wiś" << "<none>" << "" << "" << QStringList{"a", "b", "c"};
        // The trailing blank is part of the filter text, and "ks. Nowak" contains it.
        QTest::newRow("priest filter untrimmed") << "" << "ks. " << "" << "" << QStringList{"b"};
        QTest::newRow("priest filter never matches an absent priest") << "" << "x" << "" << "" << QStringList{};
        // The upper bound is an instant, not a whole day: "b" lies exactly on it and stays, while
        // "c", at ten o'clock on the same date, is out.
        QTest::newRow("date bounds inclusive") << "" << "" << "2024-05-01T00:00:00" << "2024-05-10T00:00:00"
                                               << QStringList{"a", "b"};
    }
    void searchAndFilter()
    {
        QFETCH(QString, search);
        QFETCH(QString, priest);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, kept);
        const QList<Funeral> records{withPlaces(QStringLiteral("a"), QStringLiteral("Cmentarz parafialny"), std::nullopt,
                                                localDay(2024, 5, 1)),
                                     withPlaces(QStringLiteral("b"), std::nullopt, QStringLiteral("ks. Nowak"),
                                                localDay(2024, 5, 10)),
                                     withPlaces(QStringLiteral("c"), std::nullopt, std::nullopt, localDay(2024, 5, 10, 10))};
        std::optional<FuneralFilterParams> filter;
        // An empty priest still makes a filter, one with date bounds alone; only the marker passes
        // no filter at all.
        if (priest != QLatin1String("<none>")) {
            filter = FuneralFilterParams{};
            if (!priest.isEmpty())
                filter->officiant = priest;
            if (!from.isEmpty())
                filter->dateFrom = db::DateTime::parseIso8601(from);
            if (!to.isEmpty())
                filter->dateTo = db::DateTime::parseIso8601(to);
        }
        QStringList ids = narrowedIds(records, search.trimmed().toLower(), filter);
        // Sorted so that the table does not depend on the order of the book, which has tests of
        // its own.
        ids.sort();
        QCOMPARE(ids, kept);
    }

    void theOrderOfTheBook()
    {
        // Has no number to sort by, so it takes its place through the funeral date: among the acts
        // of 2024, after the numbered ones, yet before 3/2023.
        Funeral noDigits = act(QStringLiteral("x"), QStringLiteral("bez numeru"), QStringLiteral("p1"), localDay(2024, 6, 1));
        const QList<Funeral> records{act(QStringLiteral("3/2023"), QStringLiteral("3/2023")),
                                     act(QStringLiteral("12/2024"), QStringLiteral("12/2024")), noDigits,
                                     act(QStringLiteral("5/2024-early"), QStringLiteral("5/2024"), QStringLiteral("p1"), localDay(2024, 1, 1)),
                                     act(QStringLiteral("5/2024-late"), QStringLiteral("5/2024"), QStringLiteral("p1"), localDay(2024, 2, 1))};
        // Later years come first, then higher numbers as numbers, so 12 goes before 5. Of two
        // equal numbers the later funeral leads: February before January.
        QCOMPARE(narrowedIds(records, QString(), std::nullopt),
                 (QStringList{"12/2024", "5/2024-late", "5/2024-early", "x", "3/2023"}));
    }

    // Numbers with and without a year, blank ones, equal numbers on other days, equal numbers
    // on one day (kept in the order given) and days before 1970: the list sorts as the
    // shared act-number order does.
    void theOrderOfTheBookIsTheSharedActOrder()
    {
        const QStringList numbers{"7/1999", "7/1999", "12", "", "B-15/1999", "XII", "2024/3", "3/2024", "0/2024",
                                  "1969/1", "1/1969", "5", "5", "  ", "12/2024"};
        QList<Funeral> records;
        // Sixty records over fifteen numbers use each entry four times, in different months, so
        // equal numbers meet on different dates.
        for (int i = 0; i < 60; ++i) {
            // Gives only the days 1, 8, 15 and 22, which exist in every month. For i = 5 the
            // record is "XII" on 8 June 2024 at midnight.
            const int day = 1 + (i * 7) % 28;
            const int year = i % 3 == 0 ? 1965 : (i % 3 == 1 ? 1999 : 2024);
            records << act(QStringLiteral("a%1").arg(i), numbers.at(i % numbers.size()), QStringLiteral("p1"),
                           localDay(year, 1 + i % 12, day, i % 5));
        }
        QCOMPARE(narrowedIds(records, QString(), std::nullopt), sharedOrderIds(records));
    }

    // Acts alike in year, number and instant order by their text: numbers of up to eight code
    // units and longer ones that agree in the first eight, a trailing space or a NUL, letters
    // outside ASCII and outside the basic plane.
    void actsAlikeButForTheirTextOrderByIt()
    {
        // "15/1999" has seven code units and "15/1999 " eight, so the entries after it differ only
        // from the ninth on. In UTF-16 the emoji begins with 0xD83D, which is below 0xFFFF
        // although its code point is above it; the pair shows whether code units or code points
        // are compared. Two texts appear twice under different ids, so full ties are covered as
        // well.
        const QStringList numbers{QStringLiteral("15/1999"), QStringLiteral("15/1999 "), QStringLiteral("15/1999 a"),
                                  QStringLiteral("15/1999 b"), QStringLiteral("15/1999 ab"), QStringLiteral("15/1999 a"),
                                  QStringLiteral("15/1999a"), QStringLiteral("15/1999ż"), QStringLiteral("15/1999ą"),
                                  QStringLiteral("0015/1999"), QStringLiteral("15/1999") + QChar(0),
                                  QStringLiteral("15/1999") + QChar(0) + QStringLiteral("x"),
                                  QStringLiteral("15/1999 ") + QString::fromUcs4(U"\U0001F600"),
                                  QStringLiteral("15/1999 ") + QChar(0xFFFF), QStringLiteral("15/1999 aaaaaaaaaaaa"),
                                  QStringLiteral("15/1999 aaaaaaaaaaab"), QStringLiteral("15 / 1999"), QStringLiteral("15/1999")};
        QList<Funeral> records;
        // One instant for all, so neither the date nor the hour can decide the order.
        for (qsizetype i = 0; i < numbers.size(); ++i)
            records << act(QStringLiteral("a%1").arg(i), numbers.at(i), QStringLiteral("p1"), localDay(1999, 4, 2, 10));
        QCOMPARE(narrowedIds(records, QString(), std::nullopt), sharedOrderIds(records));
    }

    void narrowingRunsOnAWorkerAndPagesFromFiveHundred()
    {
        ListFixture f;
        // Written on the worker and read here, hence atomic. Still null after start() would mean
        // that the probe never ran.
        std::atomic<QThread *> worker{nullptr};
        f.probe = [&worker] { worker = QThread::currentThread(); };
        for (int i = 0; i < 500; ++i)
            f.repo->stored << act(QString::number(i), QString::number(i) + QStringLiteral("/2024"));
        f.start();
        QVERIFY(worker.load() != nullptr);
        QVERIFY(worker.load() != QThread::currentThread());
        QCOMPARE(f.notifier->state().status, FuneralStatus::loaded);
        QVERIFY(f.notifier->state().hasMore);
        // One record fewer than a page: the next delivery has to take the offer of more away
        // again.
        f.repo->stored.removeLast();
        f.repo->push();
        f.settle();
        QCOMPARE(f.notifier->state().items.size(), 499);
        QVERIFY(!f.notifier->state().hasMore);
    }

    // While a big book is prepared on a busy worker the store reads no further list: the book is
    // then held as shown and as being prepared, never a third time as read meanwhile.
    void aBigDeliveryHoldsReadsUntilItIsPrepared()
    {
        ListFixture f;
        // Makes one record more than the limit, so that after the removal below exactly
        // registerBigList remain, the smallest list that this test expects to hold the reads.
        for (int i = 0; i <= int(registerBigList); ++i)
            f.repo->stored << act(QString::number(i), QString::number(i) + QStringLiteral("/2024"));
        f.start();
        // start() has settled, so the hold taken for the first delivery must be over by now.
        QVERIFY(!f.repo->held);
        WorkerGate w;
        // Installed after the first delivery, so the push below is the one that stops.
        w.install(f.probe);
        f.repo->stored.removeLast();
        f.repo->push();
        // Only once the worker has arrived is the preparation known to be under way, which makes
        // the check of the hold reliable.
        QVERIFY(w.entered.tryAcquire(1, 10000));
        QVERIFY(f.repo->held);
        // An import begun meanwhile keeps its own hold after the preparation ends.
        f.notifier->holdDeliveries();
        w.gate.release();
        QTRY_COMPARE(f.notifier->state().items.size(), registerBigList);
        // The preparation has ended, but the import still holds. The fake keeps a mere flag, so a
        // release sent too early would show here.
        QVERIFY(f.repo->held);
        f.notifier->releaseDeliveries();
        QVERIFY(!f.repo->held);

        // A small list never holds the reads.
        f.repo->stored.resize(3);
        f.repo->push();
        f.settle();
        QCOMPARE(f.notifier->state().items.size(), 3);
        QVERIFY(!f.repo->held);
    }

    void aLateOlderResultNeverReplacesANewerList()
    {
        ListFixture f;
        f.repo->stored = {act(QStringLiteral("a"), QStringLiteral("1/2024"))};
        f.start();
        WorkerGate w;
        w.install(f.probe);
        f.repo->stored = {act(QStringLiteral("old"), QStringLiteral("1/2024"))};
        f.repo->push();
        // Uses up the one hold of the gate, so the narrowing of "new" passes it and finishes
        // first.
        QVERIFY(w.entered.tryAcquire(1, 10000)); // "old" is held on the worker
        f.repo->stored = {act(QStringLiteral("new"), QStringLiteral("2/2024"))};
        f.repo->push();
        // Polls rather than settles, since the worker with "old" is still blocked and settling
        // would wait for it.
        QTRY_COMPARE(f.shownIds(), QStringList{"new"});
        w.gate.release();
        // Lets the late result of "old" arrive; without this the check below would pass before it
        // had a chance to do harm.
        f.settle();
        QCOMPARE(f.shownIds(), QStringList{"new"});

        // A narrowing of a superseded subscription (and filter) is dropped too.
        w.holdNext = true;
        f.search.setState(QStringLiteral("zzz")); // held: would show nothing
        QVERIFY(w.entered.tryAcquire(1, 10000));
        // Subscribes again, and the fake delivers its stored list at once. The held narrowing now
        // belongs to an earlier subscription and, after the next line, to an earlier search.
        f.notifier->getFunerals(QStringLiteral("p1"));
        f.search.setState(QString());
        // The refresh ends while the old narrowing is still held, so it cannot have waited for
        // that one.
        QTRY_VERIFY(!f.notifier->state().isRefreshing);
        w.gate.release();
        f.settle();
        QCOMPARE(f.shownIds(), QStringList{"new"});
    }

    void loadMoreAddsNoRepeatedRows()
    {
        ListFixture f;
        for (int i = 0; i < 500; ++i)
            f.repo->stored << act(QString::number(i), QString::number(i) + QStringLiteral("/2024"));
        // The page source gives back a shown record and one more.
        const QList<Funeral> page{f.repo->stored.at(3), act(QStringLiteral("older"), QStringLiteral("1/2020"))};
        // Ignores its arguments and gives the same page at each call.
        f.pageBefore = [page](const QString &, const db::DateTime &, int) { return async::ready(page); };
        f.start();
        QCOMPARE(f.notifier->state().items.size(), 500);
        f.notifier->loadMore();
        f.settle();
        // 500 shown and two fetched make 501, since record 3 is on show already.
        QCOMPARE(f.notifier->state().items.size(), 501);
        QCOMPARE(f.notifier->state().items.last().id, QStringLiteral("older"));
        // A page of two records is far from full, so nothing more is offered.
        QVERIFY(!f.notifier->state().hasMore);
    }

    // The worker sorts and lowers a delivered list once; later searches narrow that list, which
    // follows removals and is made again for a new delivery.
    void searchesFollowRemovalsAndNewLists()
    {
        ListFixture f;
        f.repo->stored = {withPlaces(QStringLiteral("a"), QStringLiteral("Cmentarz parafialny"), std::nullopt),
                          withPlaces(QStringLiteral("b"), QStringLiteral("Cmentarz komunalny"), std::nullopt),
                          withPlaces(QStringLiteral("c"), std::nullopt, QStringLiteral("ks. Nowak"))};
        f.start();
        f.search.setState(QStringLiteral("cmentarz"));
        f.settle();
        // "c" has no burial place and drops out.
        QCOMPARE(f.shownIds(), (QStringList{"b", "a"}));
        // Takes the row off the list only; the repository still has "b". The next searches must
        // not bring it back from the list prepared earlier.
        f.notifier->optimisticallyRemove({QStringLiteral("b")});
        // The trailing blank makes this a different search text, so the list is narrowed again;
        // "Cmentarz parafialny" contains it.
        f.search.setState(QStringLiteral("CMENTARZ ").toLower());
        f.settle();
        QCOMPARE(f.shownIds(), QStringList{"a"});
        f.search.setState(QString());
        f.settle();
        // Without a search "c" returns, while the removed "b" stays away.
        QCOMPARE(f.shownIds(), (QStringList{"c", "a"}));

        f.repo->stored = {withPlaces(QStringLiteral("d"), QStringLiteral("Cmentarz wojskowy"), std::nullopt)};
        f.repo->push();
        // Set without settling after the push, so the search has to work on the new list even
        // though its preparation may not have finished.
        f.search.setState(QStringLiteral("cmentarz"));
        f.settle();
        QCOMPARE(f.shownIds(), QStringList{"d"});
    }

    void loadMoreTwiceAddsEachRecordOnce()
    {
        ListFixture f;
        for (int i = 0; i < 500; ++i)
            f.repo->stored << act(QString::number(i), QString::number(i) + QStringLiteral("/2024"));
        const Funeral older = act(QStringLiteral("older"), QStringLiteral("1/2020"));
        const Funeral oldest = act(QStringLiteral("oldest"), QStringLiteral("1/2019"));
        int calls = 0;
        // The second page repeats the record the first one added.
        f.pageBefore = [&](const QString &, const db::DateTime &, int) {
            ++calls;
            QList<Funeral> page{older};
            if (calls > 1)
                page << oldest;
            // Fills the page with records already on show. The first page has 1 + 499 = 500
            // entries and counts as full, so a second load is still possible.
            for (int i = 0; i < 499; ++i)
                page << f.repo->stored.at(i);
            return async::ready(page);
        };
        f.start();
        f.notifier->loadMore();
        f.settle();
        QCOMPARE(f.notifier->state().items.size(), 501);
        f.notifier->loadMore();
        f.settle();
        // The second page brings "older" again, "oldest" and 499 known records, and only "oldest"
        // is new: 501 + 1 = 502.
        QCOMPARE(f.notifier->state().items.size(), 502);
        QCOMPARE(f.notifier->state().items.last().id, QStringLiteral("oldest"));
        QStringList ids = f.shownIds();
        // The count alone would not reveal a repeated row that took the place of another, so the
        // ids are checked for duplicates too.
        ids.removeDuplicates();
        QCOMPARE(ids.size(), 502);
    }

    // A page added at the end (by the store's next page or handed in) extends the published
    // ids, so the state's hash always names the list on show.
    void addedPagesKeepTheHashOfTheListOnShow()
    {
        ListFixture f;
        for (int i = 0; i < 500; ++i)
            f.repo->stored << withPlaces(QString::number(i), QStringLiteral("Cmentarz parafialny"), std::nullopt);
        const Funeral kept = withPlaces(QStringLiteral("older"), QStringLiteral("Cmentarz parafialny"), std::nullopt,
                                        localDay(2020, 1, 1));
        // Does not match the search set below, so a fetched page has to be narrowed before it is
        // added.
        const Funeral other = withPlaces(QStringLiteral("elsewhere"), QStringLiteral("Cmentarz komunalny"), std::nullopt,
                                         localDay(2020, 1, 2));
        f.pageBefore = [&](const QString &, const db::DateTime &, int) {
            // One record already shown, one that the search leaves out and one to add: the list
            // grows from 500 to 501.
            return async::ready(QList<Funeral>{f.repo->stored.at(7), other, kept});
        };
        f.start();
        f.search.setState(QStringLiteral("parafialny"));
        f.settle();
        f.notifier->loadMore();
        f.settle();
        QCOMPARE(f.notifier->state().items.last().id, QStringLiteral("older"));
        // The hash is the shown ids joined by "|", in the order of the list; leaving out the added
        // one would make it name the old list.
        QCOMPARE(f.notifier->state().dataHash, std::optional<QString>(f.shownIds().join(QLatin1Char('|'))));

        // "older" is on show and is skipped. "oldest" has no burial place to match the search and
        // is still added, so a page handed in is not narrowed: 501 + 1 = 502.
        f.notifier->appendPage({kept, withPlaces(QStringLiteral("oldest"), std::nullopt, std::nullopt)});
        QCOMPARE(f.shownIds().size(), 502);
        QCOMPARE(f.notifier->state().dataHash, std::optional<QString>(f.shownIds().join(QLatin1Char('|'))));
    }

    void undoOfAnImportRemovesCreatedAndRestoresUpdated()
    {
        ListFixture f;
        const Funeral known = act(QStringLiteral("known"), QStringLiteral("1/2024"));
        const Funeral untouched = act(QStringLiteral("untouched"), QStringLiteral("2/2024"));
        f.repo->stored = {known, untouched};
        f.start();
        Funeral changed = known;
        changed.notes = QStringLiteral("z pliku");
        const Funeral created = act(QStringLiteral("created"), QStringLiteral("3/2024"));
        // One of each kind: a known act with new notes, a known act without a change and a new
        // act.
        const QList<Funeral> imported{changed, untouched, created};
        (void)awaitFuture(f.notifier->addMultipleWithStats(imported));
        f.notifier->registerUndoableImportFunerals(imported);
        // The label counts the whole import, the unchanged act included.
        QCOMPARE(*f.history.state().undoLabel(), QStringLiteral("Cofnij import pogrzebów (3 rekordów)"));
        (void)awaitFuture(f.history.undo());
        f.settle();
        // Only the act that the import created is removed; the two that were there before stay.
        QCOMPARE(f.repo->removedIds, QStringList{"created"});
        // The changed act goes back to its earlier form. The unchanged one has nothing to restore
        // and is left alone.
        QCOMPARE(f.repo->restored, QList<Funeral>{known});
        f.repo->restored.clear();
        (void)awaitFuture(f.history.redo());
        // Redo writes through restore as well: first the created act, then the changed one in its
        // imported form, again without the unchanged act.
        QCOMPARE(f.repo->restored, (QList<Funeral>{created, changed}));
    }
};

SORVIA_TEST(FuneralListStateTest)
#include "test_funeral_list_state.moc"
