/*
 * Drives one channel's membership over the client's shared socket: join, rejoin, leave, and the
 * traffic that is allowed in between. State changes come from the caller, from the client's socket
 * notifications and from server messages, and closed() and report() do the teardown and status
 * delivery that most of these paths share. Requests carry refs from the client's counter, and
 * replies are matched by ref to the join, the leave or a waiting push. Pushes made while joining
 * are buffered and go out once joined() has checked the server's bindings. Callbacks may change or
 * delete the channel, so state is settled before they run.
 */
#include "data/remote/supabase/realtime_channel.h"

#include "data/remote/supabase/realtime_client.h"
#include "data/remote/supabase/realtime_frame_reader.h"

#include <QJsonArray>
#include <QSet>

namespace {

// Ignores a null promise, so callers can pass std::exchange(m_leavePromise, nullptr) without
// checking whether a leave is pending. Taking the promise out of the member first also means it
// cannot be finished twice.
void resolve(const std::shared_ptr<QPromise<RealtimeResponse>> &promise, RealtimeResponse response)
{
    if (!promise)
        return;
    promise->addResult(response);
    promise->finish();
}

std::shared_ptr<QPromise<RealtimeResponse>> newPromise()
{
    auto p = std::make_shared<QPromise<RealtimeResponse>>();
    p->start();
    return p;
}

QFuture<RealtimeResponse> resolved(RealtimeResponse response)
{
    auto p = newPromise();
    resolve(p, response);
    return p->future();
}

} // namespace

// The client becomes the QObject parent and so owns the channel. m_client is a separate QPointer
// because the two lifetimes can end in either order.
RealtimeChannel::RealtimeChannel(RealtimeClient *client, QString name, RealtimeChannelConfig config)
    : QObject(client), m_client(client), m_name(std::move(name)), m_config(std::move(config))
{
    m_joinTimer.setSingleShot(true);
    connect(&m_joinTimer, &QTimer::timeout, this, [this] {
        // A timeout leaves m_wantJoined and m_joinSent as they are. A late reply can then still
        // complete the join in handleReply(), and the next socket opening starts a new one.
        if (m_state != State::Joining)
            return;
        m_state = State::Errored;
        failPending(RealtimeResponse::TimedOut);
        report(RealtimeSubscribeStatus::TimedOut, QStringLiteral("join timed out"));
    });
}

RealtimeChannel::~RealtimeChannel()
{
    // When the client itself is being destroyed, it deletes this child from its QObject base
    // destructor. m_client already reads as null there, so the call is skipped.
    if (m_echoRuleSet && m_client)
        m_client->setEchoRule(topic(), std::nullopt);
    // Finishes every outstanding future with a result. A QPromise destroyed unfinished would
    // cancel its future instead.
    failPending(RealtimeResponse::Error);
    resolve(std::exchange(m_leavePromise, nullptr), RealtimeResponse::Ok);
}

RealtimeChannel &RealtimeChannel::onPostgresChanges(PostgresChangeEvent event, const QString &schema,
                                                    const QString &table, const QString &filter,
                                                    PostgresCallback callback)
{
    // serverId starts empty and is filled by joined(). A listener added after the join has no id,
    // so changes that carry ids do not reach it until a later join.
    m_postgres.append({event, schema, table, filter, std::move(callback), std::nullopt});
    return *this;
}

RealtimeChannel &RealtimeChannel::dropOwnEchoes(const QString &deviceId)
{
    // Clearing the callback undoes an earlier onOwnEchoes(); the false in the rule below is what
    // separates dropping from handing over.
    m_ownEchoes = {};
    // Remembers that the destructor has a rule to withdraw for this topic.
    m_echoRuleSet = !deviceId.isEmpty();
    if (m_client)
        m_client->setEchoRule(topic(), RealtimeEchoRule{deviceId, false});
    return *this;
}

