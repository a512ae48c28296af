/*
 * Lays out and paints one card row, built from bands of columns of lines of pieces, inside a
 * single widget rather than one child widget per text or button. The constructor gathers the
 * acting pieces into m_actions, and a position in that list is the button number that painting,
 * keys and presses share. arrange() does the geometry through Measure and arrangeColumn(): without
 * an output list it just yields a height, with one it also records the rectangles that placed()
 * keeps for painting, tooltips and button lookup. Sizes and shaped texts are cached by piece
 * address, so the bands must stay unchanged after construction. Font, rule and padding changes
 * must drop the caches that depend on them.
 */
#include "features/families/presentation/widgets/card_row_view.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/sorvia_tokens.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/widget_kit.h"

#include <QHash>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace families {

namespace {

using Look = CardRowView::Look;
using Piece = CardRowView::Piece;

// Gaps and sides are in logical pixels. Measuring and painting share these constants, so a change
// here moves both together.
constexpr int columnSpacing = 12;
constexpr int pieceSpacing = 6;
constexpr int lineSpacing = 2;
constexpr int bandSpacing = 8;
constexpr int ruleGap = 12;
constexpr int markSide = 34;
constexpr int iconSide = 18;

// The sheet is the paper form in both themes: its texts and buttons take the paper's ink.
const SorviaTokens &paper()
{
    // Built at the first call and kept, so the references handed out stay valid for the rest of
    // the program.
    static const SorviaTokens tokens = SorviaTokens::light();
    return tokens;
}
const QColor &ink()
{
    static const QColor colour = lightTheme().colors.body;
    return colour;
}
const QColor muted(0x64, 0x74, 0x8B);
const QColor heading(0x10, 0x2C, 0x57);

bool isButton(Look look) { return look == Look::button || look == Look::destructive; }

// The paddings count once per side when the piece is measured: a deceasedTag text 40 wide and 16
// high gets a box of 40 + 2 * 6 = 52 by 16 + 2 * 1 = 18.
struct TagLook {
    int padX, padY, radius;
    QColor fill, text;
};
// An empty result is how measureSingle() and paintEvent() learn that a look is not a tag and go on
// to their other branches.
std::optional<TagLook> tagLook(Look look)
{
    switch (look) {
    case Look::attentionTag: return TagLook{8, 2, 8, QColor(0xFF, 0xF3, 0xE0), QColor(0xE6, 0x51, 0x00)};
    case Look::deceasedTag: return TagLook{6, 1, 6, QColor(0xF1, 0xF5, 0xF9), ink()};
    case Look::yearTag: return TagLook{8, 2, 6, heading, Qt::white};
    case Look::accepted: return TagLook{8, 2, 6, QColor(0xE8, 0xF5, 0xE9), QColor(0x2E, 0x7D, 0x32)};
    default: return std::nullopt;
    }
}

// Measuring and painting both take their fonts from here; a font changed on one side alone would
// make texts overrun or underfill the boxes worked out for them.
QFont fontFor(Look look, const QFont &base)
{
    QFont f = base;
    switch (look) {
    case Look::bold:
    case Look::mark:
    case Look::yearTag: f.setBold(true); break;
    case Look::boldStruck:
        f.setBold(true);
        f.setStrikeOut(true);
        break;
    case Look::caption:
        // A fixed pixel size, so captions do not grow with the widget's font; the familyName look
        // does the same with 24.
        f.setPixelSize(11);
        f.setBold(true);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        break;
    case Look::empty: f.setItalic(true); break;
    case Look::familyName:
        f.setPixelSize(24);
        f.setBold(true);
        f.setFamilies({QStringLiteral("serif")});
        f.setStyleHint(QFont::Serif);
        break;
    case Look::button:
    case Look::destructive: f.setWeight(QFont::DemiBold); break;
    default: break;
    }
    return f;
}

QColor colourFor(Look look)
{
    switch (look) {
    case Look::caption:
    case Look::muted:
    case Look::empty: return muted;
    case Look::familyName:
    case Look::mark:
    case Look::button: return paper().navy;
    case Look::destructive: return paper().burgundy;
    default: return ink();
    }
}

// The text as a reader sees it, with the lead in front where there is one; the lookups by name and
// the text lists return this form.
QString noteText(const Piece &p) { return p.lead.isEmpty() ? p.text : p.lead + p.text; }

constexpr int textFlags = Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop;

} // namespace

namespace {

// The badges' looks, each made once: the look renders its icon.
const SacramentBadgeLook &badgeLook(const QString &name, qreal ratio)
{
    // The hash holds shared pointers, so the reference returned points at the look itself and
    // survives later insertions that move the hash's entries. The screen ratio is in the key
    // because the icon is rendered for it.
    static QHash<QString, std::shared_ptr<SacramentBadgeLook>> looks;
    const QString key = name + QLatin1Char('@') + QString::number(ratio);
    auto it = looks.constFind(key);
    if (it == looks.cend())
        it = looks.insert(key, std::make_shared<SacramentBadgeLook>(name, name, false, ratio));
    return **it;
}

const QPixmap &buttonIcon(const QString &name, qreal ratio)
{
    // Here the pixmaps lie in the hash itself, so the returned reference should be used before
    // another call can insert and move them; paintEvent() passes it straight to drawPixmap().
    static QHash<QString, QPixmap> icons;
    const QString key = name + QLatin1Char('@') + QString::number(ratio);
    auto it = icons.constFind(key);
    if (it == icons.cend())
        it = icons.insert(key, sorviaIcon(name, paper().navy, iconSide, ratio));
    return *it;
}

} // namespace

