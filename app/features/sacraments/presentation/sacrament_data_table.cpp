/*
 * Draws and runs a table of records with a tick box column, data columns and three row buttons,
 * painted by hand on top of QTableView and QHeaderView. The view and the header pass mouse events
 * to the base widget, which holds the shared hover, press, bounce and scroll state. It also
 * computes where boxes and buttons lie, so tooltips, hover and clicks test the same rectangles.
 * User actions leave through m_callbacks; new data and selection come in through setSource and
 * setSelection. The compact state must be settled before the columns are laid out, because the
 * header font and minimum width depend on it.
 */
#include "features/sacraments/presentation/sacrament_data_table.h"

#include "kit/presentation/records_row_actions.h"
#include "kit/presentation/records_selection_checkbox.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/responsive.h"
#include "kit/widgets/popup_placement.h"
#include "kit/widgets/widget_kit.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <numeric>
#include <optional>

using widget_kit::withAlpha;

namespace {
constexpr int actionButton = 32; // one row action: a 32 px circle with an 18 px icon
// Both arrays are indexed by button position, 0 to 2, and clicked() ties the same positions to
// edit, print and the menu. A change of order or number has to be made in the arrays, in clicked()
// and in the loops that count to 3.
const char *const actionTooltips[] = {"Edytuj", "Drukuj", "Więcej"};
const char *const actionIcons[] = {"edit", "print", "more_vert"};

QFont rowFont(const SorviaTheme &theme, bool compact)
{
    return theme.font(compact ? TextRole::bodySmall : TextRole::bodyMedium);
}

QFont headerFont(const SorviaTheme &theme, bool compact)
{
    if (compact)
        return widget_kit::font(11, QFont::DemiBold);
    QFont f = theme.font(TextRole::titleSmall);
    f.setWeight(QFont::DemiBold);
    return f;
}

// What every cell of one paint looks up: taken once per paint of the rows.
struct RowLook {
    // The order of these members matters, since C++ initialises them in the order they are
    // declared: row is made from theme, emphasized from row, and the three metrics from the
    // finished fonts.
    SorviaTheme theme;
    SacramentDataTableBase::Metrics metrics;
    QFont row, emphasized, small;
    QFontMetrics rowMetrics, emphasizedMetrics, smallMetrics;
    QPixmap icons[3];

    explicit RowLook(const SacramentDataTableBase *table)
        : theme(themeOf(table)), metrics(table->metrics()), row(rowFont(theme, table->isCompact())),
          emphasized(withWeight(row, QFont::DemiBold)), small(widget_kit::font(table->isCompact() ? 11.5 : 13)),
          rowMetrics(row), emphasizedMetrics(emphasized), smallMetrics(small)
    {
        // Icons are rendered for the table's device pixel ratio. They are made once per look, so a
        // repaint of many rows does not render three icons for each row.
        for (int i = 0; i < 3; ++i)
            icons[i] = sorviaIcon(QString::fromLatin1(actionIcons[i]), theme.colors.muted, 18, table->devicePixelRatioF());
    }

private:
    // Takes the font by value, so the row font it is given keeps its own weight.
    static QFont withWeight(QFont f, QFont::Weight weight)
    {
        f.setWeight(weight);
        return f;
    }
};
} // namespace