RealtimeChannel &RealtimeChannel::onOwnEchoes(const QString &deviceId, OwnEchoesCallback callback)
{
    m_ownEchoes = std::move(callback);
    m_echoRuleSet = !deviceId.isEmpty();
    if (m_client)
        m_client->setEchoRule(topic(), RealtimeEchoRule{deviceId, true});
    return *this;
}

void RealtimeChannel::handleOwnEchoes(const QList<PostgresChangePayload> &changes, const QString &joinRef)
{
    // Accepts a batch only while joined, and only from the current join when the frame names one.
    // With m_joinRef "7", a batch marked "4" comes from an earlier membership and is discarded.
    if (m_state != State::Joined || (!joinRef.isEmpty() && joinRef != m_joinRef))
        return;
    // Batches are read on another thread, so one may still arrive after dropOwnEchoes() has
    // cleared the callback.
    if (m_ownEchoes)
        m_ownEchoes(changes);
}

RealtimeChannel &RealtimeChannel::onBroadcast(const QString &event, BroadcastCallback callback)
{
    m_broadcast.append({event, std::move(callback)});
    return *this;
}

RealtimeChannel &RealtimeChannel::onPresenceSync(PresenceSyncCallback callback)
{
    m_presenceSync.append(std::move(callback));
    return *this;
}

RealtimeChannel &RealtimeChannel::onPresenceJoin(PresenceCallback callback)
{
    m_presenceJoin.append(std::move(callback));
    return *this;
}

RealtimeChannel &RealtimeChannel::onPresenceLeave(PresenceCallback callback)
{
    m_presenceLeave.append(std::move(callback));
    return *this;
}

QJsonObject RealtimeChannel::joinPayload() const
{
    // Array order must follow m_postgres, because joined() pairs the server's answer with the
    // listeners by index.
    QJsonArray postgres;
    for (const auto &b : m_postgres) {
        QJsonObject entry{{QStringLiteral("event"), postgresChangeEventName(b.event)},
                          {QStringLiteral("schema"), b.schema},
                          {QStringLiteral("table"), b.table}};
        if (!b.filter.isEmpty())
            entry.insert(QStringLiteral("filter"), b.filter);
        postgres.append(entry);
    }
    QJsonObject config{
        {QStringLiteral("broadcast"),
         QJsonObject{{QStringLiteral("ack"), m_config.broadcastAck}, {QStringLiteral("self"), m_config.broadcastSelf}}},
        {QStringLiteral("presence"), QJsonObject{{QStringLiteral("key"), m_config.presenceKey}}},
        {QStringLiteral("postgres_changes"), postgres},
        {QStringLiteral("private"), m_config.isPrivate},
    };
    QJsonObject payload{{QStringLiteral("config"), config}};
    // Read at each join, so a rejoin carries the token most recently given to the client's
    // setAuth().
    if (m_client && !m_client->accessToken().isEmpty())
        payload.insert(QStringLiteral("access_token"), m_client->accessToken());
    return payload;
}

void RealtimeChannel::subscribe(StatusCallback callback)
{
    // An empty callback keeps the earlier one, so a plain subscribe() can rejoin without losing
    // the status listener.
    if (callback)
        m_statusCallback = std::move(callback);
    // Set before any early return: this flag makes the client reconnect and makes socketOpened()
    // join again.
    m_wantJoined = true;
    if (m_state == State::Joined) {
        report(RealtimeSubscribeStatus::Subscribed);
        return;
    }
    if (m_state == State::Joining)
        return;
    if (m_state == State::Leaving) {
        // Joining again before the leave was answered: the old membership is over either way.
        resolve(std::exchange(m_leavePromise, nullptr), RealtimeResponse::Ok);
        m_leaveRef.clear();
    }
    startJoin();
}

void RealtimeChannel::startJoin()
{
    if (!m_client)
        return;
    m_state = State::Joining;
    m_joinSent = false;
    // Started before the socket is known to be open, so the limit covers connecting as well as
    // waiting for the reply.
    m_joinTimer.start(m_client->options().timeoutMs);
    if (m_client->isConnected())
        sendJoin();
    else
        m_client->ensureConnected();
}

