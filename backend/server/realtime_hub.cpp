/*
 * Serves realtime channels over WebSockets: it passes on broadcasts and presence between clients
 * and sends them the row changes recorded in private.realtime_changes. Messages in either wire
 * form become one JSON object and go through dispatch(), which needs a joined channel for
 * everything but heartbeats and joins. For row changes, a notification starts a timer,
 * drainChanges() reads the new rows in id order, and deliver() tests each one against the access
 * of each subscribed channel's caller. Access and session answers are cached for five seconds, and
 * a sweep every second closes silent sockets and channels whose token or session has ended. All
 * state lives in the hub's own containers without locks, so it runs on one thread; start() must
 * succeed before row changes flow.
 */
#include "realtime_hub.h"

#include "sql_text.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QUrlQuery>
#include <QUuid>
#include <libpq-fe.h>

namespace {
constexpr qint64 kSilenceLimitMs = 60'000;
constexpr qint64 kAccessCacheMs = 5'000;
constexpr qint64 kChangeRetentionS = 600;
// The first part of a "doc:" channel name must be in this list, because it becomes a table name in
// the SQL text.
const QStringList kRegisters{"baptisms", "marriages", "confirmations", "funerals", "first_communions"};

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

QString valueText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d, 'g', 17);
    }
    default: return {};
    }
}

// Anything that is not a JSON array, empty input included, gives an empty set, which means access
// to nothing.
QSet<QString> setOf(const QByteArray &jsonArray)
{
    QSet<QString> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(jsonArray).array())
        out.insert(v.toString());
    return out;
}

QString newRef() { return QUuid::createUuid().toString(QUuid::WithoutBraces).left(8); }

bool isBroadcastOnly(const QString &name)
{
    return name.startsWith(QLatin1String("doc:")) || name.startsWith(QLatin1String("agent:"));
}

// The parish a row-change channel is about: "parish:<id>" or a "parish_id=eq.<id>" stream.
QString channelParish(const QString &name)
{
    // The prefix "parish:" is 7 characters and "parish_id=eq." is 13, so a name ending in
    // "parish_id=eq.p1" gives "p1". A name with neither gives an empty string, which maySend()
    // takes as no parish.
    if (name.startsWith(QLatin1String("parish:")))
        return name.mid(7);
    const qsizetype at = name.indexOf(QLatin1String("parish_id=eq."));
    return at < 0 ? QString() : name.mid(at + 13);
}
// A broadcast of wire version 2.0.0 in binary form: kind 3, one length byte each for join ref,
// ref, topic, event and metadata, one payload encoding byte, the five strings, the payload.
// As the text form's message (event "broadcast"); none for a frame of another kind, a payload
// that is not JSON or lengths that do not fit the frame.
std::optional<QJsonObject> decodeBinaryBroadcast(const QByteArray &frame)
{
    constexpr char kUserBroadcastPush = 3;
    constexpr char kJsonPayload = 1;
    constexpr qsizetype kHead = 7;
    if (frame.size() < kHead || frame.at(0) != kUserBroadcastPush || frame.at(6) != kJsonPayload)
        return std::nullopt;
    QStringList parts;
    // The strings start behind the 7 head bytes. With lengths 1, 1, 10, 4 and 0 the join ref is
    // byte 7, the ref byte 8, the topic bytes 9 to 18 and the event bytes 19 to 22; the payload
    // runs from byte 23 to the end.
    qsizetype offset = kHead;
    for (int i = 1; i <= 5; ++i) {
        // Read as unsigned, so that a length above 127 does not turn negative and move the offset
        // back.
        const qsizetype length = quint8(frame.at(i));
        if (offset + length > frame.size())
            return std::nullopt;
        parts << QString::fromUtf8(frame.constData() + offset, length);
        offset += length;
    }
    QJsonParseError error{};
    const QJsonDocument payload = QJsonDocument::fromJson(frame.mid(offset), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    const QJsonValue inner = payload.isObject() ? QJsonValue(payload.object()) : QJsonValue(payload.array());
    const auto orNull = [](const QString &text) { return text.isEmpty() ? QJsonValue() : QJsonValue(text); };
    // An empty ref becomes null, as the text form has it. The metadata string is only stepped
    // over; it does not reach the message.
    return QJsonObject{{"join_ref", orNull(parts[0])},
                       {"ref", orNull(parts[1])},
                       {"topic", parts[2]},
                       {"event", "broadcast"},
                       {"payload", QJsonObject{{"type", "broadcast"}, {"event", parts[3]}, {"payload", inner}}}};
}

} // namespace

