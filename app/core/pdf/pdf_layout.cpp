/*
 * Turns a tree of nodes into the items of a display page, in two passes. `layout` hands limits
 * down the tree and sizes come back up, each node keeping its own size and what it needs of its
 * children's; `paint` then walks the same tree with positions and adds items to the `Painter`.
 * Painting reads what the last layout left in the nodes, so it must come after it, and a node used
 * in two places has only its latest layout. Opacity and transform travel in the painter, and nodes
 * that change them put them back. Tables can also be laid out and painted row by row from outside.
 */
#include "core/pdf/pdf_layout.h"

#include "core/pdf/pdf_text.h"

#include <QtMath>

#include <algorithm>
#include <numeric>
#include <cmath>

namespace pdf {

// Takes the insets off all four limits and stops at 0: with 30 of horizontal insets a maximum of
// 100 becomes 70 and one of 20 becomes 0. An unbounded limit stays unbounded.
Constraints Constraints::deflated(const Insets &i) const
{
    auto shrink = [](qreal v, qreal by) { return std::isinf(v) ? v : std::max<qreal>(0, v - by); };
    return {shrink(minWidth, i.horizontal()), shrink(maxWidth, i.horizontal()), shrink(minHeight, i.vertical()),
            shrink(maxHeight, i.vertical())};
}

QSizeF Constraints::constrain(QSizeF s) const
{
    // `std::clamp` needs a lower bound no greater than the upper one, so a maximum below the
    // minimum is raised to it and the minimum wins: 5 within a minimum of 20 and a maximum of 10
    // gives 20.
    const qreal w = std::clamp(s.width(), minWidth, std::max(minWidth, maxWidth));
    const qreal h = std::clamp(s.height(), minHeight, std::max(minHeight, maxHeight));
    return {w, h};
}

// Writes the painter's current opacity and transform into the item itself, so the display list
// carries no nested state. The item's own transform stands first in the product and is therefore
// applied before the painter's.
void Painter::add(Item item)
{
    std::visit(
        [this](auto &i) {
            i.opacity *= opacity;
            i.transform = i.transform * transform;
        },
        item);
    m_page.items.push_back(std::move(item));
}

namespace {

qreal finiteOr(qreal v, qreal fallback) { return std::isinf(v) ? fallback : v; }

// ---- text ----

struct Piece {
    QString text;
    int style = 0;
    // The space is in neither `text` nor `width`; `x`, counted from the line's start, already
    // leaves room for it.
    bool spaceBefore = false;
    qreal x = 0;
    qreal width = 0;
};

struct Line {
    QList<Piece> pieces;
    // While words are being placed, `cutInto` may set this to the limit to close the line;
    // `endWithEllipsis` works it out again from the last piece.
    qreal width = 0;
    bool hardEnd = false; // ends at "\n" or the end of the text
    qreal ascent = 0, descent = 0, height = 0;
};

// Text in one or several styles. `layout` picks a size through `useSize`, `breakLines` fills
// `m_lines` at that size, and `paint` turns the lines into runs. A piece's `style` is an index
// into `m_spans`, `m_metrics`, `m_base` and `m_baseMetrics` alike, so these lists must keep the
// same order and length.
class TextNode : public Node {
public:
    TextNode(QList<Span> spans, TextOptions options) : m_base(std::move(spans)), m_options(options) { useSize(1); }

    QSizeF layout(const Constraints &c) override
    {
        const qreal maxWidth = c.maxWidth;
        // An earlier layout may have left the text shrunk, so each one starts again from full
        // size. `shrinkToFit` counts on the full size having just failed.
        useSize(1);
        if (!breakLines(maxWidth))
            shrinkToFit(maxWidth);
        qreal width = 0, height = 0;
        for (const Line &l : m_lines) {
            width = std::max(width, l.width);
            height += l.height;
        }
        // Given a fixed width (a stretched column, a sized box) the lines align within it;
        // otherwise the text is as wide as its widest line.
        m_size = c.constrain({width, height});
        return m_size;
    }

    void paint(Painter &p, QPointF at) const override
    {
        qreal y = at.y();
        for (int li = 0; li < m_lines.size(); ++li) {
            const Line &line = m_lines[li];
            qreal x = at.x();
            qreal extraPerGap = 0;
            const qreal free = m_size.width() - line.width;
            switch (m_options.align) {
            case TextAlign::center: x += free / 2; break;
            case TextAlign::right: x += free; break;
            case TextAlign::justify: {
                int gaps = 0;
                for (int i = 1; i < line.pieces.size(); ++i)
                    gaps += line.pieces[i].spaceBefore ? 1 : 0;
                // A line with a hard end keeps its plain spaces. On the others the free width is
                // shared among the gaps: 12 points over 3 gaps add 4 to each.
                if (!line.hardEnd && gaps > 0 && free > 0)
                    extraPerGap = free / gaps;
                break;
            }
            case TextAlign::left: break;
            }
            // The letters' ascent and descent are centred in the line height. With a height of 15,
            // an ascent of 9 and a descent of 3, the baseline lies 1.5 + 9 = 10.5 below the line's
            // top.
            const qreal baseline = y + (line.height - (line.ascent + line.descent)) / 2 + line.ascent;
            // Runs of one style are drawn as one text, spaces included, so text extraction reads
            // whole lines; justified lines are drawn word by word.
            int i = 0;
            // The stretch added so far on this line. Every later run moves by it, because the
            // pieces' `x` was worked out with plain spaces.
            qreal shift = 0;
            while (i < line.pieces.size()) {
                const Piece &first = line.pieces[i];
                if (i > 0 && first.spaceBefore)
                    shift += extraPerGap;
                QString joined = first.text;
                qreal end = first.x + first.width;
                int j = i + 1;
                // A space between two styles ends up in neither run's text: the second run starts
                // at its own `x`, and that leaves the gap.
                while (j < line.pieces.size() && line.pieces[j].style == first.style
                       && !(extraPerGap > 0 && line.pieces[j].spaceBefore)) {
                    if (line.pieces[j].spaceBefore)
                        joined += QLatin1Char(' ');
                    joined += line.pieces[j].text;
                    end = line.pieces[j].x + line.pieces[j].width;
                    ++j;
                }
                const Span &span = m_spans[first.style];
                TextRun run;
                run.text = joined;
                run.font = span.style.font;
                run.font.italic = span.style.italic || span.style.font.italic;
                run.size = span.style.size;
                run.color = span.style.color;
                run.letterSpacing = span.style.letterSpacing;
                run.origin = QPointF(x + first.x + shift, baseline);
                run.width = end - first.x;
                run.ascent = m_metrics[first.style].ascent;
                run.descent = m_metrics[first.style].descent;
                if (!joined.isEmpty())
                    p.add(run);
                i = j;
            }
            y += line.height;
        }
    }

private:
    // Points taken off the largest span at each step; the other spans shrink in proportion.
    static constexpr qreal sizeStep = 0.25;

