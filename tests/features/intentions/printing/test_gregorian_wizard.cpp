/*
 * Runs the wizard for a series of 30 Gregorian Masses from its form, step 0, through the generated
 * schedule, step 1, to the saved state, step 2. generate() builds the schedule from the fields,
 * changeDayTime() edits single days of it, back() returns to the form, and save() writes the
 * intentions. Tests have to follow that order and await each call before reading rows or labels.
 * Refused or failed steps must leave the wizard where it was and the table without a partial
 * series.
 */
#include "features/intentions/presentation/dialogs/gregorian_series_wizard_dialog.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "../presentation/intention_parish.h"
#include "support/pdf_tools.h"
#include "support/registry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace intentions;

namespace {
// Fills the two required fields. The name is padded with blanks on purpose, so the saved
// descriptions show whether it was trimmed.
void fill(GregorianSeriesWizardDialog &w)
{
    w.deceasedField()->setText(QStringLiteral(" Jan Kowalski "));
    w.orderedByField()->setText(QStringLiteral("Żona z dziećmi"));
}
} // namespace

class TestGregorianWizard : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheGivenDayOrTomorrow()
    {
        IntentionParish p;
        GregorianSeriesWizardDialog fromForm(p.c, QDateTime(QDate(2026, 10, 26), QTime(18, 0)));
        QCOMPARE(fromForm.startDate().date(), QDate(2026, 10, 26));
        // The first day counts as day 1, so day 30 is 29 days later: 26 October plus 29 days is 24
        // November.
        QCOMPARE(fromForm.endDateLabel()->text(), QStringLiteral("Zakończenie (Dzień 30/30): 24.11.2026 (wtorek)"));
        // The year in the series id is the current one, not that of the start date; six upper-case
        // hexadecimal digits follow it.
        QVERIFY(QRegularExpression(QStringLiteral("^GREG-%1-[0-9A-F]{6}$").arg(QDate::currentDate().year())).match(fromForm.seriesId()).hasMatch());
        const QDateTime before = QDateTime::currentDateTime();
        GregorianSeriesWizardDialog fromCatalogue(p.c);
        // The wizard reads the clock itself, a moment after "before" was taken, so a few seconds
        // of difference are allowed.
        QVERIFY(std::abs(before.addSecs(24 * 3600).secsTo(fromCatalogue.startDate())) < 5);
    }

    // Blanks alone count as missing, and both errors appear in one attempt instead of one after
    // the other. No schedule is built.
    void requiredFieldsStopTheGeneration()
    {
        IntentionParish p;
        GregorianSeriesWizardDialog w(p.c, QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
        w.deceasedField()->setText(QStringLiteral("  "));
        awaitFuture(w.generate());
        QCOMPARE(w.step(), 0);
        QCOMPARE(w.deceasedError()->text(), QStringLiteral("Podaj dane zmarłego"));
        QVERIFY(!w.deceasedError()->isHidden());
        QCOMPARE(w.orderedByError()->text(), QStringLiteral("Podaj zamawiającego"));
        QVERIFY(w.schedule().isEmpty());
    }

    void regeneratingDropsEditsAndTheSaveKeepsThem()
    {
        IntentionParish p;
        // Falls on the third day of the series, 26, 27, 28 October, which is index 2, and takes
        // the hour the wizard will propose.
        p.add(p.intention(QStringLiteral("busy"), QDate(2026, 10, 28), QStringLiteral("07:00")));
        GregorianSeriesWizardDialog w(p.c, QDateTime(QDate(2026, 10, 26), QTime(0, 0)));
        fill(w);
        // The padded hour must be trimmed before it is compared, or it would not match the busy
        // 07:00.
        w.weekdayTimeField()->setText(QStringLiteral(" 07:00 "));
        awaitFuture(w.generate());
        QCOMPARE(w.step(), 1);
        QCOMPARE(w.schedule().size(), 30);
        QCOMPARE(w.collisionSummary()->text(), QStringLiteral("1 kolizji godzinowych"));
        w.changeDayTime(2, QStringLiteral(" 19:00 "));
        w.changeDayTime(3, QStringLiteral("   ")); // a blank answer changes nothing
        QCOMPARE(w.schedule()[2].time, QStringLiteral("19:00"));
        QVERIFY(w.schedule()[2].hasCollision);
        QCOMPARE(w.schedule()[3].time, QStringLiteral("07:00"));
        w.back();
        QCOMPARE(w.step(), 0);
        QCOMPARE(w.deceasedField()->text(), QStringLiteral(" Jan Kowalski "));
        // Generating again rebuilds all days from the form fields, so the 19:00 set by hand on
        // index 2 goes back to 07:00. Going back had kept the form text exactly as typed.
        awaitFuture(w.generate());
        QCOMPARE(w.schedule()[2].time, QStringLiteral("07:00"));

        // This edit comes after the last generate(), so it has to survive into the saved row with
        // the same index.
        w.changeDayTime(4, QStringLiteral("10:30"));
        // The offering is the total for the series: 1500 over 30 Masses is 50 each. The comma is
        // the decimal sign.
        w.offeringField()->setText(QStringLiteral("1500,00"));
        w.paidBox()->setChecked(true);
        awaitFuture(w.save());
        QCOMPARE(w.step(), 2);
        QVERIFY(w.isSaved());
        QCOMPARE(w.lastMessage(), QStringLiteral("Pomyślnie zapisano serię 30 Mszy Gregoriańskich!"));
        QVERIFY(w.backButton()->isHidden());
        QCOMPARE(w.closeButton()->text(), QStringLiteral("Zamknij"));
        // The filter on the notes keeps the separately added "busy" intention out, and the order
        // by date makes the row index match the day index.
        const auto rows = p.rows(QStringLiteral("SELECT description, time, amount, is_paid, notes FROM intentions WHERE notes LIKE 'Seria%' "
                                                "ORDER BY intention_date"));
        QCOMPARE(rows.size(), 30);
        QCOMPARE(rows[0]["description"].toString(), QStringLiteral("1/30 Msza gregoriańska za śp. Jan Kowalski"));
        QCOMPARE(rows[4]["time"].toString(), QStringLiteral("10:30"));
        QCOMPARE(rows[0]["amount"].toDouble(), 50.0);
        QCOMPARE(rows[0]["is_paid"].toInt(), 1);
        QCOMPARE(rows[0]["notes"].toString(), QStringLiteral("Seria gregoriańska: ") + w.seriesId());
    }

    // A parish with Sunday 10:00 and weekday 18:00 and no intention type yet: the wizard starts
    // from those hours, marks the days whose hour has no Mass, and the saved series keeps the
    // offering taken (each Mass its share) under a type that exists.
    void followsTheParishScheduleAndKeepsTheOffering()
    {
        IntentionParish p;
        p.schedule(QStringLiteral("sun"), QStringLiteral("10:00"), QStringLiteral("[6]"));
        p.schedule(QStringLiteral("week"), QStringLiteral("18:00"), QStringLiteral("[0,1,2,3,4,5]"));
        // Makes sure no type exists beforehand, so the one found at the end must come from the
        // save.
        QCOMPARE(p.rows(QStringLiteral("SELECT id FROM intention_types")).size(), 0);
        GregorianSeriesWizardDialog w(p.c, QDateTime(QDate(2026, 6, 7), QTime(0, 0))); // a Sunday
        // The parish hours are read after construction, so the fields are compared only once that
        // reading has ended.
        QTRY_VERIFY(!w.isReadingScheduleTimes());
        QCOMPARE(w.sundayTimeField()->text(), QStringLiteral("10:00"));
        QCOMPARE(w.weekdayTimeField()->text(), QStringLiteral("18:00"));
        fill(w);

        // The Sunday Mass's hour on every day: the 25 weekdays are marked before anything is saved.
        w.weekdayTimeField()->setText(QStringLiteral("10:00"));
        awaitFuture(w.generate());
        QCOMPARE(w.collisionSummary()->text(), QStringLiteral("25 dni bez Mszy o tej godzinie"));
        QCOMPARE(w.findChildren<QLabel *>(QStringLiteral("outsideScheduleMark")).size(), 25);
        // Index 1 is Monday 8 June, where 18:00 is a Mass hour. The mark and the summary are
        // updated by the edit itself, without generating again.
        w.changeDayTime(1, QStringLiteral("18:00"));
        QVERIFY(!w.schedule()[1].isOutsideSchedule);
        QCOMPARE(w.collisionSummary()->text(), QStringLiteral("24 dni bez Mszy o tej godzinie"));

        w.back();
        w.weekdayTimeField()->setText(QStringLiteral("18:00"));
        awaitFuture(w.generate());
        QCOMPARE(w.collisionSummary()->text(), QStringLiteral("Wszystkie 30 terminów wolne"));
        w.offeringField()->setText(QStringLiteral("1000"));
        awaitFuture(w.save());
        QVERIFY(w.isSaved());
        const auto rows = p.rows(QStringLiteral("SELECT intention_date, time, amount, intention_type_id FROM intentions "
                                                "ORDER BY intention_date"));
        QCOMPARE(rows.size(), 30);
        qint64 grosze = 0;
        for (const QVariantMap &r : rows) {
            // The date is stored as seconds since the epoch and turned back into a local date to
            // find the weekday.
            const bool sunday = QDateTime::fromSecsSinceEpoch(r["intention_date"].toLongLong()).date().dayOfWeek() == Qt::Sunday;
            QCOMPARE(r["time"].toString(), sunday ? QStringLiteral("10:00") : QStringLiteral("18:00"));
            // Rounded and not cut off, because an amount such as 33.34 times 100 may land just
            // below a whole number in a double and would lose a grosz.
            grosze += std::llround(r["amount"].toDouble() * 100);
        }
        // 1000 zł is 100000 grosze. Divided by 30 that is 3333 each with 10 left over, so the
        // first Mass gets 33.34 and the last 33.33, and the sum must still match to the grosz.
        QCOMPARE(grosze, 100000);
        QCOMPARE(rows.first()["amount"].toDouble(), 33.34);
        QCOMPARE(rows.last()["amount"].toDouble(), 33.33);
        QCOMPARE(p.rows(QStringLiteral("SELECT name FROM intention_types WHERE id = ?"), {rows.first()["intention_type_id"]})
                     .value(0)["name"].toString(),
                 QStringLiteral("Gregoriańska"));
        // SQLite returns one row for each broken reference, so an empty result means that the
        // saved intentions point to rows that exist.
        QVERIFY(p.rows(QStringLiteral("PRAGMA foreign_key_check(intentions)")).isEmpty());
        // Each Mass of the series waits in the outbox for the other computers.
        const auto queued = p.rows(QStringLiteral("SELECT o.payload_json FROM sync_outbox o JOIN intentions i ON i.id = o.record_id "
                                                  "WHERE o.table_name = 'intentions' AND o.status = 'queued'"));
        QCOMPARE(queued.size(), 30);
        // The searched text stops before the "ń", because a Latin-1 literal cannot hold that
        // letter.
        QVERIFY(queued.first()["payload_json"].toString().contains(QLatin1String("/30 Msza gregoria")));
    }

    // The blank between thousands, the decimal comma and the currency sign are all accepted in one
    // entry. The sum over the saved rows shows that nothing was lost in reading or in splitting.
    void aGroupedOfferingReadsAsTyped()
    {
        IntentionParish p;
        GregorianSeriesWizardDialog w(p.c, QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
        fill(w);
        awaitFuture(w.generate());
        w.offeringField()->setText(QStringLiteral("1 500,00 zł"));
        awaitFuture(w.save());
        QVERIFY(w.isSaved());
        QCOMPARE(p.rows(QStringLiteral("SELECT SUM(amount) AS s FROM intentions")).value(0)["s"].toDouble(), 1500.0);
    }

    // A total that is no amount, or beyond 2^46 zł where grosze are lost, saves nothing and says why.
    void anOfferingThatIsNoAmountSavesNothing_data()
    {
        QTest::addColumn<QString>("offering");
        QTest::addColumn<QString>("reason");
        // A plain number parser would take this as 100000, so the exponent form has to be refused
        // explicitly.
        QTest::newRow("exponent") << "1e5" << "nie jest kwotą";
        QTest::newRow("letters") << "tysiąc" << "nie jest kwotą";
        // 2^46 is 70368744177664; the case lies one grosz above it, so the bound itself is the
        // largest total the message speaks of.
        QTest::newRow("a grosz above the bound") << "70368744177664,01" << "najwyżej";
        QTest::newRow("20 digits and grosze") << "99999999999999999999,99" << "najwyżej";
        // A number of 300 digits still fits a double as a finite value, so looking for infinity
        // would not catch it; the bound does.
        QTest::newRow("300 digits") << QString(300, QLatin1Char('9')) << "najwyżej";
    }
    void anOfferingThatIsNoAmountSavesNothing()
    {
        QFETCH(QString, offering);
        QFETCH(QString, reason);
        IntentionParish p;
        GregorianSeriesWizardDialog w(p.c, QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
        fill(w);
        awaitFuture(w.generate());
        // Set after generating, so the refusal comes from save() and the wizard stays on the
        // schedule with the series unsaved.
        w.offeringField()->setText(offering);
        awaitFuture(w.save());
        QVERIFY(!w.isSaved());
        QCOMPARE(w.step(), 1);
        QVERIFY2(w.lastMessage().startsWith(QStringLiteral("Suma ofiar: ")) && w.lastMessage().contains(reason),
                 qPrintable(w.lastMessage()));
        QCOMPARE(p.rows(QStringLiteral("SELECT id FROM intentions")).size(), 0);
    }

    void aFailedSaveStaysOnTheSchedule()
    {
        IntentionParish p;
        GregorianSeriesWizardDialog w(p.c, QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
        fill(w);
        awaitFuture(w.generate());
        // The trigger aborts any insert into intentions, which makes the save fail in the database
        // itself. It is added after generate(), so only the saving step meets it, and its text
        // must reach the user inside the message.
        p.database().run([](db::Connection &c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON intentions BEGIN SELECT RAISE(ABORT, 'dysk pełny'); END"));
        });
        awaitFuture(w.save());
        QCOMPARE(w.step(), 1);
        QVERIFY(!w.isSaved());
        QVERIFY2(w.lastMessage().startsWith(QStringLiteral("Błąd zapisu intencji: ")) && w.lastMessage().contains(QStringLiteral("dysk pełny")),
                 qPrintable(w.lastMessage()));
        // Nothing of the 30 rows may remain after the failure.
        QCOMPARE(p.rows(QStringLiteral("SELECT id FROM intentions")).size(), 0);
    }

    void printHandsTheCardAndItsLanguageSwitchToTheHolder()
    {
        IntentionParish p;
        GregorianSeriesWizardDialog w(p.c, QDateTime(QDate(2026, 6, 1), QTime(0, 0)));
        fill(w);
        awaitFuture(w.generate());
        awaitFuture(w.save());
        awaitFuture(w.print());
        // The wizard hands the finished card to this notifier, so its state and not the wizard
        // holds the bytes to check.
        auto &holder = pdfGeneratorNotifierProvider(p.c);
        QCOMPARE(holder.state().title, std::optional<QString>(QStringLiteral("Msze gregoriańskie")));
        QCOMPARE(holder.state().subtitle, std::optional<QString>(QStringLiteral("Seria: ") + w.seriesId()));
        QVERIFY(holder.state().isSacramentDocument);
        // Text is compared with all blanks removed, because the spacing taken out of a PDF depends
        // on its layout.
        QVERIFY(pdf_tools::withoutSpaces(pdf_tools::text(*holder.state().pdfBytes)).contains(QStringLiteral("śp.JanKowalski")));
        // The switch rebuilds with the wizard's values of that moment.
        w.deceasedField()->setText(QStringLiteral("Józef Nowak"));
        awaitFuture(holder.setDocumentLanguage(QStringLiteral("la")));
        const QString latin = pdf_tools::withoutSpaces(pdf_tools::text(*holder.state().pdfBytes));
        QVERIFY(latin.contains(QStringLiteral("Prodefuncto(a):śp.JózefNowak")));
        QVERIFY(latin.contains(QStringLiteral("01.06.2026–30.06.2026")));
    }
};

SORVIA_TEST(TestGregorianWizard)
#include "test_gregorian_wizard.moc"