// A text laid out as QPainter::drawText lays it out in a rectangle (lines on whole pixels, the
// font's leading between them), its glyphs kept: shaping is the dear part of a row, and the
// drawing reuses what the measuring shaped.
struct CardRowView::Shaped {
    // QTextLayout cannot be copied, so it is held by a shared pointer: copies of a Laid, such as
    // those put into the hash, share one layout.
    struct Laid {
        std::shared_ptr<QTextLayout> layout;
        QSizeF size;
    };
    QString text;
    QFont font;
    Laid line; // the whole text on one line
    int advance = 0; // as QFontMetrics::horizontalAdvance gives it
    QHash<int, Laid> wrapped; // by the width it wraps within

    // The first layout gets a line width far beyond any row, so the text stays on one line.
    // Trailing spaces are counted there, to match what QFontMetrics would report as the advance.
    Shaped(QString t, const QFont &f) : text(std::move(t)), font(f)
    {
        line = layOut(0x01000000, true);
        advance = qRound(line.layout->lineCount() ? line.layout->lineAt(0).naturalTextWidth() : 0);
    }
    Laid layOut(qreal lineWidth, bool trailingSpaces) const
    {
        Laid out{std::make_shared<QTextLayout>(text, font), {}};
        out.layout->setCacheEnabled(true);
        QTextOption option;
        if (trailingSpaces)
            option.setFlags(QTextOption::IncludeTrailingSpaces);
        out.layout->setTextOption(option);
        const qreal leading = QFontMetricsF(font).leading();
        qreal height = -leading, width = 0;
        out.layout->beginLayout();
        // createLine() gives an invalid line once the text is used up. Each line needs its width
        // set before its natural width and height mean anything, as that is when it is filled.
        for (QTextLine l = out.layout->createLine(); l.isValid(); l = out.layout->createLine()) {
            l.setLineWidth(lineWidth);
            height = std::ceil(height + leading);
            l.setPosition(QPointF(0, height));
            height += l.ascent() + l.descent();
            width = std::max(width, l.naturalTextWidth());
        }
        out.layout->endLayout();
        out.size = {width, height};
        return out;
    }
    // The text wrapped within `width`; what fits is its one line.
    const Laid &within(int width)
    {
        // Returns the shaped single line without a new layout. The reference, here or into the
        // hash, holds until a later call lays out another width.
        if (line.size.width() <= width)
            return line;
        auto it = wrapped.constFind(width);
        if (it == wrapped.cend()) {
            // At most four wrapped widths are kept; a fifth empties the hash first, so dragging a
            // window through many widths does not pile up layouts.
            if (wrapped.size() >= 4)
                wrapped.clear();
            it = wrapped.insert(width, layOut(std::max(0, width), false));
        }
        return *it;
    }
    // The widest of its words (split at spaces), as each measures alone.
    int widestWord() const
    {
        // Words are measured as distances between cursor positions on the line already shaped, so
        // no word is shaped again.
        if (!line.layout->lineCount())
            return 0;
        const QTextLine l = line.layout->lineAt(0);
        int widest = 0;
        qsizetype start = -1;
        // The index runs one past the end so that the last word is closed too. For "ab  cd",
        // positions 0 to 2 and 4 to 6 are measured, and the second space finds no open word and is
        // passed over.
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text.at(i) == QLatin1Char(' ')) {
                if (start >= 0)
                    widest = std::max(widest, qRound(l.cursorToX(int(i)) - l.cursorToX(int(start))));
                start = -1;
            } else if (start < 0) {
                start = i;
            }
        }
        return widest;
    }
    // As QPainter::drawText(r, flags, text) draws it.
    void draw(QPainter &p, const QRect &r, int flags)
    {
        // The wrapped layout is looked up by the rectangle's width, which is the width measured
        // with, so painting normally finds the layout already made.
        const Laid &laid = flags & Qt::TextWordWrap ? within(r.width()) : line;
        qreal x = 0, y = 0;
        if (flags & Qt::AlignBottom)
            y = r.height() - laid.size.height();
        else if (flags & Qt::AlignVCenter)
            y = (r.height() - laid.size.height()) / 2;
        if (flags & Qt::AlignRight)
            x = r.width() - laid.size.width();
        else if (flags & Qt::AlignHCenter)
            x = (r.width() - laid.size.width()) / 2;
        // Clipping costs a painter save and restore, so it is set up just for a text that sticks
        // out of its rectangle, such as one cut short by maxLines.
        const bool clip = !QRectF(r).contains(QRectF(r.x() + x, r.y() + y, laid.size.width(), laid.size.height()));
        if (clip) {
            p.save();
            p.setClipRect(r, Qt::IntersectClip);
        }
        // Each line carries its own vertical position from layOut(), so y shifts the block as a
        // whole, while the horizontal offset is worked out per line because the lines differ in
        // width.
        for (int i = 0; i < laid.layout->lineCount(); ++i) {
            const QTextLine l = laid.layout->lineAt(i);
            qreal lineX = 0;
            if (flags & Qt::AlignRight)
                lineX = r.width() - l.horizontalAdvance();
            else if (flags & Qt::AlignHCenter)
                lineX = (r.width() - l.horizontalAdvance()) / 2;
            l.draw(&p, QPointF(r.x() + lineX, r.y() + y));
        }
        if (clip)
            p.restore();
    }
};

