#pragma once

// A small layout layer for printouts, drawn through QPdfWriter.
//
// Units are PDF points (1/72 inch). A document is a tree of nodes built with the free
// functions below (column, row, box, text, table, …). Layout follows one rule: a parent hands
// each child the smallest and largest size it may take (Constraints), the child picks its
// size, and the parent places it. Flex children (expanded, spacer) share what a row or column
// has left; a column whose height is fixed (a single page) therefore pushes everything after
// a spacer to its bottom.
//
// Nodes are plain values without widgets or pixmaps, so a document composes on any thread.
// Document (pdf_document.h) turns nodes into pages: fixed pages, or flows that break between
// blocks and table rows, with a header and footer per page that may print "n / N".
// What is drawn is kept as a DisplayList (pdf_display_list.h), which tests inspect.

#include "core/pdf/pdf_display_list.h"
#include "base/utils/safe_pdf_font_helper.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace pdf {

inline constexpr qreal unbounded = std::numeric_limits<qreal>::infinity();

inline constexpr qreal mm(qreal millimetres) { return millimetres * 72.0 / 25.4; }

struct Insets {
    qreal left = 0, top = 0, right = 0, bottom = 0;
    static Insets all(qreal v) { return {v, v, v, v}; }
    static Insets symmetric(qreal horizontal, qreal vertical) { return {horizontal, vertical, horizontal, vertical}; }
    static Insets only(qreal l, qreal t, qreal r, qreal b) { return {l, t, r, b}; }
    qreal horizontal() const { return left + right; }
    qreal vertical() const { return top + bottom; }
};

struct Constraints {
    qreal minWidth = 0, maxWidth = unbounded, minHeight = 0, maxHeight = unbounded;

    static Constraints tight(QSizeF s) { return {s.width(), s.width(), s.height(), s.height()}; }
    static Constraints loose(QSizeF s) { return {0, s.width(), 0, s.height()}; }
    Constraints loosened() const { return {0, maxWidth, 0, maxHeight}; }
    Constraints deflated(const Insets &i) const;
    QSizeF constrain(QSizeF s) const;
};

// Text appearance. `lineHeight` is a factor of the size (0: the face's own line height).
struct TextStyle {
    PdfFont font;
    qreal size = 10;
    QColor color = QColor(0x21, 0x21, 0x21);
    qreal letterSpacing = 0;
    qreal lineHeight = 0;
    bool italic = false; // the regular face slanted: no italic face ships

    TextStyle withColor(QColor c) const { auto s = *this; s.color = c; return s; }
    TextStyle withSize(qreal v) const { auto s = *this; s.size = v; return s; }
    TextStyle withItalic(bool v = true) const { auto s = *this; s.italic = v; return s; }
    TextStyle withLetterSpacing(qreal v) const { auto s = *this; s.letterSpacing = v; return s; }
    TextStyle withLineHeight(qreal v) const { auto s = *this; s.lineHeight = v; return s; }
};

struct Span {
    QString text;
    TextStyle style;
};

enum class TextAlign { left, center, right, justify };

struct TextOptions {
    TextAlign align = TextAlign::left;
    int maxLines = 0; // 0: as many as the text needs; lines beyond are dropped
    bool wrap = true; // false: one line, cut at the edge
    // A text that does not fit whole (a word wider than its line, more lines than it may take)
    // first takes a smaller type, down to this share of its size (never under 5 pt unless it
    // is smaller); only at that floor does a word break (after a "/" where it has one) or the
    // text end in "…". 1: keeps its size.
    qreal shrinkFloor = 0.6;
};

enum class MainAlign { start, center, end, spaceBetween, spaceAround, spaceEvenly };
enum class CrossAlign { start, center, end, stretch };

enum Side : unsigned { left = 1, top = 2, right = 4, bottom = 8, allSides = 15 };

struct BoxStyle {
    QColor fill; // invalid: none
    QColor borderColor = Qt::black;
    qreal borderWidth = 0; // 0: no border
    unsigned sides = allSides; // a subset draws one-side rules instead of an outline
    qreal radius = 0;
    QList<qreal> dash; // empty: solid
    Insets padding;
    std::optional<qreal> width, height, minWidth, minHeight;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop; // where the child sits in a larger box
};

struct CircleStyle {
    QColor stroke = Qt::black;
    qreal strokeWidth = 1;
    QList<qreal> dash; // e.g. {3, 3}
    QColor fill;
};

class Painter;

class Node {
public:
    virtual ~Node() = default;
    // Chooses and keeps the node's size within the constraints.
    virtual QSizeF layout(const Constraints &c) = 0;
    // Draws the node laid out last with its top left corner at `at`.
    virtual void paint(Painter &p, QPointF at) const = 0;

    QSizeF size() const { return m_size; }
    int flex = 0; // > 0: shares the free space of a row or column

protected:
    QSizeF m_size;
};