void RealtimeChannel::sendJoin()
{
    // The join's own ref doubles as its join_ref. Later pushes and the leave carry it, which ties
    // them to this membership.
    m_joinRef = m_client->nextRef();
    m_presence.clear();
    // Stays false when the socket refuses the frame, so socketOpened() knows that the join still
    // has to go out.
    m_joinSent = m_client->sendFrame(topic(), QStringLiteral("phx_join"), joinPayload(), m_joinRef, m_joinRef);
}

void RealtimeChannel::socketOpened()
{
    if (!m_wantJoined)
        return;
    // A join that was waiting for the socket keeps its running timer and is only sent; a closed or
    // failed channel starts over with a new timer.
    if (m_state == State::Joining && !m_joinSent)
        sendJoin();
    else if (m_state == State::Closed || m_state == State::Errored)
        startJoin();
}

// Leaves m_wantJoined untouched. The client checks it right after this call to decide whether to
// reconnect, and socketOpened() then rejoins.
void RealtimeChannel::socketClosed()
{
    switch (m_state) {
    case State::Leaving:
        resolve(std::exchange(m_leavePromise, nullptr), RealtimeResponse::Ok);
        m_leaveRef.clear();
        closed(true);
        break;
    case State::Joined:
        closed(true);
        break;
    case State::Joining:
        // A join not yet sent has lost nothing with this socket, so the channel keeps waiting for
        // the next one until the join timer runs out.
        if (m_joinSent)
            closed(true);
        break;
    case State::Errored:
        // The reply to a timed-out join cannot come over a new socket, so it is no longer waited
        // for.
        m_joinSent = false;
        break;
    case State::Closed:
        break;
    }
}

void RealtimeChannel::closed(bool reportClosed)
{
    // Taken before the state changes, so that closing an already closed channel reports nothing.
    const bool wasClosed = m_state == State::Closed;
    // Must precede failPending(): a continuation that pushes again then gets Error at once instead
    // of joining a buffer nobody will flush.
    m_state = State::Closed;
    m_joinSent = false;
    m_joinTimer.stop();
    m_presence.clear();
    failPending(RealtimeResponse::Error);
    if (reportClosed && !wasClosed)
        report(RealtimeSubscribeStatus::Closed);
}

void RealtimeChannel::report(RealtimeSubscribeStatus status, const QString &error)
{
    // The callback may delete the channel; the pointer then reads null and the signal is not
    // emitted on a dead object.
    QPointer<RealtimeChannel> self(this);
    if (m_statusCallback) {
        auto callback = m_statusCallback; // may be replaced from inside
        callback(status, error);
    }
    if (self)
        Q_EMIT statusChanged(status, error);
}

QFuture<RealtimeResponse> RealtimeChannel::unsubscribe()
{
    m_wantJoined = false;
    // A second call during a leave shares the first one's future and sends no second frame.
    if (m_state == State::Leaving && m_leavePromise)
        return m_leavePromise->future();
    // A leave frame makes sense only if the server has seen a join. Otherwise the channel closes
    // locally and the future is already finished with Ok.
    const bool canLeave = m_client && m_client->isConnected() &&
                          (m_state == State::Joined || (m_state == State::Joining && m_joinSent));
    if (!canLeave) {
        closed(true);
        return resolved(RealtimeResponse::Ok);
    }
    m_joinTimer.stop();
    m_state = State::Leaving;
    m_leavePromise = newPromise();
    auto future = m_leavePromise->future();
    const QString ref = m_client->nextRef();
    m_leaveRef = ref;
    m_client->sendFrame(topic(), QStringLiteral("phx_leave"), {}, ref, m_joinRef);
    // This timer is not cancelled when the leave is answered, so it compares refs. If leave "9"
    // was answered and leave "12" is now pending, the timer for "9" does nothing.
    QTimer::singleShot(m_client->options().timeoutMs, this, [this, ref] {
        if (m_leaveRef != ref || m_state != State::Leaving)
            return;
        // The caller learns of the timeout, but the channel still ends up closed locally.
        resolve(std::exchange(m_leavePromise, nullptr), RealtimeResponse::TimedOut);
        m_leaveRef.clear();
        closed(true);
    });
    return future;
}

