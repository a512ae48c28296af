/*
 * Keeps one realtime channel open for the current parish and turns what it reports into
 * synchronisation runs. Row events pass through handleRow, which drops other parishes' rows and
 * this computer's own, then scheduleSync arms a single debounce timer that outbox changes share.
 * When the timer fires, the last action set decides between a plain full run and debouncedRun,
 * which keeps runs apart and lets one follow another. Channel failures go to attemptReconnect, and
 * repeated ones end in resubscribeFresh, which rebuilds everything and starts a catch-up run.
 * Nothing happens before start is called.
 */
#include "features/sync/data/realtime/parish_realtime_controller.h"

#include "core/providers/current_parish_provider.h"
#include "core/services/device_id_service.h"
#include "base/async/future_utils.h"
#include "base/error/error_guard.h"
#include "base/async/async_task.h"
#include "base/logging/secure_logger.h"
#include "data/remote/supabase_client.h"
#include "features/sync/data/realtime/global_realtime_service.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/presentation/providers/app_health_provider.h"
#include "features/sync/presentation/providers/sync_status_provider.h"

namespace {

const QStringList &parishChannelTables()
{
    static const QStringList tables{
        QStringLiteral("parish_configurations"), QStringLiteral("priests"), QStringLiteral("baptisms"),
        QStringLiteral("confirmations"), QStringLiteral("marriages"), QStringLiteral("funerals"),
        QStringLiteral("masses"), QStringLiteral("mass_schedules"), QStringLiteral("intentions"),
        QStringLiteral("intention_types"), QStringLiteral("families"), QStringLiteral("family_members"),
        QStringLiteral("family_card_versions"), QStringLiteral("family_card_people"),
        QStringLiteral("family_card_couples"), QStringLiteral("family_card_children"),
        QStringLiteral("family_card_other_residents"), QStringLiteral("family_roles"),
        QStringLiteral("family_audit_logs"), QStringLiteral("offerings"), QStringLiteral("offering_categories"),
        QStringLiteral("two_factor_auth"),
    };
    return tables;
}

// Brings JSON values to one text form so that ids compare equal whether they arrive as text or
// number: 42 and "42" both give "42". Null, missing, array and object values give an empty string,
// which the callers treat as no value.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

} // namespace

ParishRealtimeController::ParishRealtimeController(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(&container)
{
    m_debounce.setSingleShot(true);
    m_reconnectTimer.setSingleShot(true);
    m_freshRun.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        // The action is read when the timer fires, not when it was armed, so the last caller
        // before the timeout decides which kind of run starts.
        if (m_debounceAction == Pending::outbox) {
            // Waiting local changes: a full run, past the in-flight and spacing rules.
            if (!m_container)
                return;
            // The held changes are handed over to this run, so the next change must begin a
            // longest wait of its own.
            m_waitingSince.invalidate();
            auto &service = improvedSyncServiceProvider(*m_container);
            // Read before the call below, which may itself start a run and would then make the
            // answer true every time.
            const bool joinsRunningRun = service.isRunning();
            const QFuture<SyncResult> run = service.synchronizeAll();
            // A run already past its push leaves rows written meanwhile queued, and the count
            // that would call for another run does not change again: ask once more after it.
            if (joinsRunningRun)
                whenFinished(run, this, [this](QFuture<SyncResult>) {
                    // The container is checked again because the run may outlast it. A count that
                    // is not known yet is taken as 0 and asks for nothing.
                    if (m_container && outboxQueuedCountProvider(*m_container).state().value_or(0) > 0) {
                        m_debounceAction = Pending::outbox;
                        armDebounce(scaled(outboxDebounceMs));
                    }
                });
            return;
        }
        debouncedRun();
    });
    // Catches up after a rebuilt channel: row events that happened while no channel was open are
    // not delivered later, so a full run has to fetch them.
    connect(&m_freshRun, &QTimer::timeout, this, [this] {
        if (m_container)
            (void)improvedSyncServiceProvider(*m_container).synchronizeAll();
    });
}

// The timers stop first so that no run or reconnect starts during teardown. clearChannels then
// empties the list before removing the channels, which makes handleRealtimeStatus ignore the
// closings they report.
ParishRealtimeController::~ParishRealtimeController()
{
    m_reconnectTimer.stop();
    m_debounce.stop();
    m_freshRun.stop();
    clearChannels();
}

