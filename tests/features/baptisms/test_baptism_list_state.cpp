/*
 * Drives a BaptismNotifier against an in-memory repository and checks the list it shows: its
 * order, search, filters, republishing, reloads, undo and the work done on worker threads. A test
 * usually fills the fake's stored acts, calls start() to build the notifier and open its watch,
 * and then changes the search, the filter or the stored acts. The fake delivers by calling the
 * sink it was handed, on the calling thread, so small lists are checked straight after a push. Big
 * books go through the global thread pool, so those tests wait for the state, or drain the pool
 * and then process events.
 */
#include "baptism_fixtures.h"
#include "base/async/async_task.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "support/registry.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <numeric>

using namespace baptisms;
using baptism_test::act;
using baptism_test::localDay;

namespace {

// The repository as the list sees it: a list pushed by the test, calls recorded.
class FakeRepository : public BaptismRepository {
public:
    // Ends a watch when it is destroyed: push() then finds no sink and does nothing. Both sinks
    // are cleared, whichever watch this object stood for, so an old subscription must be gone
    // before the next watch begins, or its destructor would cut off the new one.
    struct Sub : RegisterSubscription {
        // A plain pointer that owns nothing, so the repository has to outlive the subscriptions it
        // hands out.
        FakeRepository *owner;
        explicit Sub(FakeRepository *o) : owner(o) {}
        ~Sub() override
        {
            owner->sink = nullptr;
            owner->orderedSink = nullptr;
        }
    };
    ListSink sink;
    // Set: the list is delivered as a store delivers it in act order (the stored acts are in
    // that order), with the marks given.
    bool deliversInOrder = false;
    // Set by watchInActOrder when deliversInOrder is true, and called by pushInOrder().
    OrderedListSink orderedSink;
    QList<Baptism> stored;
    // Counts the subscriptions opened through either watch method, so a test can tell a narrowing
    // of the held list (the count stays at 1) from a reload (it goes to 2).
    int watches = 0;
    // What each watch was handed as the list on show (none for a first watch).
    QList<QList<Baptism>> shownAtWatch;
    // Ids as they were asked for, whether or not an act had them, added up over the whole test.
    QStringList removedIds;
    QList<Baptism> restored;

    // Delivers the stored acts again, or does nothing when no plain watch is open.
    void push() { if (sink) sink(Result<QList<Baptism>>(stored)); }
    // Needs an open ordered watch: the sink is called unchecked, and calling an empty
    // std::function throws. So deliversInOrder has to be set before the notifier starts.
    void pushInOrder(RegisterSyncMarks marks = nullptr)
    {
        auto order = std::make_shared<std::vector<qsizetype>>(size_t(stored.size()));
        // Fills the order with 0, 1, 2 and so on, which says that the acts already stand in act
        // order. With acts a and b stored, the order is 0, 1 and the list shows a before b,
        // although sorting by act number would put 2/2024 before 1/2024.
        std::iota(order->begin(), order->end(), qsizetype(0));
        orderedSink(Result<QList<Baptism>>(stored), order, std::move(marks));
    }