QFuture<RealtimeResponse> RealtimeChannel::track(const QJsonObject &payload)
{
    return push(QStringLiteral("presence"),
                {{QStringLiteral("type"), QStringLiteral("presence")},
                 {QStringLiteral("event"), QStringLiteral("track")},
                 {QStringLiteral("payload"), payload}},
                true);
}

QFuture<RealtimeResponse> RealtimeChannel::untrack()
{
    return push(QStringLiteral("presence"),
                {{QStringLiteral("type"), QStringLiteral("presence")}, {QStringLiteral("event"), QStringLiteral("untrack")}},
                true);
}

// The frame's event is "broadcast"; the caller's event name travels inside the payload, where
// handleMessage() reads it on the receiving side.
QFuture<RealtimeResponse> RealtimeChannel::send(const QString &event, const QJsonObject &payload)
{
    return push(QStringLiteral("broadcast"),
                {{QStringLiteral("type"), QStringLiteral("broadcast")},
                 {QStringLiteral("event"), event},
                 {QStringLiteral("payload"), payload}},
                m_config.broadcastAck);
}

QFuture<RealtimeResponse> RealtimeChannel::push(const QString &event, const QJsonObject &payload, bool expectsReply)
{
    Push p{event, payload, expectsReply, newPromise(), nullptr};
    auto future = p.promise->future();
    // Sends when joined, queues while joining, and fails at once in the other states, so a push
    // never starts a join by itself.
    if (m_state == State::Joined && m_client && m_client->isConnected())
        sendPush(std::move(p));
    else if (m_state == State::Joining)
        m_buffer.append(std::move(p));
    else
        resolve(p.promise, RealtimeResponse::Error);
    return future;
}

void RealtimeChannel::sendPush(Push p)
{
    const QString ref = m_client->nextRef();
    if (!m_client->sendFrame(topic(), p.event, p.payload, ref, m_joinRef)) {
        resolve(p.promise, RealtimeResponse::Error);
        return;
    }
    // Without an expected reply, Ok means only that the frame was handed to the socket.
    if (!p.expectsReply) {
        resolve(p.promise, RealtimeResponse::Ok);
        return;
    }
    p.timer = std::make_shared<QTimer>();
    p.timer->setSingleShot(true);
    connect(p.timer.get(), &QTimer::timeout, this, [this, ref] {
        auto it = m_awaiting.find(ref);
        if (it == m_awaiting.end())
            return;
        // Copied out and erased before the promise is finished, since continuations may run inside
        // resolve() and push again, changing m_awaiting.
        const Push timedOut = it.value();
        m_awaiting.erase(it);
        resolve(timedOut.promise, RealtimeResponse::TimedOut);
    });
    p.timer->start(m_client->options().timeoutMs);
    m_awaiting.insert(ref, std::move(p));
}

void RealtimeChannel::failPending(RealtimeResponse response)
{
    // Both containers are emptied before any promise finishes, so a push made by a continuation
    // lands in a fresh container and is not failed by this loop.
    const auto buffered = std::exchange(m_buffer, {});
    for (const Push &p : buffered)
        resolve(p.promise, response);
    const auto awaiting = std::exchange(m_awaiting, {});
    for (const Push &p : awaiting)
        resolve(p.promise, response);
}

