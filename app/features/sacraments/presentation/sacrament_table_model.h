#pragma once

#include "kit/widgets/status_badge.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QMetaType>
#include <QSet>
#include <QStringList>

#include <memory>

// What one cell of a register row shows. The table draws cells itself (no widget per row),
// so that long registers scroll smoothly.
struct SacramentTableCell {
    enum class Kind { text, badge, rowActions };

    Kind kind = Kind::text;
    QString text;      // the value, or the badge's label
    QString secondary; // an optional second, muted line
    bool emphasized = false;
    BadgeType badge = BadgeType::neutral;
    QString accessibleLabel = {}; // what a screen reader says; the text when empty

    static SacramentTableCell plain(const QString &text, const QString &secondary = {}, bool emphasized = false)
    {
        return {Kind::text, text, secondary, emphasized, BadgeType::neutral};
    }
    static SacramentTableCell status(const QString &label, BadgeType type)
    {
        return {Kind::badge, label, {}, false, type};
    }
    // The row actions of the last column ("Akcje").
    static SacramentTableCell actions() { return {Kind::rowActions, {}, {}, false, BadgeType::neutral}; }
    SacramentTableCell withAccessibleLabel(const QString &label) const
    {
        SacramentTableCell c = *this;
        c.accessibleLabel = label;
        return c;
    }

    bool operator==(const SacramentTableCell &) const = default;
};
Q_DECLARE_METATYPE(SacramentTableCell)

// The records behind the table, by row: the page's list as the table reads it.
class SacramentTableSource {
public:
    virtual ~SacramentTableSource() = default;
    virtual int count() const = 0;
    virtual QString idAt(int row) const = 0;
    virtual QList<SacramentTableCell> cellsAt(int row) const = 0;
};

// Column 0 is the selection column, the data columns follow. While more records can be
// loaded one extra row (the loading row) ends the table. Cells are built only for rows that
// are drawn, and kept for the most recent ones.
class SacramentTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { CellRole = Qt::UserRole + 1, SelectedRole, RecordIdRole, LoadingRole };

    explicit SacramentTableModel(QObject *parent = nullptr);

    void setColumns(const QStringList &columns);
    const QStringList &columns() const { return m_columns; }
    // `appended`: the first rows of the old source are the same records (a page was loaded),
    // so rows are inserted and the view keeps its place; otherwise the model is reset.
    void setSource(std::shared_ptr<SacramentTableSource> source, bool hasMore, bool appended = false);
    void setSelectedIds(const QSet<QString> &ids);
    const QSet<QString> &selectedIds() const { return m_selected; }

    int recordCount() const { return m_source ? m_source->count() : 0; }
    bool hasMore() const { return m_hasMore; }
    bool isLoadingRow(int row) const { return m_hasMore && row == recordCount(); }
    QString idAt(int row) const;
    bool isSelected(int row) const;
    QList<SacramentTableCell> cellsAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QStringList m_columns;
    std::shared_ptr<SacramentTableSource> m_source;
    bool m_hasMore = false;
    QSet<QString> m_selected;
    mutable QCache<int, QList<SacramentTableCell>> m_cells{800};
};
