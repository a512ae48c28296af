/*
 * Presents the records of a SacramentTableSource to a Qt view, with a selection column in front
 * and a loading row at the end while more can come. The view asks data, which takes a record's
 * cells from cellsAt, and that asks the source only when the row is not cached. The cache is keyed
 * by row number, so a change of columns or source has to clear it. The row count follows from
 * m_source and m_hasMore together, which is why both change only between matching begin and end
 * calls when rows come or go.
 */
#include "features/sacraments/presentation/sacrament_table_model.h"

SacramentTableModel::SacramentTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void SacramentTableModel::setColumns(const QStringList &columns)
{
    if (columns == m_columns)
        return;
    beginResetModel();
    m_columns = columns;
    m_cells.clear();
    endResetModel();
}

void SacramentTableModel::setSource(std::shared_ptr<SacramentTableSource> source, bool hasMore, bool appended)
{
    const int oldCount = recordCount();
    const int newCount = source ? source->count() : 0;
    // A list that became shorter cannot be a continuation of the old one, so it resets the model
    // even when the caller says it was appended.
    if (!appended || newCount < oldCount) {
        beginResetModel();
        m_source = std::move(source);
        m_hasMore = hasMore;
        m_cells.clear();
        endResetModel();
        return;
    }
    // A page was added after the rows on show: take the loading row away, add the new
    // records, and bring the loading row back while still more can come.
    if (m_hasMore) {
        // The loading row sits right after the last record, at row oldCount. Going from 50 records
        // to 80 with more to come, row 50 is removed, rows 50 to 79 are inserted and row 80
        // becomes the new loading row, so the count runs 51, 50, 80, 81.
        beginRemoveRows({}, oldCount, oldCount);
        m_hasMore = false;
        endRemoveRows();
    }
    if (newCount > oldCount) {
        beginInsertRows({}, oldCount, newCount - 1);
        m_source = std::move(source);
        endInsertRows();
    } else {
        m_source = std::move(source);
    }
    // The rows on show may hold edited records under the same ids: their cells are read anew.
    m_cells.clear();
    if (oldCount > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(oldCount - 1, columnCount() - 1));
    if (hasMore) {
        beginInsertRows({}, newCount, newCount);
        m_hasMore = true;
        endInsertRows();
    }
}

void SacramentTableModel::setSelectedIds(const QSet<QString> &ids)
{
    if (ids == m_selected)
        return;
    // The selection is kept by record id and not by row, so it survives a new source and a change
    // of order.
    m_selected = ids;
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {SelectedRole});
}

QString SacramentTableModel::idAt(int row) const
{
    if (!m_source || row < 0 || row >= m_source->count())
        return {};
    return m_source->idAt(row);
}

bool SacramentTableModel::isSelected(int row) const
{
    return !m_selected.isEmpty() && m_selected.contains(idAt(row));
}

QList<SacramentTableCell> SacramentTableModel::cellsAt(int row) const
{
    if (!m_source || row < 0 || row >= m_source->count())
        return {};
    if (const auto *cached = m_cells.object(row))
        return *cached;
    auto *cells = new QList<SacramentTableCell>(m_source->cellsAt(row));
    // Taken before the insert, because QCache owns the object from then on and may delete it. The
    // copy shares its data with the cached list and costs little.
    const QList<SacramentTableCell> copy = *cells;
    m_cells.insert(row, cells);
    return copy;
}

int SacramentTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : recordCount() + (m_hasMore ? 1 : 0);
}

int SacramentTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1 + int(m_columns.size());
}

QVariant SacramentTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row();
    // Answered first, since it is the one role the loading row has a value for. Past the next test
    // the row is a real record.
    if (role == LoadingRole)
        return isLoadingRow(row);
    if (isLoadingRow(row))
        return {};
    switch (role) {
    case SelectedRole:
        return isSelected(row);
    case RecordIdRole:
        return idAt(row);
    case Qt::CheckStateRole:
        return index.column() == 0 ? QVariant(isSelected(row) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case CellRole:
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole: {
        if (index.column() == 0)
            return {};
        const QList<SacramentTableCell> cells = cellsAt(row);
        const int i = index.column() - 1;
        // A source may give fewer cells than there are columns; the rest stay empty. Column 3
        // reads cell 2, as column 0 is the selection.
        if (i >= cells.size())
            return {};
        const SacramentTableCell &cell = cells.at(i);
        if (role == CellRole)
            return QVariant::fromValue(cell);
        if (role == Qt::AccessibleTextRole && !cell.accessibleLabel.isEmpty())
            return cell.accessibleLabel;
        return cell.text;
    }
    default:
        return {};
    }
}

QVariant SacramentTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section >= 1 && section <= m_columns.size())
        return m_columns.at(section - 1);
    return {};
}

Qt::ItemFlags SacramentTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows are not selectable for Qt: the selection lives in m_selected, and the view's own
    // selection would be a second one beside it.
    return Qt::ItemIsEnabled;
}