namespace {

// What drawText reads as more than characters (line breaks, tabs, length variants) keeps its
// own path.
bool plainText(const QString &text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c.unicode() == 0x9c)
            return false;
    // An empty text counts as not plain, so nothing is shaped for it and the QFontMetrics path
    // gives it a width of 0.
    return !text.isEmpty();
}

// A picture drawn once per look, size and screen: outlines of rounded boxes are dear to stroke,
// and every card shows the same buttons and badges.
template <typename Paint>
QPixmap cachedPicture(const QString &key, QSize size, qreal ratio, Paint &&paint)
{
    // A hit returns the stored picture without calling paint, so whatever changes the picture must
    // be part of the key. QPixmapCache may discard entries at will; a miss simply paints again.
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    // The pixmap is sized in device pixels, rounded up: 34 by 20 at ratio 1.5 becomes 51 by 30.
    // With the ratio set on it, paint still works in logical coordinates.
    picture = QPixmap(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))));
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the cache; a pixmap
        // should not be copied while it is being painted on.
        QPainter p(&picture);
        paint(p, QRect(QPoint(0, 0), size));
    }
    QPixmapCache::insert(key, picture);
    return picture;
}

// A destructive button of 80 by 32 at ratio 2 under the mouse gives "cardRow/button/d/80x32/2/1".
// The theme is not in the key because the paper colours are the same in both themes.
QString pictureKey(const char *kind, const QString &name, QSize size, qreal ratio, int state = 0)
{
    return QStringLiteral("cardRow/%1/%2/%3x%4/%5/%6")
        .arg(QLatin1String(kind), name)
        .arg(size.width())
        .arg(size.height())
        .arg(ratio)
        .arg(state);
}

} // namespace

