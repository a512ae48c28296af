/*
 * Lays out the parts printouts share: parish header, labelled field, seal placeholder, signature
 * row, frames and footer. Each builder returns a tree of pdf nodes for the caller to place on a
 * page. Header and footer take the address and contacts from PrintoutFormatter and leave out
 * whichever is empty. The one piece of changeable state is PrintoutFormatter::today, read each
 * time a signature section is built.
 */
#include "features/printouts/presentation/utils/printout_layout_standards.h"

#include "base/utils/polish_address.h"
#include "core/pdf/pdf_text.h"
#include "base/utils/product_info.h"

using namespace pdf;
using namespace printout_colors;

// Fields not set here, such as italic and line height, keep TextStyle's defaults; a caller that
// needs them changes the returned copy, as the subtitle in buildDocumentHeader() does.
pdf::TextStyle printoutStyle(const PdfFont &font, qreal size, QColor color, qreal letterSpacing)
{
    TextStyle s;
    s.font = font;
    s.size = size;
    s.color = color;
    s.letterSpacing = letterSpacing;
    return s;
}

namespace {

// Makes a missing value and a blank one the same empty string, so callers need a single test.
QString trimmedOf(const std::optional<QString> &v) { return v.value_or(QString()).trimmed(); }

NodePtr centred(const QString &t, const TextStyle &style) { return text(t, style, {.align = TextAlign::center}); }

// Only the bottom side has a border, so the caption stands above a thin line as wide as the box.
BoxStyle captionBox(qreal width)
{
    BoxStyle s;
    s.width = width;
    s.borderWidth = 0.5;
    s.borderColor = caption;
    s.sides = Side::bottom;
    s.padding = Insets::only(0, 0, 0, 2);
    return s;
}

} // namespace

// A replaceable function, so the printed date can be fixed from outside. It must hold a callable:
// calling an empty std::function throws.
std::function<QDate()> PrintoutFormatter::today = [] { return QDate::currentDate(); };

QString PrintoutFormatter::formatParishAddress(const ParishConfiguration &c)
{
    return polish_address::full(c.addressStreet, {}, {}, c.addressPostalCode, c.addressCity);
}

QString PrintoutFormatter::formatParishContacts(const ParishConfiguration &c)
{
    // The separator goes only between items that exist: without an email the result is "Tel: … •
    // www: …". With no contacts it is empty, which the header and footer test for to drop the
    // line.
    QStringList items;
    if (const QString v = trimmedOf(c.phoneNumber); !v.isEmpty())
        items << QStringLiteral("Tel: ") + v;
    if (const QString v = trimmedOf(c.email); !v.isEmpty())
        items << QStringLiteral("Email: ") + v;
    if (const QString v = trimmedOf(c.website); !v.isEmpty())
        items << QStringLiteral("www: ") + v;
    return items.join(QStringLiteral(" • "));
}

NodePtr PrintoutHeaderStyles::buildEmblemOrLogo(const PdfFont &bold, const std::optional<QImage> &logo, qreal size)
{
    // A null image counts as no logo, so the drawn emblem takes its place.
    if (logo && !logo->isNull())
        return image(*logo, size, size);
    const CircleStyle outer{ink, 1.2, {}, {}};
    const CircleStyle inner{ink, 0.5, {}, {}};
    NodePtr mark = column({centred(QStringLiteral("†"), printoutStyle(bold, size * 0.35, ink)),
                           centred(QStringLiteral("IHS"), printoutStyle(bold, size * 0.14, ink, 1.5))},
                          CrossAlign::center);
    // The inner circle is 8 smaller in diameter, which leaves a ring 4 wide. For size 60 the
    // circles measure 60 and 52, the cross is set at 21 and the letters at 8.4; the size has to be
    // above 8 for the inner circle to exist.
    return circle(size, outer, circle(size - 8, inner, mark));
}

NodePtr PrintoutHeaderStyles::buildParishLines(const PdfFont &bold, const PdfFont &regular, const ParishConfiguration &c)
{
    const QString address = PrintoutFormatter::formatParishAddress(c);
    const QString contacts = PrintoutFormatter::formatParishContacts(c);
    // Each optional line brings its own gap, so a missing address or contact line leaves no hole.
    QList<NodePtr> parish{centred(c.name.toUpper(), printoutStyle(bold, 10.5, ink, 0.5))};
    if (!address.isEmpty())
        parish << gap(2) << centred(address, printoutStyle(regular, 8, secondary));
    if (!contacts.isEmpty())
        parish << gap(2) << centred(contacts, printoutStyle(regular, 7.5, caption));
    return column(parish, CrossAlign::stretch);
}

