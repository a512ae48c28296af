/*
 * Turns the per-table lists of a SyncStatus into lines for the full-sync page and its CSV report.
 * syncTableMetrics joins the lists by table name; shownSyncTableMetrics filters and sorts that
 * join, while the report takes it unfiltered in first-seen order. SyncTableMetricsModel shows
 * whatever list it was last given.
 */
#include "features/sync/presentation/providers/sync_table_metrics.h"

#include "base/utils/file_names.h"

#include <algorithm>

std::optional<double> SyncTableMetric::averageMs() const
{
    // Guards the division as well: 3 rows in 100 ms give 33.3, no rows give no value.
    if (upserts + rows < 1 || timeMs < 1)
        return std::nullopt;
    return double(timeMs) / double(upserts + rows);
}

QList<SyncTableMetric> syncTableMetrics(const SyncStatus &status)
{
    QStringList tables;
    for (const auto &[table, count] : status.pulledByTable)
        tables << table;
    // A table known only by its error count gets no line.
    for (const auto &[table, ms] : status.tableDurationsMs)
        if (!tables.contains(table))
            tables << table;
    QList<SyncTableMetric> out;
    for (const QString &table : tables)
        out << SyncTableMetric{table, 0, SyncStatus::valueOf(status.pulledByTable, table),
                               SyncStatus::valueOf(status.tableDurationsMs, table),
                               SyncStatus::valueOf(status.errorsByTable, table)};
    return out;
}

QList<SyncTableMetric> shownSyncTableMetrics(const SyncStatus &status, SyncMetricSort key, bool descending,
                                             bool onlyChanged)
{
    QList<SyncTableMetric> out = syncTableMetrics(status);
    if (onlyChanged)
        out.removeIf([](const SyncTableMetric &m) { return m.upserts < 1 && m.rows < 1; });
    auto metric = [key](const SyncTableMetric &m) {
        switch (key) {
        case SyncMetricSort::pushed: return m.upserts;
        case SyncMetricSort::duration: return m.timeMs;
        case SyncMetricSort::pulled: break;
        }
        // Sorting by pulled rows ends up here by way of the break.
        return m.rows;
    };
    // Descending swaps the comparison instead of reversing the result, which would turn ties
    // round: rows a:3, b:5, c:3 come out as b, a, c.
    std::stable_sort(out.begin(), out.end(), [&](const SyncTableMetric &a, const SyncTableMetric &b) {
        return descending ? metric(a) > metric(b) : metric(a) < metric(b);
    });
    return out;
}

QString syncCsvReport(const SyncStatus &status)
{
    QStringList lines{QStringLiteral("tabela,upserts,rows,czas_ms")};
    for (const SyncTableMetric &m : syncTableMetrics(status))
        lines << QStringLiteral("%1,%2,%3,%4").arg(m.table).arg(m.upserts).arg(m.rows).arg(m.timeMs);
    return lines.join(QLatin1Char('\n'));
}

QString syncReportFileName(const std::optional<QString> &parishName)
{
    return csvSuggestedName(QStringLiteral("raport_sync"), parishName);
}

void SyncTableMetricsModel::setMetrics(const QList<SyncTableMetric> &metrics)
{
    // A reset makes attached views drop their selection, so an unchanged list must not cause one.
    if (metrics == m_metrics)
        return;
    beginResetModel();
    m_metrics = metrics;
    endResetModel();
}

int SyncTableMetricsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is one of its rows, and those have no children.
    return parent.isValid() ? 0 : int(m_metrics.size());
}

QVariant SyncTableMetricsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_metrics.size() || role != Qt::DisplayRole)
        return {};
    return lineText(m_metrics[index.row()]);
}

QString SyncTableMetricsModel::lineText(const SyncTableMetric &m)
{
    QString text = QStringLiteral("%1 — upserts: %2, rows: %3, czas: %4 ms, błędy: %5")
                       .arg(m.table)
                       .arg(m.upserts)
                       .arg(m.rows)
                       .arg(m.timeMs)
                       .arg(m.errors);
    if (const auto avg = m.averageMs())
        text += QStringLiteral(", avg: %1 ms/w").arg(*avg, 0, 'f', 1);
    return text;
}
