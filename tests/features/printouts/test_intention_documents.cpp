/*
 * Builds the parish's intention printouts (single receipts, series receipts, the Gregorian
 * schedule, the intentions list and the sacristy sheet) from fixed December 2026 data and checks
 * what was really printed. Helpers make the input; each test runs a generator, then reads the
 * result back as page sizes, extracted text, positioned text runs or a scanned QR code. Most
 * extracted text is compared with its spaces removed, which is why so many expected strings are
 * run together. The list tests go through a notifier that holds the build's state, so they must
 * wait for the future before reading that state.
 */
#include "features/intentions/presentation/services/intention_receipt_pdf_generator.h"
#include "features/intentions/presentation/services/intention_series_receipt_pdf_generator.h"
#include "features/printouts/presentation/services/gregorian_schedule_pdf_generator.h"
#include "features/intentions/presentation/services/zakrystia_intentions_pdf_generator.h"
#include "kit/printing/print_service.h"
#include "features/printouts/presentation/services/intentions_list_pdf_generator.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QProcess>
#include <QTest>

using namespace intentions;

namespace {

// Shared base record: unpaid, 50, at 18:00. Tests change single fields of their own copy, so
// altering a value here shifts the expected strings in several of them. The first eight characters
// of the id come back in upper case as the printed number A1B2C3D4.
Intention bookedIntention()
{
    Intention i;
    i.id = QStringLiteral("a1b2c3d4-0000-4000-8000-000000000001");
    i.parishId = QStringLiteral("parish-1");
    i.intentionDate = QDateTime(QDate(2026, 12, 16), QTime(0, 0));
    i.time = QStringLiteral("18:00");
    i.description = QStringLiteral("  Za śp. Jana Kowalskiego w rocznicę śmierci  ");
    i.orderedBy = QStringLiteral("Żona z dziećmi");
    i.amount = 50;
    i.isPaid = false;
    return i;
}

// What a phone's reader would get from the printed code.
QString scannedQr(const QByteArray &pdf)
{
    // Holds both the PDF and the rendered image, and removes them when the function returns.
    QTemporaryDir dir;
    const QString path = pdf_tools::writeTemp(dir, pdf);
    QProcess render;
    // -singlefile renders one page and names it exactly page.png, without a page number suffix,
    // which is the name the scanner is given below.
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                              path, dir.filePath(QStringLiteral("page"))});
    // A renderer that fails to start or runs past 30 seconds gives an empty string, so the
    // caller's comparison fails instead of the test hanging.
    if (!render.waitForFinished(30000))
        return {};
    // --raw leaves out the symbology prefix, so only the payload remains; trimming drops the
    // newline that ends the output.
    return pdf_tools::run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), dir.filePath(QStringLiteral("page.png"))})
        .trimmed();
}

// Consecutive days numbered from 1. The default start is a Monday, so entry 7 falls on Sunday
// 20.12.2026 and gets 08:00 and the Sunday flag, while the weekdays get 07:00. Only the third
// entry has the last flag set. Thirty entries end on 12.01.2027, thirty-two on 14.01.2027, and the
// period checks depend on those dates.
QList<GregorianDayEntry> series(int n, const QDate &start = QDate(2026, 12, 14))
{
    QList<GregorianDayEntry> out;
    for (int i = 0; i < n; ++i) {
        const QDate d = start.addDays(i);
        out << GregorianDayEntry{i + 1, QDateTime(d, QTime(0, 0)), d.dayOfWeek() == 7 ? "08:00" : "07:00", std::nullopt, std::nullopt,
                                 d.dayOfWeek() == 7, i == 2};
    }
    return out;
}

// Finds the first run whose whole text equals the argument, so "1." does not match "11." or "21.".
// The pointer refers into the given printout and is valid only while that object lives and is not
// reassigned; null means no such run.
const pdf::TextRun *exactRun(const GeneratedPrintout &out, const QString &text)
{
    for (const pdf::DisplayPage &page : out.layout.pages)
        for (const pdf::Item &item : page.items)
            if (const auto *t = std::get_if<pdf::TextRun>(&item); t && t->text == text)
                return t;
    return nullptr;
}

// The period is fixed at 14 to 20 December whatever days the items have, so titles and subtitles
// can be predicted without looking at the items. Item order is kept as given, which lets a test
// hand over unsorted input.
IntentionsListData listOf(const QList<std::tuple<QDate, QString, QString>> &items)
{
    IntentionsListData d;
    d.startDate = QDateTime(QDate(2026, 12, 14), QTime(0, 0));
    d.endDate = QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59));
    d.parishName = QStringLiteral("Parafia");
    for (const auto &[day, time, text] : items)
        d.items << IntentionItemData{QDateTime(day, QTime(0, 0)), time, text, QStringLiteral("Rodzina"), 50, false, std::nullopt};
    return d;
}