void RealtimeChannel::handleMessage(const QString &event, const QJsonValue &payloadValue, const QString &ref,
                                    const QString &joinRef)
{
    const QJsonObject payload = payloadValue.toObject();
    // A message without a join_ref counts as current. With m_joinRef "7", a close marked "4" must
    // not end the newer membership.
    const bool stale = !joinRef.isEmpty() && joinRef != m_joinRef;

    // Replies skip the stale check because handleReply() matches them by their own ref.
    if (event == QLatin1String("phx_reply")) {
        handleReply(ref, payload);
        return;
    }
    if (event == QLatin1String("phx_close")) {
        if (stale)
            return;
        if (m_state == State::Leaving) {
            resolve(std::exchange(m_leavePromise, nullptr), RealtimeResponse::Ok);
            m_leaveRef.clear();
            closed(true);
        } else if (m_state != State::Closed) {
            m_wantJoined = false; // closed by the server on purpose
            closed(true);
        }
        return;
    }
    if (event == QLatin1String("phx_error")) {
        // An error while leaving is ignored; the leave's reply, its timeout or the socket closing
        // ends that state.
        if (stale || (m_state != State::Joined && m_state != State::Joining))
            return;
        m_state = State::Errored;
        // Keeps a late join reply from reviving the channel. m_wantJoined stays set, so the next
        // socket opening joins again.
        m_joinSent = false;
        m_joinTimer.stop();
        m_presence.clear();
        failPending(RealtimeResponse::Error);
        report(RealtimeSubscribeStatus::ChannelError, QStringLiteral("channel error"));
        return;
    }
    // Everything below is channel traffic and counts only during a membership.
    if (m_state != State::Joined)
        return;
    if (event == QLatin1String("system")) {
        // Reports the error but stays Joined, so pushes and listeners carry on.
        if (payload.value(QLatin1String("status")).toString() == QLatin1String("error"))
            report(RealtimeSubscribeStatus::ChannelError, payload.value(QLatin1String("message")).toString());
    } else if (event == QLatin1String("postgres_changes")) {
        dispatchPostgres(payload);
    } else if (event == QLatin1String("broadcast")) {
        const BroadcastMessage message{payload.value(QLatin1String("event")).toString(),
                                       payload.value(QLatin1String("payload")).toObject()};
        // Iterates over a copy, because a callback may register further listeners.
        const auto listeners = m_broadcast;
        for (const auto &[name, callback] : listeners)
            if (name == QLatin1String("*") || name == message.event)
                callback(message);
    } else if (event == QLatin1String("presence_state")) {
        dispatchPresence(m_presence.syncState(payload));
    } else if (event == QLatin1String("presence_diff")) {
        dispatchPresence(m_presence.syncDiff(payload.value(QLatin1String("joins")).toObject(),
                                             payload.value(QLatin1String("leaves")).toObject()));
    }
}

void RealtimeChannel::handleReply(const QString &ref, const QJsonObject &payload)
{
    const bool ok = payload.value(QLatin1String("status")).toString() == QLatin1String("ok");
    const QJsonObject response = payload.value(QLatin1String("response")).toObject();
    // Also accepts a reply that arrives after the join timed out: join "5" expires, the state is
    // Errored, then "ok" for "5" still makes the channel Joined. After unsubscribe() m_wantJoined
    // is false, so such a reply is ignored.
    if (!ref.isEmpty() && ref == m_joinRef && m_wantJoined &&
        (m_state == State::Joining || (m_state == State::Errored && m_joinSent))) {
        m_joinTimer.stop();
        if (ok) {
            joined(response);
        } else {
            m_state = State::Errored;
            m_wantJoined = false; // refused: joining again would be refused again
            failPending(RealtimeResponse::Error);
            QString reason = response.value(QLatin1String("reason")).toString();
            report(RealtimeSubscribeStatus::ChannelError, reason.isEmpty() ? QStringLiteral("join refused") : reason);
        }
        return;
    }
    if (!ref.isEmpty() && ref == m_leaveRef) {
        // Even a refused leave closes the channel; only the result differs. removeChannel()
        // deletes with deleteLater(), so its continuation leaves the object alive for the steps
        // below.
        resolve(std::exchange(m_leavePromise, nullptr), ok ? RealtimeResponse::Ok : RealtimeResponse::Error);
        m_leaveRef.clear();
        closed(true);
        return;
    }
    auto it = m_awaiting.find(ref);
    if (it == m_awaiting.end())
        return;
    // Taking the entry out also drops its timer, so an answered push cannot time out later.
    const Push answered = it.value();
    m_awaiting.erase(it);
    resolve(answered.promise, ok ? RealtimeResponse::Ok : RealtimeResponse::Error);
}

