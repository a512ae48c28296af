/*
 * Drives the intention calendar's notifier and the intention form's notifier against a parish
 * database, then compares the state they publish and the rows they leave. Each test that needs
 * stored data builds its own parish fixture, seeds rows through it and asks the fixture's
 * container for the notifier. Calls that change the state at once are compared directly; whatever
 * comes back through the database or the event loop is waited for with the QTRY macros. A
 * repository that counts its reads stands between calendar and database in two tests, and has to
 * be put into the container before the calendar is first asked for. The form tests fill in fields,
 * save, update, undo and redo, then query the tables.
 */
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"
#include "features/intentions/presentation/notifiers/intention_form_state.h"
#include "intention_parish.h"
#include "support/registry.h"

#include "core/providers/last_saved_intention_id_provider.h"
#include "data/local/app_database.h"
#include "features/intentions/data/repositories/mass_repository.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace intentions;
using Kind = IntentionCalendarState::Kind;

namespace {

// Records every published kind.
struct Kinds {
    // In the order published, so last() is the newest kind. The tests clear it between steps to
    // look at one step alone.
    QList<Kind> seen;
    // Takes the kind from the notifier while the signal is being delivered, so a Loading soon
    // followed by Loaded is still recorded. States published before this object was made are not
    // in the list.
    Kinds(IntentionCalendarStateNotifier &n)
    {
        QObject::connect(&n, &IntentionCalendarStateNotifier::stateChanged, &n, [this, &n] { seen << n.state().kind; });
    }
};

// Waits up to 30 seconds for the first load and hands back the container's notifier. The tests put
// their overrides and first rows in place before calling it, so that the first load already sees
// them.
IntentionCalendarStateNotifier &loadedCalendar(IntentionParish &f)
{
    auto &n = intentionCalendarStateProvider(f.c);
    // qFatal ends the whole program, since no test could go on with a calendar that is not loaded;
    // the kind and the message tell where the load stopped.
    if (!QTest::qWaitFor([&] { return n.state().isLoaded(); }, 30000))
        qFatal("the calendar did not load (state %d: %s)", int(n.state().kind), qPrintable(n.state().message));
    return n;
}

// Builds a Mass in memory only. The time text is kept as given, so "7:00" and "07:00" stay
// different, and an empty id marks a Mass that comes from a schedule and not from a stored row.
Mass massAt(const QDate &day, const QString &time, const std::optional<QString> &parish, const QString &id = {})
{
    Mass m;
    m.id = id;
    m.parishId = parish;
    m.massDate = QDateTime(day, QTime(0, 0));
    m.massTime = time;
    return m;
}

// The stored Masses as the program reads them, counting the reads.
struct CountingMasses : MassRepository {
    explicit CountingMasses(db::AppDatabase &database) : real(database) {}
    // Counts before it passes the call on, so the number has already risen when the future is
    // handed back. That lets a test see at once whether a call started a load.
    QFuture<QList<Mass>> getMassesBetween(const QDate &first, const QDate &last) override
    {
        ++reads;
        return real.getMassesBetween(first, last);
    }
    MassRepositoryImpl real;
    // Runs on over the object's whole life. The first load raises it too, so tests note the value
    // before a step and compare with that.
    int reads = 0;
};

} // namespace