    // Reads the base spans, so the result stays the same while `shrinkToFit` tries smaller sizes.
    qreal largestSize() const
    {
        qreal largest = 0;
        for (const Span &s : m_base)
            largest = std::max(largest, s.style.size);
        return largest;
    }

    // Draws every span at `share` of its own size.
    void useSize(qreal share)
    {
        // Measured once and kept, since the base spans do not change; `lineHeightOf` needs these
        // full-size metrics while the text is shrunk.
        if (m_baseMetrics.isEmpty())
            for (const Span &s : m_base)
                m_baseMetrics << TextMeasure::metrics(s.style.font, s.style.size, s.style.letterSpacing, s.style.italic);
        // Laying out again at the same share costs no new measuring. `m_share` starts at 0, so the
        // constructor's call with 1 does get past this and fills the metrics.
        if (share == m_share && m_metrics.size() == m_base.size())
            return;
        m_share = share;
        m_spans = m_base;
        m_metrics.clear();
        for (Span &s : m_spans) {
            // Always scaled from the base size, never from the last one, so rounding does not add
            // up over several tries. Sizes go to hundredths: 9 at a share of 0.875 is 7.875 and
            // becomes 7.88.
            if (share != 1)
                s.style.size = std::round(s.style.size * share * 100) / 100;
            m_metrics << TextMeasure::metrics(s.style.font, s.style.size, s.style.letterSpacing, s.style.italic);
        }
    }

    // The largest size, in steps down to the floor, at which the text fits whole; at the floor
    // the text breaks inside words or is cut, as it must.
    void shrinkToFit(qreal maxWidth)
    {
        // The floor is a share of the largest size but not under 5 points, and never above the
        // size itself. A base of 10 with a `shrinkFloor` of 0.6 gives a floor of 6 and (10 - 6) /
        // 0.25 = 16 steps; a base of 5 or less is not shrunk at all.
        const qreal base = largestSize();
        const qreal floorSize = std::min(base, std::max(base * std::clamp<qreal>(m_options.shrinkFloor, 0, 1), 5.0));
        if (base <= 0 || floorSize >= base)
            return;
        // The small amount taken off keeps a rounding remainder from adding a step. When the
        // distance is no whole number of steps, `shareAt` holds the last one at the floor.
        const int steps = int(std::ceil((base - floorSize) / sizeStep - 1e-9));
        const auto shareAt = [&](int k) { return std::max(floorSize, base - k * sizeStep) / base; };
        // The floor is tried first. If the text does not fit even there, the lines just made at
        // the floor stay as the result.
        useSize(shareAt(steps));
        if (!breakLines(maxWidth))
            return;
        // Halves the range between a step known to fail and one known to fit. Step 0 is the full
        // size, which `layout` has already seen fail. With 16 steps at most 4 sizes are tried in
        // between, where a test of each in turn could take 15.
        int tooLarge = 0, fits = steps;
        while (fits - tooLarge > 1) {
            const int mid = (tooLarge + fits) / 2;
            useSize(shareAt(mid));
            (breakLines(maxWidth) ? fits : tooLarge) = mid;
        }
        // The last size tried may have been one that failed, so the spans and the lines are made
        // again for the step that was chosen.
        useSize(shareAt(fits));
        breakLines(maxWidth);
    }

    // Measures with `m_spans`, so widths follow the size now in use; they must not be kept across
    // a call to `useSize`.
    qreal pieceWidth(const QString &s, int style) const
    {
        const TextStyle &t = m_spans[style].style;
        return TextMeasure::width(s, t.font, t.size, t.letterSpacing, t.italic);
    }

    // Sets the line's height from its tallest piece, stores it and clears `line`, so the caller
    // goes on filling the same variable.
    void finishLine(Line &line)
    {
        if (line.pieces.isEmpty()) {
            // An empty line keeps the height of the style it stands in.
            const int style = m_lastStyle;
            // `value` gives default metrics when the text has no spans at all; indexing an empty
            // list would be out of range.
            line.ascent = m_metrics.value(style).ascent;
            line.descent = m_metrics.value(style).descent;
            line.height = lineHeightOf(style);
        }
        for (const Piece &piece : line.pieces) {
            line.ascent = std::max(line.ascent, m_metrics[piece.style].ascent);
            line.descent = std::max(line.descent, m_metrics[piece.style].descent);
            line.height = std::max(line.height, lineHeightOf(piece.style));
        }
        m_lines << line;
        line = Line{};
    }

    // A smaller type keeps the line pitch of the text's own size: a field or a table row keeps
    // its height whatever its value needs.
    qreal lineHeightOf(int style) const
    {
        if (m_spans.isEmpty())
            return 0;
        // The size comes from the base span, not the drawn one: with a `lineHeight` of 1.5 and a
        // size of 10 the pitch is 15, even if the letters have been shrunk to 7.
        const TextStyle &t = m_base[style].style;
        if (t.lineHeight > 0)
            return t.lineHeight * t.size;
        const FaceMetrics &m = m_share == 1 ? m_metrics[style] : m_baseMetrics[style];
        return m.ascent + m.descent;
    }

    // Splits a word that is wider than a whole line into pieces that fit: after a "/" where
    // the word has one ("10/" over "2024"), between signs only where a part alone is too wide.
    QList<QString> splitWord(const QString &word, int style, qreal maxWidth) const
    {
        // Cuts after each slash but not after one that ends the word: "a/b/c" gives "a/", "b/" and
        // "c", while "a/" stays whole.
        QStringList segments;
        qsizetype start = 0;
        for (qsizetype i = 0; i + 1 < word.size(); ++i)
            if (word[i] == QLatin1Char('/')) {
                segments << word.mid(start, i + 1 - start);
                start = i + 1;
            }
        segments << word.mid(start);
        QList<QString> parts;
        QString current;
        for (const QString &segment : segments) {
            // Segments are put back together as long as they fit, so a word breaks at as few
            // slashes as the width allows. If "a/b/" fits and "a/b/c" does not, the parts are
            // "a/b/" and "c".
            if (!current.isEmpty() && pieceWidth(current + segment, style) <= maxWidth) {
                current += segment;
                continue;
            }
            if (!current.isEmpty())
                parts << current;
            current.clear();
            if (pieceWidth(segment, style) <= maxWidth) {
                current = segment;
                continue;
            }
            for (qsizetype i = 0; i < segment.size(); ++i) {
                // The two halves of a surrogate pair are taken as one sign and never end up on
                // different lines.
                const qsizetype len = segment[i].isHighSurrogate() && i + 1 < segment.size() ? 2 : 1;
                const QString ch = segment.mid(i, len);
                // A sign goes into an empty part without a width test. One that is wider than the
                // line therefore stands alone, and the loop still moves on.
                if (!current.isEmpty() && pieceWidth(current + ch, style) > maxWidth) {
                    parts << current;
                    current.clear();
                }
                current += ch;
                i += len - 1;
            }
        }
        if (!current.isEmpty())
            parts << current;
        return parts;
    }

