/*
 * Lays out the one-page confirmation for a whole series of Masses. The public entry wraps a copy
 * of the data in a callback for the certificate skeleton, which calls it with the fonts and the
 * document language. The callback looks up colour and wording by series type, stacks badge,
 * details, date grid and pastoral note, and gives the stack to the skeleton's header, main column
 * and page. The type is mapped in two places, for the page and for the title shown on screen, and
 * both treat the collective series as the fallback.
 */
#include "features/intentions/presentation/services/intention_series_receipt_pdf_generator.h"

#include "features/printouts/presentation/services/certificate_skeleton.h"

namespace intentions {

namespace {

using namespace pdf;

// What differs between the kinds of series. `look` fills it by position and six members are
// strings, so reordering them still compiles but puts texts in the wrong place or language.
struct SeriesLook {
    QColor badge;
    QString polishBadge, latinBadge, polishHeading, latinHeading, polishNote, latinNote;
};

SeriesLook look(IntentionSeriesType type)
{
    // No default branch: the collective series leaves the switch and takes the return at the end.
    // A new type without a case of its own would get the collective texts as well.
    switch (type) {
    case IntentionSeriesType::gregorian:
        return {QColor(0x1E, 0x29, 0x3B), QStringLiteral("CYKL MSZY ŚWIĘTYCH GREGORIAŃSKICH (30 Mszy ciągłych)"),
                QStringLiteral("MISSAE GREGORIANAE (30 dies continui)"), QStringLiteral("Wskazania duszpasterskie – Msze Gregoriańskie:"),
                QStringLiteral("De Missis Gregorianis (can. 904 CIC):"),
                QStringLiteral("Trzydzieści Mszy Świętych odprawianych jest w intencji jednego zmarłego przez kolejne 30 dni. Praktyka ta "
                               "ma wielowiekową tradycję w Kościele i wyprasza łaskę darowania kar czyśćcowych."),
                QStringLiteral("Triginta Missae pro uno eodemque defuncto per triginta dies continuos celebrantur. Fidelis oratione et "
                               "Sacrificio Christi animam defuncti misericordiae Divinae commendat.")};
    case IntentionSeriesType::supplicatory:
        return {QColor(0x43, 0x38, 0xCA), QStringLiteral("CYKL MSZY ŚWIĘTYCH SUPLIKACYJNYCH (7 Mszy ciągłych)"),
                QStringLiteral("MISSAE SUPPLICATORIAE (7 dies)"), QStringLiteral("Wskazania duszpasterskie – Msze Suplikacyjne:"),
                QStringLiteral("De Missis Supplicatoriis:"),
                QStringLiteral("Cykl 7 Mszy Świętych odprawianych dzień po dniu w szczególnej intencji błagalnej lub dziękczynnej."),
                QStringLiteral("Septem Missae pro speciali intentione vel gratiarum actione celebrantur.")};
    case IntentionSeriesType::collective:
        break;
    }
    return {QColor(0x0F, 0x76, 0x6E), QStringLiteral("INTENCJA MSZALNA ZBIORCZA / WIECZYSTA"), QStringLiteral("INTENTIO COLLECTIVA / PERPETUA"),
            QStringLiteral("Wskazania duszpasterskie – Intencje Zbiorcze:"), QStringLiteral("De Missis Collectivis:"),
            QStringLiteral("Intencja zbiorcza łączona jest ze wspólnymi modlitwami wiernych podczas uroczystych nabożeństw."),
            QStringLiteral("Missa collectiva cum pluribus intentionibus fidelium celebratur.")};
}

NodePtr scheduleGrid(const QList<QDateTime> &dates, const PdfFont &bold, const PdfFont &regular)
{
    // A series not yet planned gets a sentence in place of an empty table.
    if (dates.isEmpty())
        return pdf::text(QStringLiteral("Harmonogram ustalany indywidualnie w zakrystii."),
                         TextStyle{regular, 8.5, QColor(0x61, 0x61, 0x61)});
    // At most 30 dates, ten rows of three, are printed; later ones are left out. The cap bounds
    // the height of the grid on a single page.
    const int n = int(std::min<qsizetype>(dates.size(), 30));
    Table t;
    t.columns = {TableColumn::flexWidth(1), TableColumn::flexWidth(1), TableColumn::flexWidth(1)};
    t.borderWidth = 0.5;
    t.borderColor = QColor(0xE2, 0xE8, 0xF0);
    t.cellPadding = Insets::symmetric(4, 2);
    // The condition rounds the row count up: 7 dates give the rows 0, 1 and 2, the last with one
    // date and two blanks.
    for (int r = 0; r * 3 < n; ++r) {
        TableRow tr;
        for (int col = 0; col < 3; ++col) {
            // Dates run across, then down, in the order given: row 2, column 1 is index 7 and is
            // printed as "8.".
            const int k = 3 * r + col;
            TableCell cell;
            // Places past the last date get an empty cell, so that every row has as many cells as
            // the table has columns.
            if (k < n)
                cell.content = richText({{QString::number(k + 1) + QStringLiteral(". "), TextStyle{bold, 7.5, QColor(0x1E, 0x29, 0x3B)}},
                                         {dates[k].toString(QStringLiteral("dd.MM.yyyy (HH:mm)")),
                                          TextStyle{regular, 7.5, QColor(0x33, 0x41, 0x55)}}});
            else
                cell.content = gap(0);
            tr.cells << cell;
        }
        t.rows << tr;
    }
    return table(t);
}

Document receipt(const certificate_skeleton::Context &c, const IntentionReceiptData &data)
{
    using namespace certificate_skeleton;
    // Chosen once; the badge and the note below read both their languages from it, and `c.pick`
    // takes the one for the document.
    const SeriesLook l = look(data.seriesType);
    const QColor ink(0x1E, 0x29, 0x3B);

    BoxStyle badge;
    badge.fill = l.badge;
    badge.radius = 6;
    badge.padding = Insets::symmetric(14, 4);
    NodePtr badgeNode = center(box(badge, pdf::text(c.pick(l.polishBadge, l.latinBadge), TextStyle{c.bold, 9.5, Qt::white, 0.5})));

    const TextStyle label{c.bold, 9.5, ink};
    // The donor's label and name run on as one text. The content stands in a column of its own
    // beside its label, so a long one wraps under itself and not under the label.
    QList<NodePtr> details{
        richText({{c.pick(QStringLiteral("Ofiarodawca: "), QStringLiteral("Offerens: ")), label}, {data.donor, TextStyle{c.regular, 9.5}}}),
        gap(4),
        row({pdf::text(c.pick(QStringLiteral("Treść intencji: "), QStringLiteral("Intentio: ")), label), gap(3),
             expanded(pdf::text(data.content, TextStyle{c.bold, 9.5, QColor(0x0F, 0x17, 0x2A)}))}),
    };
    // The offering is optional: a missing one and one of zero both drop the line with its gap. The
    // first test also guards the dereference in the second.
    if (data.stipend && *data.stipend > 0)
        details << gap(4)
                << richText({{c.pick(QStringLiteral("Złożona ofiara: "), QStringLiteral("Stipendium: ")), TextStyle{c.bold, 9, QColor(0x47, 0x55, 0x69)}},
                             {QString::number(*data.stipend, 'f', 2) + QStringLiteral(" PLN"), TextStyle{c.regular, 9}}});
    BoxStyle detailsBox;
    detailsBox.fill = QColor(0xF8, 0xFA, 0xFC);
    detailsBox.borderColor = QColor(0xCB, 0xD5, 0xE1);
    detailsBox.borderWidth = 0.8;
    detailsBox.radius = 6;
    detailsBox.padding = Insets::all(10);

    BoxStyle note;
    note.fill = QColor(0xFE, 0xF3, 0xC7);
    note.borderColor = QColor(0xFD, 0xE6, 0x8A);
    note.borderWidth = 0.6;
    note.radius = 6;
    note.padding = Insets::all(8);

    // From top to bottom of the page. The gaps are items of the list, so a section that is moved
    // or removed has to take its gap along.
    QList<NodePtr> content{
        gap(10),
        badgeNode,
        gap(12),
        box(detailsBox, column(details, CrossAlign::stretch)),
        gap(10),
        pdf::text(c.pick(QStringLiteral("Harmonogram odprawiania Mszy Świętych:"), QStringLiteral("Tabula celebrationis Missarum:")), label),
        gap(4),
        scheduleGrid(data.dates, c.bold, c.regular),
        gap(10),
        box(note, column({pdf::text(c.pick(l.polishHeading, l.latinHeading), TextStyle{c.bold, 8.5, QColor(0x92, 0x40, 0x0E)}),
                          gap(2),
                          pdf::text(c.pick(l.polishNote, l.latinNote), TextStyle{c.regular, 7.2, QColor(0x78, 0x35, 0x0F)}.withLineHeight(1.2))},
                         CrossAlign::stretch)),
    };
    PageSetup setup;
    setup.watermarkSize = 340;
    setup.watermarkOpacity = 0.05;
    // The header receives the Latin and the Polish title together, without `pick`; only the
    // signature's caption is chosen here.
    NodePtr page = mainColumn(c,
                              header(c, QStringLiteral("Receptum Intentionis Missae"), QStringLiteral("POTWIERDZENIE PRZYJĘCIA INTENCJI MSZALNEJ"),
                                     std::nullopt, 52),
                              {column(content, CrossAlign::stretch)},
                              c.pick(QStringLiteral("Podpis duszpasterza"), QStringLiteral("Parochus")), 8);
    return singlePage(c, setup, page);
}

} // namespace

// Polish whatever language the document is in, since it names the document on screen. The
// collective title again serves as the fallback.
QString IntentionSeriesReceiptPdfGenerator::previewTitle(IntentionSeriesType type)
{
    switch (type) {
    case IntentionSeriesType::gregorian:
        return QStringLiteral("Potwierdzenie Mszy Gregoriańskich");
    case IntentionSeriesType::supplicatory:
        return QStringLiteral("Potwierdzenie Mszy Suplikacyjnych");
    case IntentionSeriesType::collective:
        break;
    }
    return QStringLiteral("Potwierdzenie Intencji Zbiorczej");
}

QFuture<QByteArray> IntentionSeriesReceiptPdfGenerator::generate(const ParishConfiguration &parish, const IntentionReceiptData &data,
                                                                 const QString &documentLanguage)
{
    // The callback owns a copy of `data`, because it may run after the caller's object is gone.
    return certificate_skeleton::generate(parish, documentLanguage,
                                          [data](const certificate_skeleton::Context &c) { return receipt(c, data); });
}

} // namespace intentions