// The rows: hover and press are tracked per row; clicks go to the table.
class SacramentTableView : public QTableView {
public:
    explicit SacramentTableView(SacramentDataTableBase *table) : QTableView(table), m_table(table) {}

protected:
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // The point is stored before the row is set, because the repaint reads it to decide which
        // box or button is lit.
        m_table->m_mouse = event->position().toPoint();
        m_table->setHoveredRow(rowAt(m_table->m_mouse.y()));
        // Boxes and action circles inside the row light up under the pointer.
        if (m_table->m_hoveredRow >= 0)
            viewport()->update(0, rowViewportPosition(m_table->m_hoveredRow), viewport()->width(),
                               rowHeight(m_table->m_hoveredRow));
    }
    void leaveEvent(QEvent *event) override
    {
        m_table->m_mouse = {-1, -1};
        m_table->setHoveredRow(-1);
        QTableView::leaveEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_table->setPressedRow(rowAt(event->position().toPoint().y()));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The pressed row is read before it is cleared. A click counts only when press and release
        // fall in the same row: pressing row 3 and letting go over row 4 does nothing but remove
        // the press colour.
        const int pressed = m_table->m_pressedRow;
        m_table->setPressedRow(-1);
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint pos = event->position().toPoint();
        if (pressed >= 0 && rowAt(pos.y()) == pressed)
            m_table->clicked(pos);
    }
    void paintEvent(QPaintEvent *event) override;
    // Qt sends the second press of a double click here instead of to mousePressEvent. As no row is
    // marked pressed, the release that follows finds -1, and a double click acts as one click.
    void mouseDoubleClickEvent(QMouseEvent *) override {}
    // The ignored event travels on to the parent widget, so the table's own key navigation never
    // starts.
    void keyPressEvent(QKeyEvent *event) override { event->ignore(); }
    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            const QPoint pos = help->pos();
            const int row = rowAt(pos.y());
            QString tip;
            // The loading row has no record behind it, so its tick box and buttons are not looked
            // up and it shows no tip.
            if (row >= 0 && !m_table->m_model->isLoadingRow(row)) {
                if (m_table->checkboxTarget(row).contains(pos))
                    tip = RecordsSelectionCheckbox::tooltipFor(m_table->m_model->isSelected(row));
                for (int i = 0; i < 3 && tip.isEmpty(); ++i)
                    if (m_table->rowActionRect(row, i).contains(pos))
                        tip = QString::fromUtf8(actionTooltips[i]);
            }
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, viewport());
            // Tooltip events end here even when there is no text; the hide above removes a tip
            // left over from the previous spot.
            return true;
        }
        return QTableView::viewportEvent(event);
    }

private:
    SacramentDataTableBase *m_table;
};

// The header row: a faint band with the select-all box and the column titles.
class SacramentTableHeader : public QHeaderView {
public:
    explicit SacramentTableHeader(SacramentDataTableBase *table) : QHeaderView(Qt::Horizontal, table), m_table(table)
    {
        setSectionsClickable(false);
        setHighlightSections(false);
        // Moves have to arrive with no button held, or the select-all box would not light up on
        // hover.
        setMouseTracking(true);
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The band is drawn here; the platform's header background stays out.
        setStyleSheet(QStringLiteral("QHeaderView { background: transparent; border: none; }"));
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
    }

    bool hovered = false;

    // The height follows the table's height through headerVerticalInset: a regular table 700 px
    // tall has an inset of 8, so the header is the box target plus 16 px. updateCompact fixes the
    // header to this height.
    QSize sizeHint() const override
    {
        const int inset = SacramentDataTableBase::headerVerticalInset(m_table->m_compact, m_table->height());
        return {QHeaderView::sizeHint().width(), RecordsSelectionCheckbox::targetSize + 2 * inset};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The band, the hairline and the sections; nothing of the platform's header look.
        const SorviaTheme theme = themeOf(this);
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), withAlpha(theme.colors.primary, theme.dark ? 0.06 : 0.035));
        p.setPen(QPen(theme.colors.divider, 1));
        p.drawLine(QPointF(0, height() - 0.5), QPointF(viewport()->width(), height() - 0.5));
        // Sections are drawn directly here, without the base class. Those wholly left or right of
        // the viewport are skipped, which matters when a wide table is scrolled sideways.
        for (int i = 0; i < count(); ++i) {
            const int x = sectionViewportPosition(i);
            const QRect section(x, 0, sectionSize(i), viewport()->height());
            if (section.right() < 0 || section.left() > viewport()->width())
                continue;
            paintSection(&p, section, i);
        }
    }
    void paintSection(QPainter *p, const QRect &rect, int logicalIndex) const override
    {
        const SorviaTheme theme = themeOf(this);
        const auto m = m_table->metrics();
        if (logicalIndex == 0) {
            const SacramentDataTableBase::HeaderMark mark = m_table->headerMark();
            const auto boxMark = mark == SacramentDataTableBase::HeaderMark::tick ? RecordsSelectionCheckbox::Mark::tick
                : mark == SacramentDataTableBase::HeaderMark::dash               ? RecordsSelectionCheckbox::Mark::dash
                                                                                 : RecordsSelectionCheckbox::Mark::empty;
            // QRect::center names a pixel, and its middle lies half a pixel further on.
            // Subtracting 9.5 instead of 10 puts the 20 px box around that middle.
            const QRectF box(rect.left() + m.inset + (m.checkboxWidth - 20) / 2.0, rect.center().y() - 9.5, 20, 20);
            RecordsSelectionCheckbox::paintBox(*p, box, boxMark, hovered, theme);
            return;
        }
        const bool last = logicalIndex == m_table->m_model->columnCount() - 1;
        // The last section also holds the table's right inset, so more is trimmed there. The
        // delegate uses the same rule for its cells; the two must stay equal, or titles and
        // contents would end at different edges.
        const int right = last ? (m_table->m_scrolls ? m.inset + m.gap : m.inset) : m.gap;
        const QRect text = rect.adjusted(0, 0, -right, 0);
        p->save();
        // The font the columns were measured in (the table's layout sets it).
        p->setFont(font());
        p->setPen(withAlpha(theme.colors.heading, 0.7));
        const QString title = model()->headerData(logicalIndex, Qt::Horizontal).toString();
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, p->fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
        p->restore();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const bool over = m_table->headerCheckboxTarget().contains(event->position().toPoint());
        // Repaints only when the pointer crosses the edge of the target, not on each move inside
        // it.
        if (over != hovered) {
            hovered = over;
            viewport()->update();
        }
        setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    void leaveEvent(QEvent *event) override
    {
        hovered = false;
        viewport()->update();
        QHeaderView::leaveEvent(event);
    }
    // Left empty so that a press never starts QHeaderView's own section handling; the box reacts
    // on release.
    void mousePressEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_table->headerCheckboxTarget().contains(event->position().toPoint()) &&
            m_table->m_callbacks.toggleAll)
            m_table->m_callbacks.toggleAll();
    }
    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto *help = static_cast<QHelpEvent *>(event);
            if (m_table->headerCheckboxTarget().contains(help->pos()))
                QToolTip::showText(help->globalPos(), m_table->headerTooltip(), viewport());
            else
                QToolTip::hideText();
            return true;
        }
        return QHeaderView::viewportEvent(event);
    }

