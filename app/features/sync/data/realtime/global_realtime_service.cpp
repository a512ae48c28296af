/*
 * Listens for database changes on the backend and turns them into sync runs. Changes from
 * elsewhere become notices, gathered per table until a quiet spell ends and one run covers them
 * all; this device's own echoes are first checked against the local database and become notices
 * only if they bring news. A failed connection is retried with doubling waits up to a limit.
 * Letting go of a channel always goes through cleanup, which also discards gathered notices.
 */
#include "features/sync/data/realtime/global_realtime_service.h"

#include "core/providers/current_parish_provider.h"
#include "core/services/device_id_service.h"
#include "base/async/future_utils.h"
#include "core/services/monitoring_service.h"
#include "base/async/async_task.h"
#include "base/logging/secure_logger.h"
#include "data/local/app_database.h"
#include "data/local/schema.h"
#include "data/remote/supabase_client.h"
#include "features/sync/data/services/pulled_row_applier.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/presentation/providers/sync_status_provider.h"

namespace {

QString statusText(RealtimeSubscribeStatus status) { return realtimeSubscribeStatusName(status); }

} // namespace

// The switch has no default, so a compiler can warn when an event kind is added; All and unlisted
// values end at "all".
QString GlobalRealtimeService::eventKind(PostgresChangeEvent e)
{
    switch (e) {
    case PostgresChangeEvent::Insert: return QStringLiteral("insert");
    case PostgresChangeEvent::Update: return QStringLiteral("update");
    case PostgresChangeEvent::Delete: return QStringLiteral("delete");
    case PostgresChangeEvent::All: break;
    }
    return QStringLiteral("all");
}

GlobalRealtimeService::GlobalRealtimeService(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(&container)
{
    // Both timers fire once per start. Starting one that is running restarts its wait, which is
    // what gathers notices into one run.
    m_debounce.setSingleShot(true);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        if (m_pendingTables.isEmpty() || !m_container)
            return;
        // Emptied before the run begins, so a notice that arrives during it opens a new batch.
        const QStringList tables = std::exchange(m_pendingTables, {});
        // Not awaited: the run reports its own failures. A run already going may have pulled
        // these tables before the change: the notice's run follows it.
        (void)improvedSyncServiceProvider(*m_container).synchronizeNoticed(tables);
    });
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        // The old channel has to go first, because connectRealtime overwrites m_channel without
        // removing what it held.
        cleanup();
        connectRealtime();
    });
}

GlobalRealtimeService::~GlobalRealtimeService() { stop(); }

void GlobalRealtimeService::start()
{
    // A fresh start gets the full number of attempts, even after an earlier series gave up.
    m_reconnectAttempts = 0;
    connectRealtime();
}

void GlobalRealtimeService::stop()
{
    // Stopped first, or a waiting reconnect would open a channel again after the stop.
    m_reconnectTimer.stop();
    cleanup();
    setRealtimeActiveLater(false);
}

void GlobalRealtimeService::setRealtimeActiveLater(bool active)
{
    // Never while a provider is being built or disposed: after the current step.
    QPointer<ProviderContainer> container = m_container;
    // Captures the container weakly and not the service, so the flag is still lowered when stop()
    // runs from the destructor.
    async::post(nullptr, [container, active] {
        if (container)
            syncStatusProvider(*container).setRealtimeActive(active);
    });
}

