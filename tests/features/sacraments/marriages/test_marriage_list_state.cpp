/*
 * Runs the marriage list's notifier over a real local database and a backend that returns nothing,
 * and checks what the list shows. A typical test builds a ListFixture, stores acts through the
 * local data source, calls start() and waits for the loaded status before reading the items.
 * Search, filter and undo history are notifiers owned by the fixture and passed by pointer, so a
 * test sets them directly and sees the effect through shown().
 */
#include "data/local/database_fixture.h"
#include "features/sacraments/marriages/data/repositories/marriage_repository_impl.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "marriage_fixtures.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QTest>

using namespace marriages;
using marriage_test::act;
using marriage_test::localDay;

namespace {

// The list over a real store of its own (test mode: no backend).
struct ListFixture {
    TestDatabase t;
    // Needs t to be constructed already, so t has to stay declared above it.
    std::shared_ptr<MarriageLocalDatasource> local = std::make_shared<MarriageLocalDatasource>(*t);
    std::shared_ptr<MarriageRepositoryImpl> repo;
    std::optional<QString> parish = QStringLiteral("p1");
    std::optional<QString> setupParish;
    MarriageSearchQueryNotifier search;
    MarriageFilterNotifier filter;
    CommandHistoryNotifier history;
    // Declared last so that it is destroyed first, while the search, filter, history and store it
    // points to still exist.
    std::unique_ptr<MarriageNotifier> notifier;

    ListFixture()
    {
        // Each call answers with a finished future and select() yields no rows, so whatever the
        // list shows was stored by the test itself.
        struct NoBackend : PostgrestApi {
            QFuture<QList<QJsonObject>> select(QString, PostgrestSelectOptions, PageSink) override { return async::ready(QList<QJsonObject>{}); }
            QFuture<PostgrestUpsertOutcome> upsert(QString, QList<db::JsonObject>, QString) override { return async::ready(PostgrestUpsertOutcome{}); }
            QFuture<void> deleteByIds(QString, QStringList) override { return async::ready(); }
        };
        // Static, so that it outlives the fixtures whose data sources are built on it.
        static NoBackend backend;
        repo = std::make_shared<MarriageRepositoryImpl>(local, std::make_shared<MarriageRemoteDatasource>(backend, nullptr),
                                                        false);
    }
    // Kept apart from the constructor, so that a test can store acts or clear the parish before
    // the notifier exists.
    void start()
    {
        MarriageNotifier::Inputs in;
        in.descriptor = &marriageDescriptor();
        in.repository = [this] { return std::static_pointer_cast<MarriageRepository>(repo); };
        // The callbacks read the fixture's members at each call, so a parish changed after start()
        // is seen the next time the notifier asks. They capture this, so the fixture must stay at
        // one address while the notifier lives.
        in.parishId = [this] { return parish; };
        in.search = &search;
        in.filter = &filter;
        in.history = &history;
        in.immediate = true;
        in.hasMoreFrom = MarriageNotifier::pageSize;
        MarriageNotifier::Extra extra;
        extra.setupParishId = [this] { return setupParish; };
        extra.fetchBefore = [this](const QString &p, const db::DateTime &before, int limit) {
            return local->fetchBefore(p, before, limit);
        };
        notifier = std::make_unique<MarriageNotifier>(in, extra);
    }
    // Blocks until the import is done. It may also be called after start(), as pagesOf500() does
    // to test a running list.
    void store(const QList<Marriage> &list) { awaitFuture(local->importBatch(list)); }
    // Keeps the event loop running for up to ten seconds and returns false on timeout, so callers
    // wrap it in QVERIFY.
    bool waitLoaded()
    {
        return QTest::qWaitFor([&] { return notifier->state().status == MarriageStatus::loaded; }, 10000);
    }
    // Ids in display order, so comparing with a list checks the sorting as well as the content.
    QStringList shown() const
    {
        QStringList out;
        for (const Marriage &m : notifier->state().items)
            out << m.id;
        return out;
    }
};

Marriage couple(const QString &id, const QString &number, const QString &husbandLast, const QString &wifeLast,
                const std::optional<QString> &place, const db::DateTime &date)
{
    Marriage m = act(id, number);
    m.husbandLastName = husbandLast;
    m.wifeLastName = wifeLast;
    m.marriagePlace = place;
    m.marriageDate = date;
    return m;
}

} // namespace