private:
    SacramentDataTableBase *m_table;
};

namespace {
// Draws every cell: row background, divider, selection box, texts, badges, row actions and
// the loading row's spinner.
class SacramentTableDelegate : public QStyledItemDelegate {
public:
    explicit SacramentTableDelegate(SacramentDataTableBase *table) : QStyledItemDelegate(table), m_table(table) {}

    // Between the two, cells take the look of this paint.
    void beginPaint() { m_look.emplace(m_table); }
    void endPaint() { m_look.reset(); }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Serves a cell painted outside beginPaint and endPaint. It is declared before the
        // reference so that the look it holds lives until the end of this method.
        std::optional<RowLook> own;
        const RowLook &look = m_look ? *m_look : own.emplace(m_table);
        const SorviaTheme &theme = look.theme;
        const auto &m = look.metrics;
        const int row = index.row();
        const QRect r = option.rect;
        SacramentTableModel *model = m_table->model();
        p->save();
        p->setRenderHint(QPainter::Antialiasing);

        if (model->isLoadingRow(row)) {
            // Centred on the viewport and not on the cell, so the spinner stays in the visible
            // middle when the spanned row is wider than the view.
            const QRectF spin(m_table->view()->viewport()->width() / 2.0 - 10, r.center().y() - 9.5, 20, 20);
            p->setPen(QPen(withAlpha(theme.colors.primary, 0.18), 2));
            p->drawEllipse(spin.adjusted(1, 1, -1, -1));
            p->setPen(QPen(theme.colors.primary, 2, Qt::SolidLine, Qt::RoundCap));
            // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. Starting
            // at 90 minus the angle puts angle 0 at the top, and the negative span draws 100
            // degrees clockwise. At an angle of 90 the arc starts at three o'clock.
            p->drawArc(spin.adjusted(1, 1, -1, -1), int((90 - m_table->spinnerAngle()) * 16), -100 * 16);
            p->restore();
            return;
        }

        const bool selected = model->isSelected(row);
        const QColor primary = theme.colors.primary;
        // One background per row, by rank: pressed, then selected, then hovered. A selected row
        // therefore does not change colour on hover, but it does when pressed.
        if (row == m_table->pressedRow())
            p->fillRect(r, withAlpha(primary, 0.12));
        else if (selected)
            p->fillRect(r, withAlpha(primary, 0.08));
        else if (row == m_table->hoveredRow())
            p->fillRect(r, withAlpha(primary, 0.04));
        p->setPen(QPen(theme.colors.divider, 1));
        // The half pixel puts the 1 px line in the middle of the last pixel row, which keeps it
        // sharp under antialiasing.
        p->drawLine(QPointF(r.left(), r.bottom() + 0.5), QPointF(r.right() + 1, r.bottom() + 0.5));

