/*
 * Builds documents through the layout layer and checks them at three depths: the display list that
 * layout returns, the text, fonts and page sizes read back from the finished PDF, and the pixels
 * of a page turned into an image. Small helpers make the styles, tables, shapes and runs that the
 * tests share. Most tests lay out or render a document and compare it with figures worked out from
 * margins and widths, or with the same content produced another way. Those on drawing order and
 * colours skip layout and hand a ready page of items straight to the renderer. The pixel and
 * extraction checks go through the pdf_tools helpers.
 */
#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_text.h"
#include "base/utils/safe_pdf_font_helper.h"
#include "support/pdf_tools.h"
#include "support/registry.h"

#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QRawFont>
#include <QTest>
#include <QtConcurrent/QtConcurrent>

using namespace pdf;

namespace {

// Each sign here lies in the basic plane and so takes one QChar. The test of the shipped faces
// depends on that, since it walks the string one QChar at a time.
const QString polishSample = QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ ✂ ✓ † „cytat” • · — – …");

// Sets only the face and the size; everything else keeps the TextStyle defaults. Callers that need
// italics or a colour add them with withItalic or withColor.
TextStyle style(qreal size = 10, bool bold = false)
{
    TextStyle s;
    s.font = bold ? SafePdfFontHelper::instance().loadBoldFont() : SafePdfFontHelper::instance().loadRegularFont();
    s.size = size;
    return s;
}

// Returns the index of the first page where the text is found, from 0, or -1 if no page has it. A
// needle can match part of a run, as "Strona" does in the footer, so "Osoba 1" also fits "Osoba
// 10"; the first match is still the right row while rows stand in order.
int pageOf(const DisplayList &list, const QString &needle)
{
    for (int i = 0; i < list.pages.size(); ++i)
        if (list.pages[i].find(needle))
            return i;
    return -1;
}

// Where the layer measures text.
QImage measuringDevice()
{
    // One pixel is enough, because nothing is painted here: font metrics take only the resolution
    // from the device.
    QImage device(1, 1, QImage::Format_ARGB32);
    // QImage stores whole dots per metre and an inch is 0.0254 m, so the dpi is divided and
    // rounded; 72 dpi, for example, would become 2835.
    device.setDotsPerMeterX(qRound(deviceDpi / 0.0254));
    device.setDotsPerMeterY(qRound(deviceDpi / 0.0254));
    return device;
}

// A shape with a fill and no stroke of its own. The transform defaults to the identity, so the
// rectangle is then in page coordinates.
Item filled(QRectF r, QColor c, QTransform t = {})
{
    Shape s;
    s.rect = r;
    s.fill = c;
    s.transform = t;
    return Item(s);
}

// A frame without a fill. Its 6 pt stroke is centred on the edge of the rectangle, 3 pt to each
// side, which leaves a band wide enough to sample a pixel well inside it.
Item outlined(QRectF r, QColor c)
{
    Shape s;
    s.rect = r;
    s.stroke = c;
    s.strokeWidth = 6;
    return Item(s);
}

// A full block sign at 40 pt: it covers about 12 pt right and 10 pt up of its origin.
Item block(QPointF at, QColor c, const QString &text = QStringLiteral("\u2588"), qreal opacity = 1)
{
    // The origin is the left end of the baseline and y grows downwards, so the sign rises from it.
    // A block at (8, 70) is therefore sampled at (20, 60): 12 to the right, 10 up.
    TextRun t;
    t.text = text;
    t.font = style().font;
    t.size = 40;
    t.color = c;
    t.origin = at;
    t.opacity = opacity;
    return Item(t);
}

using Seen = std::pair<QPoint, QColor>;

// The page at 72 dpi: one pixel a point.
QImage rendered(QTemporaryDir &dir, const DisplayPage &page)
{
    const QString pdf = pdf_tools::writeTemp(dir, Document::render(DisplayList{{page}}));
    // The output path has no extension: pdftoppm adds ".png" itself, and -singlefile keeps a page
    // number out of the name. The name is fixed, so a second call with the same directory
    // overwrites the first image.
    const QString png = dir.filePath(QStringLiteral("page"));
    pdf_tools::run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), pdf, png});
    // A missing or unreadable file gives a null image of size 0 x 0, so callers compare the size
    // before they look at pixels.
    return QImage(png + QStringLiteral(".png"));
}

// Allows each channel to differ by less than 40, which leaves room for smoothed edges and
// rounding. Half-transparent blue on white, about (127, 127, 255), is still not taken for blue.
// Alpha is not compared.
bool near(const QColor &seen, const QColor &colour)
{
    return qAbs(seen.red() - colour.red()) < 40 && qAbs(seen.green() - colour.green()) < 40
           && qAbs(seen.blue() - colour.blue()) < 40;
}