class TestIntentionCalendarState : public QObject {
    Q_OBJECT
private slots:
    // One calendar is taken through several steps, each starting from the state the step before
    // left behind, so their order matters.
    void transitions()
    {
        IntentionParish f;
        auto masses = std::make_shared<CountingMasses>(appDatabaseProvider(f.c));
        // The provider's value is itself a shared_ptr to the interface, hence a pointer to a
        // pointer. The test keeps its own typed pointer to read the count.
        f.c.overrideWithValue(massRepositoryProvider, std::make_shared<std::shared_ptr<MassRepository>>(masses));
        const QDate today = QDate::currentDate();
        f.add(f.intention(QStringLiteral("a"), today, QStringLiteral("18:00")));
        auto &n = loadedCalendar(f);
        QCOMPARE(n.state().intentions.size(), 1);
        QCOMPARE(n.state().selectedDay.date(), today);

        // Same month: no Loading.
        Kinds kinds(n);
        // Another day of the same month, whatever today is: on 6 May it is 1 May, on 1 May it is 2
        // May.
        const QDate other = today.day() == 1 ? today.addDays(1) : QDate(today.year(), today.month(), 1);
        n.onDaySelected(QDateTime(other, QTime(0, 0)), QDateTime(other, QTime(0, 0)));
        // Something must have been published first, or the check for a missing Loading would pass
        // on an empty list.
        QTRY_VERIFY(!kinds.seen.isEmpty());
        QVERIFY(!kinds.seen.contains(Kind::Loading));
        QCOMPARE(n.state().selectedDay.date(), other);

        // The same day again: nothing, unless forced. A load begins with its read of the Masses
        // before it returns, so what the selection started is known at once, without waiting
        // for whatever may still be on its way.
        kinds.seen.clear();
        const int reads = masses->reads;
        n.onDaySelected(QDateTime(other, QTime(0, 0)), QDateTime(other, QTime(0, 0)));
        QVERIFY(kinds.seen.isEmpty());
        QCOMPARE(masses->reads, reads);
        n.onDaySelected(QDateTime(other, QTime(0, 0)), QDateTime(other, QTime(0, 0)), true);
        // Exactly one read more: the forced selection of the day already selected starts a single
        // load.
        QCOMPARE(masses->reads, reads + 1);
        QTRY_VERIFY(!kinds.seen.isEmpty());
        // Even a forced load shows no Loading while the month stays the same.
        QVERIFY(!kinds.seen.contains(Kind::Loading));

        // Another month: Loading, then Loaded with that month's intentions.
        kinds.seen.clear();
        // addMonths cuts the day to the length of the target month, so 31 January gives 28 or 29
        // February and the date does fall in the following month.
        const QDate next = today.addMonths(1);
        f.add(f.intention(QStringLiteral("b"), next, QStringLiteral("07:00")));
        n.onDaySelected(QDateTime(next, QTime(0, 0)), QDateTime(next, QTime(0, 0)));
        // Loaded alone proves nothing here, as the old month was Loaded too. Only together with a
        // recorded Loading does it mean that the change of month is through.
        QTRY_VERIFY(n.state().isLoaded() && kinds.seen.contains(Kind::Loading));
        QCOMPARE(kinds.seen.last(), Kind::Loaded);
        QCOMPARE(n.state().intentions.size(), 1);
        QCOMPARE(n.state().intentions.first().id, QStringLiteral("b"));

        // "Dziś" within the shown month only moves the focused day.
        const QDate inNext(next.year(), next.month(), next.day() == 1 ? 2 : 1);
        // The day is the 1st, or the 2nd when the selected day is itself the 1st, so focused and
        // selected day are sure to differ afterwards.
        n.onPageChanged(QDateTime(inNext, QTime(10, 0)));
        QCOMPARE(n.state().focusedDay.date(), inNext);
        QCOMPARE(n.state().selectedDay.date(), next);

        // A write reaches the calendar through the month watch.
        f.add(f.intention(QStringLiteral("c"), next, QStringLiteral("18:00")));
        QTRY_COMPARE(n.state().intentions.size(), 2);
    }

    // Selecting within a loaded month must reuse its lists without reading; only a write to the
    // database brings a new read.
    void daySelectionKeepsTheMonthUntilAWrite()
    {
        IntentionParish f;
        auto masses = std::make_shared<CountingMasses>(appDatabaseProvider(f.c));
        f.c.overrideWithValue(massRepositoryProvider, std::make_shared<std::shared_ptr<MassRepository>>(masses));
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        f.mass(QStringLiteral("own"), first, QStringLiteral("12:00"), f.id);
        // All seven weekday numbers, so whichever day is selected has an 18:00 Mass from the
        // schedule.
        f.schedule(QStringLiteral("s"), QStringLiteral("18:00"), QStringLiteral("[0,1,2,3,4,5,6]"));
        f.add(f.intention(QStringLiteral("a"), first, QStringLiteral("12:00")));
        auto &n = loadedCalendar(f);
        // A copy, so that it still holds the first load's lists after the notifier has moved on.
        const IntentionCalendarState loaded = n.state();
        QVERIFY(!loaded.masses.isEmpty());
        QCOMPARE(loaded.intentions.size(), 1);
        const int reads = masses->reads;
        // Shows that the counter is really in use. With a count stuck at 0 the later check for an
        // unchanged number would say nothing.
        QVERIFY(reads > 0);

        // A selection that loads reads the Masses before it returns: the count right after the
        // selections tells, whatever the event loop would bring later.
        for (const QDate &day : {first.addDays(1), first.addMonths(1).addDays(-1), first}) {
            // The days are the 2nd, the last and the 1st of the month, so both its ends are tried:
            // 1 May plus a month less a day is 31 May.
            n.onDaySelected(QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(0, 0)));
            QCOMPARE(n.state().selectedDay.date(), day);
            QCOMPARE(n.state().masses, loaded.masses);
            QCOMPARE(n.state().intentions, loaded.intentions);
        }
        QCOMPARE(masses->reads, reads);

