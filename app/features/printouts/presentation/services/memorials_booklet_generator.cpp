/*
 * Builds an A4 book of memorial entries, grouped by label, and returns its bytes through a future.
 * generate() loads the italic font and passes a callback to certificate_skeleton; the callback
 * runs document(), which adds a title block, the blocks of each group and a closing row to one
 * page flow. groups() does the sorting into sections and groupBlocks() turns each section into a
 * heading band and a table. pageFooter() is public because the banns booklet uses it as well.
 */
#include "features/printouts/presentation/services/memorials_booklet_generator.h"

#include "features/printouts/presentation/services/certificate_skeleton.h"

using namespace pdf;

namespace {

// Space between the blocks of a page flow (a gap takes room only inside a row or column).
NodePtr space(qreal height) { return sized(std::nullopt, height); }

using printout_colors::ink;
const QColor grey = printout_colors::caption;
const QColor darkGrey = printout_colors::secondary;

// Returns a list of blocks instead of one column so that document() can append them straight to
// the flow. The heading shows the label in capitals and the number of entries in this group alone.
QList<NodePtr> groupBlocks(const PdfFont &regular, const PdfFont &bold, const QString &label, const QList<MemorialEntry> &entries)
{
    NodePtr head = certificate_skeleton::sectionBand(row({text(label.toUpper(), printoutStyle(bold, 9, ink)), spacer(),
                                     text(QStringLiteral("Wpisów: ") + QString::number(entries.size()), printoutStyle(regular, 7.5, darkGrey))},
                                    CrossAlign::center),
                                                     Insets::symmetric(6, 3));
    Table t;
    // The number column is fixed at 20; the rest is shared 3 to 1.8, so the names get 62.5% of it
    // and the donors 37.5%.
    t.columns = {TableColumn::fixedWidth(20), TableColumn::flexWidth(3), TableColumn::flexWidth(1.8)};
    t.border = TableBorder::all;
    t.borderWidth = 0.5;
    t.borderColor = QColor(0xE2, 0xE8, 0xF0);
    t.cellPadding = Insets::all(2.5);
    const TextStyle headStyle = printoutStyle(bold, 7.5, ink);
    t.header = TableRow{{cell(QStringLiteral("Lp."), headStyle, Qt::AlignCenter), cell(QStringLiteral("Wypominani Zmarli"), headStyle),
                         cell(QStringLiteral("Ofiarodawcy (Rodzina)"), headStyle)},
                        QColor(0xF8, 0xFA, 0xFC)};
    // The counter is local to the call, so numbering starts again at 1 in each group. The
    // increment comes before printing: the first row reads "1.".
    int n = 0;
    for (const MemorialEntry &e : entries) {
        TableCell number = cell(QString::number(++n) + QLatin1Char('.'), printoutStyle(bold, 7.5, ink), Qt::AlignCenter);
        // The cells replace the table's general padding of 2.5 with their own, narrower at the
        // sides for the number and wider for the texts.
        number.padding = Insets::symmetric(2, 2.5);
        TableCell names = cell(e.deceasedNames, printoutStyle(regular, 8, ink));
        names.padding = Insets::symmetric(4, 2.5);
        TableCell offerers = cell(e.offerers, printoutStyle(bold, 7.5, ink));
        offerers.padding = Insets::symmetric(4, 2.5);
        t.rows << TableRow{{number, names, offerers}, {}};
    }
    // Separate blocks: the page flow breaks the table between its rows.
    return {space(6), head, space(4), table(std::move(t)), space(5)};
}

} // namespace

// Keeps groups in the order in which their labels first appear, and entries in input order within
// a group. Labels A, B, A give two groups: A with the first and third entry, then B with the
// second. Labels are compared exactly, so a difference in case makes a new group.
QList<std::pair<QString, QList<MemorialEntry>>> MemorialsBookletGenerator::groups(const QList<MemorialEntry> &entries)
{
    QList<std::pair<QString, QList<MemorialEntry>>> out;
    // Maps a label to its index in the output. An index stays valid when the list grows, whereas a
    // pointer to an element could be left dangling by append().
    QHash<QString, qsizetype> at;
    for (const MemorialEntry &e : entries) {
        auto it = at.constFind(e.groupLabel);
        if (it == at.constEnd()) {
            // The size is read before the append, so it is the index the new group is about to
            // get. The iterator is reassigned so that the lookup below works for new and known
            // labels alike.
            it = at.insert(e.groupLabel, out.size());
            out.append({e.groupLabel, {}});
        }
        out[*it].second.append(e);
    }
    return out;
}