    RegisterSubscriptionPtr watch(const QString &, ListSink s) override
    {
        ++watches;
        // Keeps one entry for each watch. A call that came through watchInActOrder has already
        // added its entry (size 1, watches 1), so nothing is added here; a direct call finds size
        // 0 below watches 1 and adds an empty list.
        if (shownAtWatch.size() < watches)
            shownAtWatch << QList<Baptism>();
        // The sink is stored before push(), since push() calls it. The first delivery therefore
        // reaches the receiver before watch() has returned its subscription.
        sink = std::move(s);
        push();
        return std::make_unique<Sub>(this);
    }
    RegisterSubscriptionPtr watchInActOrder(const QString &parishId, OrderedListSink s, const QList<Baptism> &shown = {}) override
    {
        shownAtWatch << shown;
        // In the default mode the base class serves the call. The watch is not counted on this
        // path, because watch() above does its own counting and a second count would put
        // shownAtWatch out of step.
        if (!deliversInOrder)
            return BaptismRepository::watchInActOrder(parishId, std::move(s), shown);
        ++watches;
        orderedSink = std::move(s);
        pushInOrder();
        return std::make_unique<Sub>(this);
    }
    QFuture<Result<QList<Baptism>>> getAll(const QString &) override { return async::ready(Result<QList<Baptism>>(stored)); }
    QFuture<Result<Baptism>> getById(const QString &id) override
    {
        for (const Baptism &b : stored)
            if (b.id == id)
                return async::ready(Result<Baptism>(b));
        return async::ready(Result<Baptism>(fail(ServerFailure(QStringLiteral("Baptism not found")))));
    }
    QFuture<Result<Unit>> add(const Baptism &) override { return ok(); }
    QFuture<Result<Unit>> update(const Baptism &) override { return ok(); }
    QFuture<Result<Unit>> remove(const QString &id) override { return removeMany({id}); }
    // Records the ids, drops the matching acts and pushes the shorter list before it returns, so
    // the list has already changed when the finished future reaches the caller. Ids that match
    // nothing are recorded and otherwise ignored.
    QFuture<Result<Unit>> removeMany(const QStringList &ids) override
    {
        removedIds << ids;
        stored.removeIf([&](const Baptism &b) { return ids.contains(b.id); });
        push();
        return ok();
    }
    // Appends the records without looking for ids already stored, so a test should restore only
    // acts that it removed before. The push comes before the return, as in removeMany().
    QFuture<Result<Unit>> restore(const QList<Baptism> &records) override
    {
        restored << records;
        stored << records;
        push();
        return ok();
    }
    QFuture<Result<Unit>> addMany(const QList<Baptism> &) override { return ok(); }
    // Refuses every import, which is what aRefusedImportFailsItsCall needs; the text is the one it
    // expects to find in the exception and in the state.
    QFuture<Result<ImportStats>> addManyWithStats(const QList<Baptism> &) override
    {
        return async::ready(Result<ImportStats>(fail(UnknownFailure(QStringLiteral("zapis odrzucony")))));
    }
    QFuture<Result<QStringList>> getAllActNumbers(const QString &) override { return async::ready(Result<QStringList>(QStringList{})); }

private:
    static QFuture<Result<Unit>> ok() { return async::ready(Result<Unit>(Unit{})); }
};

// Holds a notifier and all it depends on. Tests change the members first and call start()
// afterwards. The input callbacks capture this, so a started fixture must not be copied or moved.
struct ListFixture {
    std::shared_ptr<FakeRepository> repo = std::make_shared<FakeRepository>();
    std::optional<QString> parish = QStringLiteral("p1");
    const BaptismDescriptor *descriptor = &baptismDescriptor();
    SearchQueryNotifier search;
    BaptismFilterNotifier filter;
    CommandHistoryNotifier history;
    // Declared after the repository, search, filter and history, and so destroyed before them: the
    // notifier holds pointers to them, and its subscription writes to the repository as it ends.
    std::unique_ptr<BaptismNotifier> notifier;
    int publications = 0;

    void start()
    {
        BaptismNotifier::Inputs in;
        in.descriptor = descriptor;
        // The repository and the parish are given as callbacks that read the fixture's members
        // when called, so a test can change parish after start() and have the notifier see the new
        // value.
        in.repository = [this] { return std::static_pointer_cast<BaptismRepository>(repo); };
        in.parishId = [this] { return parish; };
        in.search = &search;
        in.filter = &filter;
        in.history = &history;
        in.immediate = true;
        notifier = std::make_unique<BaptismNotifier>(in);
        // Connected once the notifier exists, so anything it published while being constructed is
        // not counted. Tests therefore compare publications with an earlier reading and not with a
        // fixed number.
        QObject::connect(notifier.get(), &RegisterListNotifierBase::stateChanged, [this] { ++publications; });
        // Runs the events already queued, so that work the notifier posted to this thread is done
        // before the test looks at the state.
        QCoreApplication::processEvents();
    }
    QStringList shownNumbers() const
    {
        QStringList out;
        for (const Baptism &b : notifier->state().items)
            out << b.baptismNumber;
        return out;
    }
    QStringList shownIds() const
    {
        QStringList out;
        for (const Baptism &b : notifier->state().items)
            out << b.id;
        return out;
    }
};

} // namespace

