/*
 * Carries the collaboration calls of record editing: presence channels, record locks and patches
 * sent to backend functions. A channel is bound when joined and subscribed later by the caller;
 * from then on a timer repeats the presence heartbeat, and a failed beat leads to leaving, waiting
 * and subscribing again. Locks and patches post the same table and record body, but treat failure
 * differently: locks log it and carry on, patches throw. The services hold the client weakly and
 * check it before each call.
 */
#include "features/sync/data/realtime/collab_channels_service.h"

#include "base/async/future_utils.h"
#include "core/sync/supabase_exception.h"
#include "base/logging/secure_logger.h"
#include "data/local/date_time.h"
#include "data/remote/supabase_client.h"

#include <QJsonArray>

#include <algorithm>

using async::Async;

namespace {

// The envelope that nextEditorsCount reads back: it looks at "type" alone.
QJsonObject presenceMessage(const QString &kind, const QJsonObject &payload)
{
    QJsonObject message;
    message.insert(QStringLiteral("type"), kind);
    message.insert(QStringLiteral("payload"), payload);
    return message;
}

QJsonArray toArray(const QList<QJsonObject> &objects)
{
    QJsonArray out;
    for (const auto &o : objects)
        out.append(o);
    return out;
}

// Join and leave differ only in the name of the list of changed entries, which changedKey
// supplies.
QJsonObject eventPayload(const PresenceEvent &e, const char *changedKey)
{
    QJsonObject payload;
    payload.insert(QStringLiteral("key"), e.key);
    payload.insert(QStringLiteral("currentPresences"), toArray(e.currentPresences));
    payload.insert(QLatin1String(changedKey), toArray(e.changedPresences));
    return payload;
}

QJsonObject lockBody(const QString &table, const QString &recordId)
{
    QJsonObject body;
    body.insert(QStringLiteral("table"), table);
    body.insert(QStringLiteral("recordId"), recordId);
    return body;
}

} // namespace

CollabChannel::CollabChannel(SupabaseClient &client, RealtimeChannel *channel, QObject *parent)
    : QObject(parent), m_client(&client), m_channel(channel), m_sleeper(async::realSleeper())
{
    // Only connected here; the timer starts with subscribe().
    connect(&m_heartbeat, &QTimer::timeout, this, [this] { (void)heartbeat(); });
}

CollabChannel::~CollabChannel() { m_heartbeat.stop(); }

void CollabChannel::bind()
{
    if (!m_channel)
        return;
    // The channel keeps these callbacks and may outlive this object, so they hold weak pointers
    // and check them on each call.
    QPointer<CollabChannel> self(this);
    QPointer<RealtimeChannel> channel = m_channel;
    m_channel->onPresenceSync([self, channel] {
        if (!self || !channel)
            return;
        // Rebuilds the complete picture at each sync: one member per presence key, holding the
        // array of its presences.
        QJsonObject state;
        const auto presences = channel->presenceState();
        for (auto it = presences.begin(); it != presences.end(); ++it)
            state.insert(it.key(), toArray(it.value()));
        Q_EMIT self->presence(presenceMessage(QStringLiteral("presence_sync"), state));
    });
    m_channel->onPresenceJoin([self](const PresenceEvent &e) {
        if (self)
            Q_EMIT self->presence(presenceMessage(QStringLiteral("presence_join"), eventPayload(e, "newPresences")));
    });
    m_channel->onPresenceLeave([self](const PresenceEvent &e) {
        if (self)
            Q_EMIT self->presence(presenceMessage(QStringLiteral("presence_leave"), eventPayload(e, "leftPresences")));
    });
}

// The returned future is already finished and says nothing about the server's acceptance. The
// first beat comes one full interval later, and calling this again starts that interval afresh.
QFuture<void> CollabChannel::subscribe()
{
    if (m_channel)
        m_channel->subscribe();
    m_heartbeat.stop();
    m_heartbeat.start(heartbeatMs);
    return async::ready();
}