        if (index.column() == 0) {
            const QRect target = m_table->checkboxTarget(row);
            const QRectF box(target.center().x() - 9.5, target.center().y() - 9.5, 20, 20);
            const bool hover = target.contains(m_table->mousePosition());
            // The id is looked up only while some box is bouncing; otherwise the scale is simply
            // 1.
            RecordsSelectionCheckbox::paintBox(*p, box,
                                               selected ? RecordsSelectionCheckbox::Mark::tick
                                                        : RecordsSelectionCheckbox::Mark::empty,
                                               hover, theme,
                                               m_table->isBouncing() ? m_table->bounceScale(model->idAt(row)) : 1.0);
            p->restore();
            return;
        }

        const SacramentTableCell cell = index.data(SacramentTableModel::CellRole).value<SacramentTableCell>();
        const bool last = index.column() == model->columnCount() - 1;
        const int right = last ? (m_table->scrollsHorizontally() ? m.inset + m.gap : m.inset) : m.gap;
        const QRect area = r.adjusted(0, 0, -right, -m.cellBottom);
        switch (cell.kind) {
        case SacramentTableCell::Kind::rowActions:
            // Keeps the three buttons from painting over the next cell when the column is narrower
            // than they are.
            p->setClipRect(r);
            for (int i = 0; i < 3; ++i) {
                const QRect b = m_table->rowActionRect(row, i);
                if (b.contains(m_table->mousePosition())) {
                    p->setPen(Qt::NoPen);
                    p->setBrush(theme.colors.hover);
                    p->drawEllipse(QRectF(b));
                }
                p->drawPixmap(QPointF(b.center().x() - 8.5, b.center().y() - 8.5), look.icons[i]);
            }
            break;
        case SacramentTableCell::Kind::badge: {
            // A badge wider than its cell shows a shortened label, never over the next cell.
            QString label = cell.text;
            if (StatusBadge::pillSize(label).width() > area.width()) {
                const QFontMetrics fm(widget_kit::font(11, QFont::Bold));
                // The label is cut to 16 px less than the cell, and qMax keeps that width from
                // going negative in a very narrow cell. The pill is then measured again, since the
                // shorter label needs a smaller one.
                label = fm.elidedText(label, Qt::ElideRight, qMax(0, area.width() - 16));
            }
            const QSize s = StatusBadge::pillSize(label);
            p->setClipRect(area);
            StatusBadge::paint(*p, QPointF(area.left(), area.center().y() - s.height() / 2.0), label, cell.badge, theme);
            break;
        }
        case SacramentTableCell::Kind::text: {
            const QFont &f = cell.emphasized ? look.emphasized : look.row;
            const QFontMetrics &fm = cell.emphasized ? look.emphasizedMetrics : look.rowMetrics;
            const QColor ink = cell.emphasized ? theme.colors.heading : theme.colors.body;
            if (cell.secondary.isEmpty()) {
                p->setFont(f);
                p->setPen(ink);
                p->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(cell.text, Qt::ElideRight, area.width()));
            } else {
                const int h1 = fm.height(), h2 = look.smallMetrics.height();
                // Centres both lines with the 1 px between them as one block. With heights of 20
                // and 16 the block is 37 px, so it starts 18 px above the centre and the second
                // line starts 21 px below that.
                const int top = area.center().y() - (h1 + h2 + 1) / 2;
                p->setFont(f);
                p->setPen(ink);
                p->drawText(QRect(area.left(), top, area.width(), h1), Qt::AlignLeft | Qt::AlignVCenter,
                            fm.elidedText(cell.text, Qt::ElideRight, area.width()));
                p->setFont(look.small);
                p->setPen(theme.colors.muted);
                p->drawText(QRect(area.left(), top + h1 + 1, area.width(), h2), Qt::AlignLeft | Qt::AlignVCenter,
                            look.smallMetrics.elidedText(cell.secondary, Qt::ElideRight, area.width()));
            }
            break;
        }
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {80, m_table->metrics().rowHeight};
    }

private:
    SacramentDataTableBase *m_table;
    std::optional<RowLook> m_look;
};
} // namespace

