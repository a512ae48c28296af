#pragma once

#include "kit/presentation/records_actions.h"
#include "base/utils/freed_memory.h"
#include "features/sacraments/common/register_list_types.h"
#include "features/sacraments/presentation/sacrament_table_model.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTableView;
class QTimer;

// The list body of every register page: a fixed header with a select-all box, one row per
// record with a selection box, rows that open their record, and paging that asks the page
// for more records near the end. The page owns records, order and selection; the table
// reports intentions by row. See SacramentDataTable<T> for the typed form.
class SacramentDataTableBase : public QWidget {
    Q_OBJECT
public:
    struct Metrics {
        int inset;         // left and right of header and rows
        int checkboxWidth; // the selection column
        int rowHeight;
        int gap;        // after a title or cell, not after the last column
        int cellBottom; // extra space under each cell
    };
    static Metrics metricsFor(bool compact);
    // (columns + 1) × 80 + 2 × inset.
    static int minimumTableWidth(int columns, bool compact);
    // The widths of the data columns in `width`: equal while each column's need fits its
    // share; a column that needs more takes its need and the others share the rest. When the
    // needs pass the width, each column has its need (their sum is then more than `width`).
    static QList<int> dataColumnWidths(const QList<int> &needs, int width);
    // The header's vertical inset: 6 compact; wide by the available height.
    static int headerVerticalInset(bool compact, int availableHeight);
    static constexpr int loadMoreThreshold = 200;

    struct Callbacks {
        std::function<void(int row)> tap;
        std::function<void(int row)> toggleSelected;
        std::function<void()> toggleAll;
        std::function<void()> loadMore; // none: never asks for more
        std::function<void(int row, RecordsRowMenuAction action)> rowAction;
        std::function<void(int row)> preview;
    };

    explicit SacramentDataTableBase(QWidget *parent = nullptr);
    ~SacramentDataTableBase() override;

    QTableView *view() const { return m_view; }
    SacramentTableModel *model() const { return m_model; }
    bool isCompact() const { return m_compact; }
    Metrics metrics() const { return metricsFor(m_compact); }
    bool scrollsHorizontally() const { return m_scrolls; }
    bool allSelected() const { return m_allSelected; }
    bool loadRequested() const { return m_loadRequested; }
    int hoveredRow() const { return m_hoveredRow; }
    int pressedRow() const { return m_pressedRow; }
    // The pointer in viewport coordinates; (-1, -1) when outside.
    QPoint mousePosition() const { return m_mouse; }

    // The header box: a tick when all are selected, a dash when some are, else empty.
    enum class HeaderMark { empty, tick, dash };
    HeaderMark headerMark() const;
    QString headerTooltip() const;

    // Where things are, in viewport coordinates (for the delegate and for tests).
    QRect checkboxTarget(int row) const;
    QRect rowActionRect(int row, int which) const; // 0 edit, 1 print, 2 more
    int actionsColumn() const; // the column holding row actions, or -1
    QRect headerCheckboxTarget() const; // in header coordinates

    qreal bounceScale(const QString &id) const;
    bool isBouncing() const { return !m_bounces.isEmpty(); }
    // Back at the first row and column, with no row under the pointer or pressed: as a new
    // table starts.
    void restartAtTop();
    qreal spinnerAngle() const { return m_spinnerAngle; }

protected:
    void setCallbacks(Callbacks callbacks) { m_callbacks = std::move(callbacks); }
    void setColumns(const QStringList &columns);
    void setSource(std::shared_ptr<SacramentTableSource> source, bool hasMore, bool appended);
    void setSelection(const QSet<QString> &ids, bool allSelected);

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend class SacramentTableView;
    friend class SacramentTableHeader;

    void layoutColumns();
    void updateCompact();
    void updateLoadingRow();
    void onScroll();
    void clicked(const QPoint &pos);
    void setHoveredRow(int row);
    void setPressedRow(int row);
    void tickBounces();

    QTableView *m_view;
    SacramentTableModel *m_model;
    class SacramentTableHeader *m_header;
    Callbacks m_callbacks;
    bool m_compact = false;
    bool m_scrolls = false;
    bool m_allSelected = false;
    bool m_loadRequested = false;
    int m_hoveredRow = -1;
    int m_pressedRow = -1;
    QPoint m_mouse{-1, -1};
    QHash<QString, qint64> m_bounces; // id → start time
    QElapsedTimer m_clock;
    QTimer *m_animationTimer;
    qreal m_spinnerAngle = 0;
};