void ParishRealtimeController::start()
{
    // A second call would connect every signal twice, and each change would then be handled twice.
    if (m_started || !m_container)
        return;
    m_started = true;
    connect(&outboxQueuedCountProvider(*m_container), &OutboxQueuedCount::stateChanged, this,
            &ParishRealtimeController::outboxCountChanged);
    connect(&currentParishProvider(*m_container), &CurrentParishNotifier::stateChanged, this,
            &ParishRealtimeController::parishMaybeChanged);
    auto &collaborators = syncCollaboratorsProvider(*m_container);
    connect(&collaborators, &SyncCollaborators::setupChanged, this, &ParishRealtimeController::parishMaybeChanged);
    connect(&collaborators, &SyncCollaborators::sessionRecovered, this, [this] {
        SecureLoggerImpl::write(
            QStringLiteral("[RealtimeActivator] Session recovery signal received. Resubscribing channels..."));
        resubscribeFresh();
    });
    QTimer::singleShot(0, this, &ParishRealtimeController::setupSubscriptions);
}

// The loaded current parish wins; the parish from the setup is asked only while there is no
// current one. A current parish with an empty id gives no id at all and does not fall back to the
// setup.
std::optional<QString> ParishRealtimeController::currentParishId() const
{
    if (!m_container)
        return std::nullopt;
    QString id;
    if (const auto &current = currentParishProvider(*m_container).state()) {
        id = current->id;
    } else if (auto &collaborators = syncCollaboratorsProvider(*m_container); collaborators.setupParishId) {
        id = collaborators.setupParishId().value_or(QString());
    }
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

// The pointers are guarded and turn null when a channel is deleted elsewhere, so those entries are
// left out. An empty result therefore means no live channel, even if m_channels still has entries.
QList<RealtimeChannel *> ParishRealtimeController::channels() const
{
    QList<RealtimeChannel *> out;
    for (const auto &c : m_channels)
        if (c)
            out << c.data();
    return out;
}

// Losing the parish leaves the present channel open; only a different id leads to a new one.
// Several signals in a row may queue several setups, but each rereads the id and the later ones
// return early once the channel stands.
void ParishRealtimeController::parishMaybeChanged()
{
    const auto id = currentParishId();
    if (id && id != m_subscribedParishId)
        QTimer::singleShot(0, this, &ParishRealtimeController::setupSubscriptions);
}

void ParishRealtimeController::setupSubscriptions()
{
    if (!m_container)
        return;
    SupabaseClient &client = supabaseProvider(*m_container);
    if (!client.isInitialized())
        return;
    const auto id = currentParishId();
    if (!id)
        return;
    // The id alone is not enough: if its channel has been deleted meanwhile, the setup goes on and
    // opens another.
    if (id == m_subscribedParishId && !channels().isEmpty())
        return;
    m_subscribedParishId = id;
    clearChannels();

    m_deviceId.reset();
    try {
        if (const Result<QString> device = deviceIdServiceProvider(*m_container).getDeviceId(); device)
            m_deviceId = *device;
    } catch (...) {
        // Without a device id no echo is filtered.
    }
    syncStatusProvider(*m_container).setRealtimeActive(true);

    RealtimeChannel *channel = client.channel(channelPrefix + *id);
    // This computer's own pushes coming back are never read here (see handleRow).
    if (m_deviceId)
        channel->dropOwnEchoes(*m_deviceId);
    // The client hands out the channel and may call back after this controller is gone, so the
    // callbacks hold a guarded pointer instead of this.
    QPointer<ParishRealtimeController> self(this);
    for (const QString &table : parishChannelTables()) {
        // The empty filter lets rows of other parishes through as well; handleRow is what sorts
        // them out.
        channel->onPostgresChanges(PostgresChangeEvent::All, QStringLiteral("public"), table, {},
                                   [self, table](const PostgresChangePayload &payload) {
                                       if (self)
                                           self->handleRow(table, payload.newRecord, payload.oldRecord,
                                                           GlobalRealtimeService::eventKind(payload.eventType));
                                   });
    }
    channel->subscribe([self, channel](RealtimeSubscribeStatus status, const QString &) {
        if (self)
            self->handleRealtimeStatus(channel, status);
    });
    m_channels << channel;
}

// Decides whether a row event concerns this parish and came from elsewhere, records it, and asks
// for a run. The early returns leave the method without a run, whereas an exception while
// recording still leads to one.
void ParishRealtimeController::handleRow(const QString &table, const QJsonObject &n, const QJsonObject &o,
                                         const QString &kind)
{
    try {
        // Rows without a parish_id count only when they are the parish's own configuration row,
        // matched by its id. Otherwise either side may match: a row moved from parish A to B
        // concerns both, and a deleted row may carry its parish only in the old record. With no
        // subscribed parish the comparison never matches, so everything is dropped.
        if (!n.contains(QStringLiteral("parish_id")) && !o.contains(QStringLiteral("parish_id"))) {
            if (table != QLatin1String("parish_configurations") || textOf(n.value(QStringLiteral("id"))) != m_subscribedParishId)
                return;
        } else if (textOf(n.value(QStringLiteral("parish_id"))) != m_subscribedParishId
                   && textOf(o.value(QStringLiteral("parish_id"))) != m_subscribedParishId) {
            return;
        }
        const QString updatedBy = textOf(n.value(QStringLiteral("updated_by")));
        if (m_deviceId && !updatedBy.isEmpty() && updatedBy == *m_deviceId)
            return; // this computer's own push coming back

        if (m_container) {
            syncStatusProvider(*m_container)
                .recordRealtimeEvent(QStringLiteral("PostgresChangeEvent.") + kind, table,
                                     updatedBy.isEmpty() ? std::nullopt : std::optional<QString>(updatedBy));
            // A changed configuration may point to a new logo or signature, so the printout copies
            // for those paths are invalidated before the next printout needs them.
            if (table == QLatin1String("parish_configurations")) {
                auto &collaborators = syncCollaboratorsProvider(*m_container);
                for (const char *key : {"logo_path", "signature_path"}) {
                    const QString path = textOf(n.value(QLatin1String(key)));
                    if (!path.isEmpty() && collaborators.invalidatePrintoutAsset)
                        collaborators.invalidatePrintoutAsset(path);
                }
            }
        }
    } catch (...) {
        // The run below still follows.
    }
    scheduleSync();
}

void ParishRealtimeController::scheduleSync()
{
    m_debounceAction = Pending::events;
    armDebounce(scaled(eventDebounceMs));
}

// Example at scale 1: the first notice waits 200 ms; one arriving 1700 ms after it waits only
// min(200, 1800 - 1700) = 100 ms. If the last noticed run started 500 ms ago, the spacing raises
// either wait to 2000 - 500 = 1500 ms. The outbox action skips that last step.
void ParishRealtimeController::armDebounce(int debounceMs)
{
    if (!m_waitingSince.isValid())
        m_waitingSince.start();
    qint64 wait = std::clamp<qint64>(scaled(longestWaitMs) - m_waitingSince.elapsed(), 0, debounceMs);
    // A notice's run waits for the spacing anyway: the timer is set for its end rather than
    // fired early only to be set again.
    if (m_debounceAction == Pending::events && m_lastSyncStart) {
        const qint64 spacingMs = qint64(minimumSpacingMicros * m_timeScale) / 1000;
        wait = std::max(wait, spacingMs - m_lastSyncStart->msecsTo(QDateTime::currentDateTime()));
    }
    m_debounce.start(int(wait));
}

// An unknown count is ignored, while 0 is still recorded so that the status shows an empty outbox,
// but starts no run.
void ParishRealtimeController::outboxCountChanged()
{
    if (!m_container)
        return;
    const std::optional<int> count = outboxQueuedCountProvider(*m_container).state();
    if (!count)
        return;
    syncStatusProvider(*m_container).recordOutboxSnapshot(*count);
    if (*count > 0) {
        m_debounceAction = Pending::outbox;
        armDebounce(scaled(outboxDebounceMs));
    }
}

void ParishRealtimeController::debouncedRun()
{
    if (!m_container)
        return;
    // The notice is only remembered here; the finish handler below turns it into a new debounce,
    // so many notices during one run bring a single further run.
    if (m_syncInFlight) {
        m_resyncPending = true;
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 spacingMs = qint64(minimumSpacingMicros * m_timeScale) / 1000;
    // armDebounce already waits for the spacing, but Qt's default coarse timers may fire up to 5%
    // early. A timeout 1900 ms after the last start is put off by the remaining 100 ms.
    if (m_lastSyncStart && m_lastSyncStart->msecsTo(now) < spacingMs) {
        // Taken up once the spacing has passed: no later run may come to take it.
        if (!m_debounce.isActive()) {
            m_debounceAction = Pending::events;
            m_debounce.start(int(spacingMs - m_lastSyncStart->msecsTo(now)));
        }
        return;
    }
    m_syncInFlight = true;
    // The spacing is counted from start to start, so a run longer than 2 s does not delay the next
    // one any further.
    m_lastSyncStart = now;
    m_waitingSince.invalidate();
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    // A run started elsewhere (a timer, a write) may have pulled before the change: the
    // notice's run follows it.
    const QFuture<SyncResult> run = improvedSyncServiceProvider(*m_container).synchronizeNoticed(std::nullopt);
    whenFinished(run, this, [this, elapsed](QFuture<SyncResult> done) {
        m_syncInFlight = false;
        if (const auto error = async::errorOf(done)) {
            handleZoneError(describeException(error));
            return;
        }
        if (elapsed->elapsed() > latencyWarningMs)
            SecureLoggerImpl::write(QStringLiteral("{\"warn\":\"dashboard_sync_latency\",\"ms\":%1}").arg(elapsed->elapsed()));
        // The flag is cleared before scheduling, so only notices that come during the next run can
        // set it again.
        if (std::exchange(m_resyncPending, false))
            scheduleSync();
    });
}

void ParishRealtimeController::handleRealtimeStatus(RealtimeChannel *channel, RealtimeSubscribeStatus status)
{
    // Channels let go of (a rebuild, a parish change) report their closing too: not a failure.
    if (!channels().contains(channel))
        return;
    switch (status) {
    case RealtimeSubscribeStatus::Subscribed:
        m_reconnectAttempts = 0;
        m_reconnecting = false;
        m_reconnectTimer.stop();
        try {
            if (m_container)
                syncStatusProvider(*m_container).setRealtimeActive(true);
        } catch (...) {
        }
        break;
    case RealtimeSubscribeStatus::Closed:
    case RealtimeSubscribeStatus::ChannelError:
        attemptReconnect(channel);
        break;
    case RealtimeSubscribeStatus::TimedOut:
        break;
    }
}

// A failure often reports both an error and a closing; m_reconnecting lets only the first set the
// timer. The wait doubles with each attempt: 1, 2 and 4 s lead to a new subscribe on the same
// channel, and a fourth failure waits 8 s, raises the count to 4 and rebuilds. A successful
// subscription resets the count.
void ParishRealtimeController::attemptReconnect(RealtimeChannel *channel)
{
    if (m_reconnecting)
        return;
    m_reconnecting = true;
    const int wait = 1 << std::clamp(m_reconnectAttempts, 0, 5);
    QPointer<RealtimeChannel> target(channel);
    // The timer is reused with a new target each time; without this, the handlers of earlier
    // attempts would fire along with the new one.
    m_reconnectTimer.disconnect();
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this, target] {
        ++m_reconnectAttempts;
        if (m_reconnectAttempts > 3 || !target) {
            resubscribeFresh();
        } else {
            try {
                QPointer<ParishRealtimeController> self(this);
                RealtimeChannel *channel = target.data();
                target->subscribe([self, channel](RealtimeSubscribeStatus status, const QString &) {
                    if (self)
                        self->handleRealtimeStatus(channel, status);
                });
            } catch (...) {
                resubscribeFresh();
            }
        }
        m_reconnecting = false;
    });
    m_reconnectTimer.start(scaled(wait * 1000));
}

void ParishRealtimeController::resubscribeFresh()
{
    m_reconnectAttempts = 0;
    m_reconnecting = false;
    m_reconnectTimer.stop();
    clearChannels();
    // If the setup below returns early, a remembered id would make parishMaybeChanged take the
    // parish as already subscribed and never try again.
    m_subscribedParishId.reset();
    setupSubscriptions();
    m_freshRun.start(scaled(outboxDebounceMs));
}

void ParishRealtimeController::clearChannels()
{
    // The list is emptied before any channel is removed, so a closing reported during removal
    // finds its channel gone from channels() and starts no reconnect.
    const QList<QPointer<RealtimeChannel>> held = std::exchange(m_channels, {});
    if (!m_container)
        return;
    for (const auto &channel : held) {
        if (!channel)
            continue;
        // Caught for each channel, so that one failed removal does not leave the others open.
        try {
            (void)supabaseProvider(*m_container).removeChannel(channel);
        } catch (...) {
        }
    }
}

void ParishRealtimeController::applicationResumed()
{
    SecureLoggerImpl::write(QStringLiteral("[RealtimeActivator] Application resumed — healing realtime channels."));
    resubscribeFresh();
}