// Defined after the delegate because it needs that class complete. With some other delegate the
// cast gives null and the rows are painted the ordinary way.
void SacramentTableView::paintEvent(QPaintEvent *event)
{
    auto *delegate = dynamic_cast<SacramentTableDelegate *>(itemDelegate());
    if (delegate)
        delegate->beginPaint();
    QTableView::paintEvent(event);
    if (delegate)
        delegate->endPaint();
}

SacramentDataTableBase::SacramentDataTableBase(QWidget *parent)
    : QWidget(parent), m_view(new SacramentTableView(this)), m_model(new SacramentTableModel(this)),
      m_header(new SacramentTableHeader(this)), m_animationTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("sacramentDataTable"));
    // Bounces and the spinner are timed from this clock, so it has to run before a selection or
    // source arrives.
    m_clock.start();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_view->setObjectName(QStringLiteral("sacramentTableView"));
    m_view->setModel(m_model);
    m_view->setHorizontalHeader(m_header);
    m_view->setItemDelegate(new SacramentTableDelegate(this));
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Lowers the header's minimum section size, so the style's own minimum cannot make the rows
    // taller than the metrics ask for.
    m_view->verticalHeader()->setMinimumSectionSize(1);
    m_view->setShowGrid(false);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolling per pixel makes the scroll bar values pixels, so the distance compared in onScroll
    // is in pixels and not in rows.
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setWordWrap(false);
    m_view->setMouseTracking(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setCornerButtonEnabled(false);
    m_view->setStyleSheet(QStringLiteral("QTableView { background: transparent; border: none; }"));
    m_view->viewport()->setAutoFillBackground(false);
    // A vertical scroll bar can take width from the viewport while this widget keeps its size.
    // resizeEvent would not report that, so eventFilter watches the viewport.
    m_view->viewport()->installEventFilter(this);
    m_view->verticalScrollBar()->setSingleStep(24);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &SacramentDataTableBase::onScroll);

    m_animationTimer->setInterval(16);
    connect(m_animationTimer, &QTimer::timeout, this, &SacramentDataTableBase::tickBounces);
    updateCompact();
}

SacramentDataTableBase::~SacramentDataTableBase() = default;

SacramentDataTableBase::Metrics SacramentDataTableBase::metricsFor(bool compact)
{
    return compact ? Metrics{12, 36, 56, 8, 2} : Metrics{16, 44, 60, 12, 0};
}

int SacramentDataTableBase::minimumTableWidth(int columns, bool compact)
{
    // A floor of 80 px for each data column plus 80 more and both insets: five columns give 480 px
    // and the insets.
    return (columns + 1) * 80 + 2 * metricsFor(compact).inset;
}

int SacramentDataTableBase::headerVerticalInset(bool compact, int availableHeight)
{
    if (compact)
        return 6;
    if (availableHeight < 600)
        return 10;
    if (availableHeight < 800)
        return 8;
    if (availableHeight < 1000)
        return 7;
    return 6;
}

void SacramentDataTableBase::setColumns(const QStringList &columns)
{
    m_model->setColumns(columns);
    layoutColumns();
}

void SacramentDataTableBase::setSource(std::shared_ptr<SacramentTableSource> source, bool hasMore, bool appended)
{
    const int before = m_model->recordCount();
    m_model->setSource(std::move(source), hasMore, appended);
    // A different number of records lets the table ask for more again.
    if (m_model->recordCount() != before)
        m_loadRequested = false;
    if (!appended)
        m_bounces.clear();
    updateLoadingRow();
    // The widths depend on the records too: actionsColumn finds the button column from the first
    // record, so with an empty table that column is sized by its title alone.
    layoutColumns();
}

void SacramentDataTableBase::restartAtTop()
{
    m_view->scrollToTop();
    if (QScrollBar *bar = m_view->horizontalScrollBar())
        bar->setValue(0);
    setHoveredRow(-1);
    setPressedRow(-1);
    // Cleared here as well, because a new list may have as many records as the old one, and
    // setSource would then leave the flag set.
    m_loadRequested = false;
}

