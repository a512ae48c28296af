/*
 * Lays parish records out as A4 list documents, one general and one for baptisms, and runs each
 * build from the inputs to a preview or a saved file. The two public generators turn their records
 * into text rows and hand a title set and a build function to runListBuild. That coroutine reads
 * the configuration, faces and images first, then composes the PDF on a worker which holds copies
 * and never touches the notifier. When the bytes come back, one path publishes success and another
 * publishes the error and passes it on to the caller. The block builders keep no state, and the
 * text sizes and column counts they use must agree with one another.
 */
#include "base/utils/asset_paths.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/polish_address.h"
#include "features/printouts/domain/baptisms_list_data.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier_list_builders.h"
#include "core/pdf/pdf_text.h"
#include "features/printouts/presentation/services/certificate_skeleton.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrent>

using namespace pdf;
using Builders = PdfGeneratorNotifier::ListBuilders;

namespace {

// Space between the blocks of a page flow (a gap takes room only inside a row or column).
NodePtr space(qreal height) { return sized(std::nullopt, height); }

const QColor frameGrey(0xE0, 0xE0, 0xE0);
const QColor captionGrey(0x75, 0x75, 0x75);
const QColor subtitleGrey(0x61, 0x61, 0x61);

// Rethrowing is the way to reach the type behind an exception_ptr. The pointer must not be null,
// since rethrow_exception requires a stored exception.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("nieznany błąd");
    }
}

QString stamp(const QDateTime &at) { return at.toString(QStringLiteral("dd.MM.yyyy HH:mm")); }