void GlobalRealtimeService::connectRealtime()
{
    try {
        if (!m_container)
            throw std::runtime_error("no state container");
        SupabaseClient &client = supabaseProvider(*m_container);
        if (!client.isInitialized())
            throw std::runtime_error("the backend client is not initialised");
        RealtimeChannel *channel = client.channel(channelName);
        // Stored before subscribing, because the status callback compares it with its own channel.
        m_channel = channel;
        QPointer<GlobalRealtimeService> self(this);
        // Read anew for each connection; an id from an earlier one must not linger if the read
        // fails now.
        m_deviceId.reset();
        try {
            if (const Result<QString> device = deviceIdServiceProvider(*m_container).getDeviceId(); device && !device->isEmpty())
                m_deviceId = *device;
        } catch (...) {
            // Without a device id every change is a notice.
        }
        if (m_deviceId)
            channel->onOwnEchoes(*m_deviceId, [self](const QList<PostgresChangePayload> &changes) {
                if (self)
                    self->handleOwnEchoes(changes);
            });
        // Registered before subscribe(), one listener per synced table. Each keeps its own copy of
        // the table name, since the loop variable is gone when changes arrive.
        for (const QString &table : ImprovedSyncService::syncableTables()) {
            channel->onPostgresChanges(PostgresChangeEvent::All, QStringLiteral("public"), table, {},
                                       [self, table](const PostgresChangePayload &payload) {
                                           if (self)
                                               self->handlePayload(payload, table);
                                       });
        }
        channel->subscribe([self, channel](RealtimeSubscribeStatus status, const QString &error) {
            // Statuses of a channel this service has let go of are no news.
            if (!self || self->m_channel != channel)
                return;
            switch (status) {
            case RealtimeSubscribeStatus::Subscribed:
                // The limit therefore counts failures in a row, not over the service's lifetime.
                self->m_reconnectAttempts = 0;
                self->setRealtimeActiveLater(true);
                SecureLoggerImpl::write(QStringLiteral("[GlobalRealtime] ✅ Subscribed successfully"));
                break;
            case RealtimeSubscribeStatus::ChannelError:
            case RealtimeSubscribeStatus::TimedOut: {
                SecureLoggerImpl::write(QStringLiteral("[GlobalRealtime] ⚠️ Subscribe failed: %1, error: %2")
                                            .arg(statusText(status), error));
                QVariantMap data;
                data.insert(QStringLiteral("error"), error.isEmpty() ? QStringLiteral("unknown") : error);
                MonitoringService::instance().breadcrumb(
                    QStringLiteral("realtime"), QStringLiteral("GlobalRealtime subscribe failed: ") + statusText(status),
                    data);
                self->setRealtimeActiveLater(false);
                self->scheduleReconnect();
                break;
            }
            case RealtimeSubscribeStatus::Closed:
                break;
            }
        });
    } catch (const std::exception &e) {
        // Also reached when the container or client is not ready yet; such a failure uses up a
        // reconnect attempt like a refused subscription does.
        const QString text = QString::fromUtf8(e.what());
        SecureLoggerImpl::write(QStringLiteral("[GlobalRealtime] ❌ Connection error: ") + text);
        MonitoringService::instance().captureException(e, QStringLiteral("GlobalRealtimeService.start"));
        setRealtimeActiveLater(false);
        scheduleReconnect();
    }
}

void GlobalRealtimeService::scheduleReconnect()
{
    // No timer is started here, so the service stays disconnected until start() is called again.
    if (m_reconnectAttempts >= maxReconnectAttempts) {
        SecureLoggerImpl::write(QStringLiteral("[GlobalRealtime] ❌ Max reconnect attempts reached (5). Giving up."));
        MonitoringService::instance().captureMessage(QStringLiteral("GlobalRealtime: max reconnect attempts reached"),
                                                     SentryLevel::warning);
        return;
    }
    // Doubles with each failure: 2 << 0 is 2 s, then 2 << 1 is 4 s and 2 << 2 is 8 s. It must be
    // computed before the counter goes up, or the first wait would be 4 s.
    const int seconds = 2 << m_reconnectAttempts;
    ++m_reconnectAttempts;
    m_lastReconnectDelay = seconds;
    SecureLoggerImpl::write(QStringLiteral("[GlobalRealtime] 🔄 Reconnecting in %1s (attempt %2/%3)")
                                .arg(seconds)
                                .arg(m_reconnectAttempts)
                                .arg(maxReconnectAttempts));
    // Restarts a wait already running, so at most one reconnect is pending.
    m_reconnectTimer.start(scaled(seconds * 1000));
}

void GlobalRealtimeService::cleanup()
{
    m_debounce.stop();
    m_pendingTables.clear();
    // Cleared before the removal, so a status the old channel reports while closing fails the
    // comparison in the callback and cannot schedule a reconnect.
    if (RealtimeChannel *channel = std::exchange(m_channel, nullptr)) {
        try {
            if (m_container)
                (void)supabaseProvider(*m_container).removeChannel(channel);
        } catch (...) {
        }
    }
}