    // Not empty, no space at either end, and words apart by single plain spaces: the text as
    // it is drawn on one line.
    static bool isOneSimpleLine(const QString &t)
    {
        if (t.isEmpty() || t.front().isSpace() || t.back().isSpace())
            return false;
        // The first sign was tested above. Tabs, line breaks, double spaces and the like are
        // turned down because the word loop in `breakLines` collapses or breaks at them, and
        // drawing the string as it stands would look different.
        for (qsizetype i = 1; i < t.size(); ++i)
            if (t[i].isSpace() && (t[i] != QLatin1Char(' ') || t[i - 1] == QLatin1Char(' ')))
                return false;
        return true;
    }

    // Breaks the text into lines at the current size; false when a word had to break or the
    // text was cut.
    bool breakLines(qreal maxWidth)
    {
        m_lines.clear();
        m_lastStyle = 0;
        // The common case of a table cell or a label: one style, one line that fits.
        if (m_spans.size() == 1) {
            const QString &t = m_spans.first().text;
            if (isOneSimpleLine(t)) {
                const qreal w = pieceWidth(t, 0);
                // The hundredth of a point is slack for rounding: text laid out again at exactly
                // its own measured width must still count as fitting.
                if (w <= maxWidth + 0.01) {
                    Line line;
                    line.pieces << Piece{t, 0, false, 0, w};
                    line.width = w;
                    line.hardEnd = true;
                    finishLine(line);
                    return true;
                }
            }
        }
        // A limit of one line turns wrapping off, so a long text is cut within a word at the edge
        // instead of losing the whole word.
        const bool wrap = m_options.wrap && m_options.maxLines != 1;
        const qreal limit = maxWidth + 0.01;
        bool cut = false;
        bool split = false;
        Line line;
        // Lives across spans: "ab " followed by "cd" gets a space between them, "ab" followed by
        // "cd" does not. Several spaces in a row count as one.
        bool pendingSpace = false;
        for (int s = 0; s < m_spans.size(); ++s) {
            // Remembered for `finishLine`, which gives an empty line the height of the span it
            // stands in.
            m_lastStyle = s;
            const QStringList paragraphs = m_spans[s].text.split(QLatin1Char('\n'));
            for (int pi = 0; pi < paragraphs.size(); ++pi) {
                // Each "\n" closes the line even if it holds nothing, so "a\n\nb" makes three
                // lines, the middle one empty.
                if (pi > 0) {
                    line.hardEnd = true;
                    finishLine(line);
                    pendingSpace = false;
                }
                const QString &para = paragraphs[pi];
                qsizetype i = 0;
                while (i < para.size()) {
                    if (para[i].isSpace()) {
                        pendingSpace = true;
                        ++i;
                        continue;
                    }
                    qsizetype j = i;
                    while (j < para.size() && !para[j].isSpace())
                        ++j;
                    const QString word = para.mid(i, j - i);
                    i = j;
                    // A space before the first word of a line is dropped.
                    const bool space = pendingSpace && !line.pieces.isEmpty();
                    pendingSpace = false;
                    const qreal spaceWidth = space ? m_metrics[s].spaceWidth : 0;
                    const qreal w = pieceWidth(word, s);
                    if (line.width + spaceWidth + w <= limit || (line.pieces.isEmpty() && w <= limit)) {
                        line.pieces << Piece{word, s, space, line.width + spaceWidth, w};
                        line.width += spaceWidth + w;
                        continue;
                    }
                    if (!wrap) {
                        // `cutInto` stands first in the condition so that it runs for every word,
                        // even when an earlier one was already cut.
                        cut = cutInto(line, word, s, space, limit) || cut;
                        continue;
                    }
                    if (!line.pieces.isEmpty())
                        finishLine(line);
                    if (w <= limit) {
                        line.pieces << Piece{word, s, false, 0, w};
                        line.width = w;
                        continue;
                    }
                    const QList<QString> parts = splitWord(word, s, maxWidth);
                    split = split || parts.size() > 1;
                    // All parts but the last close their line. The last stays open, so the next
                    // word can follow it: after "10/2024" is split, "2024" and the word behind it
                    // may share a line.
                    for (int k = 0; k < parts.size(); ++k) {
                        const qreal pw = pieceWidth(parts[k], s);
                        line.pieces << Piece{parts[k], s, false, 0, pw};
                        line.width = pw;
                        if (k + 1 < parts.size())
                            finishLine(line);
                    }
                }
            }
        }
        // The end of the text counts as a hard end, which keeps justification from stretching the
        // last line. An empty text still gets one empty line here, and with it a height.
        line.hardEnd = true;
        finishLine(line);
        // One line holds the first paragraph only.
        const int kept = !wrap ? 1 : m_options.maxLines;
        // A limit of 0 or less keeps every line of wrapped text. Dropped lines count as a cut only
        // if they hold words, so trailing line breaks bring no ellipsis. `takeLast` comes first in
        // the condition because it must run on each round.
        if (kept > 0)
            while (m_lines.size() > kept)
                cut = !m_lines.takeLast().pieces.isEmpty() || cut;
        // A text that does not fit is never cut silently: its last line ends with the mark.
        if (cut && !m_lines.isEmpty())
            endWithEllipsis(m_lines.last(), limit);
        return !cut && !split;
    }