// The payload of a data URI, or nothing when the text is none.
std::optional<QByteArray> dataUriPayload(const QString &uri)
{
    // The first comma ends the description. The caller has already checked the "data:" prefix, so
    // a comma found here is at index 5 or later and the length passed to mid below cannot go
    // negative.
    const qsizetype comma = uri.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    // Skips the five characters of "data:". For "data:image/png;base64,iVBO" the comma is at 21,
    // so 16 characters are taken and meta is "image/png;base64".
    const QString meta = uri.mid(5, comma - 5);
    const QByteArray payload = uri.mid(comma + 1).toLatin1();
    if (payload.isEmpty())
        return std::nullopt;
    // Without the base64 mark the payload is percent-encoded text, so "%41" becomes the single
    // byte "A".
    if (!meta.endsWith(QLatin1String(";base64")))
        return QByteArray::fromPercentEncoding(payload);
    // Strict decoding gives no result at the first invalid character. The lenient form would skip
    // it and pass on bytes that differ from the ones encoded.
    auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Accepts a data URI or a file path. A malformed URI, a file that cannot be opened and bytes that
// are no image all end as an empty optional, so callers have one case to handle.
std::optional<QImage> imageFromPath(const QString &path)
{
    QByteArray bytes;
    if (path.startsWith(QLatin1String("data:"))) {
        const auto payload = dataUriPayload(path);
        if (!payload)
            return std::nullopt;
        bytes = *payload;
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        bytes = f.readAll();
    }
    // The format is recognised from the bytes themselves; neither the file's suffix nor the media
    // type named in a data URI is consulted.
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    return image;
}

// The slanted mark: turned 0.5 rad clockwise about its own centre at 10 % opacity, without
// changing the space it takes (none when it is layered over the body). Layered, it is centred
// across the body, its slanted ends lowered below the body's top (above it they crossed the
// page header) and, where the body is narrower than the slant, drawn smaller: at full size
// it ran past the page's right edge.
class WatermarkNode : public Node {
public:
    WatermarkNode(NodePtr text, bool layered, QPointF offset) : m_text(std::move(text)), m_layered(layered), m_offset(offset) {}
    QSizeF layout(const Constraints &c) override
    {
        // Measured without limits, so the mark's natural size is known even where the body is
        // narrower. paint depends on this size, so layout has to run first.
        m_textSize = m_text->layout(Constraints{});
        // Layered, the node claims the full width offered, which paint needs for centring, and
        // zero height, so the next block starts at the same place. An unbounded width counts as 0,
        // which also turns the shrinking in paint off.
        m_size = c.constrain(m_layered ? QSizeF(finiteOr(c.maxWidth), 0) : m_textSize);
        return m_size;
    }
    void paint(Painter &p, QPointF at) const override
    {
        const qreal angle = 0.5;
        // The box that encloses the turned text. For a text of 600 by 50 it is about 600 × 0.878 +
        // 50 × 0.479 = 550 wide and 600 × 0.479 + 50 × 0.878 = 332 high.
        const qreal slantWidth = m_textSize.width() * std::cos(angle) + m_textSize.height() * std::sin(angle);
        const qreal slantHeight = m_textSize.width() * std::sin(angle) + m_textSize.height() * std::cos(angle);
        // The scale never exceeds 1, so the mark is shrunk but not enlarged. A slant 550 wide in a
        // body of 515 gives about 0.94; in a body of 600 it stays 1.
        const qreal scale = m_layered && m_size.width() > 0 ? std::min<qreal>(1, m_size.width() / slantWidth) : 1;
        // Half the scaled slant height is added to the vertical offset, so it is the top of the
        // turned text, not its centre, that lies that far below the body's top.
        const QPointF centre = m_layered ? at + QPointF(m_size.width() / 2, m_offset.y() + slantHeight * scale / 2)
                                         : at + QPointF(m_size.width() / 2, m_textSize.height() / 2);
        // The text is painted unturned around the same centre; the transform below then turns and
        // shrinks it without moving that centre.
        const QPointF origin = centre - QPointF(m_textSize.width() / 2, m_textSize.height() / 2);
        QTransform t;
        // Qt applies these steps to a point in reverse order: the centre goes to the origin, the
        // text is scaled, then turned, then moved back. Another order would swing the mark away
        // from its place.
        t.translate(centre.x(), centre.y());
        t.rotate(qRadiansToDegrees(angle));
        t.scale(scale, scale);
        t.translate(-centre.x(), -centre.y());
        const QTransform transformBefore = p.transform;
        const qreal opacityBefore = p.opacity;
        // The local transform comes first in the product, so it acts in page coordinates before
        // whatever transform the painter already carries. Both saved values are put back after
        // painting, or the blocks that follow would come out slanted and faint.
        p.transform = t * p.transform;
        p.opacity *= 0.1;
        m_text->paint(p, origin);
        p.transform = transformBefore;
        p.opacity = opacityBefore;
    }

private:
    static qreal finiteOr(qreal v) { return std::isinf(v) ? 0 : v; }
    NodePtr m_text;
    bool m_layered;
    QPointF m_offset;
    QSizeF m_textSize;
};

// A black rule centred vertically in a strip of the given height: band(16, 2) leaves 7 pt above
// and 7 pt below the line.
NodePtr band(qreal height, qreal thickness)
{
    BoxStyle s;
    s.height = height;
    s.align = Qt::AlignLeft | Qt::AlignVCenter;
    return box(s, rule(thickness, Qt::black));
}

// A line `width` long: a 1 pt strip with a 1 pt rule along its bottom edge.
NodePtr signatureLine(qreal width)
{
    BoxStyle s;
    s.width = width;
    s.height = 1;
    s.borderWidth = 1;
    s.borderColor = captionGrey;
    s.sides = Side::bottom;
    return box(s);
}

} // namespace

// ---- blocks ----

NodePtr Builders::buildHeader(const Theme &theme, const std::optional<ParishConfiguration> &configuration,
                              const std::optional<QImage> &logo)
{
    // Both branches give a node of 80 by 80, so the parish's data starts at the same distance from
    // the left with or without a logo.
    NodePtr logoNode;
    if (logo) {
        logoNode = sized(80, 80, image(*logo, 80, 80));
    } else {
        BoxStyle placeholder;
        placeholder.width = 80;
        placeholder.height = 80;
        placeholder.borderWidth = 1;
        placeholder.borderColor = QColor(0xBD, 0xBD, 0xBD);
        placeholder.radius = 8;
        placeholder.align = Qt::AlignCenter;
        logoNode = box(placeholder, text(QStringLiteral("Logo parafii"), TextStyle{theme.regular, 10}));
    }
    QList<NodePtr> lines;
    if (!configuration) {
        lines << text(QStringLiteral("PARAFIA"), TextStyle{theme.bold, 16});
    } else {
        const ParishConfiguration &c = *configuration;
        lines << text(c.name, TextStyle{theme.bold, 16});
        // An empty text counts as missing. Each optional line brings its own gap, so a field left
        // out leaves no hole in the column.
        const auto set = [](const std::optional<QString> &v) { return v && !v->isEmpty(); };
        if (set(c.diocese))
            lines << gap(4) << text(QStringLiteral("Diecezja: ") + *c.diocese, TextStyle{theme.regular, 11});
        // A street or a city is enough to print the address; a postal code alone is not.
        if (set(c.addressStreet) || set(c.addressCity))
            lines << gap(4)
                  << text(polish_address::full(c.addressStreet, {}, {}, c.addressPostalCode, c.addressCity),
                          TextStyle{theme.regular, 10});
        if (set(c.phoneNumber))
            lines << gap(2) << text(QStringLiteral("Tel: ") + *c.phoneNumber, TextStyle{theme.regular, 10});
        if (set(c.email))
            lines << gap(2) << text(QStringLiteral("E-mail: ") + *c.email, TextStyle{theme.regular, 10});
    }
    BoxStyle frame;
    frame.borderWidth = 1;
    frame.borderColor = frameGrey;
    frame.radius = 8;
    frame.padding = Insets::all(16);
    // The expanded column takes the width left beside the logo, so the texts are laid out within
    // the frame.
    return box(frame, row({logoNode, gap(16), expanded(column(lines, CrossAlign::start))}, CrossAlign::center));
}