// A holder whose save dialog is cancelled and whose documents folder is a temporary one.
struct ListHolder {
    // The folder and the flag are declared before the holder because its callbacks read them
    // through this: they are built first and destroyed last. The captured pointer also means a
    // ListHolder must stay where it was created.
    QTemporaryDir documents;
    bool failSaving = false;
    // The three callbacks are the save dialog, the documents folder and the clock. Setting
    // failSaving makes the folder callback throw, which simulates a failed save. The fixed clock
    // makes the file name predictable: 19.12.2026 10:00 becomes intencje_20261219_100000.pdf.
    PdfGeneratorNotifier holder{PdfSaveTarget{[](const QString &) { return std::optional<QString>(); },
                                              [this]() -> QString {
                                                  if (failSaving)
                                                      throw std::runtime_error("brak miejsca");
                                                  return documents.path();
                                              },
                                              [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 0)); }}};
};

// Allows one unit of difference per side, since millimetre sizes converted to PDF units rarely
// come out whole.
bool sameSize(QSizeF a, QSizeF b) { return std::abs(a.width() - b.width()) <= 1 && std::abs(a.height() - b.height()) <= 1; }

} // namespace

class IntentionDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so assets cached by one
    // row cannot influence the next.
    void init() { PrintoutAssetsLoader::clearCaches(); }

    // The same booking on two formats: an 80 mm roll and a 105 by 148 mm card. They differ in
    // wording as well as size: the roll shows only postcode and city and marks the offering
    // NIEOPŁACONE, the card adds the street and says Do uregulowania. Entries such as
    // "Wystawiono:" and "Wydano:" stop at the label, so the value after them is not checked.
    void singleReceiptLayouts_data()
    {
        QTest::addColumn<bool>("thermal");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("roll") << true << QSizeF(pdf::mm(80), pdf::mm(170))
                              << QStringList{"PARAFIAPW.ŚW.JÓZEFA", "30-001Kraków", "POTWIERDZENIEPRZYJĘCIAINTENCJI", "Nr:A1B2C3D4",
                                             "Termin:16.12.2026godz.18:00", "Zamawiający:Żonazdziećmi",
                                             "Zaśp.JanaKowalskiegowrocznicęśmierci", "Stypendium:50.00PLN(NIEOPŁACONE)",
                                             "Dziękujemyzawspólnąmodlitwę.", "Wystawiono:"};
        QTest::newRow("card") << false << QSizeF(pdf::mm(105), pdf::mm(148))
                              << QStringList{"PARAFIAPW.ŚW.JÓZEFA", "ul.Kościelna5,30-001Kraków", "NR:A1B2C3D4",
                                             "POTWIERDZENIEPRZYJĘCIAINTENCJIMSZALNEJ", "Dzieńigodzina:środa,16grudnia2026·godz.18:00",
                                             "Zamawiający:Żonazdziećmi", "„Zaśp.JanaKowalskiegowrocznicęśmierci”",
                                             "Stypendium:50.00PLN(Douregulowania)", "Wydano:", "Sorvia·SystemKancelariiParafialnej",
                                             "PodpisDuszpasterza/Pieczęć"};
    }
    void singleReceiptLayouts()
    {
        QFETCH(bool, thermal);
        QFETCH(QSizeF, page);
        QFETCH(QStringList, texts);
        PrintoutParish parish;
        const auto out = generated(IntentionReceiptPdfGenerator::generate(bookedIntention(), thermal, parish.configuration));
        const auto sizes = pdf_tools::pageSizes(out.bytes);
        QCOMPARE(sizes.size(), 1);
        QVERIFY2(sameSize(sizes.first(), page), qPrintable(QStringLiteral("%1x%2").arg(sizes.first().width()).arg(sizes.first().height())));
        const QString all = out.extracted();
        for (const QString &t : texts)
            QVERIFY2(all.contains(t), qPrintable(t + QStringLiteral(" in ") + all));
        // The image is decoded as a reader would do it, so this covers the size and contrast of
        // the printed code as well as its payload. Both formats must carry the same payload, with
        // the shortened upper-case id but the date in ISO form.
        QCOMPARE(scannedQr(out.bytes), QStringLiteral("INTENCJA:A1B2C3D4|DATA:2026-12-16|PARAFIA:parish-1"));
    }

    // A Mass of a series: the receipt states the offering taken for the series, not the share.
    void aSeriesMassShowsTheSeriesOffering_data()
    {
        QTest::addColumn<bool>("thermal");
        QTest::addColumn<QString>("line");
        QTest::newRow("roll") << true << "Stypendiumza30Mszy:3000.00PLN(NIEOPŁACONE)";
        QTest::newRow("card") << false << "Stypendiumza30Mszy:3000.00PLN(Douregulowania)";
    }
    void aSeriesMassShowsTheSeriesOffering()
    {
        QFETCH(bool, thermal);
        QFETCH(QString, line);
        PrintoutParish parish;
        Intention mass = bookedIntention();
        // 100 is this Mass's share of the series, 30 times 100 being the 3000 passed as the series
        // offering. Different figures let the checks below tell which one was printed.
        mass.amount = 100;
        const auto out = generated(IntentionReceiptPdfGenerator::generate(mass, thermal, parish.configuration, SeriesOffering{30, 3000}));
        const QString all = out.extracted();
        QVERIFY2(all.contains(line), qPrintable(all));
        // Finding the series line is not enough: the share must not appear anywhere else on the
        // receipt. "3000.00" does not contain "100.00", so the right amount cannot trip this
        // check.
        QVERIFY2(!all.contains(QStringLiteral("100.00")), qPrintable(all));
    }

    void singleReceiptFallbacks_data()
    {
        QTest::addColumn<bool>("thermal");
        QTest::newRow("roll") << true;
        QTest::newRow("card") << false;
    }
    // One receipt with nearly everything optional missing and a text that is far too long. Missing
    // values must drop their whole line or fall back to a neutral word, and the page must still be
    // one page with a readable code.
    void singleReceiptFallbacks()
    {
        QFETCH(bool, thermal);
        PrintoutParish parish;
        // Only the city is cleared, yet the postcode and the street are expected to vanish too:
        // without a city no part of the address is printed.
        parish.configuration.addressCity = QString();
        Intention i = bookedIntention();
        // Shorter than the eight characters normally shown, so the whole id is used and appears as
        // AB12.
        i.id = QStringLiteral("ab12");
        i.orderedBy.clear();
        i.time = QString();
        i.amount = 0;
        // A space after every ninth x gives the layout places to wrap: 1500 letters make 166 full
        // groups, so the text is 1666 characters long. Without the spaces this would test the
        // breaking of one endless word instead.
        i.description = QString(1500, QLatin1Char('x')).replace(QRegularExpression(QStringLiteral("(x{9})")), QStringLiteral("\\1 "));
        const auto out = generated(IntentionReceiptPdfGenerator::generate(i, thermal, parish.configuration));
        const QString all = out.extracted();
        QVERIFY(all.contains(QStringLiteral("Zamawiający:Parafianin")));
        // An amount of zero removes the offering line altogether; it is not printed as 0.00.
        QVERIFY(!all.contains(QStringLiteral("Stypendium")));
        QVERIFY(!all.contains(QStringLiteral("godz.")));
        QVERIFY(!all.contains(QStringLiteral("30-001")));
        QVERIFY(!all.contains(QStringLiteral("Kościelna")));
        // A text taller than the fixed page is cut and marked.
        QVERIFY(all.contains(QStringLiteral("…")));
        QCOMPARE(pdf_tools::pageSizes(out.bytes).size(), 1);
        // Scanning again here shows that the overlong text neither covers the code nor pushes it
        // off the page.
        QCOMPARE(scannedQr(out.bytes), QStringLiteral("INTENCJA:AB12|DATA:2026-12-16|PARAFIA:parish-1"));
    }

    // The first number is how many dates go in, the second the highest number expected in the
    // grid. The grid stops at thirty, so with 33 dates "30." is printed and "31." is not.
    void seriesReceiptGrid_data()
    {
        QTest::addColumn<int>("dates");
        QTest::addColumn<int>("printed");
        QTest::newRow("collective, one date") << 1 << 1;
        QTest::newRow("supplicatory") << 7 << 7;
        QTest::newRow("more than thirty") << 33 << 30;
    }
    void seriesReceiptGrid()
    {
        QFETCH(int, dates);
        QFETCH(int, printed);
        PrintoutParish parish;
        // All rows use the supplicatory type, so the heading checked below says 7 Masses even when
        // 1 or 33 dates are given: it follows the type, not the length of the date list. The
        // missing stipend is what the last check of this test relies on.
        IntentionReceiptData data{IntentionSeriesType::supplicatory, QStringLiteral("O zdrowie dla Anny"), QStringLiteral("Jan Nowak"),
                                  std::nullopt, {}};
        for (int k = 0; k < dates; ++k)
            data.dates << QDateTime(QDate(2026, 12, 1).addDays(k), QTime(7, 0));
        const auto out = generated(IntentionSeriesReceiptPdfGenerator::generate(parish.configuration, data));
        QVERIFY(sameSize(pdf_tools::pageSizes(out.bytes).value(0), QSizeF(pdf::mm(210), pdf::mm(297))));
        const QStringList lines = out.lines();
        QVERIFY(lines.contains(QStringLiteral("CYKL MSZY ŚWIĘTYCH SUPLIKACYJNYCH (7 Mszy ciągłych)")));
        // Looks up the grid number k on the first page by its whole text. value(0) yields a copy
        // of the page, so a pointer into it would not outlast the loop; a heap copy is returned
        // instead and the caller must own it, hence the unique_ptr around every call.
        auto run = [&](int k) -> const pdf::TextRun * {
            for (const pdf::TextRun &t : out.layout.pages.value(0).texts())
                if (t.text == QString::number(k) + QLatin1Char('.'))
                    return new pdf::TextRun(t);
            return nullptr;
        };
        std::unique_ptr<const pdf::TextRun> first(run(1));
        QVERIFY(first);
        // The neighbours can only be compared when the grid has at least four entries, so the
        // single-date row skips this. Entry 2 must share the height of 1, and entry 4 its left
        // edge, which fixes the grid at three columns filled row by row.
        if (printed >= 4) {
            // Row-major: 2 beside 1, 4 under 1.
            std::unique_ptr<const pdf::TextRun> second(run(2)), fourth(run(4));
            QVERIFY(std::abs(second->origin.y() - first->origin.y()) < 0.5 && second->origin.x() > first->origin.x());
            QVERIFY(std::abs(fourth->origin.x() - first->origin.x()) < 0.5 && fourth->origin.y() > first->origin.y());
        }
        QVERIFY(std::unique_ptr<const pdf::TextRun>(run(printed)));
        // Proves the upper limit: nothing is numbered past the expected last entry.
        QVERIFY(!std::unique_ptr<const pdf::TextRun>(run(printed + 1)));
        QVERIFY(lines.contains(QStringLiteral("01.12.2026 (07:00)")));
        QVERIFY(!out.extracted().contains(QStringLiteral("Złożonaofiara")));
    }

    // A receipt with a stipend and no dates, first in the default Polish and then in Latin. With
    // no dates a note that the schedule is arranged individually takes the place of the grid, and
    // that note is expected in Polish in both languages. 1500.5 must be printed with two decimals.
    void seriesReceiptLanguagesAndStipend()
    {
        PrintoutParish parish;
        IntentionReceiptData data{IntentionSeriesType::gregorian, QStringLiteral("Za śp. Jana"), QStringLiteral("Anna Kowalska"), 1500.5, {}};
        auto pl = generated(IntentionSeriesReceiptPdfGenerator::generate(parish.configuration, data));
        QString all = pl.extracted();
        for (const QString &t : {QStringLiteral("CYKLMSZYŚWIĘTYCHGREGORIAŃSKICH(30Mszyciągłych)"), QStringLiteral("Ofiarodawca:AnnaKowalska"),
                                 QStringLiteral("Złożonaofiara:1500.50PLN"), QStringLiteral("Harmonogramustalanyindywidualniewzakrystii."),
                                 QStringLiteral("Wskazaniaduszpasterskie–MszeGregoriańskie:"), QStringLiteral("Podpisduszpasterza")})
            QVERIFY2(all.contains(t), qPrintable(t));
        auto la = generated(IntentionSeriesReceiptPdfGenerator::generate(parish.configuration, data, QStringLiteral("la")));
        all = la.extracted();
        for (const QString &t : {QStringLiteral("MISSAEGREGORIANAE(30diescontinui)"), QStringLiteral("Offerens:AnnaKowalska"),
                                 QStringLiteral("Stipendium:1500.50PLN"), QStringLiteral("Harmonogramustalanyindywidualniewzakrystii."),
                                 QStringLiteral("DeMissisGregorianis(can.904CIC):"), QStringLiteral("Parochus")})
            QVERIFY2(all.contains(t), qPrintable(t));
        // A stipend of zero counts as none given, the same as an absent one: the whole line
        // disappears.
        data.stipend = 0;
        QVERIFY(!generated(IntentionSeriesReceiptPdfGenerator::generate(parish.configuration, data)).extracted().contains(QStringLiteral("Złożona")));
    }

    // Thirty entries are split over two tables side by side on one A4 page, 1 to 15 on the left
    // and 16 to 30 on the right. Text alone cannot prove the split, so the positions of entries 1,
    // 15 and 16 are compared as well.
    void gregorianScheduleTwoHalves()
    {
        PrintoutParish parish;
        const auto out = generated(GregorianSchedulePdfGenerator::generate(QStringLiteral("Jan Kowalski"), QStringLiteral("Żona"), parish.configuration,
                                                                           QStringLiteral("ks. Piotr Nowak"), series(30), QStringLiteral("GREG-2026-ABC123")));
        QCOMPARE(pdf_tools::pageSizes(out.bytes).size(), 1);
        QVERIFY(sameSize(pdf_tools::pageSizes(out.bytes).first(), QSizeF(pdf::mm(210), pdf::mm(297))));
        const QString all = out.extracted();
        for (const QString &t : {QStringLiteral("HARMONOGRAM30MSZYGREGORIAŃSKICH"), QStringLiteral("GREG-2026-ABC123"),
                                 QStringLiteral("Intencjaza:śp.JanKowalski"), QStringLiteral("Zamawiający:Żona"),
                                 QStringLiteral("14.12.2026–12.01.2027"), QStringLiteral("Celebrans:ks.PiotrNowak"),
                                 QStringLiteral("16.12.2026(śr)"), QStringLiteral("Podstawakanoniczna:"), QStringLiteral("Podpisduszpasterza")})
            QVERIFY2(all.contains(t), qPrintable(t));
        const auto *one = exactRun(out, QStringLiteral("1.")), *fifteen = exactRun(out, QStringLiteral("15.")),
                   *sixteen = exactRun(out, QStringLiteral("16."));
        // Checked before the positions below, which read through these pointers.
        QVERIFY(one && fifteen && sixteen);
        // 15 is in the same column as 1, while 16 is well to the right and level with 1, so it
        // opens the second table.
        QVERIFY(std::abs(fifteen->origin.x() - one->origin.x()) < 3);
        QVERIFY(sixteen->origin.x() > one->origin.x() + 100);
        QVERIFY(std::abs(sixteen->origin.y() - one->origin.y()) < 0.5);
        // Sundays: the date in bold amber.
        const auto *sunday = exactRun(out, QStringLiteral("20.12.2026 (ni)"));
        QVERIFY(sunday && sunday->font.bold && sunday->color == QColor(0x92, 0x40, 0x0E));
        // The heading row occurs once per table, so two of them mean that both halves were drawn.
        QVERIFY(out.layout.lines().count(QStringLiteral("Lp.")) == 2);
    }

    // Covers no days at all, more days than fit, and the Latin variant.
    void gregorianScheduleEdges()
    {
        PrintoutParish parish;
        // No days: both tables keep their heading row, the period runs from today for 30 days.
        auto out = generated(GregorianSchedulePdfGenerator::generate("A", "B", parish.configuration, QString(), {}, QString()));
        QCOMPARE(out.layout.lines().count(QStringLiteral("Lp.")), 2);
        // Thirty days counting today, hence today plus 29 as the last one.
        QVERIFY(out.extracted().contains(QDate::currentDate().toString("dd.MM.yyyy") + QStringLiteral("–") +
                                         QDate::currentDate().addDays(29).toString("dd.MM.yyyy")));
        // An empty celebrant leaves the label out as well.
        QVERIFY(!out.extracted().contains(QStringLiteral("Celebrans")));
        // More than thirty: thirty printed, the period ends with the last entry.
        out = generated(GregorianSchedulePdfGenerator::generate("A", "B", parish.configuration, std::nullopt, series(32), QString()));
        QVERIFY(exactRun(out, QStringLiteral("30.")));
        QVERIFY(!exactRun(out, QStringLiteral("31.")));
        // The rows stop at 30, but the period still covers all 32 entries: 14 December plus 31
        // days is 14 January.
        QVERIFY(out.extracted().contains(QStringLiteral("14.12.2026–14.01.2027")));
        // Latin: labels and headings change, weekdays and the prefix stay.
        out = generated(GregorianSchedulePdfGenerator::generate("Jan", "Anna", parish.configuration, QStringLiteral("ks. X"), series(10), "S-1",
                                                                QStringLiteral("la")));
        const QString la = out.extracted();
        for (const QString &t : {QStringLiteral("Prodefuncto(a):śp.Jan"), QStringLiteral("Offerens:Anna"), QStringLiteral("Dies"),
                                 QStringLiteral("Hora"), QStringLiteral("Act."), QStringLiteral("Fundamentumcanonicum:"), QStringLiteral("Parochus"),
                                 QStringLiteral("16.12.2026(śr)"), QStringLiteral("Celebrans:ks.X")})
            QVERIFY2(la.contains(t), qPrintable(t));
    }

    // What each style prints around the same content. Only minimalist puts the title at the start
    // of the body, and only classic numbers the pages while leaving out the generation line.
    void intentionsListGroupsDaysInDateOrder_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("titleInBody");
        QTest::addColumn<bool>("generatedLine");
        QTest::addColumn<bool>("pageNumbers");
        QTest::newRow("modern") << "modern" << false << true << false;
        QTest::newRow("minimalist") << "minimalist" << true << true << false;
        QTest::newRow("classic") << "classic" << false << false << true;
    }
    void intentionsListGroupsDaysInDateOrder()
    {
        QFETCH(QString, style);
        QFETCH(bool, titleInBody);
        QFETCH(bool, generatedLine);
        QFETCH(bool, pageNumbers);
        PrintoutParish parish;
        parish.configuration.pdfStylePreference = style;
        ListHolder h;
        // Given out of order on purpose: Friday evening, Monday, Friday morning, then Wednesday
        // without an hour. The printout must sort by day and then by time, giving A, D, B, C.
        const auto data = listOf({{QDate(2026, 12, 18), "18:00", "C wieczorem"}, {QDate(2026, 12, 14), "07:00", "A rano"},
                                  {QDate(2026, 12, 18), "07:00", "B rano"}, {QDate(2026, 12, 16), "", "D bez godziny"}});
        // The state is read only after the future has finished; before that it could still
        // describe a build in progress.
        awaitFuture(IntentionsListPdfGenerator::generateIntentionsListPdf(h.holder, parish.configuration, data));
        const auto &st = h.holder.state();
        QCOMPARE(st.status, PdfGenerationStatus::success);
        QCOMPARE(st.title, std::optional<QString>(QStringLiteral("Lista Intencji")));
        QCOMPARE(st.subtitle, std::optional<QString>(QStringLiteral("Okres: 14.12.2026 - 20.12.2026")));
        // Counts intentions, not day groups: four items fall on three days.
        QCOMPARE(st.metadata->value(QStringLiteral("recordsCount")).toInt(), 4);
        // The dialog callback returns no path, yet a file must exist: it is written to the
        // holder's documents folder, named by the fixed clock.
        QVERIFY(st.generatedFilePath && QFile::exists(*st.generatedFilePath));
        QVERIFY(st.generatedFilePath->endsWith(QStringLiteral("intencje_20261219_100000.pdf")));
        QVERIFY(sameSize(pdf_tools::pageSizes(*st.pdfBytes).value(0), QSizeF(pdf::mm(210), pdf::mm(297))));
        const QString text = pdf_tools::withoutSpaces(pdf_tools::text(*st.pdfBytes));
        const QStringList order{QStringLiteral("LISTAINTENCJIMSZALNYCH"), QStringLiteral("Intencjemszalnewdniach14.12.2026-20.12.2026"),
                                QStringLiteral("PONIEDZIAŁEK,14.12.2026"), QStringLiteral("Arano"), QStringLiteral("ŚRODA,16.12.2026"),
                                QStringLiteral("Dbezgodziny"), QStringLiteral("PIĄTEK,18.12.2026"), QStringLiteral("07:00Brano"),
                                QStringLiteral("18:00Cwieczorem")};
        // Each search starts where the previous match ended, so the loop proves the sequence and
        // not just the presence of the texts. The morning Mass of Friday, for instance, has to
        // come after the Friday heading and before the evening one.
        qsizetype at = 0;
        for (const QString &t : order) {
            const qsizetype found = text.indexOf(t, at);
            QVERIFY2(found >= 0, qPrintable(t + QStringLiteral(" after ") + QString::number(at) + QStringLiteral(" in ") + text));
            at = found + t.size();
        }
        QCOMPARE(text.contains(QStringLiteral("Wygenerowano:")), generatedLine);
        QCOMPARE(text.contains(QStringLiteral("Strona1")), pageNumbers);
        // The title opens the body only without a page header: then the parish heads nothing.
        QCOMPARE(text.startsWith(QStringLiteral("LISTAINTENCJIMSZALNYCH")), titleInBody);
    }

    // 160 intentions over seven days force several pages, each of which must repeat the title and
    // carry its own number. It also covers preview mode, in which nothing is written to disk.
    void intentionsListRunsOverPagesWithItsHeader()
    {
        PrintoutParish parish;
        parish.configuration.pdfStylePreference = QStringLiteral("classic");
        QList<std::tuple<QDate, QString, QString>> items;
        // Days repeat every 7 items and hours every 12, from 06:00 to 17:00. Item 13, for example,
        // is on 20 December at 07:00. The hour is padded to two digits.
        for (int i = 0; i < 160; ++i)
            items.append({QDate(2026, 12, 14).addDays(i % 7), QStringLiteral("%1:00").arg(6 + i % 12, 2, 10, QLatin1Char('0')),
                          QStringLiteral("Intencja numer %1").arg(i)});
        ListHolder h;
        // Must be set before the build starts. The subtitle then begins with Podgląd and no file
        // path is stored, but the bytes are still available in the state.
        h.holder.enablePreviewMode();
        awaitFuture(IntentionsListPdfGenerator::generateIntentionsListPdf(h.holder, parish.configuration, listOf(items)));
        const auto &st = h.holder.state();
        QCOMPARE(st.subtitle, std::optional<QString>(QStringLiteral("Podgląd Okres: 14.12.2026 - 20.12.2026")));
        QVERIFY(!st.generatedFilePath);
        QVERIFY(QDir(h.documents.path()).isEmpty());
        const QStringList pages = pdf_tools::pages(*st.pdfBytes);
        QVERIFY(pages.size() >= 3);
        for (int n = 0; n < pages.size(); ++n) {
            const QString page = pdf_tools::withoutSpaces(pages[n]);
            QVERIFY(page.contains(QStringLiteral("LISTAINTENCJIMSZALNYCH")));
            QVERIFY(page.contains(QStringLiteral("Strona") + QString::number(n + 1)));
        }
    }

    void intentionsListFailureAndOverlappingBuilds()
    {
        PrintoutParish parish;
        ListHolder h;
        h.failSaving = true;
        auto failing = settledFuture(IntentionsListPdfGenerator::generateIntentionsListPdf(h.holder, parish.configuration,
                                                                                          listOf({{QDate(2026, 12, 14), "07:00", "A"}})));
        // waitForFinished rethrows an exception stored in the future, so the caller learns of the
        // failure as well as the holder, whose state is checked next.
        QVERIFY_THROWS_EXCEPTION(std::exception, failing.waitForFinished());
        QCOMPARE(h.holder.state().status, PdfGenerationStatus::error);
        QVERIFY(h.holder.state().errorMessage->startsWith(QStringLiteral("Błąd generowania PDF: PdfGeneratorException: ")));
        // The failed save must not leave a document in the state that looks like a finished one.
        QVERIFY(!h.holder.state().pdfBytes);

        // Two builds at once: whichever ends last leaves its own subtitle with its own bytes.
        h.failSaving = false;
        h.holder.enablePreviewMode();
        IntentionsListData small = listOf({{QDate(2026, 12, 14), "07:00", "Krótka"}});
        IntentionsListData big = listOf({{QDate(2026, 12, 15), "07:00", "Długa"}});
        // An earlier start date marks the big list: 01.11.2026 in the subtitle later tells which
        // build finished last. With the 300 copies below it holds 301 records against 1 in the
        // small list.
        big.startDate = QDateTime(QDate(2026, 11, 1), QTime(0, 0));
        for (int i = 0; i < 300; ++i)
            big.items << big.items.first();
        // The long build is started first and the short one while it may still be running, so they
        // can finish in either order. The test accepts both outcomes but requires subtitle, bytes
        // and record count to belong to the same build.
        auto first = IntentionsListPdfGenerator::generateIntentionsListPdf(h.holder, parish.configuration, big);
        auto second = IntentionsListPdfGenerator::generateIntentionsListPdf(h.holder, parish.configuration, small);
        awaitFuture(first);
        awaitFuture(second);
        const auto &st = h.holder.state();
        const QString text = pdf_tools::withoutSpaces(pdf_tools::text(*st.pdfBytes));
        if (st.subtitle->contains(QStringLiteral("01.11.2026")))
            QVERIFY(text.contains(QStringLiteral("01.11.2026")) && st.metadata->value("recordsCount").toInt() == 301);
        else
            QVERIFY(text.contains(QStringLiteral("Krótka")) && st.metadata->value("recordsCount").toInt() == 1);
    }

    // Unlike the intentions list, this sheet does not sort. Days appear in the order in which they
    // are first met and Masses in the order given, so 17 December comes before the 16th and 18:00
    // before 07:00.
    void sacristySheetKeepsTheGivenOrder()
    {
        auto make = [](const QString &id, const QDateTime &when, const std::optional<QString> &time, const QString &text) {
            Intention i = bookedIntention();
            i.id = id;
            i.intentionDate = when;
            i.time = time;
            i.description = text;
            i.orderedBy = QStringLiteral("Rodzina ") + id;
            return i;
        };
        // The fourth item returns to the 17th after the 16th and must join the group already
        // opened for that day, not start a second one. The third has no time and is expected as
        // 00:00.
        const QList<Intention> list{make("a", QDateTime(QDate(2026, 12, 17), QTime(0, 0)), QStringLiteral("18:00"), "Wieczorna"),
                                    make("b", QDateTime(QDate(2026, 12, 17), QTime(0, 0)), QStringLiteral("07:00"), "Poranna"),
                                    make("c", QDateTime(QDate(2026, 12, 16), QTime(0, 0)), std::nullopt, "Bez godziny"),
                                    make("d", QDateTime(QDate(2026, 12, 17), QTime(0, 0)), QStringLiteral(""), "Pusta godzina")};
        // No parish name is passed, so the sheet is expected to show the plain word Parafia in its
        // place.
        const QByteArray pdf = awaitFuture(ZakrystiaIntentionsPdfGenerator::generatePdf(list, QString()), 30000);
        QVERIFY(sameSize(pdf_tools::pageSizes(pdf).value(0), QSizeF(595.28, 841.89)));
        const QString text = pdf_tools::withoutSpaces(pdf_tools::text(pdf));
        const QStringList order{QStringLiteral("GRAFIKINTENCJIMSZALNYCH—ZAKRYSTIA"), QStringLiteral("Parafia"), QStringLiteral("Wydrukowano:"),
                                QStringLiteral("CZWARTEK,17GRUDNIA2026"), QStringLiteral("18:00Wieczorna"), QStringLiteral("07:00Poranna"),
                                QStringLiteral("Pustagodzina"), QStringLiteral("ŚRODA,16GRUDNIA2026"), QStringLiteral("00:00Bezgodziny"),
                                QStringLiteral("Grafikkancelaryjny•SystemKancelaryjnySorvia("), QStringLiteral("Strona1z1")};
        // Again a moving start position, here proving that the given order survived; on failure
        // the message shows only the text still to be searched.
        qsizetype at = 0;
        for (const QString &t : order) {
            const qsizetype found = text.indexOf(t, at);
            QVERIFY2(found >= 0, qPrintable(t + QStringLiteral(" in ") + text.mid(at)));
            at = found + t.size();
        }
    }

    void sacristySheetPagesAndEmptyList()
    {
        QList<Intention> many;
        for (int k = 0; k < 120; ++k) {
            Intention i = bookedIntention();
            // Integer division puts six Masses on each day, so 120 of them cover 1 to 20 December
            // and run over several pages.
            i.intentionDate = QDateTime(QDate(2026, 12, 1).addDays(k / 6), QTime(0, 0));
            many << i;
        }
        const QStringList pages = pdf_tools::pages(awaitFuture(ZakrystiaIntentionsPdfGenerator::generatePdf(many, QStringLiteral("Parafia św. Anny")), 30000));
        QVERIFY(pages.size() >= 3);
        for (int n = 0; n < pages.size(); ++n) {
            const QString page = pdf_tools::withoutSpaces(pages[n]);
            QVERIFY(page.contains(QStringLiteral("GRAFIKINTENCJIMSZALNYCH—ZAKRYSTIA")));
            QVERIFY(page.contains(QStringLiteral("Parafiaśw.Anny")));
            // The total is part of every page's footer, so it has to be right on the first page as
            // well as the last.
            QVERIFY(page.contains(QStringLiteral("Strona%1z%2").arg(n + 1).arg(pages.size())));
        }

        ProviderContainer c;
        QWidget context;
        // An empty list goes through the printing entry point rather than plain generation, which
        // also checks the job handed to the printer. A sheet must still be printed, with a note
        // that nothing is planned.
        awaitFuture(ZakrystiaIntentionsPdfGenerator::printZakrystiaSheet(&context, c, {}, QStringLiteral("X")), 30000);
        // The cast is unchecked: it relies on the container supplying the recording service in
        // tests. The reference belongs to the container, so it must not be used after c is gone.
        auto &printer = static_cast<RecordingPrintService &>(printServiceProvider(c));
        QCOMPARE(printer.jobs().size(), 1);
        QCOMPARE(printer.jobs().first().documentName, QStringLiteral("Intencje_Zakrystia.pdf"));
        const QString empty = pdf_tools::withoutSpaces(pdf_tools::text(printer.jobs().first().pdf));
        QVERIFY(empty.contains(QStringLiteral("Brakzaplanowanychintencjimszalnychnatenokres.")));
        QVERIFY(empty.contains(QStringLiteral("Strona1z1")));
    }
};

SORVIA_TEST(IntentionDocumentsTest)
#include "test_intention_documents.moc"
