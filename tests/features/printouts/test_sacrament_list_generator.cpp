/*
 * Checks the sacrament list printout in two forms: as finished PDF bytes, from which page size and
 * text are read, and as a laid-out display list, from which colours, positions and images are
 * read. Small helpers build a marriage list of a chosen length and lay it out with the same fonts
 * the PDF gets. The tests start from that list and vary it: missing parts, a row that is too
 * short, or far more rows than one page holds. The formatter's date is shared state, so it is set
 * before each test and put back after it.
 */
#include "base/utils/product_info.h"
#include "features/printouts/data/generators/sacrament_list_generator.h"
#include "features/printouts/presentation/utils/printout_layout_standards.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QTest>

namespace {

// Row numbers start at 1 and go into the first three cells, so a row can be found by its text: row
// 2 holds "2/2024", "Jan 2" and "Anna 2".
SacramentListData marriages(int rows)
{
    SacramentListData d;
    d.title = QStringLiteral("Lista małżeństw");
    d.subtitle = QStringLiteral("Kartoteka małżeństw");
    d.headers = {"Numer Aktu", "Mąż", "Żona", "Data Ślubu", "Miejsce", "Kapłan"};
    for (int i = 1; i <= rows; ++i)
        d.rows << QStringList{QStringLiteral("%1/2024").arg(i), QStringLiteral("Jan %1").arg(i), QStringLiteral("Anna %1").arg(i),
                              "12.05.2024", "Kraków", "ks. Piotr"};
    d.parishName = QStringLiteral("Parafia pw. św. Józefa");
    d.parishAddress = QStringLiteral("ul. Kościelna 5, 30-001 Kraków");
    return d;
}

pdf::DisplayList laidOut(const SacramentListData &d)
{
    SafePdfFontHelper &fonts = SafePdfFontHelper::instance();
    return SacramentListGenerator::document(d, fonts.loadRegularFont(), fonts.loadBoldFont()).layout();
}

// Counts the rounded bars of one colour. The radius of 4 is part of the match, so square shapes of
// the same colour stay out of the count.
int filled(const pdf::DisplayPage &page, QColor colour)
{
    int n = 0;
    for (const pdf::Shape &s : page.shapes())
        n += s.fill == colour && s.radius == 4 ? 1 : 0;
    return n;
}

} // namespace

class SacramentListGeneratorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The printout shows the day it was made, so that day is pinned to 5 March 2025; the text
    // check expects "05.03.2025".
    void init() { PrintoutFormatter::today = [] { return QDate(2025, 3, 5); }; }
    // The hook belongs to no test object, so a pinned date left in place would reach whatever else
    // reads it in this process.
    void cleanup() { PrintoutFormatter::today = [] { return QDate::currentDate(); }; }

    void threeRowsOnAnA4Page()
    {
        SacramentListData d = marriages(3);
        d.signaturePath = QStringLiteral("/tmp/podpis.png");
        SafePdfFontHelper &fonts = SafePdfFontHelper::instance();
        const QByteArray bytes = SacramentListGenerator::generate(d, fonts.loadRegularFont(), fonts.loadBoldFont());
        dumpPrintout(QStringLiteral("sacrament_list"), bytes);
        const QList<QSizeF> sizes = pdf_tools::pageSizes(bytes);
        QCOMPARE(sizes.size(), 1);
        // A4 is 595.28 by 841.89 points; less than one point of deviation is accepted for
        // rounding.
        QVERIFY(qAbs(sizes[0].width() - 595.28) < 1 && qAbs(sizes[0].height() - 841.89) < 1);
        const QString text = pdf_tools::text(bytes);
        for (const QString &line : {QStringLiteral("Lista małżeństw"), QStringLiteral("Parafia: Parafia pw. św. Józefa"),
                                    QStringLiteral("Adres: ul. Kościelna 5, 30-001 Kraków"),
                                    QStringLiteral("Lista rekordów (3 rekordów):"), QStringLiteral("Podpis proboszcza"),
                                    QStringLiteral("Wygenerowano: 05.03.2025 • ") + productWebAddress()})
            QVERIFY2(text.contains(line), qPrintable(line + " in " + text));

        const pdf::DisplayList list = laidOut(d);
        // A reference into the list, which therefore needs a variable of its own that lives as
        // long as the page is used.
        const pdf::DisplayPage &page = list.pages[0];
        // Rows 1 and 3 grey, row 2 white, under one black rounded header bar; no signature image.
        QCOMPARE(filled(page, QColor(0xF5, 0xF5, 0xF5)), 2);
        QCOMPARE(filled(page, QColor(Qt::white)), 1);
        QCOMPARE(filled(page, QColor(Qt::black)), 1);
        QVERIFY(page.images().isEmpty());
        QCOMPARE(page.find(QStringLiteral("Numer Aktu"))->color, QColor(Qt::white));
        // The closing line stands at the bottom of the page.
        QVERIFY(page.find(QStringLiteral("Podpis proboszcza"))->origin.y() > 841.89 - pdf::mm(20) - 20 - 20);
        QVERIFY(!text.contains(QStringLiteral("Pominięto")));
    }

    void emptyPartsLeaveTheirLinesOut_data()
    {
        QTest::addColumn<bool>("noRows");
        QTest::addColumn<bool>("noHeaders");
        QTest::addColumn<bool>("noParish");
        QTest::newRow("no rows") << true << false << false;
        QTest::newRow("no headers") << false << true << false;
        QTest::newRow("no parish data") << false << false << true;
    }

    void emptyPartsLeaveTheirLinesOut()
    {
        QFETCH(bool, noRows);
        QFETCH(bool, noHeaders);
        QFETCH(bool, noParish);
        SacramentListData d = marriages(2);
        if (noRows)
            d.rows.clear();
        if (noHeaders)
            d.headers.clear();
        if (noParish)
            d.parishName = d.parishAddress = QString();
        const QStringList lines = laidOut(d).lines();
        QVERIFY(lines.contains(QStringLiteral("Lista małżeństw")));
        QVERIFY(lines.contains(QStringLiteral("Podpis proboszcza")));
        // The table needs both parts: rows without headers, or headers without rows, drop the
        // heading and the rows together, while the title and the signature line stay.
        const bool listed = !noRows && !noHeaders;
        QCOMPARE(lines.contains(QStringLiteral("Lista rekordów (2 rekordów):")), listed);
        QCOMPARE(lines.contains(QStringLiteral("Jan 1")), listed);
        QCOMPARE(lines.contains(QStringLiteral("Parafia: Parafia pw. św. Józefa")), !noParish);
        QCOMPARE(lines.contains(QStringLiteral("Adres: ul. Kościelna 5, 30-001 Kraków")), !noParish);
    }

    void aShortRowTakesWiderColumns()
    {
        SacramentListData d = marriages(1);
        d.rows = {{"1/2024", "Jan"}};
        // Copied by value, since the temporary display list is gone at the end of this statement.
        const pdf::DisplayPage page = laidOut(d).pages[0];
        // Two cells share the row: the second starts half way across, not under "Mąż".
        const qreal second = page.find(QStringLiteral("Jan"))->origin.x();
        // With six even columns, "Mąż" would start at 1/6 of the width and "Żona" at 2/6; a cell
        // starting at 1/2 lies beyond both.
        QVERIFY(second > page.find(QStringLiteral("Żona"))->origin.x());
    }

    void rowsThatDoNotFitAreCounted()
    {
        const SacramentListData d = marriages(200);
        const pdf::DisplayList list = laidOut(d);
        QCOMPARE(list.pages.size(), 1);
        const QStringList lines = list.lines();
        QVERIFY(lines.contains(QStringLiteral("Lista rekordów (200 rekordów):")));
        int shown = 0;
        // The list compares whole lines, so "Jan 1" is not found in "Jan 10" and a row counts once
        // at most.
        for (int i = 1; i <= 200; ++i)
            shown += lines.contains(QStringLiteral("Jan %1").arg(i)) ? 1 : 0;
        QVERIFY(shown > 10 && shown < 200);
        // The count alone would miss a gap: rows 1 to 29 and row 31 also make 30, but then "Jan
        // 30" is absent.
        QVERIFY(lines.contains(QStringLiteral("Jan %1").arg(shown)));
        // The number left out follows from the rows found: with 30 shown it must read 170, while
        // the heading still gives all 200.
        const QString omitted = SacramentListGenerator::omittedLine(200 - shown);
        QCOMPARE(omitted, QStringLiteral("Pominięto rekordów: %1 (nie zmieściły się na stronie).").arg(200 - shown));
        const pdf::TextRun *note = list.find(omitted);
        QVERIFY2(note, qPrintable(lines.join('|')));
        // The note follows the last row shown and stays above the closing rule and line.
        QVERIFY(note->origin.y() > list.find(QStringLiteral("Jan %1").arg(shown))->origin.y());
        QVERIFY(note->bounds().bottom() < list.find(QStringLiteral("Podpis proboszcza"))->bounds().top() - 20);
    }
};

SORVIA_TEST(SacramentListGeneratorTest)
#include "test_sacrament_list_generator.moc"