        // A stored Mass written later is read again, and the selected day stays.
        n.onDaySelected(QDateTime(first.addDays(1), QTime(0, 0)), QDateTime(first.addDays(1), QTime(0, 0)));
        // The Mass falls on the 3rd while the 2nd is selected, so the new read has to cover the
        // month and not just the selected day.
        f.mass(QStringLiteral("later"), first.addDays(2), QStringLiteral("09:00"), f.id);
        auto hasLater = [&] {
            return std::any_of(n.state().masses.begin(), n.state().masses.end(),
                               [](const Mass &m) { return m.id == QStringLiteral("later"); });
        };
        QTRY_VERIFY(hasLater());
        // More reads, not one more: how many reloads follow a single write is left open.
        QVERIFY(masses->reads > reads);
        QCOMPARE(n.state().selectedDay.date(), first.addDays(1));
    }

    // Two loads overlap, the far month asked for first and the near one before the first has been
    // waited for. Only the later request may decide the state, whichever finishes last.
    void staleOverlappingLoadIsIgnored()
    {
        IntentionParish f;
        const QDate today = QDate::currentDate();
        auto &n = loadedCalendar(f);
        const QDate far = today.addMonths(3);
        const QDate near = today.addMonths(1);
        f.add(f.intention(QStringLiteral("near"), near, QStringLiteral("07:00")));
        n.fetchMassesAndIntentions(QDateTime(far, QTime(0, 0)));
        QFuture<void> latest = n.fetchMassesAndIntentions(QDateTime(near, QTime(0, 0)));
        awaitFuture(latest);
        QTRY_VERIFY(n.state().isLoaded());
        // Leaves the overtaken load 100 ms to finish late, when it would replace the near month's
        // list if its result were still taken.
        QTest::qWait(100);
        QCOMPARE(n.state().intentions.size(), 1);
        QCOMPARE(n.state().intentions.first().id, QStringLiteral("near"));
        // The month stream left open is the newer month's.
        f.add(f.intention(QStringLiteral("far"), far, QStringLiteral("07:00")));
        // Two can be reached only by "near" and "near2" together; a stream still open on the far
        // month would bring "far" instead.
        f.add(f.intention(QStringLiteral("near2"), near, QStringLiteral("09:00")));
        QTRY_COMPARE(n.state().intentions.size(), 2);
    }

    // First the merge alone, on lists made by hand, then the choice of Masses by parish through a
    // real load.
    void massMergeKeyAndParishFilter()
    {
        const QDate d(2024, 5, 6);
        // The first list holds the stored Masses, the second the schedule's. Two Masses are one
        // when day, time text and parish agree.
        const QList<Mass> merged = IntentionCalendarStateNotifier::mergeMasses(
            {massAt(d, QStringLiteral("18:00"), QStringLiteral("p1"), QStringLiteral("stored")),
             massAt(d, QStringLiteral("7:00"), QStringLiteral("p1"), QStringLiteral("single"))},
            {massAt(d, QStringLiteral("18:00"), QStringLiteral("p1")), massAt(d, QStringLiteral("07:00"), QStringLiteral("p1")),
             massAt(d.addDays(-1), QStringLiteral("18:00"), std::nullopt)});
        // Five go in and four come out, since the two at 18:00 for p1 share a key. The order is by
        // day and then by time as text, which puts "07:00" before "18:00" and "7:00" last, because
        // the character 7 sorts after 1.
        QCOMPARE(merged.size(), 4);
        QCOMPARE(merged[0].massDate.date(), d.addDays(-1));
        QCOMPARE(merged[1].massTime, QStringLiteral("07:00"));
        QCOMPARE(merged[2].massTime, QStringLiteral("18:00"));
        QCOMPARE(merged[2].id, QString()); // the schedule's Mass wins
        QCOMPARE(merged[3].massTime, QStringLiteral("7:00"));
        // A Mass without a parish has the word null in the parish's place of its key.
        QVERIFY(IntentionCalendarStateNotifier::massKey(merged[0]).endsWith(QStringLiteral("_18:00_null")));

        IntentionParish f;
        const QDate today = QDate::currentDate();
        f.mass(QStringLiteral("own"), today, QStringLiteral("12:00"), f.id);
        // A stored Mass with a blank parish id is not the parish's own and must stay out, so 13:00
        // is missing from the times expected below.
        f.mass(QStringLiteral("blank"), today, QStringLiteral("13:00"), QString());
        f.schedule(QStringLiteral("s"), QStringLiteral("18:00"), QStringLiteral("[0,1,2,3,4,5,6]"));
        auto &n = loadedCalendar(f);
        QStringList times;
        for (const Mass &m : n.state().masses)
            if (m.massDate.date() == today)
                times << m.massTime;
        QCOMPARE(times, (QStringList{QStringLiteral("12:00"), QStringLiteral("18:00")}));
    }

    // Four stored Masses stand around the edges of the month: the last half hour before it, its
    // first midnight, its last evening and the midnight after it. Only the middle two belong to
    // it.
    void storedMassesAreTheShownMonths()
    {
        IntentionParish f;
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        const QDate last = first.addMonths(1).addDays(-1);
        // Writes the row directly, because f.mass takes a day without a clock time and these cases
        // turn on the time held in mass_date.
        auto stored = [&](const QString &id, const QDateTime &at) {
            f.insertRow(QStringLiteral("masses"),
                        {{"id", id}, {"parish_id", f.id}, {"mass_date", at}, {"mass_time", QStringLiteral("12:00")}});
        };
        stored(QStringLiteral("before"), QDateTime(first.addDays(-1), QTime(23, 30)));
        stored(QStringLiteral("first"), QDateTime(first, QTime(0, 0)));
        // Kept late in the evening: the month's end is its last day's end, not its midnight.
        stored(QStringLiteral("last"), QDateTime(last, QTime(21, 0)));
        // The first midnight after the month is already outside, so the end of the range does not
        // include it: for May, 31 May 21:00 is in and 1 June 00:00 is out.
        stored(QStringLiteral("after"), QDateTime(last.addDays(1), QTime(0, 0)));
        auto &n = loadedCalendar(f);
        QStringList ids;
        for (const Mass &m : n.state().masses)
            if (!m.id.isEmpty())
                ids << m.id;
        QCOMPARE(ids, (QStringList{QStringLiteral("first"), QStringLiteral("last")}));
    }

    // The rows speak of the three intentions that filterRule builds: a is paid and mentions śp., b
    // is unpaid at 18:00, c is paid and carries a note.
    void filterRule_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("all") << int(PaidFilter::all) << "" << QStringList{"a", "b", "c"};
        QTest::newRow("paid") << int(PaidFilter::paid) << "" << QStringList{"a", "c"};
        QTest::newRow("unpaid") << int(PaidFilter::unpaid) << "" << QStringList{"b"};
        // The search text is trimmed and compared without regard to case, so "  Śp " finds "Za śp.
        // Jana".
        QTest::newRow("śp with blanks") << int(PaidFilter::all) << "  Śp " << QStringList{"a"};
        QTest::newRow("time") << int(PaidFilter::all) << "18:00" << QStringList{"b"};
        // Filter and search must both agree: paid leaves a and c, and of these only c has
        // "Rocznica" in its notes.
        QTest::newRow("notes") << int(PaidFilter::paid) << "rocznica" << QStringList{"c"};
    }
    void filterRule()
    {
        QFETCH(int, filter);
        QFETCH(QString, search);
        QFETCH(QStringList, ids);
        Intention a;
        a.id = "a";
        a.description = "Za śp. Jana";
        a.isPaid = true;
        // isPaid is left at its default, which the rows count as unpaid.
        Intention b;
        b.id = "b";
        b.orderedBy = "Nowak";
        b.time = "18:00";
        Intention c;
        c.id = "c";
        c.notes = "Rocznica";
        c.isPaid = true;
        QStringList out;
        // The filter travels through the data table as an int and is turned back into the enum
        // here.
        for (const Intention &i : IntentionCalendarStateNotifier::filteredIntentions(PaidFilter(filter), {a, b, c}, search))
            out << i.id;
        QCOMPARE(out, ids);
    }

    void deleteWithUndoRestoresTheSameId()
    {
        IntentionParish f;
        const QDate today = QDate::currentDate();
        f.add(f.intention(QStringLiteral("a"), today, QStringLiteral("18:00")));
        auto &n = loadedCalendar(f);
        QTRY_COMPARE(n.state().intentions.size(), 1);
        awaitFuture(n.undoableDeleteIntention(QStringLiteral("a")));
        // The awaited future covers the deletion, not the calendar's reload, so the shorter list
        // has to be waited for. The same goes for the undo below.
        QTRY_COMPARE(n.state().intentions.size(), 0);
        auto &history = commandHistoryProvider(f.c);
        QCOMPARE(history.state().undoLabel(), std::optional<QString>(QStringLiteral("Usunięto intencję")));
        awaitFuture(history.undo());
        QTRY_COMPARE(n.state().intentions.size(), 1);
        QCOMPARE(n.state().intentions.first().id, QStringLiteral("a"));

        // A missing intention is deleted by id and leaves no undo entry.
        const qsizetype entries = history.state().undoStack.size();
        awaitFuture(n.undoableDeleteIntention(QStringLiteral("nothing")));
        // Compared with the count taken just before, as the stack need not be empty after the undo
        // above.
        QCOMPARE(history.state().undoStack.size(), entries);
    }
};