void GlobalRealtimeService::handlePayload(const PostgresChangePayload &payload, const QString &table)
{
    try {
        if (m_container)
            syncStatusProvider(*m_container).recordRealtimeEvent(eventKind(payload.eventType), table);
        notice(table);
    } catch (const std::exception &e) {
        SecureLoggerImpl::write(QStringLiteral("Realtime error for %1: %2").arg(table, QString::fromUtf8(e.what())));
    }
}

// Each notice begins the wait again, so the run starts after a quiet debounceMs. Notices for A, B
// and A within it lead to one run over A and B.
void GlobalRealtimeService::notice(const QString &table)
{
    if (!m_pendingTables.contains(table))
        m_pendingTables << table;
    m_debounce.start(scaled(debounceMs));
}

void GlobalRealtimeService::handleOwnEchoes(const QList<PostgresChangePayload> &changes)
{
    // This computer's own writes coming back: a run is due only for a table where one of them
    // carries something the database does not hold yet (a column the backend filled in). The
    // check reads the database on its worker; anything unsure makes it a notice as before.
    QHash<QString, QList<QJsonObject>> byTable;
    // Keeps the last event kind seen for a table, which stands for its whole group in the status
    // record.
    QHash<QString, PostgresChangeEvent> kinds;
    // QHash has no fixed order, so this list keeps the tables as they first appeared. Changes to
    // A, B and A give the order A, B with two rows under A.
    QStringList order;
    for (const PostgresChangePayload &change : changes) {
        if (!ImprovedSyncService::syncableTables().contains(change.table))
            continue;
        if (!byTable.contains(change.table))
            order << change.table;
        byTable[change.table] << change.newRecord;
        kinds.insert(change.table, change.eventType);
    }
    if (!m_container)
        return;
    // The chosen parish comes first, then the one the setup collaborator names, if it is set. It
    // stays empty when neither is there or the lookup throws.
    std::optional<QString> parishId;
    try {
        if (const auto &current = currentParishProvider(*m_container).state(); current && !current->id.isEmpty())
            parishId = current->id;
        else if (auto &collaborators = syncCollaboratorsProvider(*m_container); collaborators.setupParishId)
            parishId = collaborators.setupParishId();
    } catch (...) {
    }
    QPointer<GlobalRealtimeService> self(this);
    for (const QString &table : order) {
        const QList<QJsonObject> rows = byTable.value(table);
        try {
            // One entry per table with its number of rows, recorded even if the check later finds
            // nothing new.
            syncStatusProvider(*m_container).recordRealtimeEvent(eventKind(kinds.value(table)), table, std::nullopt,
                                                                 int(rows.size()));
            const db::TableDef *def = db::schemaTable(table);
            if (!def) {
                notice(table);
                continue;
            }
            const PulledRowApplier applier(*def, parishId, PullAuditUser{}, m_deviceId);
            // The applier and rows are copied into the job, since it may run after this method has
            // returned.
            const QFuture<bool> checked = appDatabaseProvider(*m_container).submit(
                [applier, rows](db::Connection &c) { return applier.carriesNews(c, applier.prepare(rows)); });
            whenFinished(checked, this, [self, table](QFuture<bool> done) {
                if (!self)
                    return;
                // Starts as true, so a check that throws or was cancelled still leads to a run: a
                // needless run costs less than a missed change.
                bool news = true;
                try {
                    news = done.result();
                } catch (...) {
                }
                if (news)
                    self->notice(table);
            });
        } catch (...) {
            // Caught per table, so trouble with one does not keep the remaining ones from being
            // checked.
            notice(table);
        }
    }
}

// Creating this provider is what opens the connection; when the last holder lets the service go,
// its destructor stops it.
const Provider<GlobalRealtimeService> globalRealtimeInitializerProvider{
    "globalRealtimeInitializerProvider", [](ProviderContainer &c) {
        auto service = std::make_shared<GlobalRealtimeService>(c);
        service->start();
        return service;
    }};