TableRow personRow(int i)
{
    // A single arg call fills both places of %1, so the two lines of the cell carry the same
    // number. The line break makes the row two lines high, which lets a test notice a row split
    // between pages.
    return TableRow{{cell(QString::number(i), style()), cell(QStringLiteral("Osoba %1\nlinia druga %1").arg(i), style()),
                     cell(QStringLiteral("01.01.2024"), style(), Qt::AlignRight | Qt::AlignVCenter)},
                    {}};
}

// `rows` rows, each with a two-line cell, held whole or made on demand.
Table personTable(int rows, bool repeatHeader, bool onDemand = false)
{
    Table t;
    // The first column takes 60 pt and the other two share the rest 2 to 1. In a table 360 pt wide
    // they would get 200 and 100.
    t.columns = {TableColumn::fixedWidth(60), TableColumn::flexWidth(2), TableColumn::flexWidth(1)};
    t.header = TableRow{{cell(QStringLiteral("Nr"), style(9, true)), cell(QStringLiteral("Nazwisko"), style(9, true)),
                         cell(QStringLiteral("Data"), style(9, true))},
                        QColor(0xF1, 0xF5, 0xF9)};
    t.repeatHeader = repeatHeader;
    if (onDemand) {
        // Here t.rows stays empty and the table knows its length only from rowCount.
        t.rowCount = rows;
        // Indexes passed to rowAt start at 0 while persons are numbered from 1, hence the + 1.
        // Without it the table would begin with "Osoba 0" and differ from the one held whole. The
        // lambda captures nothing, so it stays valid after this function returns.
        t.rowAt = [](int i) { return personRow(i + 1); };
    } else {
        for (int i = 1; i <= rows; ++i)
            t.rows << personRow(i);
    }
    return t;
}