NodePtr Builders::buildWatermark(const Theme &theme, bool layered, QPointF offset)
{
    NodePtr mark = text(QStringLiteral("KANCELARIA PARAFIALNA"), TextStyle{theme.bold, 48, Qt::black},
                        TextOptions{TextAlign::left, 1, false});
    return std::make_shared<WatermarkNode>(mark, layered, offset);
}

// The spacer pushes the block to the right edge. The image's box and the line share the width of
// 200, so the line spans the whole signature.
NodePtr Builders::buildSignature(const Theme &, const QImage &signature)
{
    return row({spacer(), column({image(signature, 200, 60), signatureLine(200), gap(4),
                                  text(QStringLiteral("podpis proboszcza"), TextStyle{Theme::oblique(), 10}, TextOptions{TextAlign::center})},
                                 CrossAlign::center)});
}

NodePtr Builders::buildSimpleFooter(const Theme &theme, int pageNumber, const QDateTime &at)
{
    const TextStyle small{theme.regular, 8, captionGrey};
    BoxStyle s;
    s.borderWidth = 1;
    s.borderColor = frameGrey;
    s.sides = Side::top;
    s.padding = Insets::only(0, 8, 0, 0);
    return box(s, row({text(QStringLiteral("Wygenerowano: ") + stamp(at), small), spacer(),
                       text(QStringLiteral("Strona ") + QString::number(pageNumber), small)}));
}

// The sizes 12 and 10 and the padding of 8 are repeated in firstColumnWidth, which measures with
// them. A change here must be made there too, or act numbers may break across lines.
TableCell Builders::buildTableCell(const Theme &theme, const QString &value, Qt::Alignment alignment, bool isHeader)
{
    TableCell c = cell(value, isHeader ? TextStyle{theme.bold, 12, Qt::black} : TextStyle{theme.regular, 10, Qt::black}, alignment);
    c.padding = Insets::all(8);
    return c;
}

namespace {

// The widest word of a text at the given size.
qreal widestWord(const QString &text, const TextStyle &style)
{
    // A text can wrap at its spaces, so the column only has to hold its longest word: "Nr aktu"
    // needs the wider of "Nr" and "aktu". An empty text gives 0.
    qreal widest = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, TextMeasure::width(word, style.font, style.size, style.letterSpacing, style.italic));
    return widest;
}

// The first column holds "Lp." or the act number: 40 pt, wider (up to 90) where its heading's
// words or its numbers need it, so that an act number stays whole on its line.
qreal firstColumnWidth(const Builders::Theme &theme, const QStringList &headers, const QList<QStringList> &rows)
{
    // The cell padding of 8 on the left and 8 on the right.
    const qreal padding = 16;
    qreal needed = widestWord(headers.value(0), TextStyle{theme.bold, 12, Qt::black});
    const TextStyle body{theme.regular, 10, Qt::black};
    for (const QStringList &r : rows)
        needed = std::max(needed, widestWord(r.value(0), body));
    // Rounded up so that no fraction of a point is lacking. A widest word of 14.2 gives 15 + 16 =
    // 31 and is raised to 40; 50.3 gives 67; 80 gives 96 and is cut to 90.
    return std::clamp<qreal>(std::ceil(needed) + padding, 40, 90);
}

} // namespace