void SacramentDataTableBase::setSelection(const QSet<QString> &ids, bool allSelected)
{
    // Read before the model takes the new ids, since the comparison below needs the old set to
    // find the newly ticked rows. Ids that were unticked get no bounce.
    const QSet<QString> before = m_model->selectedIds();
    m_allSelected = allSelected;
    if (widget_kit::animationsEnabled() && ids.size() - before.size() <= 64) {
        // Rows ticked one by one bounce; a select-all does not start thousands of bounces.
        for (const QString &id : ids)
            if (!before.contains(id))
                m_bounces.insert(id, m_clock.elapsed());
        if (!m_bounces.isEmpty())
            m_animationTimer->start();
    }
    m_model->setSelectedIds(ids);
    m_header->viewport()->update();
}

SacramentDataTableBase::HeaderMark SacramentDataTableBase::headerMark() const
{
    // allSelected comes from the caller and wins over the ids. Without it, one or more selected
    // ids give the dash and none gives the empty box.
    if (m_allSelected)
        return HeaderMark::tick;
    return m_model->selectedIds().isEmpty() ? HeaderMark::empty : HeaderMark::dash;
}

QString SacramentDataTableBase::headerTooltip() const
{
    return m_allSelected ? QStringLiteral("Odznacz wszystkie") : QStringLiteral("Zaznacz wszystkie");
}

int SacramentDataTableBase::actionsColumn() const
{
    // The first record stands for all rows, so the records must keep their buttons in the same
    // column. The result is a view column, one more than the cell's index, because column 0 holds
    // the tick boxes; -1 means there is none.
    if (m_model->recordCount() == 0)
        return -1;
    const QList<SacramentTableCell> cells = m_model->cellsAt(0);
    for (int i = 0; i < cells.size(); ++i)
        if (cells.at(i).kind == SacramentTableCell::Kind::rowActions)
            return i + 1;
    return -1;
}

QRect SacramentDataTableBase::checkboxTarget(int row) const
{
    const QRect cell = m_view->visualRect(m_model->index(row, 0));
    const Metrics m = metrics();
    const int cx = cell.left() + m.inset + m.checkboxWidth / 2;
    const int t = RecordsSelectionCheckbox::targetSize;
    // The extra pixel makes the target's centre fall on the cell's centre again for an even size.
    // With size 40 and a cell centre of 30 the target runs from 11 to 50, and its integer centre
    // is 30.
    return {cx - t / 2, cell.center().y() - t / 2 + 1, t, t};
}

QRect SacramentDataTableBase::rowActionRect(int row, int which) const
{
    const int column = actionsColumn();
    // The empty rectangle contains no point, so callers can test it directly without asking first
    // whether the row has buttons.
    if (column < 0 || row < 0 || m_model->isLoadingRow(row))
        return {};
    const QRect cell = m_view->visualRect(m_model->index(row, column));
    // The buttons stand side by side from the cell's left edge with no gap: the third one starts
    // 64 px in.
    return {cell.left() + which * actionButton, cell.center().y() - actionButton / 2, actionButton, actionButton};
}

QRect SacramentDataTableBase::headerCheckboxTarget() const
{
    const Metrics m = metrics();
    const int left = m_header->sectionViewportPosition(0);
    const int t = RecordsSelectionCheckbox::targetSize;
    return {left + m.inset + m.checkboxWidth / 2 - t / 2, (m_header->height() - t) / 2, t, t};
}

qreal SacramentDataTableBase::bounceScale(const QString &id) const
{
    auto it = m_bounces.constFind(id);
    if (it == m_bounces.cend())
        return 1.0;
    // Progress runs from 0 at the tick to 1 after bounceMs. An id without a bounce, or one whose
    // bounce tickBounces has removed, gets the plain scale above.
    return RecordsSelectionCheckbox::bounceScale(qreal(m_clock.elapsed() - *it) / RecordsSelectionCheckbox::bounceMs);
}

void SacramentDataTableBase::tickBounces()
{
    const qint64 now = m_clock.elapsed();
    for (auto it = m_bounces.begin(); it != m_bounces.end();) {
        // erase returns the next entry, so the iterator moves on only in the other branch.
        if (now - *it > RecordsSelectionCheckbox::bounceMs)
            it = m_bounces.erase(it);
        else
            ++it;
    }
    if (m_model->hasMore())
        m_spinnerAngle = std::fmod(now * 0.33, 360.0);
    // The timer serves both the bounces and the spinner, so it stops only when neither is left.
    // setSelection and updateLoadingRow start it again.
    if (m_bounces.isEmpty() && !m_model->hasMore())
        m_animationTimer->stop();
    m_view->viewport()->update();
}

