#include "features/audit_logs/presentation/providers/audit_log_providers.h"

#include "core/providers/current_parish_provider.h"
#include "data/local/app_database.h"
#include "features/audit_logs/data/audit_log_repository_impl.h"

namespace audit {

void AuditLogFilters::setSearchQuery(const QString &text)
{
    m_search = text;
    Q_EMIT filtersChanged();
}

void AuditLogFilters::setTableFilter(const QString &table)
{
    m_table = table;
    m_offset = 0;
    Q_EMIT filtersChanged();
}

void AuditLogFilters::setActionFilter(const QString &action)
{
    m_action = action;
    m_offset = 0;
    Q_EMIT filtersChanged();
}

void AuditLogFilters::setDateRange(const std::optional<DateRange> &range)
{
    m_range = range;
    m_offset = 0;
    Q_EMIT filtersChanged();
}

void AuditLogFilters::setOffset(int offset)
{
    m_offset = qMax(0, offset);
    Q_EMIT offsetChanged();
}

void AuditLogFilters::reset()
{
    m_search.clear();
    m_table = m_action = QStringLiteral("all");
    m_range.reset();
    m_offset = 0;
    Q_EMIT filtersChanged();
}

AuditLogFilter AuditLogFilters::filterFor(const std::optional<QString> &parishId) const
{
    AuditLogFilter f;
    f.action = m_action;
    f.table = m_table;
    if (m_range) {
        f.startDate = m_range->first;
        f.endDate = m_range->second;
    }
    f.parishId = parishId;
    f.search = m_search;
    return f;
}

namespace {

std::optional<QString> currentParishId(ProviderContainer &c)
{
    const auto &parish = currentParishProvider(c).state();
    return parish ? std::optional<QString>(parish->id) : std::nullopt;
}

} // namespace

const Provider<std::shared_ptr<AuditLogRepository>> auditLogRepositoryProvider{
    "auditLogRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<AuditLogRepository>>(
            std::make_shared<AuditLogRepositoryImpl>(c.watch(appDatabaseProvider)));
    }};

const Provider<std::shared_ptr<RecordRollbackService>> recordRollbackServiceProvider{
    "recordRollbackServiceProvider", [](ProviderContainer &c) {
        auto &database = c.watch(appDatabaseProvider);
        auto repository = c.watch(auditLogRepositoryProvider);
        return std::make_shared<std::shared_ptr<RecordRollbackService>>(
            std::make_shared<RecordRollbackService>(database, repository));
    }};

const Provider<AuditLogFilters> auditLogFiltersProvider{
    "auditLogFiltersProvider", [](ProviderContainer &) { return std::make_shared<AuditLogFilters>(); }};

const Provider<AsyncValue<QList<AuditLogEntry>>> filteredAuditLogsProvider{
    "filteredAuditLogsProvider", [](ProviderContainer &c) {
        std::weak_ptr<AuditLogRepository> repository = c.watch(auditLogRepositoryProvider);
        AuditLogFilters *filters = &c.watch(auditLogFiltersProvider);
        auto value = std::make_shared<AsyncValue<QList<AuditLogEntry>>>(
            [&c, repository, filters]() -> QFuture<QList<AuditLogEntry>> {
                const auto repo = repository.lock();
                if (!repo)
                    return QtFuture::makeReadyFuture(QList<AuditLogEntry>());
                return repo->getLogs(filters->filterFor(currentParishId(c)), filters->limit(), filters->offset());
            });
        auto *v = value.get();
        QObject::connect(filters, &AuditLogFilters::filtersChanged, v, [v] { v->reload(); });
        QObject::connect(filters, &AuditLogFilters::offsetChanged, v, [v] { v->reload(); });
        QObject::connect(&currentParishProvider(c), &CurrentParishNotifier::stateChanged, v, [v] { v->reload(); });
        return value;
    }};

const Provider<AsyncValue<int>> auditLogsTotalCountProvider{
    "auditLogsTotalCountProvider", [](ProviderContainer &c) {
        std::weak_ptr<AuditLogRepository> repository = c.watch(auditLogRepositoryProvider);
        AuditLogFilters *filters = &c.watch(auditLogFiltersProvider);
        auto value = std::make_shared<AsyncValue<int>>([&c, repository, filters]() -> QFuture<int> {
            const auto repo = repository.lock();
            if (!repo)
                return QtFuture::makeReadyFuture(0);
            return repo->getTotalCount(filters->filterFor(currentParishId(c)));
        });
        auto *v = value.get();
        QObject::connect(filters, &AuditLogFilters::filtersChanged, v, [v] { v->reload(); });
        QObject::connect(&currentParishProvider(c), &CurrentParishNotifier::stateChanged, v, [v] { v->reload(); });
        return value;
    }};

QString recordHistoryKey(const QString &recordId, const QString &table)
{
    return table + QLatin1Char('\n') + recordId;
}

const ProviderFamily<AsyncValue<QList<AuditLogEntry>>, QString> recordHistoryProvider{
    "recordHistoryProvider", [](ProviderContainer &c, const QString &key) {
        std::weak_ptr<RecordRollbackService> service = c.watch(recordRollbackServiceProvider);
        const QString table = key.section(QLatin1Char('\n'), 0, 0);
        const QString recordId = key.section(QLatin1Char('\n'), 1);
        return std::make_shared<AsyncValue<QList<AuditLogEntry>>>(
            [service, table, recordId]() -> QFuture<QList<AuditLogEntry>> {
                const auto s = service.lock();
                if (!s)
                    return QtFuture::makeReadyFuture(QList<AuditLogEntry>());
                return s->getHistory(table, recordId);
            });
    }};

} // namespace audit