NodePtr Builders::buildDataTable(const Theme &theme, const QStringList &headers, const QList<QStringList> &rows)
{
    // Rows longer or shorter than the headers still get a cell per column.
    qsizetype columns = headers.size();
    // The widest row decides. With three headers and a row of four values the table has four
    // columns, and the fourth heading is empty.
    for (const QStringList &r : rows)
        columns = std::max(columns, r.size());
    // With neither headers nor values there is no column to lay out, so a block of no size takes
    // the table's place. Headers without rows still make a table with its heading.
    if (columns == 0)
        return gap(0);
    Table t;
    t.columns << TableColumn::fixedWidth(firstColumnWidth(theme, headers, rows));
    // The remaining columns share the rest of the width equally.
    for (qsizetype i = 1; i < columns; ++i)
        t.columns << TableColumn::flexWidth(1);
    t.border = TableBorder::all;
    t.borderWidth = 1;
    t.borderColor = captionGrey;
    t.repeatHeader = true;
    TableRow head;
    head.fill = QColor(0xEE, 0xEE, 0xEE);
    for (qsizetype i = 0; i < columns; ++i)
        head.cells << buildTableCell(theme, headers.value(i), Qt::AlignLeft | Qt::AlignVCenter, true);
    t.header = head;
    // Rows are made as their page is laid out, as the books do: a list of 100 000 records is
    // never held as drawing whole.
    t.rowCount = int(rows.size());
    // The captures are copies because the function is called during layout, after this builder has
    // returned. The list's data is implicitly shared, so the copy is cheap. value() gives an empty
    // text past the end of a short row.
    t.rowAt = [theme, rows, columns](int i) {
        TableRow body;
        const QStringList &r = rows[i];
        for (qsizetype c = 0; c < columns; ++c)
            body.cells << buildTableCell(theme, r.value(c));
        return body;
    };
    return table(std::move(t));
}

Document Builders::genericList(const Theme &theme, const PdfStyle &style, const std::optional<ParishConfiguration> &configuration,
                               const std::optional<QImage> &logo, const std::optional<QImage> &signature,
                               const QStringList &headers, const QList<QStringList> &rows, const QString &title,
                               const std::optional<QString> &subtitle, const QDateTime &at)
{
    Flow flow;
    flow.format = PageFormat::a4();
    flow.margins = Insets::only(style.marginLeft, style.marginTop, style.marginRight, style.marginBottom);
    // The header is a function of the page, called while the flow is laid out, so it captures by
    // value; references to this method's parameters would depend on the caller keeping them alive.
    if (style.showHeader)
        flow.header = [=](const PageInfo &) {
            QList<NodePtr> parts;
            // Without a parish the frame is left out here and the title stands alone, whereas the
            // baptisms list prints the frame with "PARAFIA".
            if (configuration)
                parts << buildHeader(theme, configuration, logo);
            parts << gap(16)
                  << text(title, TextStyle{theme.bold, style.titleFontSize, Qt::black}, TextOptions{TextAlign::center});
            if (subtitle)
                parts << gap(8)
                      << text(*subtitle, TextStyle{theme.regular, style.titleFontSize - 2, subtitleGrey}, TextOptions{TextAlign::center});
            if (style.showDivider)
                parts << gap(16) << band(16, 2);
            return column(parts, CrossAlign::center);
        };
    // Set whatever the style's showFooter says, so the page number and the time of generation stay
    // on this list.
    flow.footer = [=](const PageInfo &page) { return buildSimpleFooter(theme, page.number, at); };
    // The mark goes ahead of the table because it is placed from its own position in the flow.
    // Behind the table it would start at the table's end.
    if (style.showHeader)
        flow.blocks << buildWatermark(theme, true);
    flow.blocks << buildDataTable(theme, headers, rows);
    // A block of the body, not of the footer, so it stands once, after the last row.
    if (signature)
        flow.blocks << space(24) << buildSignature(theme, *signature);
    Document doc;
    doc.addFlow(std::move(flow));
    return doc;
}

// ---- the baptisms list ----

QStringList Builders::baptismsHeader()
{
    // These five headings, the five values made in baptismsRows and the five widths in
    // buildBaptismsTable go together by position. A column added in one place must be added in all
    // three.
    return {QStringLiteral("Lp."), QStringLiteral("Imię (imiona) dziecka"), QStringLiteral("Nazwisko dziecka"),
            QStringLiteral("Chrzest święty dnia"), QStringLiteral("Uwagi")};
}

