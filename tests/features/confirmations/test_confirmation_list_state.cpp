/*
 * Tests the state behind the confirmation list: narrowing, order, error messages and undo, on a
 * real local database without a page. ListFixture wires the notifier to the store, the search, the
 * filter, the command history and a clock moved by hand. Tests usually add their acts first and
 * then call start(), which creates the notifier and waits for the first load. Changes made later,
 * through the notifier or directly in the store, come back through the list, so their results are
 * polled. Narrowing is applied at once and is read without waiting.
 */
#include "confirmation_fixtures.h"
#include "data/local/database_fixture.h"
#include "features/confirmations/data/repositories/confirmation_repository_impl.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "support/await_future.h"
#include "support/manual_register_clock.h"
#include "support/registry.h"

#include <QTest>

using namespace confirmations;
using confirmation_test::act;
using confirmation_test::localDay;

namespace {

// Runs the event loop until the future finishes, for at most 30 seconds. The future is a shared
// handle, so the caller can still read the result from its own copy. A failed check returns from
// this helper only, not from the calling test.
template <typename T>
void await(QFuture<T> f)
{
    QVERIFY(QTest::qWaitFor([&] { return f.isFinished(); }, 30000));
}

// The real local store and repository (no backend), the list over them.
struct ListFixture {
    // Declared first because the store below is built on it; members are destroyed in reverse
    // order, so the database goes last.
    TestDatabase t;
    std::shared_ptr<ConfirmationLocalDatasource> local = std::make_shared<ConfirmationLocalDatasource>(*t);
    std::shared_ptr<ConfirmationRepository> repo =
        std::make_shared<ConfirmationRepositoryImpl>(local, nullptr, false);
    ConfirmationSearchQueryNotifier search;
    ConfirmationFilterNotifier filter;
    CommandHistoryNotifier history;
    // Time for the error timers passes only through advance(), so the tests need no real waiting.
    ManualClock clock;
    // Declared last and therefore destroyed first: it is given pointers to the search, filter and
    // history above.
    std::unique_ptr<ConfirmationNotifier> notifier;

    void start()
    {
        ConfirmationNotifier::Inputs in;
        in.descriptor = &confirmationDescriptor();
        in.repository = [this] { return repo; };
        // Acts must belong to parish p1 to appear in this list, which is why dated() creates them
        // there.
        in.parishId = [] { return std::optional<QString>(QStringLiteral("p1")); };
        in.search = &search;
        in.filter = &filter;
        in.history = &history;
        // Lets narrowing() read the list straight after setting the filter and search, with no
        // delay to wait out.
        in.immediate = true;
        in.failureText = mapFailureToMessage;
        in.errorClearMs = 5000;
        in.delay = clock.delay();
        // Search text is used as typed; a search for two spaces therefore finds nothing instead of
        // showing the whole list.
        in.trimSearch = false;
        notifier = std::make_unique<ConfirmationNotifier>(in);
        settle();
    }
    void add(const Confirmation &c) { await(local->add(c)); }
    // Handles events for a moment before looking at the status, so a load that is only about to
    // start is not taken for a finished one. A list in error also counts as settled.
    void settle()
    {
        QTest::qWait(30);
        QTRY_VERIFY(notifier->state().status != RegisterListStatus::loading);
    }
    QStringList shownIds() const
    {
        QStringList out;
        for (const Confirmation &c : notifier->state().items)
            out << c.id;
        return out;
    }
};

// An act of parish p1. Pass std::nullopt to get one without a bishop; leaving the argument out
// gives it one.
Confirmation dated(const QString &id, const QString &number, const db::DateTime &date,
                   const std::optional<QString> &bishop = QStringLiteral("bp Jan Nowak"))
{
    Confirmation c = act(id, number, QStringLiteral("p1"), date);
    c.bishopPerforming = bishop;
    return c;
}

} // namespace

class ConfirmationListStateTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void failureMessages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("duplicate number passes") << int(FailureKind::DatabaseFailure)
                                                 << "Numer świadectwa bierzmowania \"1\" już istnieje" << "Numer świadectwa bierzmowania \"1\" już istnieje";
        // Messages containing "istnieje" reach the user unchanged, here for a database and a
        // server failure alike. The others get a prefix for their kind, and an unknown failure
        // hides its own text.
        QTest::newRow("istnieje passes") << int(FailureKind::ServerFailure) << "rekord istnieje" << "rekord istnieje";
        QTest::newRow("database, empty") << int(FailureKind::DatabaseFailure) << "" << "Błąd bazy danych: ";
        QTest::newRow("cache") << int(FailureKind::CacheFailure) << "x" << "Błąd pamięci podręcznej: x";
        QTest::newRow("server") << int(FailureKind::ServerFailure) << "timeout" << "Błąd serwera: timeout";
        QTest::newRow("other") << int(FailureKind::UnknownFailure) << "x" << "Nieoczekiwany błąd";
    }
    void failureMessages()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(mapFailureToMessage(Failure(FailureKind(kind), message)), shown);
    }

    void narrowing_data()
    {
        QTest::addColumn<QString>("from"); // yyyy-MM-ddTHH:mm, "" none
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("bishop"); // "<none>" none
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("from is inclusive") << "2024-05-12T10:00" << "" << "<none>" << "" << QStringList{"june", "may"};
        QTest::newRow("to is inclusive") << "" << "2024-05-12T10:00" << "<none>" << "" << QStringList{"may", "april"};
        // Limits are compared as points in time, not as days: the act of 12 May at 10:00 lies
        // after 00:00 of that day and drops out.
        QTest::newRow("to at midnight drops that day") << "" << "2024-05-12T00:00" << "<none>" << "" << QStringList{"april"};
        QTest::newRow("bishop, case ignored") << "" << "" << "NOWAK" << "" << QStringList{"may", "april"};
        // The act "june" has no bishop, so a bishop filter leaves it out whatever the text is.
        QTest::newRow("no bishop never matches") << "" << "" << "bp" << "" << QStringList{"may", "april"};
        QTest::newRow("search by number") << "" << "" << "<none>" << "2/2024" << QStringList{"may"};
        QTest::newRow("search by bishop") << "" << "" << "<none>" << "nowak" << QStringList{"may", "april"};
        QTest::newRow("search by name") << "" << "" << "<none>" << "kowal" << QStringList{"june", "may", "april"};
        QTest::newRow("spaces are searched as typed") << "" << "" << "<none>" << "  " << QStringList{};
    }
    void narrowing()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, bishop);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        ListFixture f;
        f.add(dated(QStringLiteral("april"), QStringLiteral("1/2024"), localDay(2024, 4, 2, 9)));
        f.add(dated(QStringLiteral("may"), QStringLiteral("2/2024"), localDay(2024, 5, 12, 10)));
        f.add(dated(QStringLiteral("june"), QStringLiteral("3/2024"), localDay(2024, 6, 1, 9), std::nullopt));
        f.start();
        QCOMPARE(f.shownIds(), (QStringList{"june", "may", "april"}));
        // Text without a zone is read as local time, the same as localDay() gives, so the exact
        // limits hold in any time zone.
        auto at = [](const QString &t) -> std::optional<db::DateTime> {
            if (t.isEmpty())
                return std::nullopt;
            return db::DateTime(QDateTime::fromString(t, QStringLiteral("yyyy-MM-ddTHH:mm")));
        };
        ConfirmationFilterParams params;
        params.dateFrom = at(from);
        params.dateTo = at(to);
        if (bishop != QLatin1String("<none>"))
            params.officiant = bishop;
        f.filter.setState(params);
        f.search.setState(search);
        QCOMPARE(f.shownIds(), shown);
    }

    // The store hands the list its acts with their act-number order made as it read them: the
    // list shows the order its own sort gives the newest-first list, a big book as a small one.
    void theStoresOrderIsTheListsOwn_data()
    {
        QTest::addColumn<int>("filler");
        QTest::newRow("small") << 0;
        QTest::newRow("big book") << 6000;
    }
    void theStoresOrderIsTheListsOwn()
    {
        QFETCH(int, filler);
        ListFixture f;
        const db::DateTime day = localDay(2024, 5, 12, 10);
        // Chosen to upset a simple sort. An act whose number has no year takes its place by its
        // date: "7" from 2022 stands between the acts of 2024 and 2020. The two "12/2020" acts
        // differ only in the text after the number. Seven acts have no number and the same date,
        // so their ids alone decide.
        const QList<std::tuple<QString, QString, db::DateTime>> acts{
            {QStringLiteral("y24-10"), QStringLiteral("10/2024"), day},
            {QStringLiteral("far"), QStringLiteral("2099/2023"), localDay(2020, 1, 1)},
            {QStringLiteral("long-a"), QStringLiteral("12/2020 księga A"), localDay(2020, 2, 1)},
            {QStringLiteral("y25"), QStringLiteral("1/2025"), localDay(2025, 1, 1)},
            {QStringLiteral("plain7"), QStringLiteral("7"), localDay(2022, 3, 1)},
            {QStringLiteral("long-b"), QStringLiteral("12/2020 księga B"), localDay(2020, 2, 1)},
            {QStringLiteral("y24-99"), QStringLiteral("99/2024"), day},
            {QStringLiteral("roman"), QStringLiteral("B-15/1999"), localDay(1999, 1, 1)},
            {QStringLiteral("ancient"), QString(), localDay(1790, 1, 1)},
            {QStringLiteral("old"), QString(), localDay(2024, 1, 2)},
            // Alike but for their ids: code points decide (a character above U+FFFF after U+FFFD).
            {QStringLiteral("b"), QString(), day},
            {QString::fromUtf16(u"a\U0001F600"), QString(), day},
            {QStringLiteral("abcdefgh2"), QString(), day},
            {QStringLiteral("a"), QString(), day},
            {QString::fromUtf16(u"a\uFFFD"), QString(), day},
            {QStringLiteral("abcdefgh10"), QString(), day},
            {QStringLiteral("abcdefgh"), QString(), day},
        };
        for (const auto &[id, number, date] : acts)
            f.add(dated(id, number, date));
        QList<Confirmation> book;
        // Every second act has a number, from 10001/1900 up; the rest share three dates and depend
        // on their ids. All belong to 1900, so they fall between "roman" of 1999 and "ancient" of
        // 1790, and the expected ends of the list are the same for both sizes.
        for (int i = 0; i < filler; ++i)
            book << dated(QStringLiteral("f%1").arg(i), i % 2 ? QStringLiteral("%1/1900").arg(10000 + i) : QString(),
                          localDay(1900, 6, 1 + i % 3));
        if (!book.isEmpty())
            await(f.local->importBatch(book));
        f.start();
        QTRY_COMPARE(f.shownIds().size(), acts.size() + filler);

        auto ids = [](const RegisterItems<Confirmation> &list) {
            QStringList out;
            for (const Confirmation &c : list)
                out << c.id;
            return out;
        };
        const QList<Confirmation> newestFirst = awaitFuture(f.local->fetchAll(QStringLiteral("p1")));
        // Sorts the newest-first list afresh, with an empty search and no filter, so nothing is
        // left out and only the order is compared.
        const QStringList own =
            ids(ConfirmationNotifier::narrow(confirmationDescriptor(), newestFirst, true, QString(), std::nullopt).shown);
        QCOMPARE(f.shownIds(), own);
        // Ids compare as text, so "abcdefgh10" comes before "abcdefgh2". U+FFFD comes before
        // U+1F600 by code point; by UTF-16 units it would be the other way round, since the latter
        // starts with the surrogate D83D.
        QCOMPARE(f.shownIds().mid(0, 16),
                 (QStringList{"far", "y25", "y24-99", "y24-10", "a", "abcdefgh", "abcdefgh10", "abcdefgh2",
                              QString::fromUtf16(u"a\uFFFD"), QString::fromUtf16(u"a\U0001F600"), "b", "old", "plain7",
                              "long-b", "long-a", "roman"}));
        QCOMPARE(f.shownIds().last(), QStringLiteral("ancient"));
        // The hash is the shown ids joined with "|", so it changes with the order as well as with
        // the set of acts.
        QCOMPARE(f.notifier->state().dataHash, std::optional<QString>(f.shownIds().join(QLatin1Char('|'))));
    }

    void changedContentReplacesTheList()
    {
        ListFixture f;
        Confirmation c = dated(QStringLiteral("a"), QStringLiteral("1/2024"), localDay(2024, 5, 12));
        f.add(c);
        f.start();
        c.witnessName = QStringLiteral("Nowy Świadek");
        // Written to the store directly, past the notifier, so the list has to notice it by
        // itself. Id and number stay the same, and a hash made of ids alone would not show the
        // change.
        await(f.local->update(c));
        QTRY_COMPARE(f.notifier->state().items.first().witnessName, c.witnessName);
    }

    // A refused write shows its message until its own timer fires; a newer error outlives the
    // older timer.
    void writeErrorClearsItself()
    {
        ListFixture f;
        f.add(dated(QStringLiteral("a"), QStringLiteral("1/2024"), localDay(2024, 5, 12)));
        f.add(dated(QStringLiteral("b"), QStringLiteral("2/2024"), localDay(2024, 5, 13)));
        f.start();
        // Number 1/2024 already belongs to act a, so the write is refused and the list goes into
        // its error state.
        await(f.notifier->addConfirmation(dated(QStringLiteral("c"), QStringLiteral("1/2024"), localDay(2024, 6, 1))));
        const auto first = f.notifier->state().error;
        QVERIFY(first && first->startsWith(QStringLiteral("Numer świadectwa bierzmowania \"1/2024\"")));
        QCOMPARE(f.notifier->state().status, RegisterListStatus::error);
        // On the manual clock the first error is due to clear at 5000 ms. The second appears at
        // 3000 and is due at 8000; the two steps of 2500 below lead to 5500 and then to 8000.
        f.clock.advance(3000);
        await(f.notifier->addConfirmation(dated(QStringLiteral("d"), QStringLiteral("2/2024"), localDay(2024, 6, 1))));
        const auto second = f.notifier->state().error;
        QVERIFY(second && second->contains(QStringLiteral("\"2/2024\"")));
        // The first error's five seconds pass: the newer one stays.
        f.clock.advance(2500);
        QCOMPARE(f.notifier->state().error, second);
        f.clock.advance(2500);
        QVERIFY(!f.notifier->state().error);
        // The list's own message stays for the error view.
        QCOMPARE(f.notifier->state().errorMessage, second);
    }

    // The undo of an import removes what it created and gives what it changed back.
    void importUndoAndRedo()
    {
        ListFixture f;
        const Confirmation held = dated(QStringLiteral("held"), QStringLiteral("1/2024"), localDay(2024, 5, 12, 10));
        f.add(held);
        f.start();
        // Has its own id but the number and day of `held`, only at a later hour. The import takes
        // it for the same act and updates that one, which gives one created and one updated.
        Confirmation changed = dated(QStringLiteral("csv-1"), QStringLiteral("1/2024"), localDay(2024, 5, 12, 15));
        changed.lastName = QStringLiteral("Zmieniony");
        const Confirmation fresh = dated(QStringLiteral("csv-2"), QStringLiteral("2/2024"), localDay(2024, 6, 1));
        auto stats = f.notifier->addMultipleWithStats({changed, fresh});
        await(stats);
        QCOMPARE(stats.result().created, 1);
        QCOMPARE(stats.result().updated, 1);
        // Registered after the import has finished; the label counts created and updated acts
        // together, hence 2.
        f.notifier->registerUndoableImportConfirmations({changed, fresh});
        QCOMPARE(f.history.state().undoLabel(), std::optional<QString>(QStringLiteral("Cofnij import bierzmowań (2 rekordów)")));
        QTRY_COMPARE(f.shownIds().size(), 2);

        await(f.history.undo());
        // The new act is gone and the changed one is still there under its old id. Its surname is
        // checked separately, since the id alone would not show that the old content is back.
        QTRY_COMPARE(f.shownIds(), QStringList{QStringLiteral("held")});
        QTRY_COMPARE(f.notifier->state().items.first().lastName, held.lastName);

        await(f.history.redo());
        QTRY_COMPARE(f.shownIds().size(), 2);
        // The updated act is the last one, because 1/2024 sorts below the new 2/2024.
        QTRY_COMPARE(f.notifier->state().items.last().lastName, QStringLiteral("Zmieniony"));
    }

    void bulkDeleteKeepsOnlyFoundRecords()
    {
        ListFixture f;
        f.add(dated(QStringLiteral("a"), QStringLiteral("1/2024"), localDay(2024, 5, 12)));
        f.add(dated(QStringLiteral("b"), QStringLiteral("2/2024"), localDay(2024, 5, 13)));
        f.start();
        // No act has the id "ghost". It is passed over without failing the others, and the label
        // counts the two acts really deleted.
        await(f.notifier->undoableBulkDeleteConfirmation({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ghost")}));
        QCOMPARE(f.history.state().undoLabel(), std::optional<QString>(QStringLiteral("Usunięto 2 rekordów")));
        QTRY_VERIFY(f.shownIds().isEmpty());
        // One undo step brings both acts back, as the whole deletion is a single command.
        await(f.history.undo());
        QTRY_COMPARE(f.shownIds().size(), 2);
    }
};

SORVIA_TEST(ConfirmationListStateTest)
#include "test_confirmation_list_state.moc"