RealtimeHub::RealtimeHub(const TableCatalogue &catalogue, PgPool &pool, const TokenGate &gate, QObject *parent)
    : QObject(parent), m_catalogue(catalogue), m_pool(pool), m_gate(gate)
{
    m_sweepTimer.setInterval(1000);
    connect(&m_sweepTimer, &QTimer::timeout, this, &RealtimeHub::sweep);
    m_sweepTimer.start();
    // A single shot with interval 0 runs drainChanges() on a later turn of the event loop, so
    // socket traffic gets its share between two batches.
    m_drainTimer.setSingleShot(true);
    m_drainTimer.setInterval(0);
    connect(&m_drainTimer, &QTimer::timeout, this, &RealtimeHub::drainChanges);
}

RealtimeHub::~RealtimeHub()
{
    // Cuts the sockets' signals first, so that no handler reaches into a hub that is being
    // destroyed.
    for (auto &client : m_clients) {
        client->socket->disconnect(this);
        client->socket->deleteLater();
    }
}

std::expected<void, QString> RealtimeHub::start()
{
    // LISTEN belongs to one session and its socket is watched, so the hub holds a connection of
    // its own outside the pool.
    auto conn = PgConnection::open(m_pool.conninfo());
    if (!conn)
        return std::unexpected(conn.error());
    m_listener = std::move(*conn);
    // Listening starts before the highest id is read; in the other order a notification sent
    // between the two steps would go unheard.
    if (auto r = m_listener->command("LISTEN realtime"); !r)
        return std::unexpected(r.error().message);
    auto last = m_listener->exec("SELECT coalesce(max(id), 0) FROM private.realtime_changes");
    if (!last)
        return std::unexpected(last.error().message);
    // Changes up to this id count as past and are not sent. The query always gives a row, with 0
    // for an empty table.
    m_lastChangeId = last->value(0, 0).toLongLong();
    m_notifier = new QSocketNotifier(PQsocket(m_listener->raw()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RealtimeHub::onNotification);
    return {};
}

void RealtimeHub::adopt(std::unique_ptr<QWebSocket> owned)
{
    // Qt's parent now owns the socket; Client keeps a plain pointer, so deleteLater() must go
    // along with removing the client.
    QWebSocket *socket = owned.release();
    socket->setParent(this);
    socket->setMaxAllowedIncomingMessageSize(1024 * 1024);
    const QByteArray apiKey = QUrlQuery(socket->requestUrl()).queryItemValue("apikey", QUrl::FullyDecoded).toUtf8();
    if (!m_gate.apiKeyValid(apiKey)) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Invalid API key"));
        socket->deleteLater();
        return;
    }
    // Both wire versions of the client library are spoken; anything else is refused at once.
    const QString version = QUrlQuery(socket->requestUrl()).queryItemValue("vsn");
    if (!version.isEmpty() && version != QLatin1String("1.0.0") && version != QLatin1String("2.0.0")) {
        socket->close(QWebSocketProtocol::CloseCodeProtocolError,
                      QStringLiteral("unsupported protocol version %1 (1.0.0 and 2.0.0 are spoken)").arg(version.left(20)));
        socket->deleteLater();
        return;
    }
    auto client = std::make_unique<Client>();
    client->socket = socket;
    // No version in the address means the object form of 1.0.0.
    client->arrays = version == QLatin1String("2.0.0");
    client->lastSeen = nowMs();
    // The handlers keep this pointer. It stays valid while m_clients grows because the vector
    // holds unique_ptrs, and it ends with the erase in the disconnected handler.
    Client *raw = client.get();
    m_clients.push_back(std::move(client));
    connect(socket, &QWebSocket::textMessageReceived, this, [this, raw](const QString &text) { onMessage(raw, text); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [this, raw](const QByteArray &frame) {
        // Only the 2.0.0 clients' broadcasts come as binary frames; anything else ends the connection.
        const std::optional<QJsonObject> message = raw->arrays ? decodeBinaryBroadcast(frame) : std::nullopt;
        if (!message) {
            raw->socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported,
                               QStringLiteral("binary frames carry only broadcasts with a JSON payload"));
            return;
        }
        dispatch(raw, *message);
    });
    // Leaving each topic first tells the others that this client's presence is gone. The
    // connection is queued so that the erase runs from the event loop and not in the middle of a
    // loop over m_clients, such as the one in sweep() that closes sockets.
    connect(socket, &QWebSocket::disconnected, this, [this, raw] {
        const QStringList topics = raw->channels.keys();
        for (const QString &topic : topics)
            leave(raw, topic, false);
        raw->socket->deleteLater();
        std::erase_if(m_clients, [raw](const auto &c) { return c.get() == raw; });
    }, Qt::QueuedConnection);
}

// The array form is positional: join ref, ref, topic, event, payload. A message the hub starts
// itself has a null ref; the join ref tells the client which of its joins the message belongs to.
void RealtimeHub::send(Client *client, const QString &topic, const QString &event, const QJsonValue &payload,
                       const QJsonValue &ref, const QString &joinRef)
{
    const QJsonValue joinRefValue = joinRef.isEmpty() ? QJsonValue() : QJsonValue(joinRef);
    const QJsonDocument doc = client->arrays
        ? QJsonDocument(QJsonArray{joinRefValue, ref, topic, event, payload})
        : QJsonDocument(QJsonObject{{"topic", topic}, {"event", event}, {"payload", payload}, {"ref", ref},
                                    {"join_ref", joinRefValue}});
    client->socket->sendTextMessage(QString::fromUtf8(doc.toJson(QJsonDocument::Compact)));
}