    // Shortens the line from its end until the mark fits behind it. The mark takes the style the
    // line's last piece had at the start, even if that piece is then removed.
    void endWithEllipsis(Line &line, qreal limit)
    {
        const QString mark = QStringLiteral("\u2026");
        const int style = line.pieces.isEmpty() ? m_lastStyle : line.pieces.last().style;
        const qreal markWidth = pieceWidth(mark, style);
        // The stored width may be the limit that `cutInto` wrote to close the line, so the true
        // end is taken from the last piece.
        line.width = line.pieces.isEmpty() ? 0 : line.pieces.last().x + line.pieces.last().width;
        while (!line.pieces.isEmpty() && line.width + markWidth > limit) {
            Piece &last = line.pieces.last();
            // `n` is the length that stays. When the sign to go is the second half of a surrogate
            // pair, the first half goes with it; when nothing would stay, the whole piece is
            // removed together with the space before it.
            qsizetype n = last.text.size() - 1;
            if (n > 0 && last.text[n].isLowSurrogate())
                --n;
            if (n <= 0) {
                line.pieces.removeLast();
                line.width = line.pieces.isEmpty() ? 0 : line.pieces.last().x + line.pieces.last().width;
                continue;
            }
            last.text.truncate(n);
            last.width = pieceWidth(last.text, last.style);
            line.width = last.x + last.width;
        }
        // Added even if every piece had to go, so a cut line shows at least the mark, also where
        // the mark alone is wider than the limit.
        line.pieces << Piece{mark, style, false, line.width, markWidth};
        line.width += markWidth;
    }

    // On a single line the text stops at the edge: as many characters as fit. True when some
    // of the word was left out.
    bool cutInto(Line &line, const QString &word, int style, bool space, qreal limit)
    {
        // A line already filled to the limit was closed by an earlier cut; whatever follows is
        // left out.
        if (line.width >= limit)
            return true;
        const qreal spaceWidth = space ? m_metrics[style].spaceWidth : 0;
        QString fit;
        for (qsizetype k = 1; k <= word.size(); ++k) {
            const QString candidate = word.left(k);
            if (line.width + spaceWidth + pieceWidth(candidate, style) > limit)
                break;
            fit = candidate;
        }
        if (fit.isEmpty()) {
            // Not one sign fits. Setting the width to the limit closes the line, although there is
            // still a little room on it.
            line.width = limit;
            return true;
        }
        const qreal w = pieceWidth(fit, style);
        line.pieces << Piece{fit, style, space, line.width + spaceWidth, w};
        // After a cut the width jumps to the limit, so a shorter word further on cannot slip in
        // behind it. In "Main Street 5" cut to "Main Str", the "5" is left out too.
        line.width = fit.size() < word.size() ? limit : line.width + spaceWidth + w;
        return fit.size() < word.size();
    }

    // The text as given. It is not changed after construction, and every size tried is derived
    // from it.
    QList<Span> m_base;
    QList<Span> m_spans; // as drawn: the base spans at the size chosen
    qreal m_share = 0;
    QList<FaceMetrics> m_baseMetrics;
    TextOptions m_options;
    QList<FaceMetrics> m_metrics;
    QList<Line> m_lines;
    int m_lastStyle = 0;
};

// ---- gaps, spacers, sized boxes ----

class GapNode : public Node {
public:
    // A gap's own size is nothing beyond the minimum it is given. `FlexNode` reads `extent`
    // directly and calls neither `layout` nor `paint` on it, so a gap has its effect only as a
    // direct child of a row or column.
    explicit GapNode(qreal size) : extent(size) {}
    QSizeF layout(const Constraints &c) override
    {
        m_size = c.constrain({0, 0});
        return m_size;
    }
    void paint(Painter &, QPointF) const override {}
    qreal extent;
};

// Fixes the width, the height or both. The wish is held within the parent's limits, so a width of
// 200 where at most 150 is allowed becomes 150, and the child is then given exactly that.
class SizedNode : public Node {
public:
    SizedNode(std::optional<qreal> w, std::optional<qreal> h, NodePtr child)
        : m_w(w), m_h(h), m_child(std::move(child))
    {
    }
    QSizeF layout(const Constraints &c) override
    {
        Constraints inner = c;
        if (m_w)
            inner.minWidth = inner.maxWidth = std::clamp(*m_w, c.minWidth, std::max(c.minWidth, c.maxWidth));
        if (m_h)
            inner.minHeight = inner.maxHeight = std::clamp(*m_h, c.minHeight, std::max(c.minHeight, c.maxHeight));
        // Without a child the box takes the minimum, which on a fixed side is the fixed size
        // itself.
        QSizeF s(inner.minWidth, inner.minHeight);
        if (m_child)
            s = m_child->layout(inner);
        m_size = inner.constrain(s);
        return m_size;
    }
    void paint(Painter &p, QPointF at) const override
    {
        if (m_child)
            m_child->paint(p, at);
    }

private:
    std::optional<qreal> m_w, m_h;
    NodePtr m_child;
};

// Passes everything through to its child. The stretching is done by `FlexNode`, which reads `flex`
// and hands over limits with equal minimum and maximum along its main axis. With no child it
// simply takes up that space.
class ExpandedNode : public Node {
public:
    explicit ExpandedNode(NodePtr child) : m_child(std::move(child)) {}
    QSizeF layout(const Constraints &c) override
    {
        m_size = m_child ? m_child->layout(c) : c.constrain({0, 0});
        return m_size;
    }
    void paint(Painter &p, QPointF at) const override
    {
        if (m_child)
            m_child->paint(p, at);
    }

private:
    NodePtr m_child;
};

// ---- rows and columns ----

class FlexNode : public Node {
public:
    // Children in a line, downwards if `vertical` and across otherwise. "Main" is the direction
    // they follow each other in, "cross" the other one.
    FlexNode(bool vertical, QList<NodePtr> children, CrossAlign cross, MainAlign main)
        : m_vertical(vertical), m_children(std::move(children)), m_cross(cross), m_main(main)
    {
        // Null children are dropped here, so callers may pass them for parts that are left out;
        // the rest of the class uses each child untested.
        m_children.removeAll(nullptr);
    }