// m_actions points into m_bands, so the bands must not be changed or detached afterwards.
// std::as_const matters here: a plain loop over the member could detach the list and leave the
// pointers on another copy.
CardRowView::CardRowView(QList<Band> bands, QWidget *parent) : DrawnButtonsWidget(parent), m_bands(std::move(bands))
{
    for (const Band &band : std::as_const(m_bands))
        for (const Column &column : band.columns)
            for (const Line &line : column.lines)
                for (const Piece &piece : line.pieces)
                    if (piece.acts())
                        m_actions << &piece;
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask for heightForWidth(), and wrapped texts would not
    // get the height they need at the width given.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A row without actions takes no focus and no mouse moves, so tabbing passes it by.
    setFocusPolicy(m_actions.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    setMouseTracking(!m_actions.isEmpty());
}

// The rule adds 1 + 12 = 13 pixels to every height, so heights and placements go. Piece
// measurements stay, since neither the fonts nor the widths change.
void CardRowView::setRuleAbove(bool rule)
{
    m_rule = rule;
    m_heights.clear();
    m_placedWidth = -1;
    updateGeometry();
}

// The padding counts above and below the content, and the rule, when there is one, is drawn
// beneath the upper padding. Piece measurements are unaffected and stay cached.
void CardRowView::setVerticalPadding(int padding)
{
    m_padding = padding;
    m_heights.clear();
    m_placedWidth = -1;
    updateGeometry();
}

// The first piece with the name wins, in the order of bands, columns, lines and pieces. No match
// gives nullopt, which differs from a piece whose text is empty.
std::optional<QString> CardRowView::text(const QString &name) const
{
    for (const Band &band : m_bands)
        for (const Column &column : band.columns)
            for (const Line &line : column.lines)
                for (const Piece &piece : line.pieces)
                    if (piece.name == name)
                        return noteText(piece);
    return std::nullopt;
}

// Listed in button order: the position of a name here is the index that buttonRect() and
// pressButton() take.
QStringList CardRowView::actionNames() const
{
    QStringList out;
    for (const Piece *piece : m_actions)
        out << piece->name;
    return out;
}

bool CardRowView::trigger(const QString &name)
{
    for (qsizetype i = 0; i < m_actions.size(); ++i)
        if (m_actions[i]->name == name) {
            // The action may destroy this row, so the method returns at once without reading a
            // member again. With duplicate names the first one is pressed.
            pressButton(int(i));
            return true;
        }
    return false;
}

// A piece with an empty text is left out even when it has a lead.
QStringList CardRowView::texts() const
{
    QStringList out;
    for (const Band &band : m_bands)
        for (const Column &column : band.columns)
            for (const Line &line : column.lines)
                for (const Piece &piece : line.pieces)
                    if (!piece.text.isEmpty())
                        out << noteText(piece);
    return out;
}

QStringList CardRowView::actionTexts() const
{
    QStringList out;
    for (const Piece *piece : m_actions)
        out << piece->text;
    return out;
}

// The counterpart of actionTexts(): the same walk as texts(), without the pieces that act.
QStringList CardRowView::plainTexts() const
{
    QStringList out;
    for (const Band &band : m_bands)
        for (const Column &column : band.columns)
            for (const Line &line : column.lines)
                for (const Piece &piece : line.pieces)
                    if (!piece.acts() && !piece.text.isEmpty())
                        out << noteText(piece);
    return out;
}

namespace {

// Measures pieces in the row's fonts. Shaping a text is the dear part of a row, so each size
// is worked out once per font: the layout asks for many widths before it settles.
struct Measure {
    // Measure is a short-lived view made for each layout or paint; the results live in the row's
    // cache, which is why const methods such as heightForWidth() can fill it.
    CardRowView::MeasureCache &cache;
    const QFont &base;
    qreal ratio;

    const QFontMetrics &metrics(Look look) const
    {
        // One slot per look, indexed by the enum's value and filled at first use. The reference
        // stays good until a font change replaces the cache.
        auto &slot = cache.metrics[size_t(look)];
        if (!slot)
            slot.emplace(fontFor(look, base));
        return *slot;
    }
    // The piece's text shaped in its font, or none for what keeps drawText's own path (notes
    // with their bold lead, texts with line breaks or tabs).
    CardRowView::Shaped *shaped(const Piece &p) const
    {
        // Null sends the caller to QFontMetrics for measuring and to drawText for painting. Both
        // sides ask here, so a piece is measured and drawn the same way.
        if (p.look == Look::notes || !plainText(p.text))
            return nullptr;
        // The key is the piece's address, not its text: two pieces with equal texts are shaped
        // separately.
        auto it = cache.shaped.constFind(&p);
        if (it == cache.shaped.cend())
            it = cache.shaped.insert(&p, std::make_shared<CardRowView::Shaped>(
                                             p.text, p.look == Look::badge ? badgeLook(p.text, ratio).font() : fontFor(p.look, base)));
        return it->get();
    }
    QSize measureSingle(const Piece &p) const
    {
        // A badge brings its own font and size, so the row's metrics do not apply to it.
        if (p.look == Look::badge)
            return badgeLook(p.text, ratio).size();
        if (p.look == Look::mark)
            return {markSide, markSide};
        const QFontMetrics &m = metrics(p.look);
        const CardRowView::Shaped *text = shaped(p);
        const int w = text ? text->advance : m.horizontalAdvance(p.text);
        if (isButton(p.look)) {
            // Each side takes 14 pixels of padding and 1 of frame, and an icon adds its side plus
            // a gap of 6. A text 60 wide and 16 high with an icon gives 60 + 24 + 28 + 2 = 114 by
            // 18 + 12 + 2 = 32; paintEvent() relies on the same offsets.
            const int icon = p.icon.isEmpty() ? 0 : iconSide + 6;
            return {w + icon + 2 * 14 + 2, std::max(m.height(), p.icon.isEmpty() ? 0 : iconSide) + 2 * 6 + 2};
        }
        if (const auto tag = tagLook(p.look))
            return {w + 2 * tag->padX, m.height() + 2 * tag->padY};
        // The lead is measured apart because it is bold while the rest is not; the 16 is 8 pixels
        // of padding on each side.
        if (p.look == Look::notes)
            return {metrics(Look::bold).horizontalAdvance(p.lead) + w + 16, m.height() + 16};
        return {w, m.height()};
    }
    // The size without wrapping, also for pieces that may wrap: the natural widths and the
    // one-line check in within() build on it.
    QSize single(const Piece &p) const
    {
        auto it = cache.single.constFind(&p);
        if (it == cache.single.cend())
            it = cache.single.insert(&p, measureSingle(p));
        return *it;
    }
    // The least width the piece can take: a wrapped text its widest word.
    int least(const Piece &p) const
    {
        // A piece that may not wrap cannot shrink, so its full width is its least.
        if (!p.wrap)
            return single(p).width();
        auto it = cache.least.constFind(&p);
        if (it != cache.least.cend())
            return *it;
        const QFontMetrics &m = metrics(p.look);
        int widest = 0;
        if (const CardRowView::Shaped *text = shaped(p))
            widest = text->widestWord();
        else
            for (const QString &word : noteText(p).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widest = std::max(widest, m.horizontalAdvance(word));
        widest += p.look == Look::notes ? 16 : 0;
        // A caption reads in at most two lines: in three or more its words fall apart.
        if (p.look == Look::caption) {
            const QStringList words = p.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // With two or more words the loop below runs at least once and replaces the maximum,
            // so adding 2 to it cannot overflow. With one word, best is simply that word's width.
            int best = words.size() > 1 ? std::numeric_limits<int>::max() : widest;
            // Tries each place to break the caption in two and keeps the split whose wider half is
            // narrowest. Words of 30, 50 and 20 with spaces of 4 give max(30, 74) = 74 or max(84,
            // 20) = 84, so the least width is 74 + 2 = 76.
            for (qsizetype i = 1; i < words.size(); ++i)
                best = std::min(best, std::max(m.horizontalAdvance(words.first(i).join(QLatin1Char(' '))),
                                               m.horizontalAdvance(words.sliced(i).join(QLatin1Char(' ')))));
            // The shaped lines add up fractional advances: a pixel or two over the rounded sum.
            widest = std::max(widest, best + 2);
        }
        cache.least.insert(&p, widest);
        return widest;
    }
    QSize within(const Piece &p, int width) const
    {
        // A piece that does not wrap ignores the width asked for. A wrapping one reports the whole
        // width back, not its text's, and so fills its column.
        if (!p.wrap)
            return single(p);
        const QSize one = single(p);
        // A text that fits on one line needs no wrapping worked out, unless it breaks its lines.
        if (one.width() <= width && !noteText(p).contains(QLatin1Char('\n')))
            return {width, one.height()};
        const auto key = std::make_pair(&p, width);
        auto it = cache.wrapped.constFind(key);
        if (it != cache.wrapped.cend())
            return {width, *it};
        const int pad = p.look == Look::notes ? 8 : 0;
        const QFontMetrics &m = metrics(p.look);
        CardRowView::Shaped *text = shaped(p);
        // Three ways to the height: the shaped text's wrapped layout; for notes, drawText's
        // bounding box with the whole text in bold and the padding taken off the width; for the
        // rest, the same box in the look's own font. Widths are held to at least 1 so that a
        // column squeezed to nothing still measures.
        int h = text ? int(std::ceil(text->within(std::max(1, width)).size.height()))
                : p.look == Look::notes
                    ? QFontMetrics(fontFor(Look::bold, base))
                          .boundingRect(QRect(0, 0, std::max(1, width - 2 * pad), 100000), textFlags, noteText(p))
                          .height()
                    : m.boundingRect(QRect(0, 0, std::max(1, width), 100000), textFlags, p.text).height();
        // With a line spacing of 17 and maxLines 2 the height stops at 36, so a text needing 85 is
        // cut there when drawn. The notes' padding is added after this limit.
        if (p.maxLines > 0)
            h = std::min(h, m.lineSpacing() * p.maxLines + 2);
        cache.wrapped.insert(key, h + 2 * pad);
        return {width, h + 2 * pad};
    }
};

// Pieces of 40, 30 and 20 give 40 + 6 + 30 + 6 + 20 = 102.
int naturalWidth(const CardRowView::Line &line, const Measure &m)
{
    int w = 0;
    for (const Piece &p : line.pieces)
        w += (w ? pieceSpacing : 0) + m.single(p).width();
    return w;
}

// The maximum over pieces, not their sum, because arrangeColumn() can put each piece on a visual
// line of its own.
int leastWidth(const CardRowView::Column &column, const Measure &m)
{
    int w = 0;
    for (const CardRowView::Line &line : column.lines)
        for (const Piece &p : line.pieces)
            w = std::max(w, m.least(p));
    return w;
}

int naturalWidth(const CardRowView::Column &column, const Measure &m)
{
    int w = 0;
    for (const CardRowView::Line &line : column.lines)
        w = std::max(w, naturalWidth(line, m));
    return w;
}

// Lays one column's lines out from `origin` within `width`; the height they take.
int arrangeColumn(const CardRowView::Column &column, QPoint origin, int width, const Measure &m,
                  QList<CardRowView::Placed> *out)
{
    // The same code serves measuring, with a null output list, and placing, so the height reserved
    // and the height used agree.
    int y = 0;
    bool first = true;
    for (const CardRowView::Line &line : column.lines) {
        // A line without pieces takes neither height nor spacing.
        if (line.pieces.isEmpty())
            continue;
        if (!first)
            y += lineSpacing;
        first = false;
        // Pieces go on the present visual line while they fit.
        QList<std::pair<const Piece *, QSize>> row;
        // Places the collected pieces once the tallest is known, since each is centred on that
        // height: a piece 16 high beside one 32 high starts 8 pixels lower.
        const auto flush = [&] {
            int used = 0, high = 0;
            for (const auto &[p, size] : row) {
                used += (used ? pieceSpacing : 0) + size.width();
                high = std::max(high, size.height());
            }
            // The lower bound keeps pieces wider than the column from starting left of its edge
            // when aligned right.
            int x = line.align & Qt::AlignRight ? std::max(0, width - used) : 0;
            for (const auto &[p, size] : row) {
                if (out)
                    out->append({p, QRect(origin.x() + x, origin.y() + y + (high - size.height()) / 2, size.width(), size.height())});
                x += size.width() + pieceSpacing;
            }
            y += high;
            row.clear();
        };
        int x = 0;
        for (const Piece &p : line.pieces) {
            const QSize size = m.within(p, p.wrap ? width : 0);
            // The first piece of a visual line stays there however wide it is, so no empty line
            // arises. At width 100, pieces of 40, 30 and 40 take 40, then 76, and the third would
            // reach 122, so it starts a new line.
            if (!row.isEmpty() && x + pieceSpacing + size.width() > width) {
                flush();
                // Visual lines of one broken line stand 4 apart, while separate lines of the
                // column are lineSpacing apart.
                y += 4;
                x = 0;
            }
            x += (row.isEmpty() ? 0 : pieceSpacing) + size.width();
            row.append({&p, size});
        }
        // Places what is left over; the loop itself flushes just when a piece does not fit.
        flush();
    }
    return y;
}

// The narrowest a column may be: its content's width when it does not stretch, else its
// widest word or piece.
int floorWidth(const CardRowView::Column &column, const Measure &m)
{
    return column.stretch == 0 ? naturalWidth(column, m) : leastWidth(column, m);
}

// A band whose columns cannot stand side by side at this width: they flow on to further lines,
// each as wide as its content allows, rather than run past the row's right edge. The height.
int flowColumns(const CardRowView::Band &band, int width, int y, const Measure &m, QList<CardRowView::Placed> *out)
{
    // Remembers each column's width and height from the measuring pass, so that the placing pass
    // below can centre the columns of a line on its tallest.
    struct Slot {
        qsizetype column;
        int x, width, height;
    };
    QList<QList<Slot>> lines(1);
    int x = 0;
    for (qsizetype i = 0; i < band.columns.size(); ++i) {
        const CardRowView::Column &column = band.columns[i];
        // The column gets its natural width, not under its floor and capped at the row. At 300, a
        // natural width of 400 with a floor of 120 gives 300. The floor can exceed the natural
        // width, as a caption's least width includes 2 spare pixels.
        const int w = std::min(width, std::max(floorWidth(column, m), std::min(width, naturalWidth(column, m))));
        // The first column of a line stays whatever its width. At 300, columns of 180 and 150 do
        // not share a line, as 180 + 12 + 150 = 342.
        if (x > 0 && x + w > width) {
            lines.append(QList<Slot>());
            x = 0;
        }
        lines.last().append({i, x, w, arrangeColumn(column, {}, w, m, nullptr)});
        x += w + columnSpacing;
    }
    int top = y;
    for (const QList<Slot> &line : std::as_const(lines)) {
        int high = 0;
        for (const Slot &slot : line)
            high = std::max(high, slot.height);
        if (out)
            for (const Slot &slot : line)
                arrangeColumn(band.columns[slot.column], QPoint(slot.x, top + (high - slot.height) / 2), slot.width, m, out);
        top += high + bandSpacing;
    }
    // The loop adds a gap after each line, so the last one is taken off, and y too, to return a
    // height rather than a bottom edge.
    return top - bandSpacing - y;
}

} // namespace

// Returns the full height at this width, padding included, and appends the placements if a list is
// given. They come out in the order in which the constructor gathered m_actions, which the button
// numbering in paintEvent() and placedAction() depends on.
int CardRowView::arrange(int width, QList<Placed> *out) const
{
    const Measure m{m_cache, font(), devicePixelRatioF()};
    int y = m_padding + (m_rule ? 1 + ruleGap : 0);
    bool first = true;
    for (const Band &band : m_bands) {
        if (band.columns.isEmpty())
            continue;
        if (!first)
            y += bandSpacing;
        first = false;
        const qsizetype n = band.columns.size();
        // The least the columns need side by side, gaps included; beyond the row's width the band
        // flows instead. A single column has nothing to flow past, so it keeps to the normal path
        // even when it is too wide.
        int floor = columnSpacing * int(n - 1);
        for (const Column &column : band.columns)
            floor += floorWidth(column, m);
        if (n > 1 && floor > width) {
            y += flowColumns(band, width, y, m, out);
            continue;
        }
        QList<int> widths(n, 0);
        int fixed = columnSpacing * int(n - 1), stretch = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (band.columns[i].stretch == 0) {
                widths[i] = naturalWidth(band.columns[i], m);
                fixed += widths[i];
            } else {
                stretch += band.columns[i].stretch;
            }
        }
        // The stretching columns share what the others leave. One that its share would squeeze
        // below its least width keeps that width, and the rest share what remains: given each
        // its least width on top of an equal share, the row ran past its right edge.
        int share = std::max(0, width - fixed);
        std::vector<bool> held(std::size_t(n), false);
        // At width 400 with a fixed column of 88 and two of stretch 1 needing 200 and 50, the
        // share is 400 - 24 - 88 = 288, or 144 each. The first is held at 200, leaving 88 for the
        // second, and the row sums to 400. Holding one column shrinks the rest's share, hence
        // another pass; each repeat holds at least one more, so the loop ends.
        for (bool again = true; again;) {
            again = false;
            for (qsizetype i = 0; i < n; ++i) {
                const int weight = band.columns[i].stretch;
                if (weight == 0 || held[i])
                    continue;
                if (const int least = leastWidth(band.columns[i], m); share * weight / std::max(1, stretch) < least) {
                    held[i] = true;
                    widths[i] = least;
                    share = std::max(0, share - least);
                    stretch -= weight;
                    again = true;
                }
            }
        }
        // Integer division drops the remainder: 100 shared by three equal columns gives 33 each
        // and leaves one pixel unused at the right.
        for (qsizetype i = 0; i < n; ++i)
            if (band.columns[i].stretch > 0 && !held[i])
                widths[i] = share * band.columns[i].stretch / std::max(1, stretch);
        // Each column's height first, then all centred on the band's height.
        QList<int> heights(n, 0);
        int high = 0;
        for (qsizetype i = 0; i < n; ++i) {
            heights[i] = arrangeColumn(band.columns[i], {}, widths[i], m, nullptr);
            high = std::max(high, heights[i]);
        }
        if (out) {
            int x = 0;
            for (qsizetype i = 0; i < n; ++i) {
                arrangeColumn(band.columns[i], QPoint(x, y + (high - heights[i]) / 2), widths[i], m, out);
                x += widths[i] + columnSpacing;
            }
        }
        y += high;
    }
    return y + m_padding;
}

// Layouts ask for the same widths again and again, so each width is worked out once. The entries
// hold until the font, the rule or the padding changes.
int CardRowView::heightForWidth(int width) const
{
    auto it = m_heights.constFind(width);
    if (it == m_heights.cend())
        it = m_heights.insert(width, arrange(width, nullptr));
    return *it;
}

QSize CardRowView::minimumSizeHint() const
{
    if (!m_cache.minimum) {
        const Measure m{m_cache, font(), devicePixelRatioF()};
        int widest = 0, natural = 0;
        for (const Band &band : m_bands) {
            // Columns that do not fit side by side flow on to further lines: the widest one
            // is the least the row needs.
            int w = 0;
            int n = columnSpacing * int(std::max<qsizetype>(0, band.columns.size() - 1));
            for (const Column &column : band.columns) {
                w = std::max(w, floorWidth(column, m));
                n += naturalWidth(column, m);
            }
            widest = std::max(widest, w);
            natural = std::max(natural, n);
        }
        // This QSize holds two widths, not a width and a height: width() is the least the row can
        // take, height() the natural width of its widest band. Neither depends on the rule or the
        // padding, so setting those leaves it in place.
        m_cache.minimum = QSize(widest, natural);
    }
    // The height with its texts unwrapped, as a wrapped label reports it: at its least width
    // every text would wrap to its words and the row would ask for more height than it takes.
    const int widest = m_cache.minimum->width();
    // With a least width of 180 and a natural width of 520 the hint is 180 wide and as high as the
    // row is at 520.
    return {widest, heightForWidth(std::max(widest, m_cache.minimum->height()))};
}

QSize CardRowView::sizeHint() const
{
    // Asks for 600 pixels, or more where the row's least width is greater, with the height that
    // belongs to that width.
    const int w = std::max(minimumSizeHint().width(), 600);
    return {w, heightForWidth(w)};
}

const QList<CardRowView::Placed> &CardRowView::placed() const
{
    // Laid out at first need after a change; -1 marks the placements as stale, as no widget has
    // that width. The list returned is rewritten by the next layout, so references into it should
    // not be kept.
    if (m_placedWidth != width()) {
        m_placed.clear();
        arrange(width(), &m_placed);
        m_placedWidth = width();
    }
    return m_placed;
}

void CardRowView::resizeEvent(QResizeEvent *event)
{
    // The heights are kept by width and remain right after a resize; the placements are for one
    // width and go.
    m_placedWidth = -1;
    QWidget::resizeEvent(event);
}

void CardRowView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // Metrics, shaped texts and sizes all stem from the font, so the whole cache goes, and
        // pointers obtained from shaped() end with it.
        m_cache = {};
        m_heights.clear();
        m_placedWidth = -1;
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void CardRowView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_rule) {
        p.setPen(QColor(0xCB, 0xD5, 0xE1));
        // Drawn right under the upper padding, in the pixel that arrange() reserves together with
        // ruleGap.
        p.drawLine(0, m_padding, width(), m_padding);
    }
    const qreal ratio = devicePixelRatioF();
    const Measure measure{m_cache, font(), ratio};
    // Draws a text from its shaped glyphs where it has them, else as drawText does.
    const auto text = [&](const Piece &piece, const QRect &r, int flags, const QFont &font) {
        // Shaped glyphs take the painter's current pen, so each branch sets the pen before calling
        // this. The font passed in serves just the drawText path, as a shaped text already carries
        // its own.
        if (Shaped *shaped = measure.shaped(piece)) {
            shaped->draw(p, r, flags);
            return;
        }
        p.setFont(font);
        p.drawText(r, flags, piece.text);
    };
    // Counts acting pieces in placement order, which gives each its position in m_actions; a piece
    // that does not act gets -1.
    int actionIndex = -1;
    for (const Placed &at : placed()) {
        const Piece &piece = *at.piece;
        const int index = piece.acts() ? ++actionIndex : -1;
        const QRect r = at.rect;
        if (piece.look == Look::badge) {
            const SacramentBadgeLook &look = badgeLook(piece.text, ratio);
            p.drawPixmap(r.topLeft(), cachedPicture(pictureKey("badge", piece.text, r.size(), ratio), r.size(), ratio,
                                                    [&look](QPainter &q, const QRect &area) { look.paintPill(q, area); }));
            p.setPen(look.ink());
            text(piece, look.textArea(r), Qt::AlignLeft | Qt::AlignVCenter, look.font());
            // The hover and press tint is laid over the badge instead of being part of its cached
            // picture, so one picture serves all states. A badge without an action has index -1
            // and takes no tint.
            if (index >= 0 && (index == hoveredButton() || index == pressedButton())) {
                p.save();
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(widget_kit::withAlpha(paper().navy, index == pressedButton() ? 0.12 : 0.06));
                p.drawRoundedRect(QRectF(r), std::min(11.0, r.height() / 2.0), std::min(11.0, r.height() / 2.0));
                p.restore();
            }
        } else if (isButton(piece.look)) {
            const bool destructive = piece.look == Look::destructive;
            const QColor colour = destructive ? paper().burgundy : paper().navy;
            // Pressed wins over hovered. The state goes into the picture key, since the fill
            // differs with it.
            const int state = index == pressedButton() ? 2 : index == hoveredButton() ? 1 : 0;
            const auto frame = [destructive, colour, state](QPainter &q, const QRect &area) {
                q.setRenderHint(QPainter::Antialiasing);
                q.setPen(QPen(widget_kit::withAlpha(colour, 0.45), 1));
                q.setBrush(state == 2   ? (destructive ? paper().burgundy8 : paper().navy10)
                           : state == 1 ? (destructive ? paper().burgundy8 : widget_kit::withAlpha(paper().navy, 0.06))
                                        : QColor(Qt::transparent));
                // The half-pixel inset puts the 1-pixel pen on the middle of the outermost pixels,
                // which keeps the frame sharp and inside the picture.
                q.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            };
            p.drawPixmap(r.topLeft(), cachedPicture(pictureKey("button", destructive ? QStringLiteral("d") : QStringLiteral("b"),
                                                               r.size(), ratio, state),
                                                    r.size(), ratio, frame));
            // 15 is the 1 pixel of frame plus the 14 of padding counted in measureSingle().
            int x = r.left() + 15;
            if (!piece.icon.isEmpty()) {
                p.drawPixmap(QRect(x, r.top() + (r.height() - iconSide) / 2, iconSide, iconSide), buttonIcon(piece.icon, ratio));
                x += iconSide + 6;
            }
            p.setPen(colour);
            // For the button of 114 with an icon, x is 15 + 24 = 39 and right() is 113, which
            // leaves 74 pixels for a text of 60, so it is not clipped.
            text(piece, QRect(x, r.top(), r.right() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter, fontFor(piece.look, font()));
        } else if (const auto tag = tagLook(piece.look)) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(tag->fill);
            p.drawRoundedRect(QRectF(r), tag->radius, tag->radius);
            p.setPen(tag->text);
            text(piece, r, Qt::AlignCenter, fontFor(piece.look, font()));
            p.restore();
        } else if (piece.look == Look::mark) {
            p.save();
            p.setPen(QPen(heading, 1));
            p.drawRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5));
            text(piece, r, Qt::AlignCenter, fontFor(piece.look, font()));
            p.restore();
        } else if (piece.look == Look::notes) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xF8, 0xF4, 0xE8));
            p.drawRoundedRect(QRectF(r), 8, 8);
            // The lead in bold, the notes after it on the same line, wrapping on.
            QTextLayout layout(noteText(piece), font());
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            // The bold range covers exactly the lead's characters at the start of the joined text,
            // so the line breaks are worked out with the lead's bold widths.
            layout.setFormats({{0, int(piece.lead.size()), bold}});
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            qreal y = 0;
            // 8 pixels of padding on each side; the layout is then drawn at the same offset of 8
            // from the box's corner.
            const qreal lineWidth = r.width() - 16;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(lineWidth);
                line.setPosition(QPointF(0, y));
                y += line.height();
            }
            layout.endLayout();
            p.setPen(ink());
            layout.draw(&p, QPointF(r.left() + 8, r.top() + 8));
            p.restore();
        } else {
            p.setPen(colourFor(piece.look));
            // A wrapped text starts at the top of its box, which was measured for its lines; a
            // single line is centred vertically instead.
            text(piece, r, piece.wrap ? textFlags : int(Qt::AlignLeft | Qt::AlignVCenter), fontFor(piece.look, font()));
        }
        // The ring lies 2 pixels outside the piece's box and is drawn after the piece; it shows
        // just while the row itself has the keyboard focus.
        if (index >= 0 && index == focusedButton() && hasFocus()) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(paper().navy, 2));
            p.setBrush(Qt::NoBrush);
            const qreal radius = piece.look == Look::badge ? std::min(12.0, r.height() / 2.0 + 1) : 9;
            p.drawRoundedRect(QRectF(r).adjusted(-2, -2, 2, 2), radius, radius);
            p.restore();
        }
    }
}