void RealtimeHub::reply(Client *client, const QJsonObject &message, const QString &status, const QJsonObject &response)
{
    send(client, message.value("topic").toString(), "phx_reply", QJsonObject{{"status", status}, {"response", response}},
         message.value("ref"), message.value("join_ref").toString());
}

void RealtimeHub::onMessage(Client *client, const QString &text)
{
    client->lastSeen = nowMs();
    // Text that is not JSON gives an empty message, which dispatch() answers with "unmatched
    // topic".
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    QJsonObject message = doc.object();
    if (client->arrays) {
        const QJsonArray parts = doc.array();
        message = QJsonObject{{"join_ref", parts.at(0)}, {"ref", parts.at(1)}, {"topic", parts.at(2)},
                              {"event", parts.at(3)}, {"payload", parts.at(4)}};
    }
    dispatch(client, message);
}

void RealtimeHub::dispatch(Client *client, const QJsonObject &message)
{
    // Set here as well because binary frames come in without passing onMessage().
    client->lastSeen = nowMs();
    const QString topic = message.value("topic").toString();
    const QString event = message.value("event").toString();
    if (topic == QLatin1String("phoenix") && event == QLatin1String("heartbeat")) {
        reply(client, message, "ok", {});
        return;
    }
    // Heartbeats and joins are handled before the lookup, since neither needs a channel that is
    // already joined.
    if (event == QLatin1String("phx_join")) {
        join(client, message);
        return;
    }
    auto it = client->channels.find(topic);
    if (it == client->channels.end()) {
        reply(client, message, "error", QJsonObject{{"reason", "unmatched topic"}});
        return;
    }
    if (event == QLatin1String("phx_leave")) {
        reply(client, message, "ok", {});
        leave(client, topic, true);
    } else if (event == QLatin1String("access_token")) {
        replaceToken(client, *it, message);
    } else if (event == QLatin1String("presence")) {
        presence(client, *it, message);
    } else if (event == QLatin1String("broadcast")) {
        broadcast(client, *it, message);
    } else {
        reply(client, message, "error", QJsonObject{{"reason", "unknown event"}});
    }
}

// Decides who may join a channel without row changes: a document's editors by the rights on its
// record, an agent channel by the owner of its session. Any other name is refused, and so is every
// failure on the way, such as no connection or a query error.
bool RealtimeHub::mayJoinBroadcastChannel(const Caller &caller, const QString &name)
{
    auto lease = m_pool.acquire();
    if (!lease)
        return false;
    if (name.startsWith(QLatin1String("doc:"))) {
        // The form is "doc:<register>:<id>" with exactly three parts, so an id with a colon in it
        // is refused.
        const QStringList parts = name.split(':');
        if (parts.size() != 3 || !kRegisters.contains(parts[1]) || parts[2].isEmpty())
            return false;
        // Runs with the caller's claims and role, so the first column is true only for a record
        // the caller can read.
        auto tx = PgTransaction::begin(std::move(*lease), caller.claimsJson);
        if (!tx)
            return false;
        // Readable to the caller, or not on the stand-in yet and the caller writes some parish.
        auto r = tx->exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM public.%1 WHERE id = $1), "
                                         "app.record_parish($2, $1) IS NULL AND "
                                         "(app.is_operator() OR cardinality(app.writable_parishes()) > 0)")
                              .arg(sql_text::ident(parts[1]))
                              .toUtf8(),
                          {parts[2].toUtf8(), parts[1].toUtf8()});
        return r && (r->value(0, 0) == "t" || r->value(0, 1) == "t");
    }
    if (name.startsWith(QLatin1String("agent:"))) {
        // Runs as the gateway without claims, so the condition on user_id is what ties the session
        // to the caller.
        auto r = (*lease)->exec("SELECT 1 FROM private.agent_sessions WHERE id = $1 AND user_id = $2",
                                {name.mid(6).toUtf8(), caller.userId.toUtf8()});
        return r && r->rows() == 1;
    }
    return false;
}

