#include "core/pdf/pdf_document.h"

#include "core/pdf/pdf_text.h"

#include <QBuffer>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <cmath>
#include <memory>

namespace pdf {

void Document::addPage(const PageFormat &format, const Insets &margins, NodePtr content)
{
    m_parts.push_back(FixedPage{format, margins, [content](const PageInfo &) { return content; }});
}

namespace {

QRectF contentArea(const PageFormat &f, const Insets &m)
{
    return QRectF(m.left, m.top, std::max<qreal>(0, f.size.width() - m.horizontal()),
                  std::max<qreal>(0, f.size.height() - m.vertical()));
}

// The page goes to the sink; the list keeps its size only.
void handOver(DisplayPage &page, const std::function<void(DisplayPage &)> &sink)
{
    sink(page);
    std::vector<Item>().swap(page.items);
}

// One unit of a flow: a whole block, or one row of a table block.
struct FlowUnit {
    NodePtr block; // a non-table block
    TableNode *table = nullptr;
    int row = -1;
    qreal height = 0;
    bool firstOfTable = false;
};

} // namespace

// What one layout keeps between its runs: the heights of blocks and table rows do not depend
// on the page count, and the nodes keep their layout for painting.
struct LayoutCache {
    QHash<const Node *, qreal> blockHeights;
    QHash<const TableNode *, QList<qreal>> rowHeights;
};

namespace {

class FlowPager {
public:
    FlowPager(const Flow &flow, int firstNumber, int count, DisplayList &out, LayoutCache &cache, bool paint,
              const std::function<void(DisplayPage &)> &sink)
        : m_flow(flow), m_number(firstNumber), m_count(count), m_out(out), m_cache(cache), m_paint(paint), m_sink(sink)
    {
    }

    void run()
    {
        const QRectF area = contentArea(m_flow.format, m_flow.margins);
        QList<FlowUnit> units;
        for (const NodePtr &block : m_flow.blocks) {
            if (!block)
                continue;
            if (auto *t = dynamic_cast<TableNode *>(block.get())) {
                auto cached = m_cache.rowHeights.find(t);
                if (cached == m_cache.rowHeights.end()) {
                    const QList<qreal> widths = t->columnWidths(area.width());
                    QList<qreal> heights;
                    heights.reserve(t->rowCount());
                    for (int r = 0; r < t->rowCount(); ++r)
                        heights << t->layoutRow(t->row(r), widths);
                    cached = m_cache.rowHeights.insert(t, heights);
                }
                for (int r = 0; r < t->rowCount(); ++r)
                    units << FlowUnit{nullptr, t, r, cached->at(r), r == 0};
                if (t->rowCount() == 0 && t->definition().header)
                    units << FlowUnit{nullptr, t, -1, 0, true};
                continue;
            }
            auto cached = m_cache.blockHeights.find(block.get());
            if (cached == m_cache.blockHeights.end())
                cached = m_cache.blockHeights.insert(block.get(), block->layout({area.width(), area.width(), 0, unbounded}).height());
            units << FlowUnit{block, nullptr, -1, *cached, false};
        }
        startPage();
        QHash<TableNode *, QList<qreal>> widthsOf;
        QHash<TableNode *, qreal> headerHeightOf;
        for (const FlowUnit &u : units) {
            qreal need = u.height;
            QList<qreal> widths;
            qreal headerHeight = 0;
            const bool hasHeader = u.table && u.table->definition().header;
            if (u.table) {
                if (!widthsOf.contains(u.table)) {
                    widthsOf.insert(u.table, u.table->columnWidths(area.width()));
                    headerHeightOf.insert(u.table, hasHeader ? u.table->layoutRow(*u.table->definition().header, widthsOf[u.table]) : 0);
                }
                widths = widthsOf.value(u.table);
                headerHeight = headerHeightOf.value(u.table);
            }
            // The header goes above a table's first row, and above its first row on a new page
            // when the table repeats it.
            auto headerWanted = [&] {
                return hasHeader && (u.firstOfTable || (m_openTable != u.table && u.table->definition().repeatHeader));
            };
            if (headerWanted())
                need += headerHeight;
            if (m_y + need > m_bottom + 0.01 && m_placedOnPage) {
                finishPage();
                startPage();
                m_openTable = nullptr;
            }
            if (u.table) {
                if (headerWanted()) {
                    if (m_paint)
                        u.table->paintRow(*m_painter, *u.table->definition().header, widths, {area.left(), m_y}, headerHeight, true);
                    m_y += headerHeight;
                }
                m_openTable = u.table;
                if (u.row >= 0) {
                    if (m_paint) {
                        // A listed row was laid out when the units were measured (its cells are its
                        // own); a row made on demand is made and laid out again here, and goes
                        // when drawn.
                        const TableRow row = u.table->row(u.row);
                        if (u.table->rowsOnDemand())
                            u.table->layoutRow(row, widths);
                        u.table->paintRow(*m_painter, row, widths, {area.left(), m_y}, u.height, false);
                    }
                    m_y += u.height;
                }
            } else {
                m_openTable = nullptr;
                if (m_paint)
                    u.block->paint(*m_painter, {area.left(), m_y});
                m_y += u.height;
            }
            m_placedOnPage = true;
        }
        finishPage();
    }

