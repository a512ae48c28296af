/*
 * Lays out a period's offerings as an A4 PDF and passes it on for printing or saving.
 * generateReport loads the two fonts, adds a summary page and then one page per block of
 * offerings, each as a closure that builds its node tree from the input. The small helpers above
 * the page functions fix the shared look of cells, tables, headings and footers. The figures come
 * ready-made in the input: apart from percentages and the number of offerings, nothing is
 * calculated from the data here.
 */
#include "features/offerings/data/datasources/offering_pdf_generator.h"

#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_layout.h"
#include "kit/printing/print_service.h"
#include "base/utils/file_names.h"
#include "base/utils/fixed_decimal.h"
#include "base/utils/money_format.h"
#include "base/utils/product_info.h"
#include "base/utils/safe_pdf_font_helper.h"

namespace offerings {

using namespace pdf;

namespace {

const QColor mainColour(0x15, 0x65, 0xC0);
const QColor totalBox(0xE3, 0xF2, 0xFD);
const QColor footerGrey(0x61, 0x61, 0x61);
const qreal margin = 40;

// A4 in points of 1/72 inch: 210 mm / 25.4 * 72 = 595.28 and 297 mm / 25.4 * 72 = 841.89. The
// margins and column widths use the same unit.
PageFormat a4() { return {{595.28, 841.89}}; }
QString day(const QDateTime &dt) { return dt.toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy")); }

struct Fonts {
    PdfFont regular;
    PdfFont bold;
};

TableCell headerCell(const Fonts &f, const QString &text, qreal size = 10)
{
    return cell(text, TextStyle{f.bold, size, Qt::white});
}

TableCell dataCell(const Fonts &f, const QString &text, qreal size = 10)
{
    return cell(text, TextStyle{f.regular, size});
}

// Tables on both kinds of page start from this, so a change of border or padding here alters the
// room their rows take.
Table gridTable(QList<TableColumn> columns)
{
    Table t;
    t.columns = std::move(columns);
    t.border = TableBorder::all;
    t.borderWidth = 0.5;
    t.borderColor = QColor(0xBD, 0xBD, 0xBD);
    t.cellPadding = Insets::all(6);
    return t;
}

TableRow headerRow(QList<TableCell> cells) { return TableRow{std::move(cells), mainColour}; }

NodePtr heading(const Fonts &f, const QString &text) { return pdf::text(text, TextStyle{f.bold, 14, mainColour}); }

// Stretching makes the line as wide as the page content, and spaceBetween pushes the two texts to
// opposite edges.
NodePtr footer(const Fonts &f, const QString &left, const QString &right)
{
    const TextStyle style{f.regular, 8, footerGrey};
    return column({rule(0.5, mainColour), gap(4),
                   row({pdf::text(left, style), pdf::text(right, style)}, CrossAlign::center, MainAlign::spaceBetween)},
                  CrossAlign::stretch);
}

// A total of zero or less gives 0.0% instead of a division by zero. Shares are rounded one by one,
// so they need not add up to 100: three equal parts show 33.3% each, 99.9% together.
QString share(double amount, double total)
{
    return fixedDecimal(total > 0 ? amount / total * 100 : 0.0, 1) + QLatin1Char('%');
}

// Prints in.total and the two lists of sums as given, and takes the transaction count from
// in.offerings, so the caller has to fill these from the same range.
NodePtr summaryPage(const Fonts &f, const OfferingReportInput &in)
{
    const auto centred = [](const QString &t, const TextStyle &s) { return pdf::text(t, s, TextOptions{TextAlign::center}); };
    Table categories = gridTable({TableColumn::flexWidth(2), TableColumn::flexWidth(1), TableColumn::flexWidth(1)});
    categories.header = headerRow({headerCell(f, QStringLiteral("Kategoria")), headerCell(f, QStringLiteral("Kwota")),
                                   headerCell(f, QStringLiteral("Udział %"))});
    // The empty braces at the end leave the row without the fill colour that headerRow passes for
    // the heading row.
    for (const auto &[name, amount] : in.byCategory)
        categories.rows << TableRow{{dataCell(f, name), dataCell(f, formatPln(amount)), dataCell(f, share(amount, in.total))}, {}};
    Table methods = gridTable({TableColumn::flexWidth(1), TableColumn::flexWidth(1)});
    methods.header = headerRow({headerCell(f, QStringLiteral("Metoda")), headerCell(f, QStringLiteral("Kwota"))});
    for (const auto &[name, amount] : in.byPaymentMethod)
        methods.rows << TableRow{{dataCell(f, paymentMethodLabel(name)), dataCell(f, formatPln(amount))}, {}};

    BoxStyle totalStyle;
    totalStyle.fill = totalBox;
    totalStyle.radius = 8;
    totalStyle.padding = Insets::all(16);
    const NodePtr totalRow = row({pdf::text(QStringLiteral("ŁĄCZNY PRZYCHÓD:"), TextStyle{f.bold, 14}),
                                  pdf::text(formatPln(in.total), TextStyle{f.bold, 18, mainColour})},
                                 CrossAlign::center, MainAlign::spaceBetween);
    // Nodes are stacked in this order. The spacer before the footer takes up the free height,
    // which keeps the footer at the bottom of the page however short the tables are.
    return column(
        {
            centred(QStringLiteral("RAPORT KSIĘGI OFIAR"), TextStyle{f.bold, 20, mainColour}),
            gap(8),
            centred(in.parishName, TextStyle{f.bold, 14}),
            centred(QStringLiteral("Okres: ") + day(in.start) + QStringLiteral(" – ") + day(in.end), TextStyle{f.regular, 11}),
            sized(std::nullopt, 30, column({spacer(), rule(2, mainColour), spacer()}, CrossAlign::stretch)),
            box(totalStyle, totalRow),
            gap(24),
            heading(f, QStringLiteral("Podział na kategorie")),
            gap(8),
            table(categories),
            gap(24),
            heading(f, QStringLiteral("Metody płatności")),
            gap(8),
            table(methods),
            spacer(),
            footer(f,
                   QStringLiteral("Wygenerowano: ") + day(QDateTime::currentDateTime()) + QStringLiteral(" • ") +
                       productWebDomain(),
                   QStringLiteral("Liczba transakcji: ") + QString::number(in.offerings.size())),
        },
        CrossAlign::stretch);
}

// group counts from 0 and is shown from 1. The heading numbers the list pages alone, while info
// covers the whole document with its summary page: 60 offerings give headings up to 3/3 in a
// document of four pages.
NodePtr listPage(const Fonts &f, const OfferingReportInput &in, qsizetype group, qsizetype groups, const PageInfo &info)
{
    // The fixed columns take 70 + 65 + 55 = 190 of the 515 points between the margins; category
    // and description share the remaining 325 equally.
    Table t = gridTable({TableColumn::fixedWidth(70), TableColumn::flexWidth(2), TableColumn::fixedWidth(65),
                         TableColumn::fixedWidth(55), TableColumn::flexWidth(2)});
    t.header = headerRow({headerCell(f, QStringLiteral("Data"), 8), headerCell(f, QStringLiteral("Kategoria"), 8),
                          headerCell(f, QStringLiteral("Kwota"), 8), headerCell(f, QStringLiteral("Metoda"), 8),
                          headerCell(f, QStringLiteral("Opis"), 8)});
    // mid() stops at the end of the list, so the last page may be shorter: of 60 offerings, group
    // 2 starts at 50 and gets 10.
    const qsizetype first = group * OfferingPdfGenerator::rowsPerPage;
    for (const OfferingEntity &o : in.offerings.mid(first, OfferingPdfGenerator::rowsPerPage)) {
        const QString category = o.categoryId ? in.categoryNames.value(*o.categoryId) : QString();
        t.rows << TableRow{{dataCell(f, day(o.offeringDate), 8),
                            dataCell(f, category.isEmpty() ? QStringLiteral("Bez kategorii") : category, 8),
                            dataCell(f, formatPln(o.amount), 8), dataCell(f, paymentMethodLabel(o.paymentMethod), 8),
                            dataCell(f, o.description.value_or(QString()), 8)}, {}};
    }
    return column({heading(f, QStringLiteral("Szczegółowa lista ofiar (%1/%2)").arg(group + 1).arg(groups)), gap(12),
                   table(t), spacer(),
                   footer(f, QStringLiteral("Dokument wygenerowany w systemie Sorvia • ") + productWebDomain(),
                          QStringLiteral("Strona %1 z %2").arg(info.number).arg(info.count))},
                  CrossAlign::stretch);
}

} // namespace

QByteArray OfferingPdfGenerator::generateReport(const OfferingReportInput &input)
{
    SafePdfFontHelper &fonts = SafePdfFontHelper::instance();
    const Fonts f{fonts.loadRegularFont(), fonts.loadBoldFont()};
    Document d;
    // The closures hold their own copies of the fonts and input, so they do not depend on the
    // caller's object. Qt's containers share their data until changed, which keeps these copies
    // cheap.
    d.addPage(FixedPage{a4(), Insets::all(margin), [f, input](const PageInfo &) { return summaryPage(f, input); }});
    // Division rounded up: 25 offerings give 49 / 25 = 1 page, 26 give 50 / 25 = 2, and an empty
    // list gives 24 / 25 = 0, which leaves the summary page alone.
    const qsizetype groups = (input.offerings.size() + rowsPerPage - 1) / rowsPerPage;
    for (qsizetype g = 0; g < groups; ++g)
        d.addPage(FixedPage{a4(), Insets::all(margin),
                            [f, input, g, groups](const PageInfo &info) { return listPage(f, input, g, groups, info); }});
    return d.toPdf();
}

QString OfferingPdfGenerator::reportFileName(const OfferingReportInput &input, const QDateTime &now)
{
    return suggestedFileName(QStringLiteral("raport_ofiar"), input.parishName, now, QStringLiteral("pdf"));
}

// The whole PDF is built before printOrOfferSave is called, so a long list takes its time on the
// calling thread. The file name carries the time of this call.
QFuture<void> OfferingPdfGenerator::previewReport(ProviderContainer &container, QWidget *context,
                                                  const OfferingReportInput &input)
{
    return printOrOfferSave(container, context, generateReport(input), reportFileName(input));
}

} // namespace offerings
