/*
 * Runs the set-up of one record's edit session as a chain of asynchronous steps: subscribe,
 * announce the presence, ask for the lock, then start the refresh timer. Each continuation clears
 * m_busy and calls the next stage, which first looks at m_closed and, when it is set, gives back
 * what was taken instead of going on. close() therefore cleans up at once only when no step is
 * pending; otherwise the pending step does it. The flags m_joined, m_tracked and m_locked tell
 * giveBack() which ports to call.
 */
#include "features/sacraments/common/presentation/record_edit_session.h"

#include "base/async/future_utils.h"
#include "data/remote/supabase/supabase_client.h"
#include "features/sync/data/realtime/collab_channels_service.h"

#include <QJsonValue>

namespace {

// The channel of one record, made at the first step and shared by the later ones.
struct ChannelHolder {
    std::shared_ptr<CollabChannel> channel;
    QList<QMetaObject::Connection> listeners;
};

} // namespace

RecordEditSession::Ports RecordEditSession::backendPorts(ProviderContainer &container, const QString &table,
                                                         const QString &recordId)
{
    // The channel lambdas each hold this pointer, so the holder lives as long as any copy of the
    // ports does.
    auto holder = std::make_shared<ChannelHolder>();
    // Copies of the container's services (a client handle each), not pointers into it: a step
    // still waiting when the container is torn down gives the lock back through them.
    auto collab = std::make_shared<CollabChannelsService>(collabChannelsProvider(container));
    auto locks = std::make_shared<LockService>(lockServiceProvider(container));
    Ports p;
    p.subscribe = [holder, collab, table, recordId] {
        holder->channel = collab->joinRecord(table, recordId);
        // Without a channel the step counts as done, so the chain still goes on to ask for the
        // lock.
        if (!holder->channel)
            return QtFuture::makeReadyFuture();
        return holder->channel->subscribe();
    };
    p.track = [holder](const QJsonObject &state) {
        if (!holder->channel)
            return QtFuture::makeReadyFuture();
        // The answer's value is dropped to fit QFuture<void>; the chain waits for the end of the
        // step, not for its result.
        return finishedHere(holder->channel->trackPresence(state)).then([](auto) {});
    };
    p.listen = [holder](std::function<void(const QJsonObject &)> onMessage) {
        if (!holder->channel)
            return;
        // The connections are kept so that untrack can cut them before the channel is left.
        holder->listeners << QObject::connect(holder->channel.get(), &CollabChannel::presence, holder->channel.get(),
                                              onMessage);
        holder->listeners << QObject::connect(holder->channel.get(), &CollabChannel::event, holder->channel.get(),
                                              onMessage);
    };
    p.untrack = [holder] {
        for (const auto &c : std::as_const(holder->listeners))
            QObject::disconnect(c);
        holder->listeners.clear();
        if (holder->channel)
            holder->channel->untrackPresence();
    };
    p.leave = [holder] {
        if (holder->channel)
            holder->channel->unsubscribe();
        holder->channel.reset();
    };
    p.acquireLock = [locks, table, recordId] { return locks->acquireRecordLock(table, recordId); };
    p.refreshLock = [locks, table, recordId] { locks->refreshRecordLock(table, recordId); };
    p.releaseLock = [locks, table, recordId] { locks->releaseRecordLock(table, recordId); };
    return p;
}

RecordEditSession::RecordEditSession(Ports ports) : m_ports(std::move(ports))
{
    m_refresh.setInterval(lockRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, &RecordEditSession::refreshNow);
}

RecordEditSession::~RecordEditSession() = default;

std::shared_ptr<RecordEditSession> RecordEditSession::start(Ports ports, const QString &recordId,
                                                            const std::optional<QString> &userId)
{
    // Built with new because make_shared cannot reach the private constructor. run() has to come
    // afterwards, since shared_from_this() needs an owning shared_ptr to exist already.
    std::shared_ptr<RecordEditSession> session(new RecordEditSession(std::move(ports)));
    session->run(recordId, userId);
    return session;
}

void RecordEditSession::run(const QString &recordId, const std::optional<QString> &userId)
{
    // Set before the call, so that a subscribe that throws is still followed by leave when the
    // session closes.
    m_joined = true;
    m_busy = true;
    QFuture<void> subscribed;
    try {
        subscribed = m_ports.subscribe();
    } catch (...) {
        subscribed = QtFuture::makeReadyFuture();
    }
    // The continuation owns the session, which keeps it alive until the step ends even if the form
    // drops its pointer meanwhile.
    auto self = shared_from_this();
    whenFinished(subscribed, this, [self, recordId, userId](QFuture<void>) {
        self->m_busy = false;
        self->afterSubscribe(recordId, userId);
    });
}

void RecordEditSession::afterSubscribe(const QString &recordId, const std::optional<QString> &userId)
{
    // Closed while subscribing: only the channel is left, as neither m_tracked nor m_locked is set
    // yet.
    if (m_closed)
        return giveBack();
    QJsonObject presence{{QStringLiteral("user_id"), userId ? QJsonValue(*userId) : QJsonValue()},
                         {QStringLiteral("record_id"), recordId},
                         {QStringLiteral("editing"), true}};
    m_tracked = true;
    m_busy = true;
    QFuture<void> tracked;
    try {
        tracked = m_ports.track(presence);
    } catch (...) {
        tracked = QtFuture::makeReadyFuture();
    }
    auto self = shared_from_this();
    whenFinished(tracked, this, [self](QFuture<void>) {
        self->m_busy = false;
        self->afterTrack();
    });
}

void RecordEditSession::afterTrack()
{
    if (m_closed)
        return giveBack();
    if (m_ports.listen)
        m_ports.listen([](const QJsonObject &) {});
    m_busy = true;
    QFuture<bool> locked;
    try {
        locked = m_ports.acquireLock();
    } catch (...) {
        // A lock call that throws is treated as answered, so an open session still reaches the
        // refresh timer.
        locked = QtFuture::makeReadyFuture(true);
    }
    auto self = shared_from_this();
    // Whatever the answer: another holder of the lock never blocks this editor.
    whenFinished(locked, this, [self](QFuture<bool>) {
        self->m_busy = false;
        // Set after a refusal too, so refreshing and releasing follow whichever answer came.
        self->m_locked = true;
        self->afterLock();
    });
}

void RecordEditSession::afterLock()
{
    if (m_closed)
        return giveBack();
    m_refresh.start();
}

void RecordEditSession::refreshNow()
{
    if (!m_closed && m_locked && m_ports.refreshLock)
        m_ports.refreshLock();
}

void RecordEditSession::close()
{
    if (m_closed)
        return;
    m_closed = true;
    m_refresh.stop();
    // A step still waiting gives everything back when it finishes.
    if (!m_busy)
        giveBack();
}

void RecordEditSession::giveBack()
{
    if (m_givenBack)
        return;
    // Set before the ports run, so that each of them is called at most once per session.
    m_givenBack = true;
    m_refresh.stop();
    // Untrack has to come before leave: the backend's leave resets the shared channel, and untrack
    // would then find none to withdraw the presence from.
    if (m_tracked && m_ports.untrack)
        m_ports.untrack();
    if (m_joined && m_ports.leave)
        m_ports.leave();
    if (m_locked && m_ports.releaseLock)
        m_ports.releaseLock();
}