QString Builders::shortenedNotes(const std::optional<QString> &notes)
{
    // Up to 30 characters stay as they are; a note of 31 becomes its first 30 and three dots, 33
    // in all. Missing and empty notes both give an empty cell.
    if (!notes || notes->isEmpty())
        return {};
    return notes->size() > 30 ? notes->left(30) + QStringLiteral("...") : *notes;
}

QList<QStringList> Builders::baptismsRows(const BaptismsListData &data)
{
    QList<QStringList> rows;
    // Data without a list of baptisms gives no rows, and the table is then built with its heading
    // alone.
    if (!data.baptisms)
        return rows;
    rows.reserve(data.baptisms->size());
    // The ordinal is the position in the list, counted from 1 and written "1.", "2."; it is not a
    // number taken from the record.
    int n = 0;
    for (const baptisms::Baptism &b : *data.baptisms)
        rows << QStringList{QString::number(++n) + QLatin1Char('.'), b.baptizedFirstName, b.baptizedLastName,
                            certificate_skeleton::dateText(b.baptismDate.toQDateTime()), shortenedNotes(b.notes)};
    return rows;
}

NodePtr Builders::buildDocumentTitle(const Theme &theme)
{
    const TextStyle big{theme.bold, 16, Qt::black};
    return column({text(QStringLiteral("KANCELARYJNA KARTA"), big, TextOptions{TextAlign::center}),
                   text(QStringLiteral("CHRZTÓW ŚWIĘTEGO"), big, TextOptions{TextAlign::center}), gap(8),
                   sized(300, 1, rule(1, captionGrey)), gap(16)},
                  CrossAlign::center);
}

NodePtr Builders::buildPeriodInfo(const Theme &theme)
{
    // The side insets of 16 move the line in from the edges of the table below it.
    return padding(Insets::only(16, 0, 16, 0),
                   text(QStringLiteral("Nr aktu chrztu: ") + QString(65, QLatin1Char('.')), TextStyle{theme.regular, 12, Qt::black}));
}

NodePtr Builders::buildBaptismsTable(const Theme &theme, const QStringList &header, const QList<QStringList> &rows)
{
    Table t;
    // The four flexible columns split what remains after the fixed 30 in parts of 2.5, 2, 1.5 and
    // 2, 8 in all. In a body 515 wide, 485 remain, so the names column gets about 152 and the date
    // about 91.
    t.columns = {TableColumn::fixedWidth(30), TableColumn::flexWidth(2.5), TableColumn::flexWidth(2), TableColumn::flexWidth(1.5),
                 TableColumn::flexWidth(2)};
    t.border = TableBorder::all;
    t.borderWidth = 1;
    t.borderColor = Qt::black;
    t.cellPadding = Insets::all(4);
    t.repeatHeader = true;
    TableRow head;
    head.fill = QColor(0xF5, 0xF5, 0xF5);
    for (const QString &h : header)
        head.cells << cell(h, TextStyle{theme.bold, 10, Qt::black}, Qt::AlignCenter);
    t.header = head;
    // Unlike buildDataTable, this one makes all its rows at once, so their cells are held in
    // memory together for the whole list.
    t.rows.reserve(rows.size());
    const TextStyle body{theme.regular, 9, Qt::black};
    for (const QStringList &r : rows) {
        TableRow row;
        // One cell is made per value and nothing is padded, so the rows passed in must already
        // have as many values as there are columns.
        for (const QString &c : r)
            row.cells << cell(c, body);
        t.rows << row;
    }
    return table(std::move(t));
}