QFuture<RealtimeResponse> CollabChannel::trackPresence(const QJsonObject &state)
{
    if (!m_channel)
        return async::ready(RealtimeResponse::Error);
    return m_channel->track(state);
}

QFuture<RealtimeResponse> CollabChannel::untrackPresence()
{
    if (!m_channel)
        return async::ready(RealtimeResponse::Error);
    return m_channel->untrack();
}

QFuture<void> CollabChannel::unsubscribe()
{
    QFuture<void> done = async::ready();
    // The channel's response is dropped; callers learn only that the removal has ended.
    if (m_channel && m_client)
        done = finishedHere(m_client->removeChannel(m_channel)).then([](RealtimeResponse) {});
    // Set before the signals, so their listeners see isClosed() as true. It also stops a
    // re-subscription that is still waiting out its backoff.
    m_closed = true;
    Q_EMIT presenceClosed();
    Q_EMIT eventsClosed();
    m_heartbeat.stop();
    return done;
}

QFuture<void> CollabChannel::heartbeat() { return runHeartbeat(); }

// Counts from the message type alone, whatever the payload holds. From 3 editors a join gives 4, a
// leave 2 and a sync 1; an unknown type leaves 3.
int CollabChannel::nextEditorsCount(int current, const QJsonObject &message)
{
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("presence_sync"))
        return 1;
    if (type == QLatin1String("presence_join"))
        return std::clamp(current + 1, 1, 999);
    if (type == QLatin1String("presence_leave"))
        return std::clamp(current - 1, 1, 999);
    return current;
}

// Tracking a fresh timestamp doubles as the test of the connection: any answer but Ok counts as a
// lost channel.
Async<void> CollabChannel::runHeartbeat()
{
    if (!m_channel || m_closed)
        co_return;
    QPointer<CollabChannel> self(this);
    QJsonObject beat;
    beat.insert(QStringLiteral("heartbeat_at"), db::DateTime::nowLocal().toIso8601());
    QFuture<RealtimeResponse> tracked = m_channel->track(beat);
    const RealtimeResponse response = co_await tracked;
    // The object may have been destroyed during the wait; members are off limits until this check
    // has passed.
    if (!self)
        co_return;
    if (response == RealtimeResponse::Ok) {
        // A good beat ends the series of failures, so the next failure starts its waits from the
        // beginning.
        m_backoff.reset();
        co_return;
    }
    co_await resubscribeWithBackoff();
}

Async<void> CollabChannel::resubscribeWithBackoff()
{
    QPointer<CollabChannel> self(this);
    QPointer<RealtimeChannel> channel = m_channel;
    if (!channel)
        co_return;
    // Leaving is best effort: the channel may already be broken, and an error here must not
    // prevent the new subscription.
    try {
        QFuture<RealtimeResponse> left = channel->unsubscribe();
        co_await left;
    } catch (...) {
    }
    if (!self)
        co_return;
    QFuture<void> wait = m_sleeper(m_backoff.next());
    co_await wait;
    // All three can change while waiting. Without the m_closed check, a dialog closed during the
    // backoff would join its channel again.
    if (!self || !channel || m_closed)
        co_return;
    channel->subscribe();
}

// Gives null once the client is gone, so callers must check. Presence listeners should be
// connected before subscribe(), since messages are signals and are not kept for later.
std::shared_ptr<CollabChannel> CollabChannelsService::joinRecord(const QString &table, const QString &recordId)
{
    if (!m_client)
        return nullptr;
    RealtimeChannelConfig config;
    config.broadcastAck = false;
    config.broadcastSelf = true;
    config.presenceKey = QString();
    config.isPrivate = false;
    // Table "events" and record "42" give "doc:events:42"; everyone editing that record must
    // arrive at the same name to meet.
    RealtimeChannel *channel = m_client->channel(QStringLiteral("doc:%1:%2").arg(table, recordId), config);
    auto collab = std::make_shared<CollabChannel>(*m_client, channel);
    // Bound before it is handed out, so the callbacks are in place whenever the caller subscribes.
    collab->bind();
    return collab;
}