    int nextNumber() const { return m_number; }

private:
    void startPage()
    {
        DisplayPage page;
        page.size = m_flow.format.size;
        m_out.pages << page;
        m_painter = std::make_unique<Painter>(m_out.pages.last());
        const QRectF area = contentArea(m_flow.format, m_flow.margins);
        const PageInfo info{m_number, m_count};
        m_y = area.top();
        m_bottom = area.bottom();
        if (m_flow.header) {
            if (NodePtr h = m_flow.header(info)) {
                const QSizeF s = h->layout({area.width(), area.width(), 0, area.height()});
                if (m_paint)
                    h->paint(*m_painter, area.topLeft());
                m_y += s.height() + m_flow.headerGap;
            }
        }
        if (m_flow.footer) {
            if (NodePtr f = m_flow.footer(info)) {
                const QSizeF s = f->layout({area.width(), area.width(), 0, area.height()});
                if (m_paint)
                    f->paint(*m_painter, {area.left(), area.bottom() - s.height()});
                m_bottom -= s.height() + m_flow.footerGap;
            }
        }
        m_placedOnPage = false;
    }

    void finishPage()
    {
        if (m_sink)
            handOver(m_out.pages.last(), m_sink);
        ++m_number;
    }

    const Flow &m_flow;
    int m_number;
    int m_count;
    DisplayList &m_out;
    LayoutCache &m_cache;
    bool m_paint;
    const std::function<void(DisplayPage &)> &m_sink;
    std::unique_ptr<Painter> m_painter;
    qreal m_y = 0, m_bottom = 0;
    bool m_placedOnPage = false;
    TableNode *m_openTable = nullptr;
};

} // namespace

DisplayList Document::layoutOnce(int pageCount, LayoutCache &cache, bool paint, const PageSink &sink) const
{
    DisplayList out;
    int number = 1;
    for (const auto &part : m_parts) {
        if (const auto *fixed = std::get_if<FixedPage>(&part)) {
            DisplayPage page;
            page.size = fixed->format.size;
            out.pages << page;
            const QRectF area = contentArea(fixed->format, fixed->margins);
            if (NodePtr content = paint && fixed->content ? fixed->content({number, pageCount}) : nullptr) {
                content->layout(Constraints::tight(area.size()));
                Painter painter(out.pages.last());
                content->paint(painter, area.topLeft());
            }
            if (sink)
                handOver(out.pages.last(), sink);
            ++number;
        } else {
            FlowPager pager(std::get<Flow>(part), number, pageCount, out, cache, paint, sink);
            pager.run();
            number = pager.nextNumber();
        }
    }
    return out;
}

int Document::settledPageCount(LayoutCache &cache) const
{
    // Pages are counted without painting until the count stands.
    int count = int(layoutOnce(0, cache, false).pages.size());
    for (int round = 0; round < 4; ++round) {
        const int again = int(layoutOnce(count, cache, false).pages.size());
        if (again == count)
            break;
        count = again;
    }
    return count;
}

DisplayList Document::layout() const
{
    LayoutCache cache;
    const int count = settledPageCount(cache);
    return layoutOnce(count, cache, true);
}

namespace {

QTransform toDevice(const QTransform &t)
{
    return QTransform::fromScale(1 / deviceScale, 1 / deviceScale) * t * QTransform::fromScale(deviceScale, deviceScale);
}

QRectF scaled(const QRectF &r)
{
    return QRectF(r.x() * deviceScale, r.y() * deviceScale, r.width() * deviceScale, r.height() * deviceScale);
}

QPen penFor(QColor color, qreal width, const QList<qreal> &dash)
{
    QPen pen(color, width * deviceScale);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (!dash.isEmpty() && width > 0) {
        QList<qreal> pattern;
        for (qreal d : dash)
            pattern << d / width; // Qt counts dashes in pen widths
        pen.setDashPattern(pattern);
    }
    return pen;
}

// What was last set on the painter. A table's runs and rules mostly share their face, brush
// and transform; the PDF engine answers every transform set, even the same one, with a state
// restore and the pen and brush written anew, and a font is costly to build.
class PainterState {
public:
    void font(QPainter &p, const TextRun &t)
    {
        if (m_size == t.size && m_letterSpacing == t.letterSpacing && m_font == t.font)
            return;
        p.setFont(deviceFont(t.font, t.size, t.letterSpacing));
        m_font = t.font;
        m_size = t.size;
        m_letterSpacing = t.letterSpacing;
    }