NodePtr PrintoutHeaderStyles::buildDocumentHeader(const PdfFont &bold, const PdfFont &regular,
                                                  const std::optional<QImage> &logo, const ParishConfiguration &c,
                                                  const QString &language, const QString &latinTitle,
                                                  const QString &polishTitle, const std::optional<QString> &documentNumber,
                                                  qreal logoSize)
{
    // Without a number this stays null, but its square is still placed in the row, as the
    // counterweight that keeps the parish lines centred. Presence alone is tested, so an empty
    // number still draws the box.
    NodePtr numberBox;
    if (documentNumber) {
        BoxStyle b;
        b.borderWidth = 0.5;
        b.borderColor = outline;
        b.radius = 3;
        b.padding = Insets::only(6, 4, 6, 4);
        numberBox = box(b, column({centred(QStringLiteral("Nr"), printoutStyle(regular, 6.5, caption)),
                                   centred(*documentNumber, printoutStyle(bold, 9, mainText))},
                                  CrossAlign::center));
    }
    // A long act number widens both side squares alike, so the parish text stays centred.
    qreal side = logoSize;
    // The sizes 9 and 6.5 must match the styles used in the box above, or the measured width no
    // longer fits the text. The 12 covers the left and right padding of 6 each, and the 1 the two
    // borders of 0.5. With a logo size of 60, a number 70 wide gives 70 + 12 + 1 = 83 for both
    // sides, while one 40 wide gives 53 and leaves them at 60.
    if (documentNumber)
        side = std::max(side, std::max(TextMeasure::width(*documentNumber, bold, 9, 0, false),
                                       TextMeasure::width(QStringLiteral("Nr"), regular, 6.5, 0, false))
                                  + 12 + 1);
    // Both side boxes share the same width. The number sits at the top right of its square, the
    // emblem at the left and centred vertically.
    BoxStyle square;
    square.width = side;
    square.height = logoSize;
    square.align = Qt::AlignRight | Qt::AlignTop;
    BoxStyle emblemSide;
    emblemSide.width = side;
    emblemSide.align = Qt::AlignLeft | Qt::AlignVCenter;

    // Only the exact code "la" puts the Latin title on top; any other value, "LA" included, makes
    // the Polish title the main one and the Latin one the subtitle.
    const bool latin = language == QLatin1String("la");
    const QString mainTitle = latin ? latinTitle : polishTitle;
    const QString subLabel = latin ? polishTitle : latinTitle;
    TextStyle sub = printoutStyle(regular, 9, caption, 1);
    sub.italic = true;

    return column(
        {row({box(emblemSide, buildEmblemOrLogo(bold, logo, logoSize)), gap(12), expanded(buildParishLines(bold, regular, c)), gap(12),
              box(square, numberBox)},
             CrossAlign::center),
         gap(10), rule(1.2, ink), gap(2.5), rule(0.4, ink), gap(10),
         centred(mainTitle, printoutStyle(bold, 18, ink, 2)), gap(2), centred(subLabel, sub)},
        CrossAlign::stretch);
}

NodePtr PrintoutFieldStyles::buildField(const PdfFont &bold, const PdfFont &regular, const QString &label,
                                        const QString &secondLabel, const QString &value, int maxLines)
{
    const QString trimmed = value.trimmed();
    BoxStyle b;
    b.borderWidth = 0.5;
    b.borderColor = outline;
    b.radius = 4;
    b.padding = Insets::only(8, 5.5, 8, 5.5);
    TextStyle valueStyle = printoutStyle(regular, 10.5, Qt::black);
    // A one-line field takes a second line before it cuts: a church's full name and address
    // is a common value, never cut.
    const int lines = std::max(2, maxLines);
    // A blank value is printed as one space, so the box still holds a line of text to take its
    // height from and an empty field looks like a filled one.
    return column({text(label, printoutStyle(bold, 9.5, mainText)), gap(1.5),
                   text(secondLabel, printoutStyle(regular, 7, caption)), gap(3.5),
                   box(b, pdf::text(trimmed.isEmpty() ? QStringLiteral(" ") : trimmed, valueStyle,
                                    {.maxLines = lines}))},
                  CrossAlign::stretch);
}

NodePtr PrintoutStampStyles::lsStamp(const PdfFont &font, qreal fontSize)
{
    // The bold flag is set on a copy, so the caller's font is unchanged and one font is enough for
    // the whole signature section. The circle stays 80 wide whatever the font size, so a much
    // larger text would outgrow it.
    PdfFont boldWeight = font;
    boldWeight.bold = true;
    return circle(80, CircleStyle{stamp, 1.2, {3, 3}, {}},
                  text(QStringLiteral("L.S."), printoutStyle(boldWeight, fontSize, secondary, 3)));
}