class TestIntentionFormState : public QObject {
    Q_OBJECT
private slots:
    // A refused text gives amount 0 and an error. An empty text gives 0 as well, but without an
    // error, so the two can be told apart only by the error.
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("refused");
        QTest::newRow("comma") << "12,5" << 12.5 << false;
        QTest::newRow("point") << "40.25" << 40.25 << false;
        // Blanks group the thousands and the comma parts the grosze, so "1 234,50" is read as
        // 1234.5.
        QTest::newRow("grouped") << "1 234,50" << 1234.5 << false;
        QTest::newRow("whole, grouped") << "12 345" << 12345.0 << false;
        QTest::newRow("zł") << "50 zł" << 50.0 << false;
        QTest::newRow("empty") << "" << 0.0 << false;
        QTest::newRow("letters") << "abc" << 0.0 << true;
        QTest::newRow("exponent") << "1e5" << 0.0 << true;
        // Beyond 2^46 zł an amount would lose its grosze.
        QTest::newRow("the bound") << "70368744177664,00" << 70368744177664.0 << false;
        // The bound 70368744177664 is 2^46. From there on neighbouring doubles lie 1/64 apart,
        // wider than a grosz, while just below it they lie 1/128 apart and still keep single
        // grosze.
        QTest::newRow("a grosz more") << "70368744177664,01" << 0.0 << true;
        // 300 nines still fit into a double, which reaches to about 1.8e308, so it is the bound
        // that refuses them and not an overflow.
        QTest::newRow("300 digits") << QString(300, QLatin1Char('9')) << 0.0 << true;
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(double, amount);
        QFETCH(bool, refused);
        IntentionParish f;
        const IntentionFormState &s = intentionFormStateNotifierProvider(f.c).updateAmount(text);
        QCOMPARE(s.amount, amount);
        QCOMPARE(s.amountError.has_value(), refused);
    }

    // Text that is no amount saves nothing and says why, whatever else the form holds.
    void anAmountThatIsNoAmountSavesNothing()
    {
        IntentionParish f;
        const QDate day(2024, 5, 6);
        auto &form = intentionFormStateNotifierProvider(f.c);
        // No intention as the first argument means a new one, with the day and the time filled in
        // beforehand.
        form.initialize(std::nullopt, QDateTime(day, QTime(0, 0)), QStringLiteral("18:00"));
        form.updateDescription(QStringLiteral("Za parafian"));
        form.updateOrderedBy(QStringLiteral("Rada"));
        // The other fields are filled in, so the amount is the only thing left to refuse.
        form.updateAmount(QStringLiteral("1e5"));
        QCOMPARE(awaitFuture(form.undoableSave()), false);
        QVERIFY2(form.state().errorMessage.value_or(QString()).contains(QStringLiteral("nie jest kwotą")),
                 qPrintable(form.state().errorMessage.value_or(QString())));
        QCOMPARE(f.rows(QStringLiteral("SELECT id FROM intentions")).size(), 0);
        form.updateAmount(QStringLiteral("1 234,50"));
        // The form was not initialised again: correcting the amount is enough for the next save to
        // go through.
        QCOMPARE(awaitFuture(form.undoableSave()), true);
        const auto rows = f.rows(QStringLiteral("SELECT amount FROM intentions"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("amount")).toDouble(), 1234.5);
    }

    // Goes through the reasons a save or an update is turned down, on one form whose fields carry
    // over from step to step.
    void refusals()
    {
        IntentionParish f;
        const QDate day(2024, 5, 6);
        // The stored time ends in a blank, so the clash with "18:00" further down is found only
        // when times are compared trimmed.
        f.add(f.intention(QStringLiteral("taken"), day, QStringLiteral("18:00 ")));
        auto &form = intentionFormStateNotifierProvider(f.c);
        form.initialize(std::nullopt, QDateTime(day, QTime(0, 0)), QStringLiteral("   "));
        form.updateDescription(QStringLiteral("Za parafian"));
        form.updateOrderedBy(QStringLiteral("Rada"));
        // The form counts as valid although its time is only blanks; it is the save that refuses
        // the time.
        QVERIFY(form.state().isValid());
        QCOMPARE(awaitFuture(form.undoableSave()), false);
        QCOMPARE(form.state().errorMessage, std::optional<QString>(QStringLiteral("Wybierz godzinę Mszy Świętej")));
        // A refused save must also leave the saving state, as the form goes on being used.
        QVERIFY(!form.state().isSaving);
        form.updateMassTime(QStringLiteral("18:00"));
        QCOMPARE(awaitFuture(form.undoableSave()), false);
        QCOMPARE(form.state().errorMessage, std::optional<QString>(QStringLiteral("Na wybraną godzinę istnieje już intencja.")));
        QCOMPARE(f.rows(QStringLiteral("SELECT id FROM intentions")).size(), 1);

        // An edit keeps its own time; moving it onto a taken time is refused.
        const Intention own = f.intention(QStringLiteral("own"), day, QStringLiteral("07:00"));
        f.add(own);
        form.initialize(own, QDateTime(day.addDays(3), QTime(0, 0)), {});
        form.updateDescription(QStringLiteral("poprawiona"));
        // 07:00 is taken, but by the very intention being edited, so the check for a clash has to
        // leave that row out.
        QVERIFY(awaitFuture(form.undoableUpdate(own)));
        QCOMPARE(f.rows(QStringLiteral("SELECT description, intention_date FROM intentions WHERE id = 'own'")).value(0).value("description").toString(),
                 QStringLiteral("poprawiona"));
        form.updateMassTime(QStringLiteral("18:00"));
        QCOMPARE(awaitFuture(form.undoableUpdate(own)), false);
    }

    // An intention is saved, undone and redone, and has to come back under the id it was first
    // given.
    void undoAndRedoOfAnAdd()
    {
        IntentionParish f;
        const QDate day = QDate::currentDate();
        auto &form = intentionFormStateNotifierProvider(f.c);
        form.initialize(std::nullopt, QDateTime(day, QTime(0, 0)), QStringLiteral("18:00"));
        form.updateDescription(QStringLiteral("Za parafian"));
        form.updateOrderedBy(QStringLiteral("Rada"));
        form.updateIntentionType(QStringLiteral("t1"));
        // An empty optional clears the type chosen a line before; it does not mean "leave as it
        // is".
        form.updateIntentionType(std::nullopt);
        QVERIFY(!form.state().intentionTypeId);
        QVERIFY(awaitFuture(form.undoableSave()));
        // Held by value through undo and redo, to be compared with the row that is live at the
        // end.
        const auto saved = lastSavedIntentionIdProvider(f.c).state();
        QVERIFY(saved);
        // Counts only rows not marked as deleted, so an undo that keeps the row and marks it
        // counts as gone.
        auto live = [&] {
            return f.rows(QStringLiteral("SELECT id FROM intentions WHERE is_deleted = 0")).size();
        };
        QCOMPARE(live(), 1);
        auto &history = commandHistoryProvider(f.c);
        QCOMPARE(history.state().undoLabel(), std::optional<QString>(QStringLiteral("Dodano intencję")));
        awaitFuture(history.undo());
        QCOMPARE(live(), 0);
        awaitFuture(history.redo());
        QCOMPARE(live(), 1);
        QCOMPARE(f.rows(QStringLiteral("SELECT id FROM intentions WHERE is_deleted = 0")).value(0).value("id").toString(), *saved);
        // The calendar was asked to show the saved day.
        QTRY_VERIFY(intentionCalendarStateProvider(f.c).state().isLoaded());
        QCOMPARE(intentionCalendarStateProvider(f.c).state().selectedDay.date(), day);
    }
};

// The test classes are defined in a source file and not in a header, so the moc output has to be
// included after them for Q_OBJECT to work.
SORVIA_TEST(TestIntentionCalendarState)
SORVIA_TEST(TestIntentionFormState)
#include "test_intention_states.moc"
