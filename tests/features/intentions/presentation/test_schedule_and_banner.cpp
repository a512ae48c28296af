/*
 * Drives the collision banner and the weekly Mass form through their widgets and checks both what
 * they show and which rows end up in the database. Tests build a Parish, seed rows through it and
 * hand f.c to the widget, so widget and assertions look at the same data. Banner lookups and form
 * loads finish later, so those results are polled with the QTRY macros, while saves are awaited
 * through their future before rows are read. Day numbers run from 0 for Monday to 6 for Sunday.
 */
#include "features/intentions/presentation/widgets/intention_collision_banner.h"
#include "features/intentions/presentation/widgets/mass_schedule_form.h"
#include "intention_parish.h"
#include "support/registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using intentions::IntentionCollisionBanner;
using intentions::MassFormDialog;

namespace {

// 2024-05-06 is a Monday.
const QDate monday(2024, 5, 6);

struct Parish : IntentionParish {
    // Inserts the row directly, so the time text is stored exactly as given, padding included. The
    // date is monday at midnight in every row; the hour exists only in the separate text column.
    void intention(const QString &intentionId, const QString &time, const QString &description)
    {
        insertRow(QStringLiteral("intentions"), {{"id", intentionId}, {"parish_id", id}, {"intention_type_id", ""},
                                                 {"intention_date", QDateTime(monday, QTime(0, 0))}, {"time", time},
                                                 {"description", description}, {"ordered_by", "x"}, {"amount", 0}});
    }
    // The condition is pasted into the SQL as is; the default "1" is true for any row, so the
    // first schedule comes back. With no match value(0) yields an empty map, and a later
    // comparison fails instead of reading out of range.
    QVariantMap scheduleRow(const QString &where = QStringLiteral("1"))
    {
        return rows(QStringLiteral("SELECT * FROM mass_schedules WHERE ") + where).value(0);
    }
};

// Keeps the order in which the banner reports its chips, so comparisons with a fixed list check
// the order too.
QStringList chipTexts(const IntentionCollisionBanner &banner)
{
    QStringList out;
    for (QPushButton *chip : banner.chips())
        out << chip->text();
    return out;
}

} // namespace

class TestCollisionBanner : public QObject {
    Q_OBJECT
private slots:
    void panelsAndChips()
    {
        Parish f;
        // The list "[0]" means Monday, which is the weekday of the tested date, so all three hours
        // apply to it.
        f.schedule(QStringLiteral("s1"), QStringLiteral("07:00"), QStringLiteral("[0]"));
        f.schedule(QStringLiteral("s2"), QStringLiteral("09:00"), QStringLiteral("[0]"));
        f.schedule(QStringLiteral("s3"), QStringLiteral("18:00"), QStringLiteral("[0]"));
        // The stored hour has a leading blank and must still collide with the typed "09:00". A
        // second intention at the same hour follows, and the message is expected to quote the
        // first one.
        f.intention(QStringLiteral("i1"), QStringLiteral(" 09:00"), QStringLiteral("Za parafian"));
        f.intention(QStringLiteral("i2"), QStringLiteral("09:00"), QStringLiteral("O zdrowie"));
        // Declared before the holder because the callback captures it by reference and has to stay
        // valid for as long as the banner lives.
        QString chosen;
        auto *banner = new IntentionCollisionBanner(f.c, monday, QStringLiteral("09:00"), [&](const QString &t) { chosen = t; });
        std::unique_ptr<QWidget> holder(SetupFixture::themed(banner));
        // The panel is not settled when the constructor returns; this keeps the event loop running
        // until the lookup has answered, and the texts below are read only after that.
        QTRY_COMPARE(banner->panel(), IntentionCollisionBanner::Panel::Collision);
        QCOMPARE(banner->title(), QStringLiteral("Wykryto kolizję terminu Mszy Świętej!"));
        QCOMPARE(banner->text(), QStringLiteral("Na 09:00 przyjęto już intencję: \"Za parafian\". Możesz zapisać intencję "
                                                "jako zbiorczą lub wybrać inną godzinę."));
        // Of 07:00, 09:00 and 18:00 the taken 09:00 is not offered, which leaves two chips.
        QCOMPARE(chipTexts(*banner), (QStringList{QStringLiteral("07:00"), QStringLiteral("18:00")}));

        // A chip reports its hour through the callback. The test then passes that hour back with
        // setDateAndTime(), the way an owning form would.
        QTest::mouseClick(banner->chips().first(), Qt::LeftButton);
        QCOMPARE(chosen, QStringLiteral("07:00"));
        banner->setDateAndTime(monday, chosen);
        QTRY_COMPARE(banner->panel(), IntentionCollisionBanner::Panel::Free);
        QCOMPARE(banner->text(), QStringLiteral("Termin wolny — zgodny z porządkiem nabożeństw parafii."));
        QVERIFY(banner->chips().isEmpty());

        // 20:00 matches none of the three Mass hours and no intention. The chips still leave out
        // 09:00, so they offer hours that are free and not simply the whole timetable.
        banner->setDateAndTime(monday, QStringLiteral("20:00"));
        QTRY_COMPARE(banner->panel(), IntentionCollisionBanner::Panel::OutsideSchedule);
        QCOMPARE(banner->title(), QStringLiteral("Godzina poza stałym porządkiem nabożeństw"));
        QCOMPARE(chipTexts(*banner), (QStringList{QStringLiteral("07:00"), QStringLiteral("18:00")}));

        // A blank hour is checked without polling: the panel has to be gone by the time the call
        // returns.
        banner->setDateAndTime(monday, QStringLiteral("  "));
        QCOMPARE(banner->panel(), IntentionCollisionBanner::Panel::None);
        QVERIFY(banner->isHidden());
    }