NodePtr Builders::buildFooter(const Theme &theme, const std::optional<QImage> &signature, const QDateTime &at)
{
    BoxStyle note;
    note.borderWidth = 1;
    note.borderColor = frameGrey;
    note.radius = 4;
    note.padding = Insets::all(8);
    // The place for the signature keeps its 150 by 50 when there is no image, so the footer has
    // the same height and leaves room above the line.
    BoxStyle place;
    place.width = 150;
    place.height = 50;
    place.align = Qt::AlignCenter;
    const TextStyle small{theme.regular, 8, captionGrey};
    // Stretching gives the rows the full width; without it their spacers would have no spare room
    // with which to push the texts to the right.
    return column(
        {box(note, text(QStringLiteral("Prosimy o przybycie do kościoła 15 min przed Mszą Świętą i przyniesienie białej szaty, "
                                       "świecy oraz niniejszej kartki."),
                        TextStyle{Theme::oblique(), 10, Qt::black}, TextOptions{TextAlign::center})),
         gap(24),
         row({spacer(), column({box(place, signature ? image(*signature, 150, 50) : nullptr), signatureLine(150), gap(4),
                                text(QStringLiteral("podpis duszpasterza"), TextStyle{Theme::oblique(), 10, Qt::black})},
                               CrossAlign::center)}),
         gap(16),
         row({text(QStringLiteral("Wygenerowano: ") + stamp(at), small), spacer(),
              text(QStringLiteral("System Sorvia - Zarządzanie Parafią"), small)})},
        CrossAlign::stretch);
}

Document Builders::baptismsList(const Theme &theme, const PdfStyle &style, const std::optional<ParishConfiguration> &configuration,
                                const std::optional<QImage> &logo, const std::optional<QImage> &signature,
                                const QStringList &header, const QList<QStringList> &rows, const QDateTime &at)
{
    Flow flow;
    flow.format = PageFormat::a4();
    flow.margins = Insets::only(style.marginLeft, style.marginTop, style.marginRight, style.marginBottom);
    // Header and footer are each optional, and the body takes over part of their work: without the
    // header it opens with the document title, without the footer it ends with the time of
    // generation.
    if (style.showHeader)
        flow.header = [=](const PageInfo &) {
            QList<NodePtr> parts{buildHeader(theme, configuration, logo), gap(10),
                                 text(QStringLiteral("LISTA CHRZTÓW"), TextStyle{theme.bold, style.titleFontSize, Qt::black},
                                      TextOptions{TextAlign::center})};
            if (style.showDivider)
                parts << band(8, 2);
            return column(parts, CrossAlign::stretch);
        };
    // The signature is passed to the footer alone, so a style without a footer prints the list
    // unsigned.
    if (style.showFooter)
        flow.footer = [=](const PageInfo &) { return buildFooter(theme, signature, at); };
    flow.blocks << buildWatermark(theme, true);
    if (!style.showHeader)
        flow.blocks << buildDocumentTitle(theme);
    flow.blocks << buildPeriodInfo(theme) << space(16) << buildBaptismsTable(theme, header, rows);
    // Added after the table, so the time stands once at the end of the list and not on each page.
    if (!style.showFooter)
        flow.blocks << space(16) << band(16, 1)
                    << row({spacer(), text(QStringLiteral("Wygenerowano: ") + stamp(at), TextStyle{theme.regular, 9, Qt::black})});
    Document doc;
    doc.addFlow(std::move(flow));
    return doc;
}

// ---- the holder's side: inputs, worker and state ----

struct PdfGeneratorNotifier::ListInputs {
    // What a build needs from the holder, gathered before the worker starts and copied into its
    // function, so the layout reads no member of the notifier.
    ListTheme theme;
    std::optional<ParishConfiguration> configuration;
    std::optional<QImage> logo;
    std::optional<QImage> signature;
};

void PdfGeneratorNotifier::setConfigurationSource(std::function<std::optional<ParishConfiguration>()> source)
{
    // The source is kept, not its result: currentConfiguration calls it again for each build, so a
    // changed parish shows in the next list.
    m_configuration = std::move(source);
}