void RealtimeHub::join(Client *client, const QJsonObject &message)
{
    const QString topic = message.value("topic").toString();
    const QJsonObject payload = message.value("payload").toObject();
    auto refuse = [&](const QString &reason) {
        reply(client, message, "error", QJsonObject{{"reason", "Unauthorized: " + reason}});
    };
    if (!topic.startsWith(QLatin1String("realtime:")))
        return refuse(QStringLiteral("unknown topic"));
    // Joining a topic again replaces the earlier membership. The old channel is gone even if the
    // new join is then refused.
    if (client->channels.contains(topic))
        leave(client, topic, false);
    auto caller = m_gate.fromToken(payload.value("access_token").toString().toUtf8());
    if (!caller)
        return refuse(caller.error() == CallerFailure::TokenExpired ? QStringLiteral("Token has expired")
                                                                     : QStringLiteral("invalid access token"));
    if (caller->anon)
        return refuse(QStringLiteral("a signed-in user is required"));

    Channel channel;
    channel.topic = topic;
    // "realtime:" is 9 characters, so "realtime:parish:p1" gives the name "parish:p1".
    channel.name = topic.mid(9);
    // Falls back to the message's own ref when the join ref is missing; later messages on this
    // channel carry it.
    channel.joinRef = message.value("join_ref").toString(message.value("ref").toString());
    channel.caller = *caller;
    const QJsonObject config = payload.value("config").toObject();
    channel.broadcastSelf = config.value("broadcast").toObject().value("self").toBool();
    channel.broadcastAck = config.value("broadcast").toObject().value("ack").toBool();
    const QString key = config.value("presence").toObject().value("key").toString();
    // Keys are the stand-in's own: a client cannot speak under another one's presence key.
    Q_UNUSED(key);
    channel.presenceKey = QUuid::createUuid().toString(QUuid::WithoutBraces);

    QJsonArray accepted;
    for (const QJsonValue &v : config.value("postgres_changes").toArray()) {
        const QJsonObject entry = v.toObject();
        Subscription sub;
        // Ids are unique across all clients of this hub. The client gets them in the join answer
        // and finds them again in "ids" with each change.
        sub.id = m_nextSubscriptionId++;
        sub.event = entry.value("event").toString("*");
        sub.table = entry.value("table").toString();
        sub.filter = entry.value("filter").toString();
        const QString schema = entry.value("schema").toString("public");
        const TableInfo *table = m_catalogue.table(sub.table);
        static const QStringList events{"*", "INSERT", "UPDATE", "DELETE"};
        if (schema != QLatin1String("public") || !table || !events.contains(sub.event))
            return refuse(QStringLiteral("invalid postgres_changes entry"));
        if (!sub.filter.isEmpty()) {
            // "=eq." is the one operator served. For "parish_id=eq.p1" it is found at 9, so the
            // column is "parish_id" and the value, from position 13, is "p1"; "id=gt.5" has no
            // match, leaves the column empty and is refused.
            const qsizetype eq = sub.filter.indexOf(QLatin1String("=eq."));
            sub.filterColumn = eq > 0 ? sub.filter.left(eq) : QString();
            sub.filterValue = eq > 0 ? sub.filter.mid(eq + 4) : QString();
            if (sub.filterColumn.isEmpty() || !table->hasColumn(sub.filterColumn))
                return refuse(QStringLiteral("invalid filter"));
        }
        // "filter" only when one was asked for: clients compare the answer with what they sent.
        QJsonObject entryReply{{"id", sub.id}, {"event", sub.event}, {"schema", schema}, {"table", sub.table}};
        if (!sub.filter.isEmpty())
            entryReply.insert("filter", sub.filter);
        accepted.append(entryReply);
        channel.subscriptions.push_back(sub);
    }
    // The editors' presence and the assistant's answers carry no row changes, and their rule holds
    // whatever else the join asks for; any other channel must subscribe to row changes.
    if (isBroadcastOnly(channel.name) && !channel.subscriptions.empty())
        return refuse(QStringLiteral("row changes are not served on this channel"));
    // A channel with row subscriptions joins without an access check on the rows, because
    // deliver() tests each row for each channel.
    if ((isBroadcastOnly(channel.name) || channel.subscriptions.empty())
        && !mayJoinBroadcastChannel(channel.caller, channel.name))
        return refuse(QStringLiteral("you may not join this channel"));

    // Nothing is stored before this point, so a refusal above leaves no half-joined channel.
    client->channels.insert(topic, channel);
    reply(client, message, "ok", QJsonObject{{"postgres_changes", accepted}});
    if (!channel.subscriptions.empty())
        send(client, topic, "system",
             QJsonObject{{"status", "ok"}, {"extension", "postgres_changes"},
                         {"message", "Subscribed to PostgreSQL"}, {"channel", channel.name}},
             QJsonValue(), channel.joinRef);
    // The joiner gets the full state once; from then on sendPresenceDiff() reports what changes.
    send(client, topic, "presence_state", presenceState(topic), QJsonValue(), channel.joinRef);
}

void RealtimeHub::leave(Client *client, const QString &topic, bool notifyClient)
{
    auto it = client->channels.find(topic);
    if (it == client->channels.end())
        return;
    // The copy outlives the erase, so its join ref and presence can still be sent.
    const Channel channel = *it;
    // Erased before the presence diff goes out, so the leaving client does not receive the diff
    // about itself.
    client->channels.erase(it);
    if (notifyClient)
        send(client, topic, "phx_close", QJsonObject(), QJsonValue(), channel.joinRef);
    if (channel.presenceMeta)
        sendPresenceDiff(topic, channel.presenceKey, {}, QJsonArray{*channel.presenceMeta});
}