// The typed table: records of type T, their cells, and the page's callbacks. `Items` is the
// page's list: a QList<T> or a read-only list of the same shape.
template <typename T, typename Items = QList<T>>
class SacramentDataTable : public SacramentDataTableBase {
public:
    struct Params {
        QStringList columns; // ends with "Akcje" on every register
        Items items;         // filtered and sorted by the page
        std::function<QList<SacramentTableCell>(const T &)> cellsBuilder;
        std::function<QString(const T &)> idOf;
        bool hasMore = false;
        std::function<void()> onLoadMore = {};
        QSet<QString> selectedIds = {};
        bool allSelected = false;
        std::function<void(const T &)> onTap = {};
        std::function<void(const T &)> onToggleSelected = {};
        std::function<void()> onToggleAll = {};
        std::function<void(const T &, RecordsRowMenuAction)> onRowAction = {};
        std::function<void(const T &)> onPreview = {};
    };

    explicit SacramentDataTable(Params params, QWidget *parent = nullptr)
        : SacramentDataTableBase(parent), m_params(std::move(params))
    {
        auto at = [this](auto member) {
            return [this, member](int row) {
                const auto &f = m_params.*member;
                if (f && row >= 0 && row < m_source->items.size())
                    f(m_source->items.at(row));
            };
        };
        Callbacks c;
        c.tap = at(&Params::onTap);
        c.toggleSelected = at(&Params::onToggleSelected);
        c.preview = at(&Params::onPreview);
        c.toggleAll = [this] {
            if (m_params.onToggleAll)
                m_params.onToggleAll();
        };
        if (m_params.onLoadMore)
            c.loadMore = [this] { m_params.onLoadMore(); };
        c.rowAction = [this](int row, RecordsRowMenuAction action) {
            if (m_params.onRowAction && row >= 0 && row < m_source->items.size())
                m_params.onRowAction(m_source->items.at(row), action);
        };
        setCallbacks(std::move(c));
        setColumns(m_params.columns);
        setItems(m_params.items, m_params.hasMore);
        setSelection(m_params.selectedIds, m_params.allSelected);
    }

    // A new list (after loading, search, preset or sort). A list that starts with the rows
    // on show (the next page) keeps the scroll position. `startsWithShown`: whether it does,
    // when the caller knows; else the ids are compared.
    void setItems(const Items &items, bool hasMore, std::optional<bool> startsWithShown = std::nullopt)
    {
        bool appended = m_source && !m_source->items.isEmpty() && items.size() >= m_source->items.size();
        if (appended && !sameRows(items, m_source->items)) {
            if (startsWithShown)
                appended = *startsWithShown;
            for (qsizetype i = 0; !startsWithShown && i < m_source->items.size() && appended; ++i)
                appended = m_params.idOf(items.at(i)) == m_params.idOf(m_source->items.at(i));
        }
        auto source = std::make_shared<Source>();
        source->items = items;
        source->idOf = m_params.idOf;
        source->cellsBuilder = m_params.cellsBuilder;
        std::shared_ptr<Source> old = std::exchange(m_source, source);
        Items oldItems = std::exchange(m_params.items, items);
        m_params.hasMore = hasMore;
        setSource(source, hasMore, appended);
        // The model has let go of the old rows: when they were the last hold on a big book,
        // it is freed on a worker rather than here.
        if (heldActs(oldItems) >= registerBigList)
            releaseOnWorker(std::move(old), std::move(oldItems));
    }

    void setSelection(const QSet<QString> &ids, bool allSelected)
    {
        m_params.selectedIds = ids;
        m_params.allSelected = allSelected;
        SacramentDataTableBase::setSelection(ids, allSelected);
    }

    const Items &items() const { return m_source->items; }

private:
    // What freeing the list may free: a view's whole delivered list.
    static qsizetype heldActs(const Items &items)
    {
        if constexpr (requires { items.heldActs(); })
            return items.heldActs();
        else
            return items.size();
    }
    static bool sameRows(const Items &a, const Items &b)
    {
        if constexpr (requires { a.isSameAs(b); })
            return a.isSameAs(b);
        else
            return a.constData() == b.constData();
    }

    struct Source : SacramentTableSource {
        Items items;
        std::function<QString(const T &)> idOf;
        std::function<QList<SacramentTableCell>(const T &)> cellsBuilder;
        int count() const override { return int(items.size()); }
        QString idAt(int row) const override { return idOf(items.at(row)); }
        QList<SacramentTableCell> cellsAt(int row) const override { return cellsBuilder(items.at(row)); }
    };

    Params m_params;
    std::shared_ptr<Source> m_source;
};