void SacramentDataTableBase::updateLoadingRow()
{
    // The old span is removed first; otherwise, after more records arrive, the row that used to be
    // the loading row would still be merged into one cell.
    m_view->clearSpans();
    if (m_model->hasMore() && m_model->columnCount() > 1)
        m_view->setSpan(m_model->recordCount(), 0, 1, m_model->columnCount());
    if (m_model->hasMore() && widget_kit::animationsEnabled())
        m_animationTimer->start();
}

void SacramentDataTableBase::updateCompact()
{
    // Must be set before the rest, as the header's size hint reads m_compact. It is worked out on
    // each resize because the header's height also depends on the table's.
    m_compact = isMobile(this);
    const Metrics m = metrics();
    m_view->verticalHeader()->setDefaultSectionSize(m.rowHeight);
    m_header->setFixedHeight(m_header->sizeHint().height());
}

// Splits width among the columns. Needs of 100, 100 and 300 in 600 px: an equal share is 200, so
// the third takes its 300 and the others share the rest at 150 each. The sum can exceed width when
// all columns take their need, as with 200 and 200 in 300 px; layoutColumns then widens the table.
QList<int> SacramentDataTableBase::dataColumnWidths(const QList<int> &needs, int width)
{
    const qsizetype n = needs.size();
    QList<int> out(n, 0);
    if (n == 0)
        return out;
    // The columns whose need passes an equal share of what the others leave take their need;
    // the rest share what is left equally.
    QList<bool> takesNeed(n, false);
    int rest = width;
    qsizetype sharing = n;
    // Repeated until a pass changes nothing, because each column that takes its need shrinks the
    // share of the others and may push another one over it.
    for (bool changed = true; changed && sharing > 0;) {
        changed = false;
        for (qsizetype i = 0; i < n; ++i)
            if (!takesNeed[i] && qint64(needs[i]) * sharing > rest) {
                takesNeed[i] = true;
                rest -= needs[i];
                --sharing;
                changed = true;
            }
    }
    qsizetype done = 0;
    int used = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (takesNeed[i]) {
            out[i] = needs[i];
            continue;
        }
        ++done;
        // Rounds the running total and not each width, so no pixel is lost: 100 px among three
        // columns gives 33, 33 and 34. sharing is above zero here, as a column that gets this far
        // is still counted in it.
        const int upTo = int(std::floor(qreal(rest) * done / sharing));
        out[i] = upTo - used;
        used = upTo;
    }
    return out;
}