// The expanded product line takes the free width and keeps the page number at the right edge. The
// total comes from PageInfo, so it has to be known when the footer is built.
NodePtr MemorialsBookletGenerator::pageFooter(const PdfFont &regular, const PageInfo &page)
{
    const TextStyle small = printoutStyle(regular, 7, QColor(0x9E, 0x9E, 0x9E));
    return row({expanded(text(PrintoutFooterStyles::productLine(), small)),
                text(QStringLiteral("Strona %1 z %2").arg(page.number).arg(page.count), small)},
               CrossAlign::end);
}

Document MemorialsBookletGenerator::document(const QList<MemorialEntry> &entries, const ParishConfiguration &configuration,
                                             const PdfFont &regular, const PdfFont &bold, const PdfFont &italic)
{
    Flow flow;
    flow.format = PageFormat::a4();
    flow.margins = Insets::all(26);
    const QString parish = configuration.name.toUpper();
    // Captures copies, since the flow keeps the lambda after this function has returned.
    flow.header = [=](const PageInfo &) {
        return column({row({text(parish, printoutStyle(bold, 10, ink)), spacer(), text(QStringLiteral("KSIĘGA WYPOMINKOWA"), printoutStyle(bold, 8.5, grey))},
                           CrossAlign::center),
                       gap(3), rule(0.8, ink), gap(6)},
                      CrossAlign::stretch);
    };
    flow.footer = [=](const PageInfo &page) { return pageFooter(regular, page); };

    const TextOptions centred{TextAlign::center};
    flow.blocks << column(
        {text(QStringLiteral("KSIĘGA WYPOMINKOWA"), printoutStyle(bold, 15, ink, 0.8), centred), gap(2),
         text(QStringLiteral("Wypominki za zmarłych"), printoutStyle(regular, 9.5, grey).withItalic(), centred), gap(2),
         text(QStringLiteral("Modlitwa za zmarłych polecanych w wypominkach rocznych i oktawalnych"), printoutStyle(italic, 9.5, darkGrey), centred),
         gap(8),
         certificate_skeleton::noteBox(
             text(QStringLiteral("„Wieczny odpoczynek racz im dać, Panie, a światłość wiekuista niechaj im świeci. Niech "
                                 "odpoczywają w pokoju wiecznym. Amen.”"),
                  printoutStyle(italic, 8.5, ink), centred),
             0.6, 5, Insets::symmetric(14, 6)),
         gap(10)},
        CrossAlign::stretch);
    // Without entries groups() would return nothing and leave a gap between title and closing row,
    // so a message is printed instead.
    if (entries.isEmpty()) {
        BoxStyle empty;
        empty.padding = Insets::all(24);
        flow.blocks << box(empty, text(QStringLiteral("Brak zapisanych intencji wypominkowych w kartotece."), printoutStyle(italic, 10, grey), centred));
    } else {
        for (const auto &[label, group] : groups(entries))
            flow.blocks << groupBlocks(regular, bold, label, group);
    }
    flow.blocks << space(12)
                << row({text(QStringLiteral("Data sporządzenia: ") + certificate_skeleton::dateText(PrintoutFormatter::today()),
                             printoutStyle(italic, 7.5, darkGrey)),
                        spacer(), text(QStringLiteral("Zatwierdzono w kancelarii parafialnej"), printoutStyle(bold, 7.5, ink))},
                       CrossAlign::center);
    Document doc;
    // The flow is moved into the document and must not be used after this point.
    doc.addFlow(std::move(flow));
    return doc;
}

QFuture<QByteArray> MemorialsBookletGenerator::generate(const QList<MemorialEntry> &entries, const ParishConfiguration &configuration)
{
    const PdfFont italic = SafePdfFontHelper::instance().loadItalicFont();
    // The booklet prints no image: the skeleton gets the parish without its logo and signature.
    ParishConfiguration parish = configuration;
    parish.logoPath = std::nullopt;
    parish.signaturePath = std::nullopt;
    // The entries and the italic font are captured by value, which keeps them alive until the
    // callback has run.
    return certificate_skeleton::generate(parish, QStringLiteral("pl"), [entries, italic](const certificate_skeleton::Context &c) {
        return document(entries, c.configuration, c.regular, c.bold, italic);
    });
}
