/*
 * Feeds the journal page: a shared filter object, the page of entries, the total count and
 * single-record histories, all built in a provider container. Changes to AuditLogFilters are
 * announced by signals, and the page and the count answer by reloading; each load reads the
 * filters and the current parish afresh instead of keeping copies. The loaders hold the repository
 * or the rollback service weakly, so a load that starts after its owner has let go yields an empty
 * list or 0. The rollback service gets a reader that fetches a record's backend row on demand.
 */
#include "features/audit_logs/presentation/providers/audit_log_providers.h"

#include "core/providers/current_parish_provider.h"
#include "core/services/device_id_service.h"
#include "core/sync/postgrest_api.h"
#include "data/remote/supabase_client.h"
#include "data/local/app_database.h"
#include "features/audit_logs/data/audit_log_repository_impl.h"

#include <QPointer>

#include <stdexcept>

namespace audit {

void AuditLogFilters::setSearchQuery(const QString &text)
{
    m_search = text;
    Q_EMIT filtersChanged();
}

void AuditLogFilters::setTableFilter(const QString &table)
{
    m_table = table;
    // The old position belongs to the old result: offset 100 would show nothing in a table with 30
    // matches. It is cleared before the signal because the listeners reload from there and read
    // it.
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
    // Stepping back from the first page, 0 - 50, stays at 0. There is no upper bound here, so the
    // caller has to stop at the last page.
    m_offset = qMax(0, offset);
    Q_EMIT offsetChanged();
}

// Writes the fields directly instead of calling the setters, each of which would signal and start
// a reload of its own.
void AuditLogFilters::reset()
{
    m_search.clear();
    m_table = m_action = QStringLiteral("all");
    m_range.reset();
    m_offset = 0;
    Q_EMIT filtersChanged();
}

// Carries no limit or offset, so the page and the count can share one filter and agree on what
// matches.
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

// Read at each load without watching; the loaders below connect to the parish's stateChanged
// themselves.
std::optional<QString> currentParishId(ProviderContainer &c)
{
    const auto &parish = currentParishProvider(c).state();
    return parish ? std::optional<QString>(parish->id) : std::nullopt;
}

} // namespace

const Provider<std::shared_ptr<AuditLogRepository>> auditLogRepositoryProvider{
    "auditLogRepositoryProvider", [](ProviderContainer &c) {
        // The provided value is itself a shared pointer, hence a shared pointer to a shared
        // pointer. The inner one is what the loaders hold weakly.
        return std::make_shared<std::shared_ptr<AuditLogRepository>>(
            std::make_shared<AuditLogRepositoryImpl>(c.watch(appDatabaseProvider)));
    }};

const Provider<std::shared_ptr<RecordRollbackService>> recordRollbackServiceProvider{
    "recordRollbackServiceProvider", [](ProviderContainer &c) {
        auto &database = c.watch(appDatabaseProvider);
        auto repository = c.watch(auditLogRepositoryProvider);
        // The record's row on the backend, read as the engine reads (deleted rows included).
        QPointer<ProviderContainer> container(&c);
        RecordRollbackService::BackendReader backend = [container](const QString &table, const QString &id) {
            // The service keeps this reader and may call it late, when the container is gone. The
            // exception then leaves the call itself, not the returned future.
            if (!container)
                throw std::runtime_error("the program is closing");
            // Without a configured backend no request is made, and none marks the answer as such.
            if (supabaseProvider(*container).isPlaceholder())
                return QtFuture::makeReadyFuture(RecordRollbackService::BackendRow{.row = std::nullopt, .ownWrite = false, .none = true});
            PostgrestSelectOptions options;
            options.id = id;
            options.includeDeleted = true;
            std::optional<QString> device;
            // An empty or failed device id leaves device unset. Otherwise a row without
            // updated_by, read as an empty string, would equal an empty id and count as this
            // device's own write.
            if (const Result<QString> named = deviceIdServiceProvider(*container).getDeviceId(); named && !named->isEmpty())
                device = *named;
            return postgrestApiProvider(*container)
                .select(table, options)
                .then([device](const QList<QJsonObject> &rows) {
                    RecordRollbackService::BackendRow out;
                    if (!rows.isEmpty()) {
                        out.row = rows.first();
                        out.ownWrite = device && rows.first().value(QStringLiteral("updated_by")).toString() == *device;
                    }
                    return out;
                });
        };
        return std::make_shared<std::shared_ptr<RecordRollbackService>>(
            std::make_shared<RecordRollbackService>(database, repository, RecordRollbackService::UserReader(),
                                                    std::move(backend)));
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
        // The connections capture the plain pointer and use the value as their context, so they
        // end with it. Capturing the shared pointer would let the value keep itself alive through
        // its own connections.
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
        // Paging is not connected: moving from offset 0 to 50 changes the page shown, not the
        // total.
        QObject::connect(filters, &AuditLogFilters::filtersChanged, v, [v] { v->reload(); });
        QObject::connect(&currentParishProvider(c), &CurrentParishNotifier::stateChanged, v, [v] { v->reload(); });
        return value;
    }};

// The table comes first although it is the second parameter: "people" and "a1" give "people", a
// line break, "a1". The table name must not contain a line break.
QString recordHistoryKey(const QString &recordId, const QString &table)
{
    return table + QLatin1Char('\n') + recordId;
}

const ProviderFamily<AsyncValue<QList<AuditLogEntry>>, QString> recordHistoryProvider{
    "recordHistoryProvider", [](ProviderContainer &c, const QString &key) {
        std::weak_ptr<RecordRollbackService> service = c.watch(recordRollbackServiceProvider);
        const QString table = key.section(QLatin1Char('\n'), 0, 0);
        // Takes everything after the first line break, so an id that contains one comes back
        // whole.
        const QString recordId = key.section(QLatin1Char('\n'), 1);
        // No signal is connected here, so entries written later appear only after a reload
        // requested elsewhere.
        return std::make_shared<AsyncValue<QList<AuditLogEntry>>>(
            [service, table, recordId]() -> QFuture<QList<AuditLogEntry>> {
                const auto s = service.lock();
                if (!s)
                    return QtFuture::makeReadyFuture(QList<AuditLogEntry>());
                return s->getHistory(table, recordId);
            });
    }};

} // namespace audit