QJsonObject RealtimeHub::presenceState(const QString &topic) const
{
    QJsonObject state;
    for (const auto &client : m_clients) {
        auto it = client->channels.constFind(topic);
        if (it == client->channels.cend() || !it->presenceMeta)
            continue;
        // QJsonObject hands out copies, so the list is read, extended and put back under its key.
        QJsonArray metas = state.value(it->presenceKey).toObject().value("metas").toArray();
        metas.append(*it->presenceMeta);
        state.insert(it->presenceKey, QJsonObject{{"metas", metas}});
    }
    return state;
}

void RealtimeHub::sendPresenceDiff(const QString &topic, const QString &key, const QJsonArray &joins,
                                   const QJsonArray &leaves)
{
    // A side with nothing to report is an empty object, not a key with an empty list. The diff
    // goes to every client on the topic, the one that caused it included.
    QJsonObject diff{{"joins", joins.isEmpty() ? QJsonObject() : QJsonObject{{key, QJsonObject{{"metas", joins}}}}},
                     {"leaves", leaves.isEmpty() ? QJsonObject() : QJsonObject{{key, QJsonObject{{"metas", leaves}}}}}};
    for (const auto &client : m_clients) {
        auto it = client->channels.constFind(topic);
        if (it != client->channels.cend())
            send(client.get(), topic, "presence_diff", diff, QJsonValue(), it->joinRef);
    }
}

void RealtimeHub::presence(Client *client, Channel &channel, const QJsonObject &message)
{
    const QJsonObject payload = message.value("payload").toObject();
    const QString kind = payload.value("event").toString();
    if (!maySend(channel)) {
        reply(client, message, "error", QJsonObject{{"reason", "Unauthorized: not a member of this parish"}});
        return;
    }
    reply(client, message, "ok", {});
    // Tracking again replaces the old meta, so the diff names the new one as joined and the old
    // one as left. Untracking without an earlier track is acknowledged and changes nothing.
    const std::optional<QJsonObject> previous = channel.presenceMeta;
    if (kind == QLatin1String("track")) {
        // Only what the client tracked, plus the reference of this meta; a user id is the caller's own.
        QJsonObject meta = payload.value("payload").toObject();
        if (meta.contains("user_id"))
            meta.insert("user_id", channel.caller.userId);
        // The new reference lets clients tell this meta from the one it replaces, even when the
        // rest is equal.
        meta.insert("phx_ref", newRef());
        channel.presenceMeta = meta;
        sendPresenceDiff(channel.topic, channel.presenceKey, QJsonArray{meta},
                         previous ? QJsonArray{*previous} : QJsonArray());
    } else if (kind == QLatin1String("untrack") && previous) {
        channel.presenceMeta.reset();
        sendPresenceDiff(channel.topic, channel.presenceKey, {}, QJsonArray{*previous});
    }
}

// Applies to broadcasts and presence alike. A channel with row changes is tied to the parish in
// its name: the sender must be able to read that parish or be an operator, and a name without a
// parish leaves only operators.
bool RealtimeHub::maySend(const Channel &channel)
{
    if (channel.subscriptions.empty())
        return true; // the join rule of the channel's name already decided
    const Access &access = accessOf(channel.caller);
    const QString parish = channelParish(channel.name);
    return access.isOperator || (!parish.isEmpty() && access.readable.contains(parish));
}

void RealtimeHub::broadcast(Client *client, const Channel &channel, const QJsonObject &message)
{
    if (!maySend(channel)) {
        reply(client, message, "error", QJsonObject{{"reason", "Unauthorized: not a member of this parish"}});
        return;
    }
    // The payload goes on as the client sent it. The sender is skipped unless it asked for its own
    // broadcasts at the join.
    fanOut(channel.topic, message.value("payload"), channel.broadcastSelf ? nullptr : client);
    if (channel.broadcastAck)
        reply(client, message, "ok", {});
}

// The server's own way in: it takes the name without "realtime:", does no sender check and skips
// nobody.
void RealtimeHub::broadcastToChannel(const QString &name, const QString &event, const QJsonObject &payload)
{
    const QString topic = QStringLiteral("realtime:") + name;
    fanOut(topic, QJsonObject{{"type", "broadcast"}, {"event", event}, {"payload", payload}}, nullptr);
}

void RealtimeHub::fanOut(const QString &topic, const QJsonValue &payload, const Client *skip)
{
    for (const auto &other : m_clients) {
        if (other.get() == skip)
            continue;
        auto it = other->channels.constFind(topic);
        // Each receiver gets the join ref of its own join, not the sender's.
        if (it != other->channels.cend())
            send(other.get(), topic, "broadcast", payload, QJsonValue(), it->joinRef);
    }
}