    // Without any Mass hours there is no timetable to fall outside of, so 11:00 counts as free and
    // not as OutsideSchedule. A taken hour is still detected, but there is nothing to suggest,
    // hence no chips.
    void dayWithoutMassTimes()
    {
        Parish f;
        f.intention(QStringLiteral("i1"), QStringLiteral("10:00"), QStringLiteral("Za parafian"));
        auto *banner = new IntentionCollisionBanner(f.c, monday, QStringLiteral("11:00"), {});
        std::unique_ptr<QWidget> holder(SetupFixture::themed(banner));
        QTRY_COMPARE(banner->panel(), IntentionCollisionBanner::Panel::Free);
        // Adding zero days keeps the date, so the change from Free to Collision comes from the
        // hour alone.
        banner->setDateAndTime(monday.addDays(0), QStringLiteral("10:00"));
        QTRY_COMPARE(banner->panel(), IntentionCollisionBanner::Panel::Collision);
        QVERIFY(banner->chips().isEmpty());
    }
};

class TestMassScheduleForm : public QObject {
    Q_OBJECT
private slots:
    void chipsAreStoredAsArrays_data()
    {
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Sunday") << QList<int>{6} << "[6]";
        // The chips are clicked in a scrambled order and the stored array is sorted, so the text
        // does not depend on the order of the clicks.
        QTest::newRow("every day") << QList<int>{3, 0, 6, 1, 2, 5, 4} << "[0,1,2,3,4,5,6]";
    }
    void chipsAreStoredAsArrays()
    {
        QFETCH(QList<int>, days);
        QFETCH(QString, stored);
        Parish f;
        // std::nullopt opens the form for a new Mass; a row id, as in the tests further down,
        // opens it for editing.
        auto *dialog = new MassFormDialog(f.c, std::nullopt);
        // The holder is declared after f and is therefore destroyed first, so the widgets go away
        // while the fixture still exists.
        std::unique_ptr<QWidget> holder(SetupFixture::themed(dialog));
        dialog->fields()->setTime(QTime(7, 5));
        for (int d : days)
            QTest::mouseClick(dialog->fields()->dayChip(d), Qt::LeftButton);
        // One second of slack, because valid_from is compared in whole seconds and the fraction of
        // the current second must not decide the result.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QVERIFY(awaitFuture(dialog->save()));
        const QVariantMap row = f.scheduleRow();
        QCOMPARE(row.value("days_of_week").toString(), stored);
        QCOMPARE(row.value("time").toString(), QStringLiteral("07:05"));
        QCOMPARE(row.value("is_enabled").toInt(), 1);
        QVERIFY(row.value("valid_to").isNull());
        QVERIFY(row.value("valid_from").toLongLong() >= before.toSecsSinceEpoch()); // the moment of saving
    }

