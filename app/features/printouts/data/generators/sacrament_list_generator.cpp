/*
 * Lays out a register's rows as a single page and renders it to PDF bytes. The page is joined from
 * three node lists: the head with titles and column bar, the rows, and the tail with date and
 * signature. Head and tail are measured first, and the height they leave is spent on rows from the
 * top down. When rows are left over, kept ones may be given back to make room for the line that
 * counts the omitted. document() builds the layout and generate() renders it.
 */
#include "features/printouts/data/generators/sacrament_list_generator.h"

#include "base/utils/product_info.h"
#include "features/printouts/domain/printout_value_rules.h"
#include "features/printouts/presentation/utils/printout_layout_standards.h"

using namespace pdf;

namespace {

constexpr qreal innerSpacing = 20;

// No column widths are shared between rows: each cell is merely expanded within its own row, so
// columns line up under the titles when a row holds as many cells as the header.
NodePtr cellsRow(const QStringList &cells, const TextStyle &style)
{
    QList<NodePtr> children;
    for (const QString &c : cells)
        children << expanded(text(c, style));
    return row(children, CrossAlign::center);
}

NodePtr rowBox(const QStringList &cells, const TextStyle &style, QColor fill)
{
    BoxStyle s;
    s.fill = fill;
    s.radius = 4;
    s.padding = Insets::all(8);
    return box(s, cellsRow(cells, style));
}

NodePtr ruleBand()
{
    BoxStyle band;
    band.height = 20;
    band.align = Qt::AlignLeft | Qt::AlignVCenter;
    return box(band, rule(1, Qt::black));
}

// The width is fixed and the height open, so the answer is what the node needs once its text wraps
// at that width; pass the width it will be printed with.
qreal heightAt(const NodePtr &node, qreal width) { return node->layout(Constraints{width, width, 0, unbounded}).height(); }

} // namespace

QString SacramentListGenerator::omittedLine(qsizetype omitted)
{
    return QStringLiteral("Pominięto rekordów: ") + QString::number(omitted) + QStringLiteral(" (nie zmieściły się na stronie).");
}

Document SacramentListGenerator::document(const SacramentListData &data, const PdfFont &regular, const PdfFont &bold)
{
    const PageFormat format = PageFormat::a4();
    const Insets margins = Insets::all(mm(20));
    // The inner spacing comes off both sides of each axis because the finished content is padded
    // by it; the two must change together or the row fitting no longer matches the page.
    const qreal width = format.size.width() - margins.horizontal() - 2 * innerSpacing;
    const qreal height = format.size.height() - margins.vertical() - 2 * innerSpacing;

    QList<NodePtr> head{center(text(data.title, TextStyle{bold, 18, Qt::black}, TextOptions{TextAlign::center})), gap(10),
                        center(text(data.subtitle, TextStyle{regular, 14, Qt::black}, TextOptions{TextAlign::center})),
                        gap(20)};
    if (!data.parishName.isEmpty())
        head << text(QStringLiteral("Parafia: ") + data.parishName, TextStyle{bold, 12, Qt::black}) << gap(5);
    if (!data.parishAddress.isEmpty())
        head << text(QStringLiteral("Adres: ") + data.parishAddress, TextStyle{regular, 12, Qt::black}) << gap(10);
    head << ruleBand();

    const bool listed = !data.headers.isEmpty() && !data.rows.isEmpty();
    const TextStyle cellStyle{regular, 10, Qt::black};
    if (listed)
        head << text(QStringLiteral("Lista rekordów (") + QString::number(data.rows.size()) + QStringLiteral(" rekordów):"),
                     TextStyle{bold, 14, Qt::black})
             << gap(10) << [&] {
                    BoxStyle bar;
                    bar.fill = Qt::black;
                    bar.radius = 4;
                    bar.padding = Insets::all(8);
                    return box(bar, cellsRow(data.headers, TextStyle{bold, 10, Qt::white}));
                }();

    const QString printed = QStringLiteral("Wygenerowano: ") + printout_rules::formatDate(PrintoutFormatter::today())
                            + QStringLiteral(" • ") + productWebAddress();
    BoxStyle signature;
    signature.width = 150;
    signature.borderWidth = 0.5;
    signature.borderColor = Qt::black;
    signature.sides = Side::top;
    const QList<NodePtr> tail{
        spacer(), ruleBand(),
        row({expanded(text(printed, TextStyle{regular, 8.5, QColor(0x61, 0x61, 0x61)})),
             box(signature, center(text(QStringLiteral("Podpis proboszcza"), TextStyle{regular, 9, Qt::black},
                                        TextOptions{TextAlign::center})))},
            CrossAlign::center)};

    // One page only: rows are kept while they fit; the rest are counted in their own line.
    QList<NodePtr> rows;
    if (listed) {
        qreal left = height - heightAt(column(head + tail, CrossAlign::stretch), width);
        QList<qreal> heights;
        for (qsizetype i = 0; i < data.rows.size(); ++i) {
            NodePtr r = rowBox(data.rows[i], cellStyle, i % 2 == 0 ? QColor(0xF5, 0xF5, 0xF5) : QColor(Qt::white));
            const qreal h = 2 + heightAt(r, width);
            // The first row that does not fit ends the list, even if a later one is shorter, so
            // the printed rows stay an unbroken run from the start. The 2 in h is the gap before
            // the row.
            if (h > left)
                break;
            left -= h;
            heights << h;
            rows << gap(2) << r;
        }
        const qsizetype kept = heights.size();
        if (kept < data.rows.size()) {
            const NodePtr note = text(omittedLine(0), TextStyle{bold, 10, Qt::black});
            const qreal noteHeight = 6 + heightAt(note, width);
            qsizetype keep = kept;
            // Gives back rows from the end until the note fits; each was added as gap and box,
            // hence two removals. With 30 rows, 25 kept, 5 points left, a note needing 18 and a
            // last row of 30, one row goes, left becomes 35, keep is 24 and the note says 6.
            while (keep > 0 && left < noteHeight) {
                left += heights[--keep];
                rows.removeLast();
                rows.removeLast();
            }
            rows << gap(6) << text(omittedLine(data.rows.size() - keep), TextStyle{bold, 10, Qt::black});
        }
    }

    NodePtr content = padding(Insets::all(innerSpacing), column(head + rows + tail, CrossAlign::stretch));
    Document doc;
    doc.addPage(format, margins, content);
    return doc;
}

QByteArray SacramentListGenerator::generate(const SacramentListData &data, const PdfFont &regular, const PdfFont &bold)
{
    return document(data, regular, bold).toPdf();
}