QFuture<bool> LockService::acquireRecordLock(const QString &table, const QString &recordId)
{
    return acquire(table, recordId);
}

// Takes its strings by value: the coroutine's own copies survive the wait, while the caller's
// references might not. The same holds for call and run below.
Async<bool> LockService::acquire(QString table, QString recordId)
{
    QString failure;
    if (!m_client) {
        failure = QStringLiteral("no backend client");
    } else {
        QFuture<SupabaseResult<QJsonValue>> answer = m_client->functions().invoke(QStringLiteral("acquireLock"),
                                                                                 lockBody(table, recordId));
        const SupabaseResult<QJsonValue> result = co_await answer;
        // Only a JSON true under "ok" grants the lock. An answer of {"ok": false}, {"ok": 1}, {}
        // or an array refuses it, so false always comes from a backend that did answer.
        if (result)
            co_return result->isObject() && result->toObject().value(QStringLiteral("ok")) == QJsonValue(true);
        failure = result.error().toString();
    }
    SecureLoggerImpl::write(QStringLiteral("[LockService] acquireLock failed (degraded mode): ") + failure);
    co_return true;
}

QFuture<void> LockService::refreshRecordLock(const QString &table, const QString &recordId)
{
    return call(QStringLiteral("refreshLock"), table, recordId);
}

QFuture<void> LockService::releaseRecordLock(const QString &table, const QString &recordId)
{
    return call(QStringLiteral("releaseLock"), table, recordId);
}

// Shared by refresh and release. The content of a successful answer is ignored, and a failure is
// only logged, so the caller cannot tell the two apart.
Async<void> LockService::call(QString function, QString table, QString recordId)
{
    QString failure;
    if (!m_client) {
        failure = QStringLiteral("no backend client");
    } else {
        QFuture<SupabaseResult<QJsonValue>> answer = m_client->functions().invoke(function, lockBody(table, recordId));
        const SupabaseResult<QJsonValue> result = co_await answer;
        if (result)
            co_return;
        failure = result.error().toString();
    }
    SecureLoggerImpl::write(QStringLiteral("[LockService] %1 failed (degraded mode): %2").arg(function, failure));
}

QFuture<QJsonObject> ApplyPatchService::applyPatch(const QString &table, const QString &recordId,
                                                   const QJsonObject &patch)
{
    return run(table, recordId, patch);
}

Async<QJsonObject> ApplyPatchService::run(QString table, QString recordId, QJsonObject patch)
{
    // Patches have no degraded mode: the caller must learn that the backend did not take the edit,
    // so each failure is thrown.
    if (!m_client)
        throw SupabaseException(SupabaseError::notConfigured());
    QJsonObject body = lockBody(table, recordId);
    body.insert(QStringLiteral("patch"), patch);
    QFuture<SupabaseResult<QJsonValue>> answer = m_client->functions().invoke(QStringLiteral("applyPatch"), body);
    const SupabaseResult<QJsonValue> result = co_await answer;
    if (!result)
        throw SupabaseException(result.error());
    // A successful call may still answer with null, a number or an array, none of which can be
    // returned as an object.
    if (!result->isObject())
        throw std::runtime_error("Invalid response from applyPatch");
    co_return result->toObject();
}

const Provider<CollabChannelsService> collabChannelsProvider{
    "collabChannelsProvider",
    [](ProviderContainer &c) { return std::make_shared<CollabChannelsService>(supabaseProvider(c)); }};
const Provider<LockService> lockServiceProvider{
    "lockServiceProvider", [](ProviderContainer &c) { return std::make_shared<LockService>(supabaseProvider(c)); }};
const Provider<ApplyPatchService> applyPatchServiceProvider{
    "applyPatchServiceProvider",
    [](ProviderContainer &c) { return std::make_shared<ApplyPatchService>(supabaseProvider(c)); }};