    QSizeF layout(const Constraints &c) override
    {
        const qreal maxMain = m_vertical ? c.maxHeight : c.maxWidth;
        const qreal maxCross = m_vertical ? c.maxWidth : c.maxHeight;
        const qreal minCross = m_vertical ? c.minWidth : c.minHeight;
        m_sizes.assign(m_children.size(), QSizeF());
        qreal used = 0;
        int totalFlex = 0;
        qreal crossSize = 0;
        auto childConstraints = [&](qreal mainMin, qreal mainMax) {
            // With no limit across, there is nothing to stretch to, and children keep the size
            // they choose.
            const bool stretch = m_cross == CrossAlign::stretch && !std::isinf(maxCross);
            const qreal cmin = stretch ? maxCross : 0;
            return m_vertical ? Constraints{cmin, maxCross, mainMin, mainMax} : Constraints{mainMin, mainMax, cmin, maxCross};
        };
        auto mainOf = [this](QSizeF s) { return m_vertical ? s.height() : s.width(); };
        auto crossOf = [this](QSizeF s) { return m_vertical ? s.width() : s.height(); };
        // Gaps and children without `flex` are measured first, because the flexible ones share
        // what these leave over. Each is offered only the space remaining after those before it,
        // so order matters when space is short.
        for (int i = 0; i < m_children.size(); ++i) {
            Node *child = m_children[i].get();
            if (auto *g = dynamic_cast<GapNode *>(child)) {
                used += g->extent;
                m_sizes[i] = m_vertical ? QSizeF(0, g->extent) : QSizeF(g->extent, 0);
                continue;
            }
            if (child->flex > 0) {
                totalFlex += child->flex;
                continue;
            }
            const QSizeF s = child->layout(childConstraints(0, std::isinf(maxMain) ? unbounded : std::max<qreal>(0, maxMain - used)));
            m_sizes[i] = s;
            used += mainOf(s);
            crossSize = std::max(crossSize, crossOf(s));
        }
        // Without a limit along the main axis nothing is free, and flexible children get a length
        // of 0.
        const qreal free = std::isinf(maxMain) ? 0 : std::max<qreal>(0, maxMain - used);
        if (totalFlex > 0) {
            for (int i = 0; i < m_children.size(); ++i) {
                Node *child = m_children[i].get();
                if (child->flex <= 0 || dynamic_cast<GapNode *>(child))
                    continue;
                // With 300 in all, 60 used and flex values of 1 and 2, the shares are 240 / 3 = 80
                // and 160.
                const qreal share = free * child->flex / totalFlex;
                const QSizeF s = child->layout(childConstraints(share, share));
                m_sizes[i] = s;
                used += mainOf(s);
                crossSize = std::max(crossSize, crossOf(s));
            }
        }
        if (m_cross == CrossAlign::stretch && !std::isinf(maxCross))
            crossSize = maxCross;
        crossSize = std::max(crossSize, minCross);
        // A row or column with spread or centred children takes the whole main axis.
        qreal mainSize = used;
        if ((totalFlex > 0 || m_main != MainAlign::start) && !std::isinf(maxMain))
            mainSize = maxMain;
        // `paint` finds the space to distribute by comparing this with the final size, which may
        // be larger.
        m_used = used;
        m_size = c.constrain(m_vertical ? QSizeF(crossSize, mainSize) : QSizeF(mainSize, crossSize));
        // Children of a column that centres or ends them are placed against the final cross size.
        return m_size;
    }

    void paint(Painter &p, QPointF at) const override
    {
        const qreal mainSize = m_vertical ? m_size.height() : m_size.width();
        const qreal crossSize = m_vertical ? m_size.width() : m_size.height();
        const qreal free = std::max<qreal>(0, mainSize - m_used);
        // Gaps do not count as children when free space is spread out.
        int count = 0;
        for (const NodePtr &c : m_children)
            if (!dynamic_cast<GapNode *>(c.get()))
                ++count;
        qreal pos = 0, between = 0;
        switch (m_main) {
        case MainAlign::start: break;
        case MainAlign::center: pos = free / 2; break;
        case MainAlign::end: pos = free; break;
        // The examples use 30 free points and 3 children. Here 30 / 2 = 15 goes between neighbours
        // and nothing at the ends; a single child stays at the start.
        case MainAlign::spaceBetween: between = count > 1 ? free / (count - 1) : 0; break;
        case MainAlign::spaceAround:
            // 30 / 3 = 10 goes between neighbours, and half of that, 5, before the first and after
            // the last.
            between = count > 0 ? free / count : 0;
            pos = between / 2;
            break;
        case MainAlign::spaceEvenly:
            // 30 / 4 = 7.5 goes before, between and after the children alike.
            between = free / (count + 1);
            pos = between;
            break;
        }
        bool firstPlaced = true;
        for (int i = 0; i < m_children.size(); ++i) {
            const QSizeF s = m_sizes[i];
            const bool isGap = dynamic_cast<GapNode *>(m_children[i].get()) != nullptr;
            // The spread is added once before each child except the first. A gap between two
            // children comes on top of it.
            if (!isGap) {
                if (!firstPlaced)
                    pos += between;
                firstPlaced = false;
            }
            const qreal childCross = m_vertical ? s.width() : s.height();
            qreal crossPos = 0;
            if (m_cross == CrossAlign::center)
                crossPos = (crossSize - childCross) / 2;
            else if (m_cross == CrossAlign::end)
                crossPos = crossSize - childCross;
            const QPointF offset = m_vertical ? QPointF(crossPos, pos) : QPointF(pos, crossPos);
            if (!isGap)
                m_children[i]->paint(p, at + offset);
            // Moves on by the sizes stored in `layout`, whose list runs parallel to `m_children`.
            pos += m_vertical ? s.height() : s.width();
        }
    }

private:
    bool m_vertical;
    QList<NodePtr> m_children;
    CrossAlign m_cross;
    MainAlign m_main;
    std::vector<QSizeF> m_sizes;
    qreal m_used = 0;
};

// ---- boxes ----

QPointF aligned(Qt::Alignment a, QSizeF outer, QSizeF inner)
{
    // With neither a centre flag nor a right or bottom flag the offset stays 0, so left and top
    // are the default. An inner size larger than the outer one gives a negative offset, and
    // centred content then sticks out equally on both sides.
    qreal x = 0, y = 0;
    if (a & Qt::AlignHCenter)
        x = (outer.width() - inner.width()) / 2;
    else if (a & Qt::AlignRight)
        x = outer.width() - inner.width();
    if (a & Qt::AlignVCenter)
        y = (outer.height() - inner.height()) / 2;
    else if (a & Qt::AlignBottom)
        y = outer.height() - inner.height();
    return {x, y};
}

void paintBoxDecoration(Painter &p, const BoxStyle &style, const QRectF &r)
{
    // The fill goes in before the border, since later items are drawn on top.
    if (style.fill.isValid()) {
        Shape fill;
        fill.rect = r;
        fill.fill = style.fill;
        fill.radius = style.radius;
        p.add(fill);
    }
    if (style.borderWidth <= 0 || style.sides == 0)
        return;
    if (style.sides == allSides) {
        // The outline is centred on the box's edge, inside by half its width.
        Shape outline;
        const qreal h = style.borderWidth / 2;
        outline.rect = r.adjusted(h, h, -h, -h);
        outline.stroke = style.borderColor;
        outline.strokeWidth = style.borderWidth;
        outline.radius = style.radius;
        outline.dash = style.dash;
        p.add(outline);
        return;
    }
    // Single sides are drawn as separate lines, moved inwards by half their width so that they
    // stay inside the box. The corner radius applies to the fill only here.
    const qreal h = style.borderWidth / 2;
    auto line = [&](QPointF a, QPointF b) {
        Shape s;
        s.kind = Shape::Kind::line;
        s.rect = QRectF(a, b);
        s.stroke = style.borderColor;
        s.strokeWidth = style.borderWidth;
        s.dash = style.dash;
        p.add(s);
    };
    if (style.sides & top)
        line({r.left(), r.top() + h}, {r.right(), r.top() + h});
    if (style.sides & bottom)
        line({r.left(), r.bottom() - h}, {r.right(), r.bottom() - h});
    if (style.sides & left)
        line({r.left() + h, r.top()}, {r.left() + h, r.bottom()});
    if (style.sides & right)
        line({r.right() - h, r.top()}, {r.right() - h, r.bottom()});
}

class BoxNode : public Node {
public:
    BoxNode(BoxStyle style, NodePtr child) : m_style(std::move(style)), m_child(std::move(child)) {}

