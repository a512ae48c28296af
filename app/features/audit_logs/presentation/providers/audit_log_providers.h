#pragma once

#include "base/providers/async_value.h"
#include "base/providers/provider_container.h"
#include "features/audit_logs/data/record_rollback_service.h"
#include "features/audit_logs/domain/audit_log_repository.h"

#include <QDate>
#include <QObject>

#include <memory>
#include <optional>
#include <utility>

namespace audit {

// The journal page's filters and page position; they outlive the page.
class AuditLogFilters : public QObject {
    Q_OBJECT
public:
    static constexpr int pageLimit = 50;
    using DateRange = std::pair<QDate, QDate>;

    const QString &searchQuery() const { return m_search; }
    const QString &tableFilter() const { return m_table; }
    const QString &actionFilter() const { return m_action; }
    const std::optional<DateRange> &dateRange() const { return m_range; }
    int offset() const { return m_offset; }
    int limit() const { return pageLimit; }

    void setSearchQuery(const QString &text);
    void setTableFilter(const QString &table);
    void setActionFilter(const QString &action);
    void setDateRange(const std::optional<DateRange> &range);
    void setOffset(int offset);
    // Everything back to its start, in one change.
    void reset();

    // The filter of the current page for a parish.
    AuditLogFilter filterFor(const std::optional<QString> &parishId) const;

Q_SIGNALS:
    // A filter changed (the count follows these; the page follows both signals).
    void filtersChanged();
    void offsetChanged();

private:
    QString m_search;
    QString m_table = QStringLiteral("all");
    QString m_action = QStringLiteral("all");
    std::optional<DateRange> m_range;
    int m_offset = 0;
};

// Made anew for each database scope.
extern const Provider<std::shared_ptr<AuditLogRepository>> auditLogRepositoryProvider;
extern const Provider<std::shared_ptr<RecordRollbackService>> recordRollbackServiceProvider;

extern const Provider<AuditLogFilters> auditLogFiltersProvider;
// The current page and the number of matching entries for the current parish.
extern const Provider<AsyncValue<QList<AuditLogEntry>>> filteredAuditLogsProvider;
extern const Provider<AsyncValue<int>> auditLogsTotalCountProvider;
// One record's history, keyed by recordHistoryKey(recordId, table).
extern const ProviderFamily<AsyncValue<QList<AuditLogEntry>>, QString> recordHistoryProvider;
QString recordHistoryKey(const QString &recordId, const QString &table);

} // namespace audit