    void transform(QPainter &p, const QTransform &t)
    {
        if (m_transformSet && m_transform == t)
            return;
        p.setWorldTransform(toDevice(t));
        m_transform = t;
        m_transformSet = true;
    }

    // Text is filled with the pen's colour alone: the rules' width, caps and dashes stay, so
    // texts and rules of one colour leave the pen as it is.
    void textPen(QPainter &p, const QColor &color)
    {
        const QColor c = color.isValid() ? color : QColor(Qt::black); // as QPainter::setPen(QColor)
        const QPen &current = p.pen();
        if (current.style() == Qt::NoPen || current.brush().style() != Qt::SolidPattern) {
            p.setPen(c);
            return;
        }
        if (current.color() == c)
            return;
        QPen pen = current;
        pen.setColor(c);
        p.setPen(pen);
    }

    // The same brush object again, so the painter sees no change.
    void fill(QPainter &p, const QColor &fill)
    {
        if (!fill.isValid()) {
            p.setBrush(Qt::NoBrush);
            return;
        }
        if (fill != m_fill || m_brush.style() == Qt::NoBrush) {
            m_fill = fill;
            m_brush = QBrush(fill);
        }
        p.setBrush(m_brush);
    }

    // A run of rules in one colour and width builds their pen once.
    void shapePen(QPainter &p, const Shape &s)
    {
        if (!s.stroke.isValid() || s.strokeWidth <= 0) {
            p.setPen(Qt::NoPen);
            return;
        }
        if (!m_shapePenSet || s.stroke != m_stroke || s.strokeWidth != m_strokeWidth || s.dash != m_dash) {
            m_shapePen = penFor(s.stroke, s.strokeWidth, s.dash);
            m_stroke = s.stroke;
            m_strokeWidth = s.strokeWidth;
            m_dash = s.dash;
            m_shapePenSet = true;
        }
        p.setPen(m_shapePen);
    }

private:
    QPen m_shapePen;
    QColor m_stroke;
    qreal m_strokeWidth = 0;
    QList<qreal> m_dash;
    bool m_shapePenSet = false;
    PdfFont m_font;
    qreal m_size = -1;
    qreal m_letterSpacing = 0;
    QTransform m_transform;
    bool m_transformSet = false;
    QColor m_fill;
    QBrush m_brush;
};

void paintItem(QPainter &p, const Item &item, PainterState &state)
{
    if (const auto *t = std::get_if<TextRun>(&item)) {
        const QPointF origin(t->origin.x() * deviceScale, t->origin.y() * deviceScale);
        if (t->font.italic) // the upright face leant around the start of its baseline
            state.transform(p, QTransform(1, 0, -italicSlant, 1, italicSlant * t->origin.y(), 0) * t->transform);
        else
            state.transform(p, t->transform);
        p.setOpacity(t->opacity);
        state.font(p, *t);
        state.textPen(p, t->color);
        p.drawText(origin, t->text);
    } else if (const auto *s = std::get_if<Shape>(&item)) {
        state.transform(p, s->transform);
        p.setOpacity(s->opacity);
        state.fill(p, s->fill);
        state.shapePen(p, *s);
        const QRectF r = scaled(s->rect);
        switch (s->kind) {
        case Shape::Kind::rect:
            if (s->radius > 0)
                p.drawRoundedRect(r, s->radius * deviceScale, s->radius * deviceScale);
            else
                p.drawRect(r);
            break;
        case Shape::Kind::ellipse: p.drawEllipse(r); break;
        case Shape::Kind::line: p.drawLine(r.topLeft(), r.bottomRight()); break;
        }
    } else if (const auto *i = std::get_if<ImageDraw>(&item)) {
        state.transform(p, i->transform);
        p.setOpacity(i->opacity);
        p.drawImage(scaled(i->rect), i->image);
    }
}

// Where an item may leave ink, in points on the page, each side grown by `inkSlack`: two items
// whose grown boxes do not overlap lie at least twice that apart, and share no pixel of a page
// shown or printed at 36 dpi or finer, so they may be drawn in either order.
constexpr qreal inkSlack = 1;

struct InkBox {
    QRectF outer;
    QRectF hole; // inside an outline that leaves it unpainted; empty: none
    bool known = true;
};

QRectF grown(const QRectF &r, qreal by) { return r.normalized().adjusted(-by, -by, by, by); }

// An upright transform (moved or scaled) maps a box onto a box, so a hole stays a hole.
bool keepsBoxes(const QTransform &t) { return t.type() <= QTransform::TxScale; }

InkBox inkOf(const Item &item)
{
    InkBox ink;
    if (const auto *t = std::get_if<TextRun>(&item)) {
        const std::optional<InkReach> reach = TextMeasure::ink(t->text, t->font, t->size, t->letterSpacing, t->font.italic);
        if (!reach) {
            ink.known = false;
            return ink;
        }
        const QRectF box(QPointF(t->origin.x() - reach->left, t->origin.y() - reach->above),
                         QPointF(t->origin.x() + reach->right, t->origin.y() + reach->below));
        ink.outer = grown(t->transform.mapRect(box), inkSlack);
    } else if (const auto *s = std::get_if<Shape>(&item)) {
        const qreal half = s->stroke.isValid() && s->strokeWidth > 0 ? s->strokeWidth / 2 : 0;
        // Flat caps and mitred right-angle corners reach no further than half the width.
        const QRectF r = s->rect.normalized();
        ink.outer = grown(s->transform.mapRect(grown(r, half)), inkSlack);
        if (s->kind == Shape::Kind::rect && s->radius <= 0 && !s->fill.isValid() && keepsBoxes(s->transform)) {
            const QRectF inner = r.adjusted(half, half, -half, -half);
            if (inner.width() > 2 * inkSlack && inner.height() > 2 * inkSlack)
                ink.hole = grown(s->transform.mapRect(inner), -inkSlack);
        }
    } else if (const auto *i = std::get_if<ImageDraw>(&item)) {
        ink.outer = grown(i->transform.mapRect(i->rect), inkSlack);
    }
    return ink;
}

// Rules and outlines wait while the texts between them are drawn, and follow in their own order:
// the PDF engine writes the whole pen anew at each change between a rule's pen and a text's
// colour. An item goes before waiting ones only where their inks lie apart (see `inkOf`), and
// anything that may touch a waiting one draws them all first, so every page looks the same.
class StrokeQueue {
public:
    void add(QPainter &p, const Item &item, PainterState &state)
    {
        // Right after a translucent or turned item the engine strokes a rule otherwise than after
        // a plain one: only rules that follow plain items wait, and they are drawn after plain ones.
        const bool plain = std::visit([](const auto &i) { return i.opacity == 1 && i.transform.isIdentity(); }, item);
        const bool afterPlain = m_lastPlain;
        m_lastPlain = plain;
        const Shape *s = std::get_if<Shape>(&item);
        if (s && plain && afterPlain && !s->fill.isValid() && s->stroke.isValid() && s->strokeWidth > 0) {
            if (m_waiting.size() >= maxWaiting)
                flush(p, state);
            m_waiting.push_back({&item, inkOf(item)});
            return;
        }
        if (!m_waiting.empty()) {
            const InkBox ink = plain ? inkOf(item) : InkBox{};
            if (!plain || !ink.known || touchesWaiting(ink.outer))
                flush(p, state);
        }
        paintItem(p, item, state);
    }