void RealtimeHub::closeForToken(Client *client, const QString &topic, const QString &reason)
{
    auto it = client->channels.constFind(topic);
    if (it == client->channels.cend())
        return;
    // The reason has to go out before leave(), which erases the channel that its name and join ref
    // are read from.
    send(client, topic, "system",
         QJsonObject{{"status", "error"}, {"extension", "system"}, {"message", reason}, {"channel", it->name}},
         QJsonValue(), it->joinRef);
    leave(client, topic, true);
}

void RealtimeHub::replaceToken(Client *client, Channel &channel, const QJsonObject &message)
{
    auto caller = m_gate.fromToken(message.value("payload").toObject().value("access_token").toString().toUtf8());
    if (!caller || caller->anon) {
        closeForToken(client, channel.topic, caller || caller.error() == CallerFailure::TokenExpired
                                                 ? QStringLiteral("Token has expired")
                                                 : QStringLiteral("Invalid token"));
        return;
    }
    channel.caller = *caller;
    // The new token may belong to a caller with other rights, so the rule from the join is applied
    // again. Row-change channels need no check here, as their access is looked up at each
    // delivery.
    if ((isBroadcastOnly(channel.name) || channel.subscriptions.empty())
        && !mayJoinBroadcastChannel(channel.caller, channel.name))
        closeForToken(client, channel.topic, QStringLiteral("Unauthorized"));
}

void RealtimeHub::sweep()
{
    const qint64 now = nowMs();
    for (const auto &client : m_clients) {
        // Only closes the socket; the disconnected handler leaves the channels and removes the
        // client later.
        if (now - client->lastSeen > kSilenceLimitMs) {
            client->socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("heartbeat timeout"));
            continue;
        }
        // Works on a copy of the keys because closeForToken() erases from the channels.
        const QStringList topics = client->channels.keys();
        for (const QString &topic : topics) {
            // expiresAt is in seconds and the clock in milliseconds, hence the factor 1000; a
            // value of 0 or less sets no expiry.
            auto channel = client->channels.constFind(topic);
            if (channel != client->channels.cend() && channel->caller.expiresAt > 0
                && channel->caller.expiresAt * 1000 <= now)
                closeForToken(client.get(), topic, QStringLiteral("Token has expired"));
        }
    }
    closeEndedSessions();
    // Only frees memory: accessOf() and sessionLive() check an entry's age themselves before using
    // it.
    for (auto it = m_access.begin(); it != m_access.end();)
        it = now - it->fetchedAt > kAccessCacheMs ? m_access.erase(it) : std::next(it);
    for (auto it = m_sessions.begin(); it != m_sessions.end();)
        it = now - it->second > kAccessCacheMs ? m_sessions.erase(it) : std::next(it);
    // m_lastCleanup is in seconds, and it is set before the attempt, so a failed cleanup waits for
    // the next round too. A change older than ten minutes is deleted whether or not it was read.
    if (now / 1000 - m_lastCleanup > 60) {
        m_lastCleanup = now / 1000;
        if (auto lease = m_pool.acquire())
            (void)(*lease)->exec("DELETE FROM private.realtime_changes WHERE commit_timestamp < now() - make_interval(secs => $1)",
                                 {QByteArray::number(kChangeRetentionS)});
    }
}

bool RealtimeHub::sessionLive(const Caller &caller)
{
    // The entry's first value is the answer and its second the time it was asked. Many channels of
    // one session thus cost one question in five seconds, although sweep() comes by every second.
    auto it = m_sessions.find(caller.sessionId);
    if (it != m_sessions.end() && nowMs() - it->second <= kAccessCacheMs)
        return it->first;
    const bool alive = m_gate.sessionAlive(caller.sessionId);
    m_sessions.insert(caller.sessionId, {alive, nowMs()});
    return alive;
}

void RealtimeHub::endSession(const QString &sessionId)
{
    // Overwrites a cached "alive", which would otherwise keep the session's channels open for up
    // to five seconds.
    m_sessions.insert(sessionId, {false, nowMs()});
    closeEndedSessions();
}

// A signed-out session stops receiving at once (within the cache time), not at its token's expiry.
void RealtimeHub::closeEndedSessions()
{
    for (const auto &client : m_clients) {
        // The topics are collected first because closing a channel erases it from the container
        // this loop walks.
        QStringList ended;
        for (const Channel &channel : std::as_const(client->channels))
            if (!sessionLive(channel.caller))
                ended << channel.topic;
        for (const QString &topic : ended)
            closeForToken(client.get(), topic, QStringLiteral("Token has expired"));
    }
}