    QSizeF layout(const Constraints &c) override
    {
        // The steps build on each other: a fixed size sets minimum and maximum alike, then
        // `minWidth` and `minHeight` raise the minimum but never past the maximum. A fixed width
        // therefore wins over `minWidth`, and a `minWidth` of 150 under a limit of 100 gives 100.
        Constraints outer = c;
        if (m_style.width)
            outer.minWidth = outer.maxWidth = std::clamp(*m_style.width, c.minWidth, std::max(c.minWidth, c.maxWidth));
        if (m_style.height)
            outer.minHeight = outer.maxHeight = std::clamp(*m_style.height, c.minHeight, std::max(c.minHeight, c.maxHeight));
        if (m_style.minWidth)
            outer.minWidth = std::min(std::max(outer.minWidth, *m_style.minWidth), outer.maxWidth);
        if (m_style.minHeight)
            outer.minHeight = std::min(std::max(outer.minHeight, *m_style.minHeight), outer.maxHeight);
        const Constraints inner = outer.deflated(m_style.padding);
        QSizeF content;
        if (m_child) {
            // An aligned child chooses its own size within the box; otherwise it fills what it is given.
            Constraints childC = inner;
            if (m_style.align != (Qt::AlignLeft | Qt::AlignTop))
                childC = inner.loosened();
            // Kept apart from the box's own size, because `paint` aligns the child by the
            // difference between the two.
            m_childSize = m_child->layout(childC);
            content = m_childSize;
        }
        m_size = outer.constrain({content.width() + m_style.padding.horizontal(), content.height() + m_style.padding.vertical()});
        return m_size;
    }