    void flush(QPainter &p, PainterState &state)
    {
        for (const Waiting &w : m_waiting)
            paintItem(p, *w.item, state);
        m_waiting.clear();
    }

private:
    // Each item is checked against every waiting one.
    static constexpr size_t maxWaiting = 64;

    struct Waiting {
        const Item *item;
        InkBox ink;
    };

    bool touchesWaiting(const QRectF &box) const
    {
        for (const Waiting &w : m_waiting)
            if (w.ink.outer.intersects(box) && !(!w.ink.hole.isEmpty() && w.ink.hole.contains(box)))
                return true;
        return false;
    }

    std::vector<Waiting> m_waiting;
    bool m_lastPlain = true;
};

} // namespace

namespace {

// PDF bytes written one page at a time.
class PdfPageWriter {
public:
    explicit PdfPageWriter(const QString &title) : m_buffer(&m_bytes), m_title(title) { m_buffer.open(QIODevice::WriteOnly); }

    void add(const DisplayPage &page)
    {
        if (!m_writer)
            start(&page.size);
        else {
            applySize(page.size);
            m_writer->newPage();
        }
        for (const Item &item : page.items)
            m_strokes.add(*m_painter, item, m_state);
        m_strokes.flush(*m_painter, m_state);
    }

    QByteArray finish()
    {
        if (!m_writer)
            start(nullptr);
        m_painter->end();
        m_painter.reset();
        m_writer.reset();
        return m_bytes;
    }

private:
    void start(const QSizeF *firstSize)
    {
        m_writer = std::make_unique<QPdfWriter>(&m_buffer);
        m_writer->setResolution(deviceDpi);
        m_writer->setCreator(QStringLiteral("Sorvia"));
        if (!m_title.isEmpty())
            m_writer->setTitle(m_title);
        if (firstSize)
            applySize(*firstSize);
        m_painter = std::make_unique<QPainter>(m_writer.get());
        m_painter->setRenderHint(QPainter::Antialiasing);
    }

    void applySize(QSizeF size)
    {
        // Page sizes are kept upright; a wide page is the upright one turned.
        const bool wide = size.width() > size.height();
        const QSizeF upright = wide ? size.transposed() : size;
        m_writer->setPageLayout(QPageLayout(QPageSize(upright, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                            wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    }

    QByteArray m_bytes;
    QBuffer m_buffer;
    QString m_title;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    PainterState m_state;
    StrokeQueue m_strokes;
};

} // namespace

QByteArray Document::render(const DisplayList &list, const QString &title)
{
    PdfPageWriter writer(title);
    for (const DisplayPage &page : list.pages)
        writer.add(page);
    return writer.finish();
}

QByteArray Document::toPdf(const QString &title) const
{
    LayoutCache cache;
    const int count = settledPageCount(cache);
    PdfPageWriter writer(title);
    layoutOnce(count, cache, true, [&writer](DisplayPage &page) { writer.add(page); });
    return writer.finish();
}

} // namespace pdf
