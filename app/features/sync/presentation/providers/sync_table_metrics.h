#pragma once

#include "features/sync/presentation/providers/sync_status_provider.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>

// One table's figures on the full-sync page.
struct SyncTableMetric {
    QString table;
    int upserts = 0; // the status keeps no per-table push count
    int rows = 0;
    int timeMs = 0;
    int errors = 0;

    // Time per row, one decimal: only when there were rows and time.
    std::optional<double> averageMs() const;
    bool operator==(const SyncTableMetric &) const = default;
};

enum class SyncMetricSort { pulled, pushed, duration };

// The tables with pull figures, then those with only a duration, in first-seen order.
QList<SyncTableMetric> syncTableMetrics(const SyncStatus &status);
// As shown: only the changed ones when asked, sorted by the key (ties keep their order).
QList<SyncTableMetric> shownSyncTableMetrics(const SyncStatus &status, SyncMetricSort key, bool descending,
                                             bool onlyChanged);
// "tabela,upserts,rows,czas_ms" and one line per table, "\n" between lines, no quoting.
QString syncCsvReport(const SyncStatus &status);
// "base_parish_YYYYMMDD-HHMM.csv" for the report.
QString syncReportFileName(const std::optional<QString> &parishName);

// The table lines of the full-sync page.
class SyncTableMetricsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setMetrics(const QList<SyncTableMetric> &metrics);
    const QList<SyncTableMetric> &metrics() const { return m_metrics; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // "baptisms — upserts: 0, rows: 3, czas: 100 ms, błędy: 0, avg: 33.3 ms/w"
    static QString lineText(const SyncTableMetric &metric);

private:
    QList<SyncTableMetric> m_metrics;
};