std::optional<ParishConfiguration> PdfGeneratorNotifier::currentConfiguration() const
{
    // A parish that cannot be read prints as no parish.
    try {
        // No source counts as no parish. Exceptions not derived from std::exception pass through
        // here and fail the build in runListBuild.
        return m_configuration ? m_configuration() : std::nullopt;
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("Nie udało się odczytać konfiguracji parafii: ") + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

QByteArray PdfGeneratorNotifier::loadFont(const QString &assetFile) const
{
    // An empty root means the application's own assets folder; a root that has been set replaces
    // it for fonts and for the bundled logo alike.
    const QString root = m_assetsRoot.isEmpty() ? assetsRoot() : m_assetsRoot;
    QFile f(QDir(root).filePath(assetFile));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("nie można wczytać czcionki " + assetFile + ": " + f.errorString()).toStdString());
    const QByteArray bytes = f.readAll();
    // An empty file opens without error, so it is checked separately and fails the build just as a
    // missing one does.
    if (bytes.isEmpty())
        throw std::runtime_error(("pusty plik czcionki " + assetFile).toStdString());
    return bytes;
}

PdfGeneratorNotifier::ListTheme PdfGeneratorNotifier::buildTheme() const
{
    // The files are read on every build so that a missing one fails the list; the faces
    // themselves are the ones registered once for every printout.
    loadFont(SafePdfFontHelper::regularFontFile());
    loadFont(SafePdfFontHelper::boldFontFile());
    SafePdfFontHelper &fonts = SafePdfFontHelper::instance();
    return ListTheme{fonts.loadRegularFont(), fonts.loadBoldFont()};
}

std::optional<QImage> PdfGeneratorNotifier::loadParishLogo(const std::optional<QString> &path) const
{
    // A logo that is set but cannot be read falls through to the bundled image. The result is
    // empty, and the header draws its placeholder, only when that image fails as well.
    if (path && !path->isEmpty())
        if (auto image = imageFromPath(*path))
            return image;
    const QString root = m_assetsRoot.isEmpty() ? assetsRoot() : m_assetsRoot;
    return imageFromPath(QDir(root).filePath(QStringLiteral("images/sorvia.png")));
}

std::optional<QImage> PdfGeneratorNotifier::loadParishSignature(const std::optional<QString> &path) const
{
    // There is no substitute for a signature: a missing or unreadable one leaves the list without
    // it, and the build goes on.
    if (!path || path->isEmpty())
        return std::nullopt;
    return imageFromPath(*path);
}

QString PdfGeneratorNotifier::finishListBuild(const QByteArray &bytes, const QString &baseName, const QString &title,
                                              const QString &subtitle, const QString &previewSubtitle,
                                              const QVariantMap &metadata)
{
    // A preview writes no file. It clears the path of an earlier save, so the state does not pair
    // these bytes with another document's file, and returns an empty path.
    if (m_state.isPreviewMode) {
        update({.status = PdfGenerationStatus::success,
                .pdfBytes = bytes,
                .title = title,
                .subtitle = previewSubtitle,
                .metadata = metadata,
                .clearErrorMessage = true,
                .clearGeneratedFilePath = true});
        return {};
    }
    // Saving comes before the update. If it throws, success is never published and the catch in
    // runListBuild reports the failure instead.
    const QString path = saveToChosenPlace(bytes, baseName);
    update({.status = PdfGenerationStatus::success,
            .pdfBytes = bytes,
            .generatedFilePath = path,
            .title = title,
            .subtitle = subtitle,
            .metadata = metadata,
            .clearErrorMessage = true});
    return path;
}

void PdfGeneratorNotifier::failListBuild(const std::exception_ptr &error, const QString &prefix, const QString &title,
                                         const QString &subtitle, const QVariantMap &metadata)
{
    QString message;
    try {
        // The generator's own exceptions carry a message complete in itself and are shown as they
        // are; any other error gets the prefix of the list being built.
        std::rethrow_exception(error);
    } catch (const PdfGeneratorException &e) {
        message = e.message();
    } catch (...) {
        message = prefix + errorText(error);
    }
    qWarning().noquote() << message;
    // The bytes are cleared, so an error is not shown beside a document from before.
    update({.status = PdfGenerationStatus::error,
            .errorMessage = message,
            .title = title,
            .subtitle = subtitle,
            .metadata = metadata,
            .clearBytes = true});
}

namespace {

// Lays the document out and encodes it on a one-shot worker: it gets values and gives bytes.
QFuture<QByteArray> composeOffThread(std::function<Document()> build)
{
    // The document is both built and encoded inside the task, since building the blocks of a long
    // list is work too. An exception thrown there is stored in the future and not lost with the
    // thread.
    return QtConcurrent::run([build = std::move(build)] { return certificate_skeleton::compose(build()); });
}

} // namespace

// A coroutine: its parameters are taken by value because they must live on in its frame after the
// caller has returned at the first suspension.
QFuture<void> PdfGeneratorNotifier::runListBuild(ListRun run, std::function<pdf::Document(const ListInputs &, const PdfStyle &)> build)
{
    const QVariantMap metadata{{QStringLiteral("generatedAt"), run.started}, {QStringLiteral("recordsCount"), run.records}};
    // Published before any input is read, so even a failure to load a font follows a visible
    // start. What the previous run left behind is cleared at the same time.
    update({.status = PdfGenerationStatus::generating,
            .title = run.title,
            .subtitle = run.subtitle,
            .metadata = metadata,
            .clearBytes = true,
            .clearErrorMessage = true,
            .clearGeneratedFilePath = true});
    // The notifier may be destroyed while the worker runs. The guarded pointer then becomes null,
    // and it is tested before any member is used after the wait.
    QPointer<PdfGeneratorNotifier> self(this);
    std::exception_ptr failure;
    try {
        const std::optional<ParishConfiguration> configuration = currentConfiguration();
        PdfStyle style = m_state.selectedStyle;
        // The parish's preference replaces the style selected in the state, and a parish without
        // one, or no parish at all, gets the modern style. The choice is made before the wait, so
        // changing the selection meanwhile does not alter this document.
        if (run.styleOfParish)
            style = configuration && configuration->pdfStylePreference ? PdfStyle::fromString(*configuration->pdfStylePreference)
                                                                       : PdfStyle::modern();
        // The theme comes first, so a missing font ends the build before any image is read.
        ListInputs in{buildTheme(), configuration, std::nullopt, std::nullopt};
        in.logo = loadParishLogo(configuration ? configuration->logoPath : std::nullopt);
        in.signature = loadParishSignature(configuration ? configuration->signaturePath : std::nullopt);
        auto composing = composeOffThread([in, style, build = std::move(build)] { return build(in, style); });
        const QByteArray bytes = co_await composing;
        // With the holder gone the future completes normally, but nothing is saved and no state is
        // updated.
        if (!self)
            co_return;
        finishListBuild(bytes, run.baseName, run.title, run.subtitle, run.previewSubtitle, metadata);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        failListBuild(failure, run.errorPrefix, run.title, run.subtitle, metadata);
    // The state has already been told; the rethrow ends the returned future with the same error,
    // also when the holder no longer exists.
    std::rethrow_exception(failure);
}

QFuture<void> PdfGeneratorNotifier::generateSacramentListPdfGeneric(QList<QStringList> rows, QStringList headers, QString title,
                                                                    std::optional<QString> subtitle)
{
    ListRun run;
    run.title = title;
    // This text is for the state alone: the document receives the original optional, so without a
    // subtitle it prints none, while the state shows, for 12 rows, "Lista 12 wpisów".
    run.subtitle = subtitle.value_or(QStringLiteral("Lista ") + QString::number(rows.size()) + QStringLiteral(" wpisów"));
    run.previewSubtitle = QStringLiteral("Podgląd ") + title;
    run.baseName = genericFileName(title, now().date());
    run.errorPrefix = QStringLiteral("Nieoczekiwany błąd podczas generowania PDF: ");
    // The count has to be taken before the rows are moved into the build function below.
    run.records = rows.size();
    run.styleOfParish = true;
    run.started = QDateTime::currentDateTime();
    // The start time is captured as well, so the stamp on the pages is the same moment as
    // "generatedAt" in the metadata, however long the build takes.
    return runListBuild(run, [headers, rows = std::move(rows), title, subtitle, at = run.started](const ListInputs &in,
                                                                                                 const PdfStyle &style) {
        return ListBuilders::genericList(in.theme, style, in.configuration, in.logo, in.signature, headers, rows, title, subtitle, at);
    });
}

QFuture<void> PdfGeneratorNotifier::generateBaptismsListPdf(const BaptismsListData &data)
{
    // Copied into texts at once: later changes of the register do not reach the document.
    QList<QStringList> rows = ListBuilders::baptismsRows(data);
    ListRun run;
    run.title = QStringLiteral("Lista Chrztów");
    run.subtitle = QStringLiteral("Wszystkie rekordy");
    run.previewSubtitle = QStringLiteral("Podgląd ") + run.subtitle;
    run.baseName = QStringLiteral("lista_chrztow");
    run.errorPrefix = QStringLiteral("Błąd generowania PDF: ");
    // Read before the move below, which leaves the local list without its rows.
    run.records = rows.size();
    run.started = QDateTime::currentDateTime();
    // The function owns its rows and start time and takes the rest from the inputs, so nothing in
    // it refers to the data passed by the caller.
    return runListBuild(run, [rows = std::move(rows), at = run.started](const ListInputs &in, const PdfStyle &style) {
        return ListBuilders::baptismsList(in.theme, style, in.configuration, in.logo, in.signature, ListBuilders::baptismsHeader(),
                                          rows, at);
    });
}