// Qt Test runs each private slot as a test and repeats narrowing() for each row of
// narrowing_data(). Q_OBJECT in a .cpp file is why the .moc include at the end is needed.
class MarriageListStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void narrowing_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("sameDay");
        QTest::addColumn<QStringList>("expected");
        // Newest marriage first: c is from March, b from February and a from January.
        QTest::newRow("everything") << "" << "" << "" << false << QStringList{"c", "b", "a"};
        // The stored surname is WIŚNIEWSKA, so ignoring case has to work for Polish letters too,
        // not just ASCII.
        QTest::newRow("search upper-case surname") << "wiśn" << "" << "" << false << QStringList{"b"};
        QTest::newRow("search act number") << "3/20" << "" << "" << false << QStringList{"c"};
        QTest::newRow("search place") << "kaplica" << "" << "" << false << QStringList{"a"};
        // Act c has no place; a missing place must not keep the search from matching its names.
        QTest::newRow("search names without place") << "zieli" << "" << "" << false << QStringList{"c"};
        QTest::newRow("surname either spouse") << "" << "NOWAK" << "" << false << QStringList{"c", "a"};
        QTest::newRow("act number filter") << "" << "" << "2/" << false << QStringList{"b"};
        // Both ends of the range equal the date of b, so both bounds have to be inclusive.
        QTest::newRow("same-day range keeps the moment") << "" << "" << "" << true << QStringList{"b"};
    }
    void narrowing()
    {
        QFETCH(QString, search);
        QFETCH(QString, surname);
        QFETCH(QString, number);
        QFETCH(bool, sameDay);
        QFETCH(QStringList, expected);
        ListFixture f;
        f.store({couple("a", "1/2024", "Kowalski", "Nowak", QStringLiteral("Kaplica"), localDay(2024, 1, 10)),
                 couple("b", "2/2024", "Mazur", "WIŚNIEWSKA", std::nullopt, localDay(2024, 2, 10)),
                 couple("c", "3/2024", "Zieliński", "Nowak", std::nullopt, localDay(2024, 3, 10))});
        f.start();
        QVERIFY(f.waitLoaded());
        MarriageFilterParams p;
        // An empty column leaves its key out of the filter instead of filtering by empty text.
        if (!surname.isEmpty())
            p.texts.insert("surname", surname);
        if (!number.isEmpty())
            p.texts.insert("actNumber", number);
        if (sameDay) {
            p.dateFrom = localDay(2024, 2, 10);
            p.dateTo = localDay(2024, 2, 10);
        }
        f.filter.setState(p);
        f.search.setState(search);
        // Compared with no waiting, so the list must already be narrowed when setState() returns.
        QCOMPARE(f.shown(), expected);
    }

    void withoutAnyParishTheErrorClearsItself()
    {
        ListFixture f;
        f.parish.reset();
        f.start();
        f.notifier->getMarriages();
        QCOMPARE(f.notifier->state().status, MarriageStatus::error);
        QCOMPARE(f.notifier->state().errorMessage, std::optional<QString>(MarriageNotifier::missingParishText()));
        // Only the error field is cleared, some time later in the event loop. The status and
        // message stay, as the next two checks show.
        QTRY_VERIFY(!f.notifier->state().error);
        QCOMPARE(f.notifier->state().status, MarriageStatus::error);
        QCOMPARE(f.notifier->state().errorMessage, std::optional<QString>(MarriageNotifier::missingParishText()));
        // The parish setup's parish is enough.
        f.setupParish = QStringLiteral("p1");
        // Setting a plain optional notifies nobody, so the load has to be asked for again.
        f.notifier->getMarriages();
        QVERIFY(f.waitLoaded());
    }

    void pagesOf500()
    {
        ListFixture f;
        QList<Marriage> many;
        // The dates are one hour apart, so each act has its own place in the order; m499 is the
        // newest, 499 hours after m0.
        for (int i = 0; i < 500; ++i)
            many << couple(QStringLiteral("m%1").arg(i), QStringLiteral("%1/2020").arg(i), "K", "N", std::nullopt,
                           localDay(2020, 1, 1).toQDateTime().addSecs(i * 3600));
        // 499 acts are one short of a full page, so hasMore must be false; the 500th turns it
        // true.
        f.store(many.mid(0, 499));
        f.start();
        QVERIFY(f.waitLoaded());
        QVERIFY(!f.notifier->state().hasMore);
        f.store(many.mid(499));
        // Nothing is reloaded by hand here: the running notifier has to notice the new row by
        // itself.
        QTRY_COMPARE(f.notifier->state().items.size(), 500);
        QVERIFY(f.notifier->state().hasMore);
        // The next page holds only acts already shown: nothing is shown twice.
        awaitFuture(f.notifier->loadMore());
        QCOMPARE(f.notifier->state().items.size(), 500);
    }

    void importUndoRemovesCreatedAndRestoresUpdated()
    {
        ListFixture f;
        const Marriage kept = act("old", "1/2024");
        f.store({kept});
        f.start();
        QVERIFY(f.waitLoaded());
        Marriage changed = kept;
        changed.notes = QStringLiteral("z pliku");
        // One known id and two new ones, which gives two created and one updated in the stats
        // below.
        const QList<Marriage> file{changed, act("new1", "2/2024"), act("new2", "3/2024")};
        QCOMPARE(awaitFuture(f.notifier->addMultipleWithStats(file)), (ImportStats{2, 1, 0}));
        f.notifier->registerUndoableImportMarriages(file);
        QTRY_VERIFY(f.history.state().canUndo());
        // The label counts the whole file, updated act included, hence 3 and not 2.
        QCOMPARE(f.history.state().undoLabel(), std::optional<QString>(QStringLiteral("Cofnij import małżeństw (3 rekordów)")));

        awaitFuture(f.history.undo());
        QTRY_COMPARE(f.shown(), QStringList{"old"});
        // Read from the store and not from the list, to prove that the old values were really
        // written back.
        const Marriage back = *awaitFuture(f.local->getById("old"));
        QCOMPARE(back.notes, kept.notes);
        // The restored values go out through the outbox.
        QVERIFY(!back.isSynced);

        awaitFuture(f.history.redo());
        QTRY_COMPARE(f.shown().size(), 3);
        QCOMPARE(awaitFuture(f.local->getById("old"))->notes, changed.notes);
    }

    // Each delete call makes one history entry, however many acts it covers. The list goes from 3
    // to 2 to 0; the first undo brings back b and c together (2), the second brings back a (3).
    void deleteUndoBringsTheActBack()
    {
        ListFixture f;
        f.store({act("a", "1/2024"), act("b", "2/2024"), act("c", "3/2024")});
        f.start();
        QVERIFY(f.waitLoaded());
        awaitFuture(f.notifier->undoableDeleteMarriage("a"));
        QTRY_COMPARE(f.shown().size(), 2);
        awaitFuture(f.notifier->undoableBulkDeleteMarriage({"b", "c"}));
        QTRY_COMPARE(f.shown().size(), 0);
        awaitFuture(f.history.undo());
        QTRY_COMPARE(f.shown().size(), 2);
        awaitFuture(f.history.undo());
        QTRY_COMPARE(f.shown().size(), 3);
    }
};

SORVIA_TEST(MarriageListStateTest)
#include "test_marriage_list_state.moc"