    void paint(Painter &p, QPointF at) const override
    {
        paintBoxDecoration(p, m_style, QRectF(at, m_size));
        if (!m_child)
            return;
        // The room left inside the padding, taken from the final size: limits may have made the
        // box larger than its content asks for.
        const QSizeF inner(m_size.width() - m_style.padding.horizontal(), m_size.height() - m_style.padding.vertical());
        m_child->paint(p, at + QPointF(m_style.padding.left, m_style.padding.top) + aligned(m_style.align, inner, m_childSize));
    }

private:
    BoxStyle m_style;
    NodePtr m_child;
    QSizeF m_childSize;
};

// Takes the full width on offer but only the child's height, so vertical centring shows only when
// a minimum makes the node taller than the child. The child must not be null.
class CenterNode : public Node {
public:
    explicit CenterNode(NodePtr child) : m_child(std::move(child)) {}
    QSizeF layout(const Constraints &c) override
    {
        m_childSize = m_child->layout(c.loosened());
        m_size = c.constrain({finiteOr(c.maxWidth, m_childSize.width()), m_childSize.height()});
        return m_size;
    }
    void paint(Painter &p, QPointF at) const override
    {
        m_child->paint(p, at + QPointF((m_size.width() - m_childSize.width()) / 2, (m_size.height() - m_childSize.height()) / 2));
    }

private:
    NodePtr m_child;
    QSizeF m_childSize;
};

// ---- stacks ----

class StackNode : public Node {
public:
    explicit StackNode(QList<StackLayer> layers) : m_layers(std::move(layers)) {}
    QSizeF layout(const Constraints &c) override
    {
        QSizeF biggest;
        m_sizes.clear();
        for (const StackLayer &l : m_layers) {
            // A `fill` layer gets exactly the whole area, which is possible only with limits in
            // both directions. Otherwise it chooses its size like any other layer.
            const QSizeF s = l.fill && !std::isinf(c.maxWidth) && !std::isinf(c.maxHeight)
                                 ? l.node->layout(Constraints::tight({c.maxWidth, c.maxHeight}))
                                 : l.node->layout(c.loosened());
            m_sizes << s;
            biggest = biggest.expandedTo(s);
        }
        // Where a limit exists the stack takes all of it; in an unbounded direction it is as large
        // as its largest layer.
        m_size = c.constrain({finiteOr(c.maxWidth, biggest.width()), finiteOr(c.maxHeight, biggest.height())});
        return m_size;
    }
    void paint(Painter &p, QPointF at) const override
    {
        for (int i = 0; i < m_layers.size(); ++i) {
            // Layers are painted in list order, later ones on top. Opacities multiply through
            // nested stacks, 0.5 within 0.5 giving 0.25, and the old value must come back before
            // the next layer. The factor goes onto each item separately, so overlapping items of
            // one layer show through each other.
            const qreal before = p.opacity;
            p.opacity *= m_layers[i].opacity;
            m_layers[i].node->paint(p, at + aligned(m_layers[i].align, m_size, m_sizes[i]));
            p.opacity = before;
        }
    }

private:
    QList<StackLayer> m_layers;
    QList<QSizeF> m_sizes;
};

// ---- images, circles, rotation ----

class ImageNode : public Node {
public:
    ImageNode(QImage image, qreal w, qreal h) : m_image(std::move(image)), m_box(w, h) {}
    QSizeF layout(const Constraints &c) override
    {
        m_size = c.constrain(m_box);
        return m_size;
    }
    void paint(Painter &p, QPointF at) const override
    {
        // A missing image still takes its space in the layout but draws nothing; the test also
        // keeps the division below from dividing by 0.
        if (m_image.isNull() || m_image.width() <= 0 || m_image.height() <= 0)
            return;
        // The smaller ratio keeps the proportions and the whole picture: 200 by 100 in a box of 50
        // by 50 is scaled by 0.25 to 50 by 25 and centred, 12.5 from the top. Small images are
        // enlarged in the same way.
        const qreal scale = std::min(m_size.width() / m_image.width(), m_size.height() / m_image.height());
        const QSizeF drawn(m_image.width() * scale, m_image.height() * scale);
        ImageDraw d;
        d.rect = QRectF(at + aligned(Qt::AlignCenter, m_size, drawn), drawn);
        d.image = m_image;
        p.add(d);
    }

private:
    QImage m_image;
    QSizeF m_box;
};

class CircleNode : public Node {
public:
    CircleNode(qreal d, CircleStyle style, NodePtr child) : m_d(d), m_style(std::move(style)), m_child(std::move(child)) {}
    QSizeF layout(const Constraints &c) override
    {
        m_size = c.constrain({m_d, m_d});
        // The child may use the whole square around the circle, so its corners can reach past the
        // curve.
        if (m_child)
            m_childSize = m_child->layout(Constraints::loose(m_size));
        return m_size;
    }
    void paint(Painter &p, QPointF at) const override
    {
        Shape s;
        s.kind = Shape::Kind::ellipse;
        // Half the stroke goes inwards on each side, so the diameter includes the outline: 40 with
        // a stroke of 2 is drawn as an ellipse 38 wide.
        const qreal h = m_style.strokeWidth / 2;
        s.rect = QRectF(at, m_size).adjusted(h, h, -h, -h);
        s.stroke = m_style.stroke;
        s.strokeWidth = m_style.strokeWidth;
        s.dash = m_style.dash;
        s.fill = m_style.fill;
        p.add(s);
        if (m_child)
            m_child->paint(p, at + aligned(Qt::AlignCenter, m_size, m_childSize));
    }

private:
    qreal m_d;
    CircleStyle m_style;
    NodePtr m_child;
    QSizeF m_childSize;
};

class RotatedNode : public Node {
public:
    RotatedNode(NodePtr child, qreal degrees) : m_child(std::move(child)), m_degrees(degrees) {}
    QSizeF layout(const Constraints &c) override
    {
        // The child is measured with default limits instead of the parent's, which apply to the
        // turned shape and not to the child's own width and height.
        m_childSize = m_child->layout(Constraints{});
        QTransform t;
        t.rotate(m_degrees);
        // The node takes the upright box around the turned child: 80 by 20 turned by 90 degrees
        // takes 20 by 80. If the limits make this smaller, the child is still drawn at full size.
        const QRectF bounds = t.mapRect(QRectF(QPointF(0, 0), m_childSize));
        m_size = c.constrain(bounds.size());
        return m_size;
    }
    void paint(Painter &p, QPointF at) const override
    {
        // Turn about the centre of the space the node takes.
        const QPointF centre = at + QPointF(m_size.width() / 2, m_size.height() / 2);
        QTransform t;
        // Qt applies these calls to a point in reverse order: the centre is moved to the origin,
        // the turn is made, and the centre is moved back.
        t.translate(centre.x(), centre.y());
        t.rotate(m_degrees);
        t.translate(-centre.x(), -centre.y());
        const QTransform before = p.transform;
        // This turn comes first and any outer one after it, so nested rotations add up.
        // `Painter::add` copies the result into every item the child draws, and the old transform
        // is restored afterwards so that siblings are not turned.
        p.transform = t * p.transform;
        m_child->paint(p, centre - QPointF(m_childSize.width() / 2, m_childSize.height() / 2));
        p.transform = before;
    }

private:
    NodePtr m_child;
    qreal m_degrees;
    QSizeF m_childSize;
};

// Drawn as a filled rectangle rather than a stroked line, so the whole thickness lies within the
// node's height. Where the width has no limit, only the minimum width is taken.
class RuleNode : public Node {
public:
    RuleNode(qreal thickness, QColor color) : m_thickness(thickness), m_color(color) {}
    QSizeF layout(const Constraints &c) override
    {
        m_size = c.constrain({finiteOr(c.maxWidth, 0), m_thickness});
        return m_size;
    }
    void paint(Painter &p, QPointF at) const override
    {
        Shape s;
        s.rect = QRectF(at, m_size);
        s.fill = m_color;
        p.add(s);
    }

private:
    qreal m_thickness;
    QColor m_color;
};

} // namespace

// ---- tables ----

QList<qreal> TableNode::columnWidths(qreal total) const
{
    // Columns with `flex` share what the fixed ones leave: a total of 500 with one column fixed at
    // 100 and flex values of 1 and 3 gives 100, 100 and 300. If the fixed columns need more than
    // the total, flexible ones get 0 and the table becomes wider than asked.
    qreal fixed = 0, flex = 0;
    for (const TableColumn &c : m_table.columns) {
        fixed += c.flex > 0 ? 0 : c.fixed;
        flex += c.flex;
    }
    const qreal free = std::max<qreal>(0, total - fixed);
    QList<qreal> widths;
    for (const TableColumn &c : m_table.columns)
        widths << (c.flex > 0 ? (flex > 0 ? free * c.flex / flex : 0) : c.fixed);
    return widths;
}

// Returns the height of the tallest cell with its padding. It also leaves each content node laid
// out for its column, and `paintRow` depends on that. Cells beyond the last column are skipped.
qreal TableNode::layoutRow(const TableRow &row, const QList<qreal> &widths) const
{
    qreal height = 0;
    for (int i = 0; i < row.cells.size() && i < widths.size(); ++i) {
        const TableCell &cell = row.cells[i];
        // A cell's own padding replaces the table's and is not added to it.
        const Insets pad = cell.padding.value_or(m_table.cellPadding);
        qreal h = pad.vertical();
        if (cell.content)
            h += cell.content->layout({0, std::max<qreal>(0, widths[i] - pad.horizontal()), 0, unbounded}).height();
        height = std::max(height, h);
    }
    return height;
}

void TableNode::paintRow(Painter &p, const TableRow &row, const QList<qreal> &widths, QPointF at, qreal height,
                         bool header) const
{
    Q_UNUSED(header);
    // The row must have been through `layoutRow` with the same widths, since the contents are
    // placed by their stored sizes. Fills come first, the row's and then each cell's, so that text
    // and borders lie on top.
    const qreal total = std::accumulate(widths.begin(), widths.end(), qreal(0));
    if (row.fill.isValid()) {
        Shape s;
        s.rect = QRectF(at, QSizeF(total, height));
        s.fill = row.fill;
        p.add(s);
    }
    qreal x = at.x();
    // Runs over the columns, not the cells, so a row with too few cells still gets the borders of
    // its empty places.
    for (int i = 0; i < widths.size(); ++i) {
        const QRectF cellRect(x, at.y(), widths[i], height);
        if (i < row.cells.size()) {
            const TableCell &cell = row.cells[i];
            if (cell.fill.isValid()) {
                Shape s;
                s.rect = cellRect;
                s.fill = cell.fill;
                p.add(s);
            }
            if (cell.content) {
                const Insets pad = cell.padding.value_or(m_table.cellPadding);
                const QSizeF inner(cellRect.width() - pad.horizontal(), cellRect.height() - pad.vertical());
                cell.content->paint(p, cellRect.topLeft() + QPointF(pad.left, pad.top)
                                           + aligned(cell.align, inner, cell.content->size()));
            }
        }
        if (m_table.border == TableBorder::all && m_table.borderWidth > 0) {
            Shape s;
            const qreal h = m_table.borderWidth / 2;
            s.rect = cellRect.adjusted(h, h, -h, -h);
            s.stroke = m_table.borderColor;
            s.strokeWidth = m_table.borderWidth;
            p.add(s);
        }
        x += widths[i];
    }
    if ((m_table.border == TableBorder::horizontal || m_table.border == TableBorder::outer) && m_table.borderWidth > 0) {
        Shape s;
        s.kind = Shape::Kind::line;
        // Half the line width above the row's lower edge, so the line stays inside the row: at a
        // height of 20 and a width of 1 it runs at 19.5.
        const qreal y = at.y() + height - m_table.borderWidth / 2;
        s.rect = QRectF(QPointF(at.x(), y), QPointF(at.x() + total, y));
        s.stroke = m_table.borderColor;
        s.strokeWidth = m_table.borderWidth;
        if (m_table.border == TableBorder::horizontal)
            p.add(s);
    }
}

QSizeF TableNode::layout(const Constraints &c)
{
    // With no width limit the table takes the sum of its columns' `fixed` values.
    const qreal width = finiteOr(c.maxWidth, [this] {
        qreal w = 0;
        for (const TableColumn &col : m_table.columns)
            w += col.fixed;
        return w;
    }());
    m_widths = columnWidths(width);
    // The header's height comes first, if there is one, then one entry per row; `paint` steps
    // through the list in that order.
    m_heights.clear();
    qreal height = 0;
    if (m_table.header) {
        m_heights << layoutRow(*m_table.header, m_widths);
        height += m_heights.last();
    }
    for (int i = 0; i < rowCount(); ++i) {
        m_heights << layoutRow(row(i), m_widths);
        height += m_heights.last();
    }
    m_size = c.constrain({width, height});
    return m_size;
}

void TableNode::paint(Painter &p, QPointF at) const
{
    qreal y = at.y();
    int k = 0;
    if (m_table.header) {
        paintRow(p, *m_table.header, m_widths, {at.x(), y}, m_heights[k], true);
        y += m_heights[k++];
    }
    for (int i = 0; i < rowCount(); ++i) {
        // A row made on demand is a new one each time, with contents not yet laid out, so it goes
        // through `layoutRow` again. The height from `m_heights` is still used, so the same index
        // must give the same row in both passes.
        const TableRow r = row(i);
        if (rowsOnDemand())
            layoutRow(r, m_widths);
        paintRow(p, r, m_widths, {at.x(), y}, m_heights[k], false);
        y += m_heights[k++];
    }
    // The frame follows the rows actually painted, because limits may have made `m_size` taller or
    // shorter than they are. It comes last and lies over the fills.
    if (m_table.border == TableBorder::outer && m_table.borderWidth > 0) {
        Shape s;
        const qreal h = m_table.borderWidth / 2;
        s.rect = QRectF(at, QSizeF(m_size.width(), y - at.y())).adjusted(h, h, -h, -h);
        s.stroke = m_table.borderColor;
        s.strokeWidth = m_table.borderWidth;
        p.add(s);
    }
}

// ---- builders ----

NodePtr text(const QString &t, const TextStyle &style, const TextOptions &options)
{
    return std::make_shared<TextNode>(QList<Span>{{t, style}}, options);
}

NodePtr richText(const QList<Span> &spans, const TextOptions &options)
{
    return std::make_shared<TextNode>(spans, options);
}

NodePtr column(const QList<NodePtr> &children, CrossAlign cross, MainAlign main)
{
    return std::make_shared<FlexNode>(true, children, cross, main);
}

NodePtr row(const QList<NodePtr> &children, CrossAlign cross, MainAlign main)
{
    return std::make_shared<FlexNode>(false, children, cross, main);
}

NodePtr expanded(NodePtr child, int flex)
{
    auto n = std::make_shared<ExpandedNode>(std::move(child));
    // `FlexNode` treats a `flex` of 0 as not flexible, so at least 1 is set.
    n->flex = std::max(1, flex);
    return n;
}

NodePtr spacer(int flex) { return expanded(nullptr, flex); }

NodePtr gap(qreal size) { return std::make_shared<GapNode>(size); }

NodePtr sized(std::optional<qreal> width, std::optional<qreal> height, NodePtr child)
{
    return std::make_shared<SizedNode>(width, height, std::move(child));
}

NodePtr box(const BoxStyle &style, NodePtr child) { return std::make_shared<BoxNode>(style, std::move(child)); }

NodePtr padding(const Insets &insets, NodePtr child)
{
    BoxStyle s;
    s.padding = insets;
    return box(s, std::move(child));
}

NodePtr center(NodePtr child) { return std::make_shared<CenterNode>(std::move(child)); }

NodePtr stack(const QList<StackLayer> &layers) { return std::make_shared<StackNode>(layers); }

NodePtr image(const QImage &img, qreal width, qreal height) { return std::make_shared<ImageNode>(img, width, height); }

NodePtr circle(qreal diameter, const CircleStyle &style, NodePtr child)
{
    return std::make_shared<CircleNode>(diameter, style, std::move(child));
}

NodePtr rotated(NodePtr child, qreal degrees) { return std::make_shared<RotatedNode>(std::move(child), degrees); }

NodePtr rule(qreal thickness, QColor color) { return std::make_shared<RuleNode>(thickness, color); }

// Returns the table's own type. A flow breaks between rows only when the table itself is one of
// its blocks; inside a column or box it is part of one unbroken block.
std::shared_ptr<TableNode> table(Table t) { return std::make_shared<TableNode>(std::move(t)); }

TableCell cell(const QString &t, const TextStyle &style, Qt::Alignment align, QColor fill, const TextOptions &options)
{
    // The alignment is used twice. `layoutRow` lets the text be as narrow as its widest line, so
    // the cell's alignment moves that block, while the text option lines up several lines within
    // it. Left alignment leaves the option as passed in.
    TextOptions o = options;
    if (align & Qt::AlignHCenter)
        o.align = TextAlign::center;
    else if (align & Qt::AlignRight)
        o.align = TextAlign::right;
    return TableCell{text(t, style, o), std::nullopt, align, fill};
}

} // namespace pdf