const CardRowView::Placed *CardRowView::placedAction(int index) const
{
    // Starting at -1 makes the first acting piece number 0. A negative or too large index matches
    // nothing and gives null, which buttonRect() turns into an empty rectangle.
    int seen = -1;
    for (const Placed &p : placed())
        if (p.piece->acts() && ++seen == index)
            return &p;
    return nullptr;
}

QRect CardRowView::buttonRect(int index) const
{
    const Placed *p = placedAction(index);
    return p ? p->rect : QRect();
}

// The index must lie within m_actions, as at() does not accept another; trigger() and
// keyPressEvent() check that before they call.
void CardRowView::pressButton(int index)
{
    // The action may rebuild the card, this row with it: it runs from a copy.
    const std::function<void()> run = m_actions.at(index)->run;
    // This row may be gone when run() returns, so no member may be used after it.
    run();
}

// Tags carry tooltips as well as the buttons and badges.
std::pair<QString, QRect> CardRowView::toolTipAt(const QPoint &at) const
{
    // The first placed piece under the point that has a tooltip decides; elsewhere the pair is
    // empty.
    for (const Placed &p : placed())
        if (!p.piece->toolTip.isEmpty() && p.rect.contains(at))
            return {p.piece->toolTip, p.rect};
    return {};
}

void CardRowView::keyPressEvent(QKeyEvent *event)
{
    // Enter presses as Space does, and the arrows walk the buttons without leaving the row.
    const int key = event->key();
    const int focus = focusedButton();
    // The range check keeps pressButton() from being called when no button has the focus; the key
    // then goes on to the base class.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && focus >= 0 && focus < m_actions.size()) {
        pressButton(focus);
        return;
    }
    if ((key == Qt::Key_Right || key == Qt::Key_Left) && !m_actions.isEmpty()) {
        // The focus stops at both ends instead of wrapping round: with three buttons, Right on
        // number 2 stays there. From a focus of -1 either arrow lands on button 0. The emptiness
        // check above matters, since clamp needs an upper bound not below its lower one.
        setFocusedButton(std::clamp(focus + (key == Qt::Key_Right ? 1 : -1), 0, int(m_actions.size()) - 1));
        return;
    }
    DrawnButtonsWidget::keyPressEvent(event);
}

} // namespace families