void SacramentDataTableBase::layoutColumns()
{
    const QStringList titles = m_model->columns();
    const int columns = int(titles.size());
    if (columns == 0)
        return;
    const Metrics m = metrics();
    const QFont font = headerFont(themeOf(this), m_compact);
    // Set only when it differs, so repeated layouts do not send the header needless font changes.
    // The header paints its titles with this font, so they fit the widths measured below.
    if (m_header->font() != font)
        m_header->setFont(font);
    // What each column needs to show its title whole (and the actions their three buttons),
    // with the gap after it.
    // (Rounded up: a title a fraction of a pixel wider than its room is cut short.)
    const QFontMetricsF metrics(font);
    const int actions = actionsColumn();
    QList<int> needs;
    for (int i = 0; i < columns; ++i) {
        const int title = int(std::ceil(metrics.horizontalAdvance(titles[i]))) + 1;
        // i counts data columns and actions counts view columns, hence the 1 added. The three
        // buttons need 96 px, even under a shorter title.
        const int content = qMax(title, i + 1 == actions ? 3 * actionButton : 0);
        needs << content + m.gap;
    }
    const int available = m_view->viewport()->width();
    const int frame = 2 * m.inset + m.checkboxWidth;
    // Data columns share the table equally while every title fits; one that would be cut takes
    // what it needs from the others, and when all of them need more than there is, the table
    // grows and scrolls.
    int tableWidth = qMax(available, minimumTableWidth(columns, m_compact));
    const QList<int> widths = dataColumnWidths(needs, tableWidth - frame);
    // Grows the table when the needs add up to more than the space given out; otherwise the sum
    // equals that space and the width stays.
    tableWidth = qMax(tableWidth, frame + int(std::accumulate(widths.cbegin(), widths.cend(), 0)));
    m_scrolls = available < tableWidth;
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    m_header->resizeSection(0, m.inset + m.checkboxWidth);
    int used = m.inset + m.checkboxWidth;
    for (int i = 1; i <= columns; ++i) {
        // The last column reaches to the table's end, its inset included.
        const int w = i == columns ? tableWidth - used : widths[i - 1];
        m_header->resizeSection(i, w);
        used += w;
    }
    m_view->setHorizontalScrollBarPolicy(m_scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void SacramentDataTableBase::onScroll()
{
    if (!m_model->hasMore() || !m_callbacks.loadMore)
        return;
    QScrollBar *bar = m_view->verticalScrollBar();
    // The flag lets one request through while the bar stays near the end, since valueChanged fires
    // many times during a scroll. It is set before the callback, so a source delivered within the
    // call can clear it again.
    if (bar->value() >= bar->maximum() - loadMoreThreshold && !m_loadRequested) {
        m_loadRequested = true;
        m_callbacks.loadMore();
    }
}

void SacramentDataTableBase::clicked(const QPoint &pos)
{
    const int row = m_view->rowAt(pos.y());
    if (row < 0 || m_model->isLoadingRow(row))
        return;
    // Tested from the most specific target outwards: box, buttons, then the row. A hit on a box or
    // button returns even with no callback set, so it never counts as a tap on the row.
    if (checkboxTarget(row).contains(pos)) {
        if (m_callbacks.toggleSelected)
            m_callbacks.toggleSelected(row);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (!rowActionRect(row, i).contains(pos))
            continue;
        if (i == 0 && m_callbacks.rowAction)
            m_callbacks.rowAction(row, RecordsRowMenuAction::edit);
        else if (i == 1 && m_callbacks.rowAction)
            m_callbacks.rowAction(row, RecordsRowMenuAction::print);
        else if (i == 2) {
            // The row number is captured by value because this method has returned by the time an
            // item is picked. The callbacks are read through this at that moment, so one set later
            // is the one that runs.
            auto onPreview = [this, row] {
                if (m_callbacks.preview)
                    m_callbacks.preview(row);
            };
            auto onAction = [this, row](RecordsRowMenuAction a) {
                if (m_callbacks.rowAction)
                    m_callbacks.rowAction(row, a);
            };
            QMenu *menu = RecordsRowActions::buildMoreMenu(this, onPreview, onAction);
            // Each click builds a new menu with the table passed to it, so closing has to delete
            // it; otherwise menus would pile up as long as the table lives.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            const QRect b = rowActionRect(row, 2);
            widget_kit::popupMenu(menu, m_view->viewport()->mapToGlobal(b.bottomLeft()));
        }
        return;
    }
    if (m_callbacks.tap)
        m_callbacks.tap(row);
}

void SacramentDataTableBase::setHoveredRow(int row)
{
    // Moves within one row end here, so they cost no repaint of their own; otherwise just the old
    // and the new row are repainted, and -1 stands for no row.
    if (row == m_hoveredRow)
        return;
    const int old = m_hoveredRow;
    m_hoveredRow = row;
    for (int r : {old, row})
        if (r >= 0)
            m_view->viewport()->update(0, m_view->rowViewportPosition(r), m_view->viewport()->width(),
                                       m_view->rowHeight(r));
}

void SacramentDataTableBase::setPressedRow(int row)
{
    const int old = m_pressedRow;
    m_pressedRow = row;
    for (int r : {old, row})
        if (r >= 0)
            m_view->viewport()->update(0, m_view->rowViewportPosition(r), m_view->viewport()->width(),
                                       m_view->rowHeight(r));
}

void SacramentDataTableBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Goes before layoutColumns, which takes its font, metrics and minimum width from the compact
    // state. showEvent keeps the same order.
    updateCompact();
    layoutColumns();
}

void SacramentDataTableBase::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Another theme brings other type: the titles are measured again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        layoutColumns();
}

void SacramentDataTableBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateCompact();
    layoutColumns();
}

bool SacramentDataTableBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        layoutColumns();
    // The event is only observed: the base result is passed on, so the viewport still handles its
    // own resize.
    return QWidget::eventFilter(watched, event);
}
