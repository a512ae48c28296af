/*
 * Drives the dialog that prints the intentions of a period, with a fresh IntentionParish in each
 * test. One test follows the range through the period choices; the other two set a custom range,
 * wait for print() and read the outcome. That outcome is spread over the dialog, the parish's
 * snack and the PDF notifier taken from the same container p.c that the dialog was given.
 */
#include "features/intentions/presentation/dialogs/print_intentions_dialog.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "../presentation/intention_parish.h"
#include "support/pdf_tools.h"
#include "support/registry.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace intentions;

class TestPrintIntentionsDialog : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheCurrentWeekAndSwitchesPeriods()
    {
        IntentionParish p;
        PrintIntentionsDialog d(p.c);
        const QDate today = QDate::currentDate();
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Thursday gives 1 - 4 = -3 days
        // and a Monday gives 0.
        const QDate monday = today.addDays(1 - today.dayOfWeek());
        QCOMPARE(d.period(), QStringLiteral("current_week"));
        QCOMPARE(d.range()->first, QDateTime(monday, QTime(0, 0)));
        // The range ends at Sunday's last whole second, so evening intentions of that day still
        // belong to the week.
        QCOMPARE(d.range()->second, QDateTime(monday.addDays(6), QTime(23, 59, 59)));
        QVERIFY(d.periodRow(QStringLiteral("current_week"))->isChecked());
        QCOMPARE(d.rangeLabel()->text(), QStringLiteral("Wybrany okres: ") + monday.toString("dd.MM.yyyy") + QStringLiteral(" – ") +
                                             monday.addDays(6).toString("dd.MM.yyyy"));
        // "custom" keeps the range chosen so far until new dates are picked.
        d.periodRow(QStringLiteral("custom"))->click();
        QCOMPARE(d.period(), QStringLiteral("custom"));
        QCOMPARE(d.range()->first.date(), monday);
        // The later date is passed first: the range must come out in order, 1 to 31 March.
        d.setCustomRange(QDate(2026, 3, 31), QDate(2026, 3, 1));
        QCOMPARE(d.range()->first, QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        QCOMPARE(d.range()->second, QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    }

    void printsTheIntentionsOfTheRange()
    {
        IntentionParish p;
        p.add(p.intention(QStringLiteral("i1"), QDate(2026, 3, 10), QStringLiteral("18:00"), QStringLiteral("Za śp. Annę")));
        // Added after i1 but said earlier the same day, so the order in the PDF can't simply be
        // the order of adding.
        p.add(p.intention(QStringLiteral("i2"), QDate(2026, 3, 10), QStringLiteral("07:00"), QStringLiteral("O zdrowie")));
        p.add(p.intention(QStringLiteral("i3"), QDate(2026, 4, 2), QStringLiteral("07:00"), QStringLiteral("Poza okresem")));
        PrintIntentionsDialog d(p.c);
        d.setCustomRange(QDate(2026, 3, 1), QDate(2026, 3, 31));
        pdfGeneratorNotifierProvider(p.c).enablePreviewMode();
        awaitFuture(d.print());
        QVERIFY(d.wasClosed());
        const auto &st = pdfGeneratorNotifierProvider(p.c).state();
        QCOMPARE(st.status, PdfGenerationStatus::success);
        QCOMPARE(st.metadata->value(QStringLiteral("recordsCount")).toInt(), 2);
        // Extracted PDF text need not keep its spaces where they were typed, so they are removed
        // and the searched phrases are written without them.
        const QString text = pdf_tools::withoutSpaces(pdf_tools::text(*st.pdfBytes));
        QVERIFY(text.indexOf(QStringLiteral("Ozdrowie")) < text.indexOf(QStringLiteral("Zaśp.Annę")));
        QVERIFY(!text.contains(QStringLiteral("Pozaokresem")));
    }

    void anEmptyPeriodSaysSoAndStaysOpen()
    {
        IntentionParish p;
        PrintIntentionsDialog d(p.c);
        d.setCustomRange(QDate(2021, 1, 1), QDate(2021, 1, 2));
        awaitFuture(d.print());
        QCOMPARE(p.snack(), std::optional<QString>(QStringLiteral("Brak intencji w wybranym okresie")));
        QVERIFY(!d.wasClosed());
        QVERIFY(d.generateButton()->isEnabled());
        // Still idle, so the empty period was noticed before the notifier was given work.
        QCOMPARE(pdfGeneratorNotifierProvider(p.c).state().status, PdfGenerationStatus::idle);
    }
};

SORVIA_TEST(TestPrintIntentionsDialog)
#include "test_print_intentions_dialog.moc"