// The table of persons after an introduction, and "Strona n / N" in the footer.
Document pagedTable(int rows, bool repeatHeader, bool onDemand = false)
{
    const Table t = personTable(rows, repeatHeader, onDemand);
    Flow flow;
    // A small page with a header and a footer leaves little room, so 120 two-line rows spread over
    // several pages.
    flow.format = PageFormat::a5();
    flow.margins = Insets::all(30);
    flow.header = [](const PageInfo &) { return text(QStringLiteral("Księga próbna"), style(12, true)); };
    flow.headerGap = 6;
    // The total can be known only once the flow has been divided into pages, so the footer is a
    // function of the page info and not a ready text. The first arg fills %1 with the page number,
    // the second fills %2 with the count.
    flow.footer = [](const PageInfo &info) {
        return text(QStringLiteral("Strona %1 / %2").arg(info.number).arg(info.count), style(8),
                    {.align = TextAlign::center});
    };
    flow.blocks = {text(QStringLiteral("Wstęp przed tabelą"), style()), table(t)};
    Document doc;
    doc.addFlow(flow);
    return doc;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot named with the suffix _data first to
// fill the table of rows; the test then runs once for each row. QFETCH finds a column by the
// variable's name, so the two must be kept alike. A failed QVERIFY or QCOMPARE returns from the
// test, so later lines may rely on what earlier ones established.
class PdfLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pageFormatsReachThePdf_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("A4") << PageFormat::a4().size;
        QTest::newRow("A4 landscape") << PageFormat::a4().landscape().size;
        QTest::newRow("A5") << PageFormat::a5().size;
        QTest::newRow("A5 landscape") << PageFormat::a5().landscape().size;
        QTest::newRow("A6") << PageFormat::a6().size;
        QTest::newRow("80 x 170 mm") << PageFormat::millimetres(80, 170).size;
    }
    void pageFormatsReachThePdf()
    {
        QFETCH(QSizeF, size);
        Document doc;
        // The format is built from the bare size, so each row of the data goes through the same
        // path, whichever named format it came from.
        doc.addPage({size}, Insets::all(10), text(QStringLiteral("x"), style()));
        // A second page of another size: sizes change per page.
        doc.addPage(PageFormat::a6(), Insets::all(10), text(QStringLiteral("y"), style()));
        const QList<QSizeF> sizes = pdf_tools::pageSizes(doc.toPdf());
        QCOMPARE(sizes.size(), 2);
        // One point of difference is allowed on each side, as the size in the PDF need not carry
        // the exact fraction. The message shows the size that was read back.
        QVERIFY2(qAbs(sizes[0].width() - size.width()) <= 1 && qAbs(sizes[0].height() - size.height()) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(sizes[0].width()).arg(sizes[0].height())));
        QVERIFY(qAbs(sizes[1].width() - PageFormat::a6().size.width()) <= 1);
    }

    void tablesFlowOverPagesWithTheirCount_data()
    {
        QTest::addColumn<bool>("repeatHeader");
        QTest::newRow("header on every page") << true;
        QTest::newRow("header on the first page only") << false;
    }
    void tablesFlowOverPagesWithTheirCount()
    {
        QFETCH(bool, repeatHeader);
        const Document doc = pagedTable(120, repeatHeader);
        const DisplayList list = doc.layout();
        const int n = int(list.pages.size());
        // Guards the rest of the test: with a single page, the checks on repeated headers and on
        // the count would show little.
        QVERIFY(n >= 4);
        for (int i = 0; i < n; ++i) {
            QVERIFY(list.pages[i].find(QStringLiteral("Strona %1 / %2").arg(i + 1).arg(n)));
            QVERIFY(list.pages[i].find(QStringLiteral("Księga próbna")));
            // The first page shows the column titles in both cases; later pages show them only
            // when the header repeats.
            QCOMPARE(list.pages[i].find(QStringLiteral("Nazwisko")) != nullptr, i == 0 || repeatHeader);
        }
        // No row is split: both lines of a row stand on one page, and rows keep their order.
        int lastPage = 0;
        for (int r = 1; r <= 120; ++r) {
            // A row found nowhere gives -1 for both of its lines, so the comparison below would
            // pass. It is the check against lastPage, which starts at 0, that fails then.
            const int first = pageOf(list, QStringLiteral("Osoba %1").arg(r));
            QCOMPARE(pageOf(list, QStringLiteral("linia druga %1").arg(r)), first);
            QVERIFY(first >= lastPage);
            lastPage = first;
        }
        // Nothing is drawn over the footer.
        for (const DisplayPage &page : list.pages) {
            // The pointer can be used without a check because the loop over the pages has already
            // found a "Strona" text on each of them.
            const qreal footerTop = page.find(QStringLiteral("Strona"))->bounds().top();
            for (const TextRun &t : page.texts())
                if (!t.text.startsWith(QStringLiteral("Strona")))
                    QVERIFY(t.bounds().bottom() <= footerTop + 0.01);
        }
        const QStringList pages = pdf_tools::pages(doc.toPdf());
        QCOMPARE(pages.size(), n);
        // On the last page the number equals the count, so one argument fills both places.
        QVERIFY(pages.last().contains(QStringLiteral("Strona %1 / %1").arg(n)));
    }

    void rowsMadeOnDemandDrawAsRowsHeldWhole_data()
    {
        QTest::addColumn<bool>("repeatHeader");
        QTest::newRow("header on every page") << true;
        QTest::newRow("header on the first page only") << false;
    }
    void rowsMadeOnDemandDrawAsRowsHeldWhole()
    {
        QFETCH(bool, repeatHeader);
        const DisplayList held = pagedTable(120, repeatHeader).layout();
        QVERIFY(held.pages.size() >= 4);
        // Compares the complete display lists, so a difference in any item counts and not just one
        // in the number of pages.
        QVERIFY(held == pagedTable(120, repeatHeader, true).layout());
        // The left side makes its rows while the PDF is written, the right side renders the list
        // laid out above. The comparison is of the text extracted from each page.
        QCOMPARE(pdf_tools::pages(pagedTable(120, repeatHeader, true).toPdf()), pdf_tools::pages(Document::render(held)));

        // A table inside a page of its own, and one without rows.
        for (int rows : {12, 0}) {
            // Twelve rows must show "Osoba 12". With none, the header must still be drawn and
            // "Osoba 12" must be absent, which covers the empty table in both forms.
            Document whole, onDemand;
            whole.addPage(PageFormat::a4(), Insets::all(30), table(personTable(rows, repeatHeader)));
            onDemand.addPage(PageFormat::a4(), Insets::all(30), table(personTable(rows, repeatHeader, true)));
            const DisplayList list = whole.layout();
            QVERIFY(list.find(QStringLiteral("Nazwisko")));
            QCOMPARE(list.find(QStringLiteral("Osoba 12")) != nullptr, rows == 12);
            QVERIFY(list == onDemand.layout());
        }
    }

    // Written page by page, the PDF holds the pages, texts and paper sizes of the whole laid-out list.
    void aPdfWrittenPageByPageMatchesTheWholeLayout()
    {
        Document doc = pagedTable(60, true);
        // A landscape A4 page after the A5 flow makes the paper size change in the middle of the
        // document, so the comparison of sizes has something to catch.
        doc.addPage(PageFormat::a4().landscape(), Insets::all(40), text(QStringLiteral("Strona końcowa"), style(12)));
        const QByteArray streamed = doc.toPdf();
        const QByteArray whole = Document::render(doc.layout());
        // The two PDFs are compared by what can be read from them, not byte for byte.
        QCOMPARE(pdf_tools::pages(streamed), pdf_tools::pages(whole));
        QCOMPARE(pdf_tools::pageSizes(streamed), pdf_tools::pageSizes(whole));
        QVERIFY(pdf_tools::pages(streamed).size() >= 3);
        // A document with no pages must come out the same both ways too.
        QCOMPARE(pdf_tools::pages(Document().toPdf()), pdf_tools::pages(Document::render(DisplayList{})));
    }

    void polishLettersAndSymbolsSurviveExtraction()
    {
        Document doc;
        doc.addPage(PageFormat::a4(), Insets::all(40),
                    column({text(polishSample, style(12)), text(polishSample, style(12, true)),
                            text(polishSample, style(12).withItalic())}));
        const QByteArray bytes = doc.toPdf();
        // Counts whole copies of the sample: the regular, bold and italic text must each come back
        // unbroken. A single sign lost or replaced in one of them would bring the count down to 2.
        QCOMPARE(pdf_tools::text(bytes).count(polishSample), 3);
        // The slanted text is the shipped regular face leant, whatever oblique the computer has.
        Document upright;
        // The same text without the italic line gives the two faces to expect. If the italic text
        // brought in a face of its own, the list of font names would differ.
        upright.addPage(PageFormat::a4(), Insets::all(40), column({text(polishSample, style(12)), text(polishSample, style(12, true))}));
        const QStringList shipped = pdf_tools::fontNames(upright.toPdf());
        QCOMPARE(shipped.size(), 2);
        QCOMPARE(pdf_tools::fontNames(bytes), shipped);
    }

    void shippedFacesCoverEveryCharacterPrinted()
    {
        const QString all = polishSample + QStringLiteral("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ§IHS");
        for (const QString &file : {SafePdfFontHelper::regularFontFile(), SafePdfFontHelper::boldFontFile()}) {
            QFile f(QDir(qEnvironmentVariable("SORVIA_SOURCE_DIR")).filePath(QStringLiteral("assets/") + file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // QRawFont reads the face from the file's own bytes and answers for that face alone.
            // Through QFont, a sign missing here could be supplied by another font on the computer
            // and the gap would go unnoticed.
            const QRawFont raw(f.readAll(), 12);
            QVERIFY(raw.isValid());
            for (const QChar c : all)
                if (!c.isSpace())
                    QVERIFY2(raw.supportsCharacter(c), qPrintable(file + QStringLiteral(": ") + c));
        }
    }

    void composesOnAWorkerThread()
    {
        // The font is loaded on the calling thread and captured by value; the document is built,
        // laid out and written wholly inside the worker.
        const PdfFont regular = SafePdfFontHelper::instance().loadRegularFont();
        QFuture<QByteArray> bytes = QtConcurrent::run([regular] {
            TextStyle s;
            s.font = regular;
            Document doc;
            doc.addPage(PageFormat::a5(), Insets::all(20),
                        column({text(QStringLiteral("Wątek roboczy"), s), spacer(), text(polishSample, s)}));
            return doc.toPdf();
        });
        bytes.waitForFinished();
        QVERIFY(bytes.result().startsWith("%PDF"));
        const QString extracted = pdf_tools::text(bytes.result());
        QVERIFY(extracted.contains(QStringLiteral("Wątek roboczy")));
        QVERIFY(extracted.contains(polishSample));
    }

    void textIsMeasuredAsQtMeasuresIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<qreal>("letterSpacing");
        QTest::newRow("Polish and symbols") << polishSample << false << 0.0;
        QTest::newRow("pairs a kerning face would move") << QStringLiteral("AV To Wa Ty LT P. r, ff fi") << true << 0.0;
        QTest::newRow("letter spacing") << QStringLiteral("Dokument wygenerowany w systemie • 12/2024") << false << 0.3;
        // This sign takes two QChars, a surrogate pair, so measuring QChar by QChar would go wrong
        // here.
        QTest::newRow("sign beyond the basic plane") << QStringLiteral("Msza \U0001F54A święta") << false << 0.0;
        QTest::newRow("combining accent") << QStringLiteral("Jo\u0301zef") << false << 0.0;
        QTest::newRow("tab and soft hyphen") << QStringLiteral("a\tb para\u00ADfia") << false << 0.0;
        QTest::newRow("a shaped script") << QStringLiteral("\u0633\u0644\u0627\u0645 Kraków") << false << 0.0;
    }
    void textIsMeasuredAsQtMeasuresIt()
    {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(qreal, letterSpacing);
        QImage device = measuringDevice();
        const PdfFont font = style(10, bold).font;
        for (qreal size : {7.0, 10.0}) {
            // Qt measures the font at device scale, and the result is divided back into points.
            const qreal expected =
                QFontMetricsF(deviceFont(font, size, letterSpacing), &device).horizontalAdvance(text) / deviceScale;
            // Once with nothing known of the face's signs, once from what the first time learned.
            for (int round = 0; round < 2; ++round) {
                const qreal width = TextMeasure::width(text, font, size, letterSpacing, false);
                // Equality is exact on purpose: the measured width must be the very number Qt
                // gives, with no tolerance.
                QVERIFY2(width == expected, qPrintable(QStringLiteral("%1 pt: %2, Qt %3").arg(size).arg(width).arg(expected)));
            }
        }
    }

    // Uses the same rows as the width test, so a row added there is checked for ink as well.
    void signsInkStaysWithinItsReach_data() { textIsMeasuredAsQtMeasuresIt_data(); }
    void signsInkStaysWithinItsReach()
    {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        QFETCH(qreal, letterSpacing);
        QImage device = measuringDevice();
        const PdfFont font = style(10, bold).font;
        for (bool italic : {false, true}) {
            for (qreal size : {7.0, 14.0}) {
                const std::optional<InkReach> reach = TextMeasure::ink(text, font, size, letterSpacing, italic);
                if (!reach)
                    continue; // shaped: its ink is not reckoned
                // A slanted text is the upright one leant around the start of its baseline: its ink
                // lies within the upright ink's box leant.
                const QRectF upright = QFontMetricsF(deviceFont(font, size, letterSpacing), &device).tightBoundingRect(text);
                // The matrix gives x' = x - italicSlant * y. Above the baseline y is negative, so
                // the ink there moves right: at y = -10 it shifts by 10 * italicSlant. Points on
                // the baseline stay where they are.
                const QRectF ink = italic ? QTransform(1, 0, -italicSlant, 1, 0, 0).mapRect(upright) : upright;
                const QRectF seen(ink.x() / deviceScale, ink.y() / deviceScale, ink.width() / deviceScale,
                                  ink.height() / deviceScale);
                // The reach holds distances outwards from the origin, so left and above are
                // negated to give the top left corner of the box.
                const QRectF within(QPointF(-reach->left, -reach->above), QPointF(reach->right, reach->below));
                QVERIFY2(within.adjusted(-0.01, -0.01, 0.01, 0.01).contains(seen),
                         qPrintable(QStringLiteral("%1 pt%2: ink %3,%4 %5x%6 beyond %7,%8 %9x%10")
                                        .arg(size).arg(italic ? QStringLiteral(" italic") : QString())
                                        .arg(seen.x()).arg(seen.y()).arg(seen.width()).arg(seen.height())
                                        .arg(within.x()).arg(within.y()).arg(within.width()).arg(within.height())));
            }
        }
    }

    // Rules wait while the texts beside them are drawn; whatever overlaps one still lands on top.
    void whatOverlapsAnEarlierRuleStaysOnTop_data()
    {
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<QList<Seen>>("expected");
        const Item frame = outlined({20, 20, 100, 60}, Qt::red); // its left side covers x 17 to 23
        // The block covers part of the frame's left side and must win at (20, 60). The second
        // point, (20, 30), lies on the same side above the block and must still be red, which
        // shows that the frame was drawn at all.
        QTest::newRow("text") << QList<Item>{frame, block({8, 70}, Qt::blue)}
                              << QList<Seen>{{{20, 60}, Qt::blue}, {{20, 30}, Qt::red}};
        QTest::newRow("text shaped with its accent")
            << QList<Item>{frame, block({8, 70}, Qt::blue, QStringLiteral("\u2588\u0301"))} << QList<Seen>{{{20, 60}, Qt::blue}};
        QTest::newRow("a fill") << QList<Item>{frame, filled({10, 50, 20, 20}, Qt::green)}
                                << QList<Seen>{{{20, 60}, Qt::green}, {{20, 30}, Qt::red}};
        // The blue frame's top side runs along y = 40 and crosses the red side at x = 20, so blue
        // must win there. Its right side, x 71 to 77, is sampled at (74, 60), and the black text
        // at (66, 60), inside both frames.
        QTest::newRow("another rule") << QList<Item>{frame, block({60, 70}, Qt::black), outlined({14, 40, 60, 30}, Qt::blue)}
                                      << QList<Seen>{{{20, 40}, Qt::blue}, {{20, 30}, Qt::red}, {{66, 60}, Qt::black},
                                                     {{74, 60}, Qt::blue}};
        // The text touches no side of the frame, but the green fill, x 21 to 31 and y 75 to 85,
        // reaches over the bottom side, which covers y 77 to 83. The point (25, 79) is in both and
        // must be green.
        QTest::newRow("text inside, clear of the rule")
            << QList<Item>{frame, block({60, 70}, Qt::blue), filled({21, 75, 10, 10}, Qt::green)}
            << QList<Seen>{{{72, 60}, Qt::blue}, {{20, 60}, Qt::red}, {{25, 79}, Qt::green}};
        // The translucent block begins at x = 130, beyond the frame's right side, which ends at
        // 123. It changes the opacity between the frame and the opaque text that must then cover
        // it.
        QTest::newRow("a translucent text, then text") << QList<Item>{frame, block({130, 70}, Qt::blue, QStringLiteral("\u2588"), 0.5),
                                                                     block({8, 70}, Qt::blue)}
                                                       << QList<Seen>{{{20, 60}, Qt::blue}, {{20, 30}, Qt::red}};
    }
    void whatOverlapsAnEarlierRuleStaysOnTop()
    {
        QFETCH(QList<Item>, items);
        QFETCH(QList<Seen>, expected);
        DisplayPage page;
        page.size = {200, 200};
        // The items go to the page in the order of the data row, and that order decides what
        // should lie on top.
        page.items.assign(items.begin(), items.end());
        QTemporaryDir dir;
        const QImage image = rendered(dir, page);
        QCOMPARE(image.size(), QSize(200, 200));
        for (const auto &[at, colour] : expected)
            QVERIFY2(near(image.pixelColor(at), colour),
                     qPrintable(QStringLiteral("(%1, %2): %3, not %4").arg(at.x()).arg(at.y()).arg(image.pixelColor(at).name(), colour.name())));
    }

    // The painter's state carries over from item to item, yet every item is drawn in its own
    // colour, brush and transform.
    void itemsKeepTheirOwnColourBrushAndTransform()
    {
        QTransform turned;
        // Turns about the point (30, 150), the centre of the rectangle {10, 140, 40, 20} used
        // below. The 40 x 20 shape becomes 20 x 40 and covers x 20 to 40, y 130 to 170.
        turned.translate(30, 150).rotate(90).translate(-30, -150);
        DisplayPage page;
        page.size = {200, 200};
        // Neighbours repeat or change colour, fill, stroke and transform on purpose: two red fills
        // in a row, text between two frames, and a plain red fill straight after the turned blue
        // one, which would land elsewhere if the transform stayed on.
        page.items = {filled({0, 0, 40, 40}, Qt::red),    filled({40, 0, 40, 40}, Qt::red),  outlined({5, 55, 55, 35}, Qt::black),
                      block({70, 90}, Qt::blue),          outlined({110, 55, 55, 35}, Qt::red), block({170, 90}, Qt::green),
                      filled({10, 140, 40, 20}, Qt::blue, turned), filled({120, 130, 40, 40}, Qt::red)};
        // Two points prove the turn: (30, 133) is covered only by the turned rectangle, while (10,
        // 150) lies only in the unturned one and must stay white.
        const QList<std::pair<QPoint, QColor>> expected{
            {{20, 20}, Qt::red},   {{60, 20}, Qt::red},   {{5, 70}, Qt::black},  {{82, 80}, Qt::blue},
            {{110, 70}, Qt::red},  {{180, 80}, Qt::green}, {{30, 133}, Qt::blue}, {{140, 150}, Qt::red},
            {{10, 150}, Qt::white}};

        QTemporaryDir dir;
        const QImage image = rendered(dir, page);
        QCOMPARE(image.size(), QSize(200, 200));
        for (const auto &[at, colour] : expected) {
            const QColor seen = image.pixelColor(at);
            QVERIFY2(near(seen, colour), qPrintable(QStringLiteral("(%1, %2): %3, not %4")
                                                        .arg(at.x()).arg(at.y()).arg(seen.name(), colour.name())));
        }
    }

    void aSpacerPushesTheRestToThePageBottom()
    {
        Document doc;
        doc.addPage(PageFormat::a4(), Insets::all(16),
                    column({text(QStringLiteral("Góra"), style()), spacer(), text(QStringLiteral("Stopka"), style())},
                           CrossAlign::stretch));
        const DisplayList list = doc.layout();
        const TextRun *footer = list.find(QStringLiteral("Stopka"));
        QVERIFY(footer);
        // The spacer takes the free height, so the last text ends at the bottom margin, 16 pt
        // above the page edge. Half a point is allowed.
        QVERIFY(qAbs(footer->bounds().bottom() - (PageFormat::a4().size.height() - 16)) < 0.5);
        QVERIFY(list.find(QStringLiteral("Góra"))->bounds().top() < 17);
    }

    void textWrapsCutsAndAligns()
    {
        const QString words = QStringLiteral("Ala ma kota a kot ma Alę oraz bardzo długie zdanie które się nie mieści");
        const qreal width = 120;
        // Lays the same words out in a column of fixed width with free height, in a new document
        // at each call, and returns the runs. Only the options differ between calls, so their
        // results can be compared directly.
        auto linesOf = [&](TextOptions options) {
            Document doc;
            doc.addPage(PageFormat::a6(), Insets::all(10), column({sized(width, std::nullopt, text(words, style(), options))}));
            return doc.layout().pages.first().texts();
        };
        const QList<TextRun> wrapped = linesOf({});
        QVERIFY(wrapped.size() >= 4);
        for (const TextRun &t : wrapped)
            QVERIFY(t.width <= width + 0.01);
        QStringList joined;
        for (const TextRun &t : wrapped)
            joined << t.text;
        // Joining with single spaces gives the original back only if the lines broke at spaces and
        // no word was split, lost or repeated.
        QCOMPARE(joined.join(QLatin1Char(' ')), words);

        // Kept at their size (no smaller type), the lines beyond are cut.
        const QList<TextRun> two = linesOf({.maxLines = 2, .shrinkFloor = 1});
        QCOMPARE(two.size(), 2);
        QCOMPARE(two[0].text, wrapped[0].text);

        const QList<TextRun> cut = linesOf({.wrap = false, .shrinkFloor = 1});
        QCOMPARE(cut.size(), 1);
        // The cut is marked, never silent: the line ends with "…" and stays inside the width.
        QVERIFY(cut[0].text.endsWith(QStringLiteral("…")));
        // Without its last character, the ellipsis, the cut line must be an unchanged beginning of
        // the text.
        QVERIFY(words.startsWith(cut[0].text.chopped(1)));
        QVERIFY(cut[0].width <= width + 0.01);
        QVERIFY(two[1].text.endsWith(QStringLiteral("…")));

        // Justified lines reach the right edge; the last line does not.
        const QList<TextRun> justified = linesOf({.align = TextAlign::justify});
        // A justified line may consist of several runs, so its right edge is the furthest end
        // among the runs on the same baseline. With the 10 pt margin the column ends at 130; the
        // first line must reach that, and the last must stop before 125.
        qreal firstLineRight = 0, lastLineRight = 0;
        for (const TextRun &t : justified) {
            if (qFuzzyCompare(t.origin.y(), justified.first().origin.y()))
                firstLineRight = std::max(firstLineRight, t.origin.x() + t.width);
            if (qFuzzyCompare(t.origin.y(), justified.last().origin.y()))
                lastLineRight = std::max(lastLineRight, t.origin.x() + t.width);
        }
        QVERIFY(qAbs(firstLineRight - (10 + width)) < 0.05);
        QVERIFY(lastLineRight < 10 + width - 5);

        const QList<TextRun> centred = linesOf({.align = TextAlign::center});
        const TextRun &last = centred.last();
        // The gaps left and right of the line must be equal. A run 40 pt wide would start at 50
        // and end at 90, leaving 40 on each side of a column from 10 to 130.
        QVERIFY(qAbs((last.origin.x() - 10) - (10 + width - (last.origin.x() + last.width))) < 0.05);
    }

    // A text that does not fit whole takes a smaller type before a word breaks or the text is
    // cut; only at the floor does it break (after a "/" first) or end in "…".
    void aTextThatDoesNotFitShrinksBeforeItBreaks_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QStringList>("lines"); // as drawn, in order
        QTest::addColumn<bool>("smaller");
        QTest::newRow("a word wider than its column") << "Rzymskokatolickie" << 60.0 << 1 << QStringList{"Rzymskokatolickie"} << true;
        // A maxLines of 0 sets no limit on the lines, so this row and the two after it may use as
        // many as they need.
        QTest::newRow("a heading breaks between its words") << "Numer Aktu" << 24.0 << 0 << QStringList{"Numer", "Aktu"} << true;
        QTest::newRow("an act number keeps its line") << "128/2024" << 30.0 << 0 << QStringList{"128/2024"} << true;
        // At 16 pt wide the number does not fit in one line even at the smallest type. The slash
        // stays at the end of the first line.
        QTest::newRow("at the floor an act number breaks after the slash")
            << "128/2024" << 16.0 << 0 << QStringList{"128/", "2024"} << true;
        QTest::newRow("a one-line field takes a smaller type")
            << "Parafia pw. Świętego Wojciecha, ul. Długa 12" << 150.0 << 1
            << QStringList{"Parafia pw. Świętego Wojciecha, ul. Długa 12"} << true;
        QTest::newRow("what fits keeps its size") << "12/2024" << 60.0 << 1 << QStringList{"12/2024"} << false;
    }
    void aTextThatDoesNotFitShrinksBeforeItBreaks()
    {
        QFETCH(QString, words);
        QFETCH(qreal, width);
        QFETCH(int, maxLines);
        QFETCH(QStringList, lines);
        QFETCH(bool, smaller);
        Document doc;
        doc.addPage(PageFormat::a6(), Insets::all(10),
                    column({sized(width, std::nullopt, text(words, style(10), {.maxLines = maxLines}))}));
        const QList<TextRun> runs = doc.layout().pages.first().texts();
        QStringList drawn;
        for (const TextRun &t : runs) {
            drawn << t.text;
            QVERIFY2(t.width <= width + 0.01, qPrintable(t.text));
            // The type may go from 10 pt down to 6 but no lower; the tiny allowance absorbs
            // rounding at the floor.
            QVERIFY(t.size >= 6 - 1e-9 && t.size <= 10);
            // Checked for each run, so a text that shrinks does so in all its lines, and one that
            // fits keeps exactly 10 pt.
            QCOMPARE(t.size < 10, smaller);
        }
        QCOMPARE(drawn, lines);
    }

    void inlineRunsKeepTheirFaceAndColour()
    {
        Document doc;
        doc.addPage(PageFormat::a6(), Insets::all(10),
                    richText({{QStringLiteral("Ojciec: "), style(10, true)},
                              {QStringLiteral("Jan"), style().withColor(Qt::red)},
                              {QStringLiteral(" i matka\nAnna"), style()}}));
        const QList<TextRun> runs = doc.layout().pages.first().texts();
        // Three spans make four runs, because the line break splits the last one. The spaces at
        // the joins are not part of any run's text.
        QCOMPARE(runs.size(), 4);
        QCOMPARE(runs[0].text, QStringLiteral("Ojciec:"));
        QVERIFY(runs[0].font.bold);
        QCOMPARE(runs[1].text, QStringLiteral("Jan"));
        QCOMPARE(runs[1].color, QColor(Qt::red));
        QCOMPARE(runs[1].origin.y(), runs[0].origin.y());
        // The space after the colon was left out of the first run but still takes up room, so the
        // second must start beyond the first one's end, not right at it.
        QVERIFY(runs[1].origin.x() > runs[0].origin.x() + runs[0].width);
        QCOMPARE(runs[2].text, QStringLiteral("i matka"));
        QCOMPARE(runs[3].text, QStringLiteral("Anna"));
        QVERIFY(runs[3].origin.y() > runs[2].origin.y());
    }

    void rowsShareWidthByFlexAndBoxesDrawTheirRules()
    {
        BoxStyle ruled;
        ruled.borderWidth = 0.5;
        ruled.sides = Side::bottom;
        ruled.height = 20;
        // Inside this test the local style hides the helper function of the same name.
        BoxStyle outlined;
        outlined.borderWidth = 1;
        outlined.radius = 4;
        outlined.fill = QColor(0xF8, 0xFA, 0xFC);
        Document doc;
        doc.addPage(PageFormat::a4(), Insets::all(20),
                    column({row({expanded(box(ruled), 3), gap(14), expanded(box(outlined), 2)})}, CrossAlign::stretch));
        const QList<Shape> shapes = doc.layout().pages.first().shapes();
        QCOMPARE(shapes.size(), 3);
        // What remains for the two boxes after both 20 pt margins and the 14 pt gap. Flex values
        // of 3 and 2 divide it in fifths: 540 pt would give 324 and 216.
        const qreal width = PageFormat::a4().size.width() - 40 - 14;
        QCOMPARE(shapes[0].kind, Shape::Kind::line);
        QVERIFY(qAbs(shapes[0].rect.width() - width * 3 / 5) < 0.01);
        QCOMPARE(shapes[1].fill, QColor(0xF8, 0xFA, 0xFC));
        QVERIFY(qAbs(shapes[1].rect.width() - width * 2 / 5) < 0.01);
        QCOMPARE(shapes[2].radius, 4.0);
        // The second box yields two shapes, first the fill and then the border, so the border
        // shape must have no fill that would cover the first.
        QVERIFY(!shapes[2].fill.isValid());
    }

    void stacksImagesCirclesAndRotation()
    {
        QImage wide(200, 100, QImage::Format_ARGB32);
        wide.fill(Qt::blue);
        Document doc;
        doc.addPage(PageFormat::a5(), Insets::all(12),
                    stack({{image(wide, 180, 180), Qt::AlignCenter, 0.08},
                           {column({circle(80, {Qt::gray, 1.2, {3, 3}, {}}, text(QStringLiteral("L.S."), style())),
                                    rotated(text(QStringLiteral("obrót"), style()), 90)}),
                            Qt::AlignLeft | Qt::AlignTop}}));
        // Copies the page, since layout returns a temporary list and the pointer from find is used
        // further down.
        const DisplayPage page = doc.layout().pages.first();
        const QList<ImageDraw> images = page.images();
        QCOMPARE(images.size(), 1);
        QCOMPARE(images[0].opacity, 0.08);
        // The 200 x 100 image is scaled by 0.9 to fit the 180 pt square, which gives 180 x 90.
        QCOMPARE(images[0].rect.size(), QSizeF(180, 90)); // contained, proportions kept
        QCOMPARE(images[0].rect.center(), QRectF(QPointF(0, 0), PageFormat::a5().size).center());
        const QList<Shape> shapes = page.shapes();
        QCOMPARE(shapes.size(), 1);
        QCOMPARE(shapes[0].kind, Shape::Kind::ellipse);
        QCOMPARE(shapes[0].dash, QList<qreal>({3, 3}));
        const TextRun *turned = page.find(QStringLiteral("obrót"));
        QVERIFY(!turned->transform.isIdentity());
        // A quarter turn maps the run's baseline to a vertical line.
        const QLineF baseline = turned->transform.map(QLineF(turned->origin, turned->origin + QPointF(turned->width, 0)));
        QVERIFY(qAbs(baseline.dx()) < 0.01);
        QVERIFY(pdf_tools::text(Document::render(doc.layout())).contains(QStringLiteral("L.S.")));
    }
};

// The class is declared in a .cpp file, so the moc output has to be included here, after the
// class; without it the code that Q_OBJECT promises would not be linked in.
SORVIA_TEST(PdfLayoutTest)
#include "test_pdf_layout.moc"
