/*
 * Lays items out from left to right and wraps them into rows, like words in a paragraph. The
 * layout owns its items: addItem appends, takeAt hands ownership back, and the destructor deletes
 * what remains. arrange computes the rows for setGeometry and returns the height they need,
 * margins included; with `apply` false it moves nothing.
 */
#include "core/widgets/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt gives null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item) { m_items << item; }

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as its widest item: the rest wraps.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // All in one row, when there is room for it.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? m_spacing : 0) + item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Rows first, then each row placed: an item that expands takes what its row leaves.
    QList<QList<std::pair<QLayoutItem *, QSize>>> rows(1);
    int x = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // The cap on width comes last and wins over the item's minimum, so an oversized item fills
        // a row instead of running past the edge.
        const QSize size = item->sizeHint().expandedTo(item->minimumSize()).boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        // x already includes the spacing. With room for 100, spacing 10 and items of 45, the
        // second ends at 55 + 45 = 100 and stays; a third would start at 110 and wraps. x > 0
        // keeps a row's first item from wrapping again.
        if (x > 0 && x + size.width() > area.width()) {
            rows.append(QList<std::pair<QLayoutItem *, QSize>>());
            x = 0;
        }
        rows.last().append({item, size});
        x += size.width() + m_spacing;
    }
    int y = area.y();
    for (const auto &row : rows) {
        if (row.isEmpty())
            continue;
        // Starts one spacing short because each item adds one: two items of 30 with spacing 10 use
        // -10 + 40 + 40 = 70.
        int used = -m_spacing;
        int expanding = 0;
        int height = 0;
        for (const auto &[item, size] : row) {
            used += size.width() + m_spacing;
            height = qMax(height, size.height());
            if (item->expandingDirections() & Qt::Horizontal)
                ++expanding;
        }
        // Whole pixels only: 20 left over among 3 expanding items gives 6 each, and 2 stay free at
        // the row's end.
        const int extra = expanding > 0 ? qMax(0, area.width() - used) / expanding : 0;
        int left = area.x();
        for (const auto &[item, size] : row) {
            const int width = size.width() + ((item->expandingDirections() & Qt::Horizontal) ? extra : 0);
            if (apply)
                item->setGeometry(QRect(left, y, width, size.height()));
            left += width + m_spacing;
        }
        y += height + m_spacing;
    }
    const QMargins m = contentsMargins();
    if (y == area.y())
        return m.top() + m.bottom();
    // y stands one spacing past the last row. Measured from the top of rect it already includes
    // the top margin, so only the bottom one is added.
    return y - m_spacing - rect.y() + m.bottom();
}