NodePtr PrintoutSignatureStyles::buildSignatureSection(const PdfFont &font, const ParishConfiguration &c,
                                                       const std::optional<QImage> &signature,
                                                       const std::optional<QString> &priestRole)
{
    // A missing or blank city is replaced by the word "Miejscowość", so the line reads
    // "Miejscowość, dn. dd.MM.yyyy r." with the date from today().
    QString city = trimmedOf(c.addressCity);
    if (city.isEmpty())
        city = QStringLiteral("Miejscowość");
    const QString place = city + QStringLiteral(", dn. ") + PrintoutFormatter::today().toString(QStringLiteral("dd.MM.yyyy"))
                          + QStringLiteral(" r.");
    const TextStyle captionStyle = printoutStyle(font, 7.5, caption);
    NodePtr left = column({text(place, printoutStyle(font, 10, mainText)), gap(4),
                           box(captionBox(145), centred(QStringLiteral("Miejscowość i data"), captionStyle))},
                          CrossAlign::start);
    // Without a signature an empty area of the same 130 × 52 takes its place, so the caption line
    // stays where it is and there is room to sign by hand.
    NodePtr picture = signature && !signature->isNull() ? image(*signature, 130, 52) : sized(130, 52);
    // The default caption appears only when no role is given; an empty role prints an empty
    // caption.
    NodePtr right = column({picture, box(captionBox(155), centred(priestRole.value_or(QStringLiteral("Podpis proboszcza")),
                                                                  captionStyle))},
                           CrossAlign::end);
    // Aligning the three parts at their lower end keeps the two caption lines level, although the
    // signature side is taller than the date side.
    return row({left, PrintoutStampStyles::lsStamp(font), right}, CrossAlign::end, MainAlign::spaceBetween);
}

namespace {

// Two outlined boxes, the inner one `between` points inside the outer one.
NodePtr doubleFrame(NodePtr content, qreal outerWidth, QColor outerColour, qreal outerRadius, qreal between,
                    qreal innerWidth, QColor innerColour, qreal innerRadius, const Insets &contentPadding)
{
    BoxStyle outer;
    outer.borderWidth = outerWidth;
    outer.borderColor = outerColour;
    outer.radius = outerRadius;
    // The outer box's padding is the distance between the two lines, while contentPadding counts
    // from the inner line. In the gold frame the content therefore starts 4 + 22 = 26 from the
    // outer line on the left, line widths not counted.
    outer.padding = Insets::all(between);
    BoxStyle inner;
    inner.borderWidth = innerWidth;
    inner.borderColor = innerColour;
    inner.radius = innerRadius;
    inner.padding = contentPadding;
    return box(outer, box(inner, std::move(content)));
}

} // namespace

NodePtr PrintoutFrameStyles::buildCertificateFrame(NodePtr content, const Insets &contentPadding)
{
    return doubleFrame(std::move(content), 1.4, ink, 4, 3, 0.6, ink, 3, contentPadding);
}

NodePtr PrintoutFrameStyles::buildGoldCommunionFrame(NodePtr content)
{
    return doubleFrame(std::move(content), 2.2, goldOuter, 10, 4, 0.8, goldInner, 7, Insets::only(22, 18, 22, 16));
}

NodePtr PrintoutFooterStyles::buildOfficialSorviaFooter(const PdfFont &bold, const PdfFont &regular,
                                                        const ParishConfiguration &c)
{
    const QString address = PrintoutFormatter::formatParishAddress(c);
    const QString contacts = PrintoutFormatter::formatParishContacts(c);
    // The name is printed as stored here, whereas the header puts it in capitals. The product line
    // always closes the block, set off by a gap, even when address and contacts are both missing.
    QList<NodePtr> lines{centred(c.name, printoutStyle(bold, 9, mainText))};
    if (!address.isEmpty())
        lines << centred(address, printoutStyle(regular, 8, secondary));
    if (!contacts.isEmpty())
        lines << centred(contacts, printoutStyle(regular, 8, secondary));
    lines << gap(5)
          << centred(productLine(), printoutStyle(regular, 7, stamp, 0.4));
    return column(lines, CrossAlign::stretch);
}

QString PrintoutFooterStyles::productLine()
{
    return QStringLiteral("Dokument wygenerowany w systemie Sorvia • Vorodir Eduvezorod Azavevariv • ") + productWebAddress();
}
