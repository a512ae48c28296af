#include "features/data_sync/data/realtime_row_stream.h"

#include "base/async/future_utils.h"
#include "data/remote/supabase_client.h"

RealtimeRowStream::RealtimeRowStream(SupabaseClient &client, QString table, QString primaryKey, QObject *parent)
    : QObject(parent), m_client(&client), m_table(std::move(table)), m_key(std::move(primaryKey))
{
}

RealtimeRowStream::~RealtimeRowStream() { cancel(); }

void RealtimeRowStream::setFilter(const QString &column, const QString &value)
{
    m_filterColumn = column;
    m_filterValue = value;
}

void RealtimeRowStream::start()
{
    if (!m_client)
        return;
    m_channel = m_client->channel(QStringLiteral("stream:%1:%2").arg(m_table, m_filterValue.isEmpty() ? QStringLiteral("*") : m_filterValue));
    QPointer<RealtimeRowStream> self(this);
    const QString filter = m_filterColumn.isEmpty() ? QString() : m_filterColumn + QStringLiteral("=eq.") + m_filterValue;
    m_channel->onPostgresChanges(PostgresChangeEvent::All, QStringLiteral("public"), m_table, filter,
                                 [self](const PostgresChangePayload &change) {
                                     if (!self)
                                         return;
                                     // The read under way may predate this change: it is folded in
                                     // over the read's rows when they come.
                                     if (self->m_readInFlight) {
                                         self->m_pendingChanges << change;
                                         return;
                                     }
                                     self->apply(change);
                                     self->deliver();
                                 });
    // Read only once joined: a change made before the join is in what is read, every later one
    // comes on the channel, so none falls between the two. A rejoin (after a lost connection)
    // reads again for the same reason. Without a channel the rows are still read once.
    m_channel->subscribe([self](RealtimeSubscribeStatus status, const QString &error) {
        if (!self)
            return;
        if (status == RealtimeSubscribeStatus::Subscribed) {
            self->read();
            return;
        }
        if (status == RealtimeSubscribeStatus::ChannelError)
            Q_EMIT self->failed(error.isEmpty() ? realtimeSubscribeStatusName(status) : error);
        if (status != RealtimeSubscribeStatus::Closed && self->m_readGeneration == 0)
            self->read();
    });
}

void RealtimeRowStream::read()
{
    if (!m_client)
        return;
    auto query = m_client->from(m_table).select(QStringLiteral("*"));
    if (!m_filterColumn.isEmpty())
        query.eq(m_filterColumn, m_filterValue);
    const int generation = ++m_readGeneration;
    m_readInFlight = true;
    whenFinished(query.execute(), this, [this, generation](QFuture<PostgrestResult> done) {
        if (generation != m_readGeneration)
            return; // a newer read answers for this one, with the changes held meanwhile
        m_readInFlight = false;
        const QList<PostgresChangePayload> pending = std::exchange(m_pendingChanges, {});
        const PostgrestResult r = done.result();
        if (!r) {
            Q_EMIT failed(r.error().toString());
            return;
        }
        m_rows.clear();
        for (const QJsonValue &v : r->data.toArray())
            m_rows << v.toObject();
        for (const PostgresChangePayload &change : pending)
            apply(change);
        deliver();
    });
}

void RealtimeRowStream::apply(const PostgresChangePayload &change)
{
    const bool removal = change.eventType == PostgresChangeEvent::Delete;
    const QJsonObject &row = removal ? change.oldRecord : change.newRecord;
    const QJsonValue key = row.value(m_key);
    m_rows.removeIf([&](const QJsonObject &r) { return r.value(m_key) == key; });
    if (!removal)
        m_rows << row;
}

void RealtimeRowStream::cancel()
{
    if (RealtimeChannel *channel = std::exchange(m_channel, nullptr); channel && m_client)
        (void)m_client->removeChannel(channel);
}

void RealtimeRowStream::deliver()
{
    QJsonArray rows;
    for (const QJsonObject &r : m_rows)
        rows.append(r);
    Q_EMIT delivered(rows);
}