using NodePtr = std::shared_ptr<Node>;

// ---- building blocks ----

NodePtr text(const QString &text, const TextStyle &style, const TextOptions &options = {});
NodePtr richText(const QList<Span> &spans, const TextOptions &options = {});

NodePtr column(const QList<NodePtr> &children, CrossAlign cross = CrossAlign::start,
               MainAlign main = MainAlign::start);
NodePtr row(const QList<NodePtr> &children, CrossAlign cross = CrossAlign::start, MainAlign main = MainAlign::start);
// Takes a share (flex) of what its row or column has left.
NodePtr expanded(NodePtr child, int flex = 1);
NodePtr spacer(int flex = 1);
// Fixed space along the parent's main axis.
NodePtr gap(qreal size);
// A box of fixed size (either side optional), empty or holding a child.
NodePtr sized(std::optional<qreal> width, std::optional<qreal> height, NodePtr child = nullptr);
NodePtr box(const BoxStyle &style, NodePtr child = nullptr);
NodePtr padding(const Insets &insets, NodePtr child);
// Fills the width it is given and centres the child in it.
NodePtr center(NodePtr child);

struct StackLayer {
    NodePtr node;
    Qt::Alignment align = Qt::AlignCenter;
    qreal opacity = 1;
    bool fill = false; // the layer takes the stack's whole size
};
// Layers drawn in order, one over the other; the stack takes all the room it is given.
NodePtr stack(const QList<StackLayer> &layers);

// The image scaled to fit (whole, proportions kept) and centred in width × height.
NodePtr image(const QImage &image, qreal width, qreal height);
NodePtr circle(qreal diameter, const CircleStyle &style, NodePtr child = nullptr);
// The child turned by the angle (degrees, clockwise) about its centre; takes the turned bounds.
NodePtr rotated(NodePtr child, qreal degrees);
// A horizontal rule across the width it is given.
NodePtr rule(qreal thickness, QColor color);

// ---- tables ----

struct TableColumn {
    qreal fixed = 0; // points, when flex is 0
    qreal flex = 0;
    static TableColumn fixedWidth(qreal w) { return {w, 0}; }
    static TableColumn flexWidth(qreal f) { return {0, f}; }
};

struct TableCell {
    NodePtr content;
    std::optional<Insets> padding; // the table's own when unset
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor fill;
};

struct TableRow {
    QList<TableCell> cells;
    QColor fill;
};

enum class TableBorder { none, all, horizontal, outer };

struct Table {
    QList<TableColumn> columns;
    std::optional<TableRow> header;
    bool repeatHeader = true; // on every page of a flow, or only the first
    QList<TableRow> rows;
    // Set instead of `rows` for a table too long to hold whole: row i (below rowCount) is made
    // when it is laid out and let go once drawn, so a flow holds one page's rows at a time.
    int rowCount = 0;
    std::function<TableRow(int)> rowAt;
    TableBorder border = TableBorder::all;
    qreal borderWidth = 0.5;
    QColor borderColor = QColor(0xBD, 0xBD, 0xBD);
    Insets cellPadding = Insets::symmetric(4, 3);
};

class TableNode;
std::shared_ptr<TableNode> table(Table table);

// A text cell: the common case.
TableCell cell(const QString &text, const TextStyle &style, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
               QColor fill = {}, const TextOptions &options = {});

// ---- drawing target ----

// Collects what nodes draw into one display page.
class Painter {
public:
    explicit Painter(DisplayPage &page) : m_page(page) {}
    void add(Item item);
    qreal opacity = 1;
    QTransform transform;

private:
    DisplayPage &m_page;
};

// Table internals shared with the page flow, which breaks tables between rows.
class TableNode : public Node {
public:
    explicit TableNode(Table table) : m_table(std::move(table)) {}
    QSizeF layout(const Constraints &c) override;
    void paint(Painter &p, QPointF at) const override;

    const Table &definition() const { return m_table; }
    int rowCount() const { return m_table.rowAt ? m_table.rowCount : int(m_table.rows.size()); }
    // A row made on demand is made anew on each call and must be laid out before it is drawn.
    TableRow row(int index) const { return m_table.rowAt ? m_table.rowAt(index) : m_table.rows[index]; }
    bool rowsOnDemand() const { return bool(m_table.rowAt); }
    // Widths of the columns within a total width.
    QList<qreal> columnWidths(qreal total) const;
    // Lays out one row at the column widths; gives its height.
    qreal layoutRow(const TableRow &row, const QList<qreal> &widths) const;
    void paintRow(Painter &p, const TableRow &row, const QList<qreal> &widths, QPointF at, qreal height,
                  bool header) const;

private:
    Table m_table;
    QList<qreal> m_widths;
    QList<qreal> m_heights; // header first when there is one
};

} // namespace pdf