void RealtimeHub::onNotification()
{
    // Has to read the socket's data before PQnotifies can find anything; unread data would also
    // make the notifier fire again and again. Many notifications at once end in a single start of
    // the timer.
    PQconsumeInput(m_listener->raw());
    while (PGnotify *notify = PQnotifies(m_listener->raw()))
        PQfreemem(notify);
    // Notifications only wake the feed; the changes themselves are read in id order.
    if (!m_drainTimer.isActive())
        m_drainTimer.start();
}

void RealtimeHub::drainChanges()
{
    // Without a connection, or when the query fails, m_lastChangeId stays as it is, and the same
    // changes are read at the next wake-up.
    auto lease = m_pool.acquire();
    if (!lease)
        return;
    if (m_clients.empty()) {
        // Nobody listens: skip the changes instead of reading them.
        if (auto last = (*lease)->exec("SELECT coalesce(max(id), 0) FROM private.realtime_changes"))
            m_lastChangeId = std::max(m_lastChangeId, last->value(0, 0).toLongLong());
        return;
    }
    // One batch a turn: while a big write's changes are read out, the hub still answers heartbeats
    // and its sockets send what it gave them, as the hosted service does.
    constexpr int batch = 500;
    auto rows = (*lease)->exec("SELECT id, \"table\", type, record::text, old_record::text, app.iso(commit_timestamp) "
                               "FROM private.realtime_changes WHERE id > $1 ORDER BY id LIMIT " + QByteArray::number(batch),
                               {QByteArray::number(m_lastChangeId)});
    if (!rows)
        return;
    for (int i = 0; i < rows->rows(); ++i) {
        Change change;
        change.id = rows->value(i, 0).toLongLong();
        change.table = rows->text(i, 1);
        change.type = rows->text(i, 2);
        change.record = QJsonDocument::fromJson(rows->value(i, 3)).object();
        change.oldRecord = QJsonDocument::fromJson(rows->value(i, 4)).object();
        change.commitTimestamp = rows->text(i, 5);
        // Moved on before the delivery, so a change is not read again by a later batch.
        m_lastChangeId = change.id;
        deliver(change);
    }
    // A full batch may have more behind it: 1200 waiting changes are read as 500, 500 and 200, and
    // the third turn starts no other. Exactly 500 cost one extra, empty read.
    if (rows->rows() == batch)
        m_drainTimer.start();
}

// Answers what the caller may read, from the cache or from the database under the caller's own
// claims. Entries are kept by user id, so all sessions of a user share one. The reference points
// into m_access and holds only until that container changes.
const RealtimeHub::Access &RealtimeHub::accessOf(const Caller &caller)
{
    auto it = m_access.find(caller.userId);
    if (it != m_access.end() && nowMs() - it->fetchedAt <= kAccessCacheMs)
        return *it;
    // Starts with no rights at all. If the lookup fails, this empty answer is cached like any
    // other, and the caller counts as neither reader nor operator until it ages out.
    Access access;
    access.fetchedAt = nowMs();
    if (auto lease = m_pool.acquire()) {
        if (auto tx = PgTransaction::begin(std::move(*lease), caller.claimsJson)) {
            auto r = tx->exec("SELECT to_json(app.readable_parishes())::text, to_json(app.owned_parishes())::text, "
                              "app.is_operator()");
            if (r && r->rows() == 1) {
                access.readable = setOf(r->value(0, 0));
                access.owned = setOf(r->value(0, 1));
                access.isOperator = r->value(0, 2) == "t";
            }
        }
    }
    return *m_access.insert(caller.userId, access);
}

// Decides from the row's own fields whether the caller may see it, by the access class of its
// table. The row can be the old or the new state of a change; deliver() asks for both when a row
// was updated.
bool RealtimeHub::visible(const Caller &caller, const Access &access, const TableInfo &table, const QJsonObject &row)
{
    if (access.isOperator)
        return true;
    const QString parish = row.value("parish_id").toString();
    switch (table.access) {
    case AccessClass::Parish:
        return access.readable.contains(parish);
    // The row is a parish, so its own id is what the readable set is checked for; its user_id also
    // admits the caller.
    case AccessClass::ParishItself:
        return access.readable.contains(row.value("id").toString())
            || row.value("user_id").toString() == caller.userId;
    case AccessClass::OwnRows:
        return row.value("user_id").toString() == caller.userId;
    case AccessClass::Grants:
        // A grant is shown to the user it names and to the owners of its parish; being able to
        // read the parish is not enough.
        return row.value("user_id").toString() == caller.userId || access.owned.contains(parish);
    case AccessClass::Directory:
        return true;
    // These rows name only their campaign, so its parish is asked from the database for each test.
    // A failed lookup hides the row.
    case AccessClass::CampaignChild: {
        auto lease = m_pool.acquire();
        if (!lease)
            return false;
        auto r = (*lease)->exec("SELECT app.campaign_parish($1)", {row.value("campaign_id").toString().toUtf8()});
        return r && r->rows() == 1 && access.readable.contains(r->text(0, 0));
    }
    // Operators have already passed above. For others only these two tables are open, and only in
    // parishes they can read.
    case AccessClass::OperatorData:
        return (table.name == QLatin1String("audit_logs") || table.name == QLatin1String("donations"))
            && access.readable.contains(parish);
    }
    return false;
}