void RealtimeChannel::joined(const QJsonObject &response)
{
    // The server answers the postgres_changes entries in the order sent, each with its id.
    const QJsonArray server = response.value(QLatin1String("postgres_changes")).toArray();
    // With no postgres listeners and no entries in the answer, 0 equals 0 and the join is
    // accepted.
    bool match = server.size() == m_postgres.size();
    for (int i = 0; match && i < m_postgres.size(); ++i) {
        const QJsonObject s = server.at(i).toObject();
        const auto &b = m_postgres[i];
        // A filter missing from the answer reads as an empty string, which equals the empty filter
        // that joinPayload() left out.
        match = s.value(QLatin1String("event")).toString() == postgresChangeEventName(b.event) &&
                s.value(QLatin1String("schema")).toString() == b.schema &&
                s.value(QLatin1String("table")).toString() == b.table &&
                s.value(QLatin1String("filter")).toString() == b.filter;
        if (match)
            m_postgres[i].serverId = s.value(QLatin1String("id")).toInteger();
    }
    if (!match) {
        // Events could not be told apart: report, and leave the channel.
        m_state = State::Joined;
        m_wantJoined = false;
        QPointer<RealtimeChannel> self(this);
        report(RealtimeSubscribeStatus::ChannelError,
               QStringLiteral("mismatch between server and client bindings for postgres changes"));
        // The status callback may have deleted the channel or already left it. Buffered pushes are
        // not sent on this path; they fail when the channel closes.
        if (self && m_state == State::Joined)
            unsubscribe();
        return;
    }
    m_state = State::Joined;
    // Flushed before Subscribed is reported, so pushes made while joining go out ahead of those
    // made by the status callback.
    for (Push &p : std::exchange(m_buffer, {}))
        sendPush(std::move(p));
    report(RealtimeSubscribeStatus::Subscribed);
}

void RealtimeChannel::dispatchPostgres(const QJsonObject &payload)
{
    const QJsonObject data = payload.value(QLatin1String("data")).toObject();
    const PostgresChangePayload change = PostgresChangePayload::fromJson(data);
    QSet<qint64> ids;
    for (const QJsonValue &v : payload.value(QLatin1String("ids")).toArray())
        ids.insert(v.toInteger());
    QList<PostgresCallback> targets;
    for (const auto &b : m_postgres) {
        bool hit = false;
        // Ids from the server decide when present: with ids [12] and listeners holding 11 and 12,
        // only the second is called. Without ids, table, schema and event type are compared.
        if (!ids.isEmpty())
            hit = b.serverId && ids.contains(*b.serverId);
        else
            hit = b.table == change.table && b.schema == change.schema &&
                  (b.event == PostgresChangeEvent::All || b.event == change.eventType);
        if (hit)
            targets << b.callback;
    }
    // Callbacks run from their own list, so one that adds a listener cannot disturb the walk over
    // m_postgres.
    for (const auto &callback : targets)
        if (callback)
            callback(change);
}

void RealtimeChannel::dispatchPresence(const RealtimePresence::Changes &changes)
{
    // All three lists are copied up front, so listeners added during delivery first hear the next
    // change.
    const auto joinListeners = m_presenceJoin;
    const auto leaveListeners = m_presenceLeave;
    const auto syncListeners = m_presenceSync;
    for (const auto &e : changes.joins)
        for (const auto &callback : joinListeners)
            callback(e);
    for (const auto &e : changes.leaves)
        for (const auto &callback : leaveListeners)
            callback(e);
    // Sync runs last and even when nobody joined or left; by then m_presence already holds the new
    // state.
    for (const auto &callback : syncListeners)
        callback();
}