    // The columns are the raw stored text, the days the form then shows, and the text written back
    // on save. Out-of-range numbers move to the nearest end: 7 becomes 6 and -1 becomes 0. Reading
    // stops at the first entry that is no whole number, so "[1,2.5,4]" keeps 1 and never reaches
    // 4. Text that is no array gives no days.
    void storedDaysAreClamped_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QString>("saved");
        QTest::newRow("seven") << "[7]" << QList<int>{6} << "[6]";
        QTest::newRow("negative") << "[-1,3]" << QList<int>{0, 3} << "[0,3]";
        QTest::newRow("not an array") << "0,2" << QList<int>{} << "";
        QTest::newRow("stops at a fraction") << "[1,2.5,4]" << QList<int>{1} << "[1]";
    }
    void storedDaysAreClamped()
    {
        QFETCH(QString, stored);
        QFETCH(QList<int>, shown);
        QFETCH(QString, saved);
        Parish f;
        f.schedule(QStringLiteral("s1"), QStringLiteral("18:00"), stored);
        auto *dialog = new MassFormDialog(f.c, QStringLiteral("s1"));
        std::unique_ptr<QWidget> holder(SetupFixture::themed(dialog));
        // The row is read after construction; before loading ends the form does not yet hold the
        // stored days and time.
        QTRY_VERIFY(!dialog->isLoading());
        QCOMPARE(dialog->fields()->form().days, shown);
        QCOMPARE(dialog->fields()->form().time, std::optional<QTime>(QTime(18, 0)));
        // An empty expected text ends the case here: "0,2" leaves no day selected, and the form
        // refuses to save without one.
        if (saved.isEmpty())
            return;
        // Taken before the save so the check below can tell that the timestamp did not move
        // backwards.
        const qint64 before = f.scheduleRow().value("updated_at").toLongLong();
        QVERIFY(awaitFuture(dialog->save()));
        const QVariantMap row = f.scheduleRow();
        QCOMPARE(row.value("days_of_week").toString(), saved);
        // An edit goes back up through the engine's back-fill.
        QCOMPARE(row.value("is_synced").toInt(), 0);
        // The edit clears is_synced and leaves the revision at 1. The outbox check below expects
        // no queued entry, so the cleared flag is what marks the row as changed.
        QCOMPARE(row.value("revision").toInt(), 1);
        QVERIFY(row.value("updated_at").toLongLong() >= before);
        QCOMPARE(f.rows(QStringLiteral("SELECT * FROM sync_outbox WHERE table_name = 'mass_schedules'")).size(), 0);
    }

    // Moving the start past the end pulls the end along: with an end of 1 May, a start of 10 May
    // makes both 10 May. Setting the end does not touch the start, so 1 April stays as given and
    // both buttons show their own date.
    void validityDates()
    {
        intentions::MassScheduleFormFields fields(intentions::MassScheduleFormFields::Style::Dialog);
        fields.setValidTo(QDate(2024, 5, 1));
        fields.setValidFrom(QDate(2024, 5, 10));
        QCOMPARE(fields.form().validTo->date(), QDate(2024, 5, 10));
        fields.setValidTo(QDate(2024, 4, 1));
        QCOMPARE(fields.form().validTo->date(), QDate(2024, 4, 1));
        QCOMPARE(fields.fromButton()->text(), QStringLiteral("2024-05-10"));
        QCOMPARE(fields.toButton()->text(), QStringLiteral("2024-04-01"));
    }

    // save(true) stores the Mass and empties the form for the next one. Time and days are cleared,
    // but the enabled switch keeps its position, so the second Mass is stored as disabled without
    // touching the switch again.
    void saveAndNextKeepsTheSwitch()
    {
        Parish f;
        auto *dialog = new MassFormDialog(f.c, std::nullopt);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(dialog));
        dialog->fields()->setTime(QTime(8, 0));
        dialog->fields()->toggleDay(0);
        dialog->fields()->enabledSwitch()->setChecked(false);
        dialog->fields()->nameField()->setText(QStringLiteral("  Dla dzieci "));
        // In Qt setText() does not emit textEdited while a key press does. The extra blank is
        // trimmed with the others, so the stored name is "Dla dzieci".
        QTest::keyClick(dialog->fields()->nameField(), Qt::Key_Space); // typed, not set
        QVERIFY(awaitFuture(dialog->save(true)));
        QVERIFY(!dialog->fields()->form().time);
        QVERIFY(dialog->fields()->form().days.isEmpty());
        QVERIFY(!dialog->fields()->form().isEnabled);
        dialog->fields()->setTime(QTime(9, 0));
        dialog->fields()->toggleDay(1);
        QVERIFY(awaitFuture(dialog->save(true)));
        // Sorting by time puts the 08:00 Mass saved first in rows[0] and the 09:00 one in rows[1].
        const auto rows = f.rows(QStringLiteral("SELECT time, is_enabled, name FROM mass_schedules ORDER BY time"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].value("name").toString(), QStringLiteral("Dla dzieci"));
        QCOMPARE(rows[1].value("is_enabled").toInt(), 0);
    }

    // Loading an id that has no row still finishes and leaves an empty form. Saving then resolves
    // to true and the table stays empty: an edit must not turn into an insert.
    void editOfAMissingRowStillCloses()
    {
        Parish f;
        auto *dialog = new MassFormDialog(f.c, QStringLiteral("gone"));
        std::unique_ptr<QWidget> holder(SetupFixture::themed(dialog));
        QTRY_VERIFY(!dialog->isLoading());
        QVERIFY(!dialog->fields()->form().time);
        dialog->fields()->setTime(QTime(8, 0));
        dialog->fields()->toggleDay(0);
        QVERIFY(awaitFuture(dialog->save()));
        QCOMPARE(f.rows(QStringLiteral("SELECT * FROM mass_schedules")).size(), 0);
    }

    void enterSavesAndTheEditorAnswers()
    {
        Parish f;
        QWidget *holder = SetupFixture::themed(new QWidget);
        std::unique_ptr<QWidget> owner(holder);
        // The future resolves once the dialog is done, so it is awaited only after the form is
        // filled and Enter is pressed; awaiting it here would block.
        QFuture<bool> edited = intentions::showMassFormDialog(f.c, holder, std::nullopt);
        MassFormDialog *dialog = nullptr;
        // The dialog is created inside showMassFormDialog(), which returns a future and no
        // pointer, so it has to be searched for among the top-level windows.
        auto find = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = w->findChild<MassFormDialog *>())
                    return d;
            return static_cast<MassFormDialog *>(nullptr);
        };
        // The macro evaluates the assignment again on every try until a dialog turns up. The inner
        // parentheses mark the assignment as intended.
        QTRY_VERIFY((dialog = find()));
        dialog->fields()->setTime(QTime(19, 30));
        dialog->fields()->toggleDay(4);
        QTest::keyClick(dialog, Qt::Key_Return);
        QCOMPARE(awaitFuture(edited), true);
        QCOMPARE(f.scheduleRow().value("time").toString(), QStringLiteral("19:30"));
    }

    // The hour dialog opened from the Mass form takes typed digits at once: no click into the
    // field, no arrow keys; Enter picks the hour.
    void theHourIsTypedInItsDialog()
    {
        Parish f;
        QWidget *holder = SetupFixture::themed(new QWidget);
        std::unique_ptr<QWidget> owner(holder);
        QFuture<bool> added = intentions::showMassFormDialog(f.c, holder, std::nullopt);
        // Hidden windows are skipped, so a picker that exists but is not yet on screen does not
        // match.
        auto shown = [](const char *name) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    if (QWidget *found = w->findChild<QWidget *>(QLatin1String(name)))
                        return found;
            return static_cast<QWidget *>(nullptr);
        };
        MassFormDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = w->findChild<MassFormDialog *>())
                    return d;
            return static_cast<MassFormDialog *>(nullptr);
        }()));
        QTest::mouseClick(dialog->fields()->timeButton(), Qt::LeftButton);
        QWidget *picker = nullptr;
        QTRY_VERIFY((picker = shown("massTimePicker")));
        // QApplication::focusWidget() is null unless a window of the application is active, so
        // activation is awaited before the focus is checked and keys are sent to it.
        QVERIFY(QTest::qWaitForWindowActive(picker->window()));
        QCOMPARE(QApplication::focusWidget(), picker);
        // Four digits without a colon are enough: "1830" is read as 18:30.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1830"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(dialog->fields()->form().time, std::optional<QTime>(QTime(18, 30)));
        QCOMPARE(dialog->fields()->timeButton()->text(), QStringLiteral("18:30"));
        dialog->fields()->toggleDay(6);
        // This Return goes to the Mass form, the earlier one to the hour picker. A day is needed
        // first, or the form would refuse and the future would stay open.
        QTest::keyClick(dialog, Qt::Key_Return);
        QCOMPARE(awaitFuture(added), true);
        QCOMPARE(f.scheduleRow().value("time").toString(), QStringLiteral("18:30"));
    }

    // A refusal stays until the form changes: picking the hour it asked for takes it away.
    void aRefusalGoesOnceTheFormChanges()
    {
        Parish f;
        auto *dialog = new MassFormDialog(f.c, std::nullopt);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(dialog));
        auto *error = dialog->findChild<QLabel *>(QStringLiteral("massFormError"));
        QVERIFY(error);
        // Neither hour nor day is set, and the message names the hour, so the dialog checks the
        // hour first. The missing day is reported only after the hour is given.
        QCOMPARE(awaitFuture(dialog->save()), false);
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("Godzina jest wymagana"));
        // The message must disappear within the setter call itself, since the next line checks it
        // without waiting.
        dialog->fields()->setTime(QTime(18, 0));
        QVERIFY(!error->isVisible());
        QCOMPARE(awaitFuture(dialog->save()), false);
        QCOMPARE(error->text(), QStringLiteral("Wybierz co najmniej jeden dzień tygodnia"));
        dialog->fields()->toggleDay(1);
        QVERIFY(!error->isVisible());
        QVERIFY(awaitFuture(dialog->save()));
    }

    void pageRefusesInItsOrder()
    {
        Parish f;
        auto *page = new intentions::MassFormPage(f.c, std::nullopt);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page));
        QSignalSpy saved(page, &intentions::MassFormPage::saved);
        QCOMPARE(awaitFuture(page->save()), false); // no day yet: refused before the hour
        page->fields()->toggleDay(2);
        QCOMPARE(awaitFuture(page->save()), false);
        page->fields()->setTime(QTime(6, 30));
        QVERIFY(awaitFuture(page->save()));
        // Three saves were tried and two refused, so a count of 1 shows that a refusal does not
        // emit the signal.
        QCOMPARE(saved.count(), 1);
        const QVariantMap row = f.scheduleRow();
        QCOMPARE(row.value("days_of_week").toString(), QStringLiteral("[2]"));
        // A name nobody typed is stored as NULL, not as an empty string.
        QVERIFY(row.value("name").isNull());
    }
};

SORVIA_TEST(TestCollisionBanner)
SORVIA_TEST(TestMassScheduleForm)
#include "test_schedule_and_banner.moc"