QJsonObject RealtimeHub::restForm(const TableInfo &table, const QJsonObject &row, bool isOperator) const
{
    QJsonObject out = row;
    for (const ColumnInfo &column : table.columns) {
        // The key stays with a null value, so the record keeps its shape for callers who may not
        // see the content.
        if (column.operatorOnly && !isOperator && out.contains(column.name)) {
            out.insert(column.name, QJsonValue());
            continue;
        }
        if (column.type != ColumnType::Timestamptz || !out.value(column.name).isString())
            continue;
        // Timestamps are rewritten in the one form of isoMillis; text that does not parse as a
        // date stays as it was.
        const QDateTime t = QDateTime::fromString(out.value(column.name).toString(), Qt::ISODateWithMs);
        if (t.isValid())
            out.insert(column.name, sql_text::isoMillis(t.toMSecsSinceEpoch()));
    }
    return out;
}

// Sends one change to each channel that subscribed to its table and whose caller may see it. What
// a subscriber is told depends on both states of the row: when an update moves it from parish A to
// B, a reader of A gets a DELETE, a reader of B an INSERT, and a reader of both the UPDATE.
void RealtimeHub::deliver(const Change &change)
{
    const TableInfo *table = m_catalogue.table(change.table);
    if (!table)
        return;
    QJsonArray columns;
    bool columnsReady = false;
    // Runs before the loops, because it erases channels that they would be walking, and so that an
    // ended session gets nothing of this change.
    closeEndedSessions();
    for (const auto &client : m_clients) {
        for (const Channel &channel : std::as_const(client->channels)) {
            bool relevant = false;
            // Checked before accessOf(), so channels that do not follow this table cost no access
            // lookup.
            for (const Subscription &sub : channel.subscriptions)
                relevant = relevant || sub.table == change.table;
            if (!relevant)
                continue;
            const Access access = accessOf(channel.caller);
            QString type = change.type;
            bool delivered = false;
            if (type == QLatin1String("DELETE")) {
                delivered = visible(channel.caller, access, *table, change.oldRecord);
            } else if (visible(channel.caller, access, *table, change.record)) {
                delivered = true;
                // The row came into this subscriber's reach: to them it is new, and what it was
                // before (in a parish they cannot read) is not theirs to see.
                if (type == QLatin1String("UPDATE") && !visible(channel.caller, access, *table, change.oldRecord))
                    type = QStringLiteral("INSERT");
            } else if (type == QLatin1String("UPDATE") && visible(channel.caller, access, *table, change.oldRecord)) {
                // The row moved out of this subscriber's reach: to them it is gone.
                type = QStringLiteral("DELETE");
                delivered = true;
            }
            if (!delivered)
                continue;
            // Filters look at the state the subscriber is told about: the old row for a DELETE,
            // otherwise the new one.
            const QJsonObject &tested = type == QLatin1String("DELETE") ? change.oldRecord : change.record;
            QJsonArray ids;
            for (const Subscription &sub : channel.subscriptions) {
                // Compares with the type as this subscriber sees it, so a subscription to INSERT
                // also gets a row that an update moved into reach.
                if (sub.table != change.table || (sub.event != QLatin1String("*") && sub.event != type))
                    continue;
                // Both sides are compared as text: the filter value "5" matches the JSON number 5.
                if (!sub.filterColumn.isEmpty() && valueText(tested.value(sub.filterColumn)) != sub.filterValue)
                    continue;
                ids.append(sub.id);
            }
            if (ids.isEmpty())
                continue;
            // The column list is the same for all receivers, so it is built once, and only when
            // somebody gets the change.
            if (!columnsReady) {
                for (const ColumnInfo &c : table->columns)
                    columns.append(QJsonObject{{"name", c.name}, {"type", c.udtName}});
                columnsReady = true;
            }
            const bool isDelete = type == QLatin1String("DELETE");
            // An INSERT carries no old record and a DELETE no new one, also when the type was
            // changed above, so the state outside the subscriber's reach is left out.
            QJsonObject data{{"schema", "public"},
                             {"table", change.table},
                             {"commit_timestamp", change.commitTimestamp},
                             {"type", type},
                             {"columns", columns},
                             {"record", isDelete ? QJsonObject() : restForm(*table, change.record, access.isOperator)},
                             {"old_record", type == QLatin1String("INSERT")
                                                ? QJsonObject()
                                                : restForm(*table, change.oldRecord, access.isOperator)},
                             {"errors", QJsonValue()}};
            send(client.get(), channel.topic, "postgres_changes", QJsonObject{{"ids", ids}, {"data", data}}, QJsonValue(),
                 channel.joinRef);
        }
    }
}