// Qt Test runs the private slots one after another; a slot whose name ends in _data fills the
// table of rows for the slot it is named after. Each test builds its own ListFixture, so no state
// passes between them.
class BaptismListStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noParishFetchesNothing()
    {
        ListFixture f;
        // With no parish the notifier must not open a watch, neither at its start nor when the
        // search changes, and its state stays initial rather than loaded with an empty list.
        f.parish.reset();
        f.start();
        f.search.setState(QStringLiteral("x"));
        QCOMPARE(f.repo->watches, 0);
        QCOMPARE(f.notifier->state().status, BaptismStatus::initial);
    }

    void actNumberOrder()
    {
        ListFixture f;
        f.repo->stored = {act("a", "3/2023", "p1", localDay(2023, 1, 1)),  act("b", "12/2023", "p1", localDay(2023, 1, 1)),
                          act("c", "40/2022", "p1", localDay(2022, 1, 1)), act("d", "5/2021", "p1", localDay(2021, 6, 1)),
                          act("e", "5/2021", "p1", localDay(2021, 6, 3)),  act("f", "", "p1", localDay(2021, 1, 1)),
                          act("g", "bez", "p1", localDay(2021, 2, 1)),     act("h", "2023/7", "p1", localDay(2020, 1, 1)),
                          act("i", "1800", "p1", localDay(1999, 1, 1))};
        f.start();
        QCOMPARE(f.notifier->state().status, BaptismStatus::loaded);
        // The year and number are read from the act number, higher first: b is 12/2023, h is
        // 2023/7 read either way round, a is 3/2023. Equal numbers go by date, so e of 3 June
        // stands before d of 1 June. The acts g and f, which have no such number, follow the
        // numbered ones of 2021, the later date first.
        QCOMPARE(f.shownIds(), (QStringList{"b", "h", "a", "c", "e", "d", "g", "f", "i"}));
        // The hash is the shown ids joined in order, so a changed order changes it even when the
        // same acts are shown.
        QCOMPARE(*f.notifier->state().dataHash, QStringLiteral("b|h|a|c|e|d|g|f|i"));
    }

    void searchAndFilter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("officiant");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("part of a surname") << "walsk" << "" << QStringList{"a"};
        // Each field is matched on its own: "jan" and "kowalski" are both in act a, but no single
        // field holds the two together.
        QTest::newRow("first and last name together") << "jan kowalski" << "" << QStringList{};
        QTest::newRow("part of an act number") << "12/20" << "" << QStringList{"a"};
        QTest::newRow("certificate number") << "usc/9" << "" << QStringList{"b"};
        QTest::newRow("officiant by surname") << "" << "NOW" << QStringList{"a"};
        // The officiant text is not trimmed. The leading blank is part of what is looked for, so "
        // nowak" finds nothing although "NOW" finds a.
        QTest::newRow("officiant with blanks") << "" << " nowak" << QStringList{};
    }
    void searchAndFilter()
    {
        QFETCH(QString, search);
        QFETCH(QString, officiant);
        QFETCH(QStringList, expected);
        ListFixture f;
        Baptism a = act("a", "12/2023");
        Baptism b = act("b", "1/2023");
        b.baptizedFirstName = QStringLiteral("Ewa");
        b.baptizedLastName = QStringLiteral("Lis");
        b.birthCertificateNumber = QStringLiteral("USC/9");
        // Gives b another officiant, so that the officiant rows can tell it from a, which keeps
        // the one that act() sets.
        b.priest = {std::nullopt, QStringLiteral("Adam"), QStringLiteral("Wiśniewski")};
        f.repo->stored = {a, b};
        f.start();
        f.search.setState(search);
        if (!officiant.isEmpty())
            f.filter.setState(RegisterFilterParams{std::nullopt, std::nullopt, officiant});
        QCOMPARE(f.shownIds(), expected);
        QCOMPARE(f.repo->watches, 1); // narrowing the held list, no new subscription
    }

    void dateFilterIncludesItsBounds()
    {
        ListFixture f;
        f.repo->stored = {act("midnight", "1/2024", "p1", localDay(2024, 3, 1)),
                          act("morning", "2/2024", "p1", localDay(2024, 3, 1, 10)),
                          act("before", "3/2024", "p1", localDay(2024, 2, 29))};
        f.start();
        // Both bounds are the midnight that opens 1 March. An act at that instant is in, while one
        // at 10:00 the same day is past the upper bound: the comparison is by instant and not by
        // calendar day.
        f.filter.setState(RegisterFilterParams{localDay(2024, 3, 1), localDay(2024, 3, 1), std::nullopt});
        QCOMPARE(f.shownIds(), QStringList{"midnight"});
        f.filter.setState(RegisterFilterParams{});
        QCOMPARE(f.shownIds().size(), 3);
    }

    void anEqualDeliveryIsNotRepublished()
    {
        ListFixture f;
        f.repo->stored = {act("a", "1/2024"), act("b", "2/2024")};
        f.start();
        const int before = f.publications;
        f.repo->push();
        QCOMPARE(f.publications, before);
        // Writing through the non-const operator detaches the list if it is shared, so a copy held
        // by the notifier keeps its old note and the next push differs from it.
        f.repo->stored[0].notes = QStringLiteral("zmiana");
        f.repo->push();
        QCOMPARE(f.publications, before + 1);
        // Act a is looked for at the end because 1/2024 is shown after 2/2024, although it is
        // stored first.
        QCOMPARE(*f.notifier->state().items.last().notes, QStringLiteral("zmiana"));
    }

    // A push's marks come beside the list on show: nothing is published again, and what shows
    // or writes out a mark takes it as stored. A list read afresh carries its own marks.
    void aPushsMarksComeBesideTheListOnShow()
    {
        ListFixture f;
        f.repo->deliversInOrder = true;
        f.repo->stored = {act("a", "1/2024"), act("b", "2/2024")};
        f.start();
        QCOMPARE(f.notifier->state().status, RegisterListStatus::loaded);
        const RegisterItems<Baptism> shown = f.notifier->state().items;
        const int before = f.publications;
        // The stored acts are unchanged and only the mark of a is given, so b has to keep the mark
        // it carries itself, which is unset.
        f.repo->pushInOrder(std::make_shared<const QHash<QString, bool>>(QHash<QString, bool>{{QStringLiteral("a"), true}}));
        QCOMPARE(f.publications, before);
        // Compares identity and not content: the state must still hold the very list taken before
        // the push, as an equal copy would cost a second book in memory.
        QVERIFY(f.notifier->state().items.isSameAs(shown));
        QVERIFY(!shown.at(0).isSynced);
        QVERIFY(f.notifier->asStored(shown.at(0)).isSynced);
        QVERIFY(!f.notifier->asStored(shown.at(1)).isSynced);
        const QList<Baptism> written = f.notifier->asStored(shown.toList());
        QVERIFY(written.at(0).isSynced);
        QVERIFY(!written.at(1).isSynced);
        // Equal text addresses show that the written copy shares its strings with the act on show,
        // so taking the mark did not copy the texts.
        QCOMPARE(written.at(0).id.constData(), shown.at(0).id.constData());
        // A reload that finds the same acts ends as any other.
        f.notifier->getBaptisms(QStringLiteral("p1"));
        QVERIFY(!f.notifier->state().isRefreshing);
        QCOMPARE(f.notifier->state().status, RegisterListStatus::loaded);

        f.repo->stored[1].notes = QStringLiteral("zmiana");
        // Read after the reload, since a reload may publish on its own account and this count
        // should cover the changed act alone.
        const int reloaded = f.publications;
        f.repo->pushInOrder();
        QCOMPARE(f.publications, reloaded + 1);
        QCOMPARE(*f.notifier->state().items.at(1).notes, QStringLiteral("zmiana"));
        // The earlier mark of a must not outlive the list it was given for. This delivery came
        // without marks and a is stored as not synced, so that is what shows now.
        QVERIFY(!f.notifier->asStored(f.notifier->state().items.at(0)).isSynced);
    }

    // A reload of the parish on show (a save, an undo) hands the list on show to its new watch,
    // whose read takes the unchanged acts from it; a first watch and a new parish hand nothing.
    void aReloadHandsTheListOnShowToItsNewWatch()
    {
        ListFixture f;
        f.repo->stored = {act("a", "1/2024"), act("b", "2/2024")};
        f.start();
        QCOMPARE(f.repo->watches, 1);
        // The same parish again, which counts as a reload: the watch count goes from 1 to 2 and
        // the list on show is handed over.
        f.notifier->getBaptisms(QStringLiteral("p1"));
        QCOMPARE(f.repo->watches, 2);
        f.parish = QStringLiteral("p2");
        f.notifier->parishMaybeChanged();
        QCOMPARE(f.repo->watches, 3);
        // One entry for each of the three watches, which makes the indexes below safe to read: 0
        // is the start, 1 the reload, 2 the new parish.
        QCOMPARE(f.repo->shownAtWatch.size(), 3);
        QVERIFY(f.repo->shownAtWatch[0].isEmpty());
        QVERIFY(f.repo->shownAtWatch[2].isEmpty());
        const QList<Baptism> &shown = f.repo->shownAtWatch[1];
        QCOMPARE(shown.size(), 2);
        for (const Baptism &b : shown) {
            // Acts are matched by id, as the shown list is b, a while the stored one is a, b.
            // Equal text addresses then show that the handed list shares its texts with the stored
            // acts.
            const auto stored = std::find_if(f.repo->stored.cbegin(), f.repo->stored.cend(),
                                             [&](const Baptism &s) { return s.id == b.id; });
            QVERIFY(stored != f.repo->stored.cend());
            QCOMPARE(b.id.constData(), stored->id.constData());
        }
    }

    // The texts a search reads are lowered on a worker once a list is shown; they are taken
    // only for the list they were made from.
    void searchOverTextsLoweredOnTheWorker_data()
    {
        QTest::addColumn<bool>("waitForWorker");
        QTest::addColumn<bool>("newerDelivery");
        QTest::newRow("search at once") << false << false;
        QTest::newRow("search after the worker") << true << false;
        QTest::newRow("newer list at once") << false << true;
        QTest::newRow("newer list after the worker") << true << true;
    }
    void searchOverTextsLoweredOnTheWorker()
    {
        QFETCH(bool, waitForWorker);
        QFETCH(bool, newerDelivery);
        const auto named = [](const char *id, const char *number, const char *surname) {
            Baptism b = act(QString::fromLatin1(id), QString::fromLatin1(number));
            // The surnames hold letters outside Latin-1, such as ą and Ć, so they need fromUtf8,
            // while the ids and numbers are plain ASCII.
            b.baptizedLastName = QString::fromUtf8(surname);
            return b;
        };
        ListFixture f;
        f.repo->stored = {named("a", "1/2024", "Zawada"), named("b", "2/2024", "Bąk"), named("c", "3/2024", "Ćwik")};
        f.start();
        // Draining the pool is not enough by itself: a result that the worker posts back to this
        // thread takes effect once the events are processed.
        const auto settle = [&] {
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
        };
        if (waitForWorker)
            settle();
        if (newerDelivery) {
            // As many acts, one renamed and one other in the first place: texts lowered for the
            // first list would sit beside the wrong acts.
            f.repo->stored = {named("d", "4/2024", "Ćwikła"), named("a", "1/2024", "Zawada"), named("b", "2/2024", "Zięba")};
            f.repo->push();
            if (waitForWorker)
                settle();
        }
        f.search.setState(QStringLiteral("bąk"));
        // In the newer list b is called Zięba and nobody is called Bąk. Texts left over from the
        // first list would still give a match here, and it would be a wrong one.
        QCOMPARE(f.shownIds(), newerDelivery ? QStringList{} : QStringList{"b"});
        f.search.setState(QStringLiteral("ĆWIK"));
        // Matches parts of a word whatever the case, also for letters with diacritics: "ĆWIK"
        // finds Ćwik in the first list and Ćwikła in the newer one.
        QCOMPARE(f.shownIds(), newerDelivery ? QStringList{"d"} : QStringList{"c"});
        f.search.setState(QStringLiteral("zięba"));
        QCOMPARE(f.shownIds(), newerDelivery ? QStringList{"b"} : QStringList{});
        settle();
        f.search.setState(QString());
        QCOMPARE(f.shownIds().size(), 3);
    }

    // The texts of a list whose page is closed are not lowered to the end on the worker, also
    // when a big book is lowered in parts side by side.
    void aClosedListStopsLoweringItsTexts_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("one part") << 20000;
        QTest::newRow("in parts") << 80000;
    }
    void aClosedListStopsLoweringItsTexts()
    {
        QFETCH(int, count);
        // A copy, as its searchFields is replaced below. It and the counters are declared before
        // the fixture, so they outlive the notifier that uses them.
        BaptismDescriptor descriptor = baptismDescriptor();
        std::atomic<int> lowered{0};
        std::atomic<bool> resumed{false};
        QSemaphore entered;
        // Every part stops at its first act until the page is closed.
        descriptor.searchFields = [&, fields = descriptor.searchFields](const Baptism &b) {
            // The counter is atomic and so exactly one call sees 1, however many parts run side by
            // side; the semaphore is released once.
            if (++lowered == 1)
                entered.release();
            // A limit on the wait, so that a failed test ends after about ten seconds and does not
            // block the pool for good.
            QDeadlineTimer limit(10000);
            while (!resumed && !limit.hasExpired())
                QThread::msleep(1);
            return fields(b);
        };
        ListFixture f;
        f.descriptor = &descriptor;
        for (int i = 0; i < count; ++i)
            f.repo->stored << act(QStringLiteral("b%1").arg(i), QStringLiteral("%1/2024").arg(i + 1));
        f.start();
        // tryAcquire is polled because a blocking acquire would stop the event loop, and with it
        // the delivery that leads to the lowering.
        QVERIFY(QTest::qWaitFor([&] { return entered.tryAcquire(); }, 10000));
        // The page is closed while the workers are held, and they are let go afterwards. In the
        // other order they could lower many acts before the notifier is gone.
        f.notifier.reset();
        resumed = true;
        // The workers use variables of this function, so the pool has to be empty before it
        // returns.
        QThreadPool::globalInstance()->waitForDone();
        // Acts already begun are finished, so the count cannot be zero. It has to stay under half
        // the book: below 10000 of 20000, or 40000 of 80000.
        QVERIFY2(lowered < count / 2, qPrintable(QString::number(lowered)));
    }

    // A book lowered in parts side by side: each act's texts stand beside that act, at the
    // parts' edges too.
    void aBigBookLoweredInPartsFindsEachAct()
    {
        ListFixture f;
        constexpr int count = 80000;
        const QStringList marked{QStringLiteral("Ąbel"), QStringLiteral("Bęcki"), QStringLiteral("Ćmiel"),
                                 QStringLiteral("Dźwig"), QStringLiteral("Ełk"), QStringLiteral("Fąfara")};
        // Shown newest first, so act n stands at place count - n; these sit at the parts' edges.
        const QList<int> places{0, 19999, 20000, 39999, 40000, count - 1};
        for (int i = 0; i < count; ++i)
            f.repo->stored << act(QStringLiteral("b%1").arg(i), QStringLiteral("%1/2024").arg(i + 1));
        // Place p holds the act at index count - 1 - p. Place 19999 is index 60000, whose number
        // is 60001/2024, the same as count - 19999 in the check below.
        for (int k = 0; k < places.size(); ++k)
            f.repo->stored[count - 1 - places[k]].baptizedLastName = marked[k];
        f.start();
        QVERIFY(QTest::qWaitFor([&] { return f.notifier->state().items.size() == count; }));
        // Lets the lowering finish and its result arrive, so that the searches below run over the
        // texts made in parts.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        for (int k = 0; k < places.size(); ++k) {
            // A big book is searched on a worker: the wait is for this search's answer.
            f.search.setState(marked[k].toUpper());
            const QStringList expected{QStringLiteral("%1/2024").arg(count - places[k])};
            QVERIFY(QTest::qWaitFor([&] { return f.shownNumbers() == expected; }));
            QCOMPARE(f.notifier->state().items.size(), 1);
        }
        f.search.setState(QStringLiteral("kowalski"));
        // The six renamed acts no longer match, which leaves 79994 acts with the surname that
        // act() gives.
        QVERIFY(QTest::qWaitFor([&] { return f.notifier->state().items.size() == count - places.size(); }));
    }

    void undoableDeletesRestoreTheActs()
    {
        ListFixture f;
        f.repo->stored = {act("a", "1/2024"), act("b", "2/2024"), act("c", "3/2024")};
        f.start();
        auto deleted = f.notifier->undoableDeleteBaptism(QStringLiteral("a"));
        QVERIFY(QTest::qWaitFor([&] { return deleted.isFinished(); }));
        QVERIFY(QTest::qWaitFor([&] { return f.shownIds() == QStringList({"c", "b"}); }));
        QCOMPARE(*f.history.state().undoLabel(), QStringLiteral("Usunięto chrzest"));
        auto undo = f.history.undo();
        QVERIFY(QTest::qWaitFor([&] { return undo.isFinished(); }));
        QCOMPARE(f.repo->restored.size(), 1);
        QVERIFY(QTest::qWaitFor([&] { return f.shownIds().size() == 3; }));

        auto bulk = f.notifier->undoableBulkDeleteBaptism({QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("x")});
        QVERIFY(QTest::qWaitFor([&] { return bulk.isFinished(); }));
        QCOMPARE(f.shownIds(), QStringList{"a"});
        // Three ids were given but x is not in the list, so the label counts the two acts really
        // deleted.
        QCOMPARE(*f.history.state().undoLabel(), QStringLiteral("Usunięto 2 rekordów"));
        auto undoBulk = f.history.undo();
        QVERIFY(QTest::qWaitFor([&] { return undoBulk.isFinished(); }));
        // The fake adds up over the test: one act from the first undo and two from this one.
        // Nothing was recorded for x, so nothing is restored for it.
        QCOMPARE(f.repo->restored.size(), 3);
    }

    void importUndoAndRedo()
    {
        ListFixture f;
        f.start();
        const QList<Baptism> imported{act("a", "1/2024"), act("b", "2/2024")};
        // Stands in for an import that has already been stored. The notifier is told of it
        // afterwards, and registering it only has to give the history something to undo.
        f.repo->stored = imported;
        f.repo->push();
        f.notifier->registerUndoableImportBaptisms(imported);
        QCOMPARE(*f.history.state().undoLabel(), QStringLiteral("Cofnij import chrztów (2 rekordów)"));
        auto undo = f.history.undo();
        QVERIFY(QTest::qWaitFor([&] { return undo.isFinished(); }));
        // Undoing an import removes the acts by id in the order of the import; the redo below
        // hands the whole records to restore(), since ids alone could not bring them back.
        QCOMPARE(f.repo->removedIds, (QStringList{"a", "b"}));
        QVERIFY(f.shownIds().isEmpty());
        auto redo = f.history.redo();
        QVERIFY(QTest::qWaitFor([&] { return redo.isFinished(); }));
        QCOMPARE(f.repo->restored, imported);
    }

    void aRefusedImportFailsItsCall()
    {
        ListFixture f;
        f.start();
        auto future = f.notifier->addMultipleWithStats({act("a", "1/2024")});
        QVERIFY(QTest::qWaitFor([&] { return future.isFinished(); }));
        bool threw = false;
        try {
            // A QFuture carries an exception and throws it again here. The flag is set only when
            // the type and the message both match, so a missing exception fails the test as well.
            future.waitForFinished();
        } catch (const RegisterImportError &e) {
            threw = e.message() == QStringLiteral("zapis odrzucony");
        }
        QVERIFY(threw);
        QCOMPARE(f.notifier->state().status, BaptismStatus::error);
        QCOMPARE(*f.notifier->state().error, QStringLiteral("zapis odrzucony"));
    }

    // A book too big to sort on the UI thread is sorted and searched on a worker in the list's
    // order; a list delivered while that runs is not overwritten by the older one.
    void aBigBookIsSortedOnAWorkerInTheListsOrder()
    {
        ListFixture f;
        QList<std::pair<int, int>> expected; // year, number
        for (int i = 0; i < 6000; ++i) {
            // Stored out of order; no number looks like a year.
            const int j = (i * 7919) % 6000, number = j / 4 + 1, year = 2000 + j % 4;
            Baptism b = act(QStringLiteral("b%1").arg(i), QStringLiteral("%1/%2").arg(number).arg(year));
            if (number == 1234 && year == 2001)
                b.baptizedLastName = QStringLiteral("Żółć");
            f.repo->stored << b;
            expected << std::pair{year, number};
        }
        // Pairs compare by year and then by number, so sorting them downwards gives the order the
        // list should have: the newest year first, and the highest number first within it.
        std::sort(expected.begin(), expected.end(), std::greater<>());
        QStringList order;
        for (const auto &[year, number] : expected)
            order << QStringLiteral("%1/%2").arg(number).arg(year);
        f.start();
        QVERIFY(QTest::qWaitFor([&] { return f.notifier->state().items.size() == 6000; }));
        QCOMPARE(f.shownNumbers(), order);
        QCOMPARE(f.notifier->state().status, BaptismStatus::loaded);

        f.search.setState(QStringLiteral("żÓŁ"));
        QVERIFY(QTest::qWaitFor([&] { return f.notifier->state().items.size() == 1; }));
        QCOMPARE(f.shownNumbers(), QStringList{QStringLiteral("1234/2001")});
        f.search.setState(QString());
        QVERIFY(QTest::qWaitFor([&] { return f.notifier->state().items.size() == 6000; }));

        f.repo->push(); // the big book again, then at once a small list
        f.repo->stored = {act(QStringLiteral("s1"), QStringLiteral("1/2025")), act(QStringLiteral("s2"), QStringLiteral("2/2025"))};
        f.repo->push();
        // The small list shows at once, while the big one may still be in work on the pool.
        QCOMPARE(f.shownNumbers(), (QStringList{QStringLiteral("2/2025"), QStringLiteral("1/2025")}));
        QThreadPool::globalInstance()->waitForDone();
        // Time for the older result to arrive through the event loop. Without it the check below
        // could pass only because that result had not been handled yet.
        QTest::qWait(50);
        QCOMPARE(f.shownNumbers(), (QStringList{QStringLiteral("2/2025"), QStringLiteral("1/2025")}));
    }
};

// The moc file is included after the class because Q_OBJECT stands in a .cpp, where the class has
// to be visible to the generated code.
SORVIA_TEST(BaptismListStateTest)
#include "test_baptism_list_state.moc"
