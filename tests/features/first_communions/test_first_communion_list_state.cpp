/*
 * Drives the list notifier of the first communion register against a test database, from loading
 * through filtering and saving to undo and redo. ListFixture joins the datasource, repository,
 * search, filter, history and a manual clock, and each test builds its own. Tests normally seed
 * the database, call start(), act on the notifier or its inputs, and compare the ids shown. After
 * a write they call settle(), because the change reaches the list asynchronously. Search and
 * filter changes are compared at once, without waiting.
 */
#include "first_communion_fixtures.h"
#include "data/local/database_fixture.h"
#include "features/first_communions/data/repositories/first_communion_repository_impl.h"
#include "features/first_communions/presentation/providers/first_communion_providers.h"
#include "support/await_future.h"
#include "support/manual_register_clock.h"
#include "support/registry.h"

#include <QTest>

using namespace first_communions;
using first_communion_test::entry;
using first_communion_test::localDay;

namespace {

// The order of the members matters. They are built from top to bottom, so the datasource can use
// the database and the repository the datasource. They are destroyed in reverse, so the notifier
// goes first, while the search, filter, history and repository it refers to still exist.
struct ListFixture {
    TestDatabase t;
    std::shared_ptr<FirstCommunionLocalDatasource> local = std::make_shared<FirstCommunionLocalDatasource>(*t);
    std::shared_ptr<FirstCommunionRepository> repo = std::make_shared<FirstCommunionRepositoryImpl>(local, nullptr, false);
    FirstCommunionSearchQueryNotifier search;
    FirstCommunionFilterNotifier filter;
    CommandHistoryNotifier history;
    ManualClock clock;
    std::unique_ptr<FirstCommunionNotifier> notifier;

    // Writes straight to the datasource, past the notifier and the undo history. Tests call it
    // before start(), so the entries are there for the first load.
    void seed(const QList<FirstCommunion> &entries) { awaitFuture(local->importBatch(entries)); }
    // Creates the notifier and waits for its first load. The inputs hold pointers to members and a
    // lambda that captures this, so the fixture must stay where it is while the notifier lives.
    void start()
    {
        FirstCommunionNotifier::Inputs in;
        in.descriptor = &firstCommunionDescriptor();
        in.repository = [this] { return repo; };
        in.parishId = [] { return std::optional<QString>(QStringLiteral("p1")); };
        in.search = &search;
        in.filter = &filter;
        in.history = &history;
        in.immediate = true;
        in.failureText = mapFailureToMessage;
        in.hasMoreFrom = FirstCommunionNotifier::hasMoreFrom;
        in.errorClearMs = FirstCommunionNotifier::errorClearMs;
        // Delays run on the manual clock, so the error timeout passes only when a test calls
        // advance() and needs no real waiting.
        in.delay = clock.delay();
        notifier = std::make_unique<FirstCommunionNotifier>(in);
        settle();
    }
    // Lets the database worker and the live list catch up.
    void settle()
    {
        // These waits, at least 100 ms together, come first because right after a write the status
        // may still be that of the old list, and the check below would then return at once.
        for (int i = 0; i < 5; ++i)
            QTest::qWait(20);
        (void)QTest::qWaitFor([this] { return notifier->state().status != RegisterListStatus::loading; }, 30000);
    }
    // Keeps the order of the list, so comparisons check the sorting as well as the content.
    QStringList shownIds() const
    {
        QStringList out;
        for (const FirstCommunion &c : notifier->state().items)
            out << c.id;
        return out;
    }
    // Reads through the repository instead of the shown list, so it also finds entries marked as
    // deleted. A failed lookup gives nullopt, so callers that dereference the result rely on the
    // id being stored.
    std::optional<FirstCommunion> stored(const QString &id)
    {
        const auto r = awaitFuture(repo->getById(id));
        return r ? std::optional<FirstCommunion>(*r) : std::nullopt;
    }
};

// Three entries that the filter and the search tell apart.
QList<FirstCommunion> threeEntries()
{
    // Keeps the names, school and celebrant that the fixture's entry() fills in; the searches for
    // "nowak" and "PODSTAWOWA" rely on them.
    FirstCommunion a = entry(QStringLiteral("a"), QStringLiteral("1/2024"), QStringLiteral("p1"), localDay(2024, 5, 19, 10));
    FirstCommunion b = entry(QStringLiteral("b"), QStringLiteral("2/2024"), QStringLiteral("p1"), localDay(2024, 5, 26, 10));
    b.firstName = QStringLiteral("Jan");
    b.lastName = QStringLiteral("Lis");
    b.schoolName = std::nullopt;
    b.className = std::nullopt;
    b.celebrantName = QStringLiteral("ks. Jan Kowal");
    b.fatherName = QStringLiteral("Piotr Lis");
    b.motherName = QStringLiteral("Maria Lis");
    // The word "szkoła" stands only in the notes of b, which has no school, so a search for it
    // would return b if notes were searched.
    b.notes = QStringLiteral("szkoła muzyczna");
    FirstCommunion c = entry(QStringLiteral("c"), QStringLiteral("3/2023"), QStringLiteral("p1"), localDay(2023, 6, 1, 10));
    c.firstName = QStringLiteral("Ola");
    c.lastName = QStringLiteral("Wrona");
    c.schoolName = QStringLiteral("Gimnazjum");
    c.className = QStringLiteral("2a");
    c.fatherName = QStringLiteral("Tomasz Wrona");
    c.motherName = std::nullopt;
    return {a, b, c};
}

} // namespace

class FirstCommunionListStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty school, class or celebrant leaves that filter unset. The expected ids are in
    // display order.
    void filterAndSearch_data()
    {
        QTest::addColumn<QString>("school");
        QTest::addColumn<QString>("schoolClass");
        QTest::addColumn<QString>("celebrant");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // Newest communion first: b on 26 May 2024, a on 19 May 2024, c on 1 June 2023.
        QTest::newRow("nothing") << "" << "" << "" << "" << QStringList{"b", "a", "c"};
        // Upper case on purpose, as matching ignores case.
        QTest::newRow("school, entries without one fail") << "PODSTAWOWA" << "" << "" << "" << QStringList{"a"};
        QTest::newRow("class") << "" << "2A" << "" << "" << QStringList{"c"};
        QTest::newRow("celebrant") << "" << "" << "kowal" << "" << QStringList{"b"};
        // Both conditions must hold, and a part of the text is enough: "a" occurs in "Gimnazjum".
        // Entry b drops out although its father is called Piotr, because it has no school and its
        // celebrant is Kowal.
        QTest::newRow("school and celebrant") << "a" << "" << "piotr" << "" << QStringList{"a", "c"};
        QTest::newRow("father") << "" << "" << "" << "tomasz" << QStringList{"c"};
        QTest::newRow("mother") << "" << "" << "" << "maria" << QStringList{"b"};
        QTest::newRow("school by search, notes not") << "" << "" << "" << "szkoła" << QStringList{"a"};
        QTest::newRow("number") << "" << "" << "" << "2023" << QStringList{"c"};
        QTest::newRow("place not searched") << "" << "" << "" << "anny" << QStringList{};
        QTest::newRow("celebrant not searched") << "" << "" << "" << "kowal" << QStringList{};
    }
    void filterAndSearch()
    {
        QFETCH(QString, school);
        QFETCH(QString, schoolClass);
        QFETCH(QString, celebrant);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        ListFixture f;
        f.seed(threeEntries());
        f.start();
        FirstCommunionFilterParams params;
        if (!school.isEmpty())
            params.school = school;
        if (!schoolClass.isEmpty())
            params.schoolClass = schoolClass;
        if (!celebrant.isEmpty())
            params.celebrant = celebrant;
        f.filter.setState(params.toRegister());
        f.search.setState(search);
        QCOMPARE(f.shownIds(), expected);
        // The dialog gets back what it stored, celebrant included.
        QCOMPARE(FirstCommunionFilterParams::fromRegister(*f.filter.state()), params);
    }

    // Each act's search text is made once per list and stands beside it: an act taken off the
    // list takes its text along, the others keep theirs.
    void searchAfterARemovalFindsTheActsThatStay()
    {
        ListFixture f;
        f.seed(threeEntries());
        f.start();
        f.search.setState(QStringLiteral("wrona"));
        QCOMPARE(f.shownIds(), QStringList{"c"});
        f.search.setState(QString());
        // Removing b shifts the others from places 2 and 3 to 1 and 2. If search texts were
        // matched by their old places, "wrona" would no longer lead to c.
        f.notifier->optimisticallyRemove({QStringLiteral("b")});
        QCOMPARE(f.shownIds(), (QStringList{"a", "c"}));
        f.search.setState(QStringLiteral("wrona"));
        QCOMPARE(f.shownIds(), QStringList{"c"});
        f.search.setState(QStringLiteral("lis"));
        QCOMPARE(f.shownIds(), QStringList{});
        f.search.setState(QStringLiteral("nowak"));
        QCOMPARE(f.shownIds(), QStringList{"a"});
        // The first and last name stand side by side, yet no single field holds both.
        f.search.setState(QStringLiteral("zofia") + QChar(0x1F) + QStringLiteral("nowak"));
        QCOMPARE(f.shownIds(), QStringList{});
    }

    void dateBoundsKeepTheSameInstant()
    {
        ListFixture f;
        f.seed(threeEntries());
        f.start();
        FirstCommunionFilterParams params;
        // Both bounds equal the communion time of a, so the entry stays only if each bound is
        // inclusive. Entry b lies a week later and c in the year before.
        params.dateFrom = localDay(2024, 5, 19, 10);
        params.dateTo = localDay(2024, 5, 19, 10);
        f.filter.setState(params.toRegister());
        QCOMPARE(f.shownIds(), QStringList{"a"});
    }

    // The kind travels as an int through the data table and is cast back in the test. A message
    // that is present is shown as it is; without one the text depends on the kind, and a kind
    // without its own text gets the general one.
    void failureText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::newRow("message kept") << int(FailureKind::ServerFailure) << "Brak sieci" << "Brak sieci";
        QTest::newRow("database") << int(FailureKind::DatabaseFailure) << "" << "Błąd bazy danych: ";
        QTest::newRow("cache") << int(FailureKind::CacheFailure) << "" << "Błąd pamięci podręcznej: ";
        QTest::newRow("server") << int(FailureKind::ServerFailure) << "" << "Błąd serwera: ";
        QTest::newRow("other") << int(FailureKind::ValidationFailure) << "" << "Nieoczekiwany błąd";
    }
    void failureText()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(mapFailureToMessage(Failure(FailureKind(kind), message)), expected);
    }

    // A refused save is the write error; it goes 5 s later, and an older timer spares a newer error.
    void writeErrorClearsItself()
    {
        ListFixture f;
        f.seed(threeEntries());
        f.start();
        // The id is new, but number 1/2024 already belongs to a, so the save is refused. The
        // second attempt collides with b through 2/2024; different numbers let the two messages be
        // told apart.
        const Result<Unit> first = awaitFuture(f.notifier->addFirstCommunion(entry(QStringLiteral("x"), QStringLiteral("1/2024"))));
        QVERIFY(!first);
        QCOMPARE(f.notifier->state().status, RegisterListStatus::error);
        QCOMPARE(f.notifier->state().error.value_or(QString()), first.error().message());
        f.clock.advance(3000);
        const Result<Unit> second = awaitFuture(f.notifier->addFirstCommunion(entry(QStringLiteral("y"), QStringLiteral("2/2024"))));
        QVERIFY(!second);
        f.clock.advance(2000); // the first error's five seconds
        QCOMPARE(f.notifier->state().error.value_or(QString()), second.error().message());
        // The second error came at 3000 ms, so its time is up at 8000 ms. This step reaches 7999
        // ms, where it must still stand, and the next millisecond removes it.
        f.clock.advance(2999);
        QVERIFY(f.notifier->state().error);
        f.clock.advance(1);
        QVERIFY(!f.notifier->state().error);
        // Only the error field is cleared; errorMessage keeps the last text.
        QCOMPARE(f.notifier->state().errorMessage.value_or(QString()), second.error().message());
    }

    void savedEntryShowsAndLoads()
    {
        ListFixture f;
        f.start();
        const Result<Unit> saved = awaitFuture(f.notifier->addFirstCommunion(entry(QStringLiteral("x"), QStringLiteral("9/2024"))));
        QVERIFY(saved);
        f.settle();
        QCOMPARE(f.notifier->state().status, RegisterListStatus::loaded);
        QCOMPARE(f.shownIds(), QStringList{"x"});
        // Another computer's change of a shown entry replaces the list.
        FirstCommunion changed = *f.stored(QStringLiteral("x"));
        changed.schoolName = QStringLiteral("SP 12");
        // Bypasses the notifier, so the new school can reach the list only through its live view
        // of the database.
        awaitFuture(f.local->importBatch({changed}));
        f.settle();
        QCOMPARE(f.notifier->state().items.first().schoolName, changed.schoolName);
    }

    void hasMoreFromFiveHundred()
    {
        ListFixture f;
        QList<FirstCommunion> many;
        // Ids run from id0 to id499 and numbers from 1/2024 to 500/2024, so no two entries share
        // either.
        for (int i = 0; i < 500; ++i)
            many << entry(QStringLiteral("id%1").arg(i), QStringLiteral("%1/2024").arg(i + 1));
        f.seed(many);
        f.start();
        QCOMPARE(f.notifier->state().items.size(), 500);
        QVERIFY(f.notifier->state().hasMore);
        f.search.setState(QStringLiteral("/2024")); // still all 500
        QVERIFY(f.notifier->state().hasMore);
        // Matches only 499/2024. One entry shown is below the limit of 500, so hasMore follows the
        // count after the search, not the count loaded.
        f.search.setState(QStringLiteral("499/"));
        QVERIFY(!f.notifier->state().hasMore);
    }

    void bulkDeleteUndoAndRedo()
    {
        ListFixture f;
        f.seed(threeEntries());
        f.start();
        // The id "ghost" belongs to no entry. It must not make the delete fail, and the label
        // below counts 2 records, not 3.
        awaitFuture(f.notifier->undoableBulkDeleteFirstCommunion({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("ghost")}));
        f.settle();
        QCOMPARE(f.shownIds(), QStringList{"b"});
        QCOMPARE(f.history.state().undoLabel().value_or(QString()), QStringLiteral("Usunięto 2 rekordów"));
        awaitFuture(f.history.undo());
        f.settle();
        // Restored entries return to their places by date, not to the end of the list.
        QCOMPARE(f.shownIds(), (QStringList{"b", "a", "c"}));
        awaitFuture(f.history.redo());
        f.settle();
        QCOMPARE(f.shownIds(), QStringList{"b"});
    }

    // The undo removes what the import made and gives a changed entry its old values back.
    void importUndoAndRedo()
    {
        ListFixture f;
        f.seed(threeEntries());
        f.start();
        // Has the id of the stored entry a, so the import counts it as an update, while n is
        // counted as created.
        FirstCommunion changed = threeEntries().first();
        changed.schoolName = QStringLiteral("SP 99");
        const FirstCommunion added = entry(QStringLiteral("n"), QStringLiteral("7/2024"));
        const ImportStats stats = awaitFuture(f.notifier->addMultipleWithStats({changed, added}));
        QCOMPARE(stats.created, 1);
        QCOMPARE(stats.updated, 1);
        // Recording the undo step is a separate call after the import has been written; its label
        // counts created and changed entries together.
        f.notifier->registerUndoableImportFirstCommunions({changed, added});
        QCOMPARE(f.history.state().undoLabel().value_or(QString()), QStringLiteral("Cofnij import I Komunii (2 rekordów)"));
        f.settle();
        QCOMPARE(f.notifier->state().items.size(), 4);

        awaitFuture(f.history.undo());
        f.settle();
        QCOMPARE(f.notifier->state().items.size(), 3);
        QCOMPARE(f.stored(QStringLiteral("a"))->schoolName, threeEntries().first().schoolName);
        // Undoing a creation only marks the row as deleted. It stays in the database, and the redo
        // below clears the mark again.
        QVERIFY(f.stored(QStringLiteral("n"))->isDeleted);
        QVERIFY(!f.stored(QStringLiteral("b"))->isDeleted);

        awaitFuture(f.history.redo());
        f.settle();
        QCOMPARE(f.notifier->state().items.size(), 4);
        QCOMPARE(f.stored(QStringLiteral("a"))->schoolName, changed.schoolName);
        QVERIFY(!f.stored(QStringLiteral("n"))->isDeleted);
    }

    // An import without entries must leave no step behind, or the user could undo something that
    // changed nothing.
    void emptyImportRecordsNothing()
    {
        ListFixture f;
        f.start();
        f.notifier->registerUndoableImportFirstCommunions({});
        QVERIFY(!f.history.state().canUndo());
    }
};

SORVIA_TEST(FirstCommunionListStateTest)
#include "test_first_communion_list_state.moc"
