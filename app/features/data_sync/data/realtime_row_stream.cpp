#include "features/data_sync/data/realtime_row_stream.h"

#include "core/services/future_utils.h"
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
    auto query = m_client->from(m_table).select(QStringLiteral("*"));
    if (!m_filterColumn.isEmpty())
        query.eq(m_filterColumn, m_filterValue);
    const QFuture<PostgrestResult> initial = query.execute();
    whenFinished(initial, this, [this](QFuture<PostgrestResult> done) {
        const PostgrestResult r = done.result();
        if (!r) {
            Q_EMIT failed(r.error().toString());
            return;
        }
        m_rows.clear();
        for (const QJsonValue &v : r->data.toArray())
            m_rows << v.toObject();
        deliver();
    });
    m_channel = m_client->channel(QStringLiteral("stream:%1:%2").arg(m_table, m_filterValue.isEmpty() ? QStringLiteral("*") : m_filterValue));
    QPointer<RealtimeRowStream> self(this);
    const QString filter = m_filterColumn.isEmpty() ? QString() : m_filterColumn + QStringLiteral("=eq.") + m_filterValue;
    m_channel->onPostgresChanges(PostgresChangeEvent::All, QStringLiteral("public"), m_table, filter,
                                 [self](const PostgresChangePayload &change) {
                                     if (!self)
                                         return;
                                     const bool removal = change.eventType == PostgresChangeEvent::Delete;
                                     const QJsonObject &row = removal ? change.oldRecord : change.newRecord;
                                     const QJsonValue key = row.value(self->m_key);
                                     self->m_rows.removeIf(
                                         [&](const QJsonObject &r) { return r.value(self->m_key) == key; });
                                     if (!removal)
                                         self->m_rows << row;
                                     self->deliver();
                                 });
    m_channel->subscribe([self](RealtimeSubscribeStatus status, const QString &error) {
        if (self && status == RealtimeSubscribeStatus::ChannelError)
            Q_EMIT self->failed(error.isEmpty() ? realtimeSubscribeStatusName(status) : error);
    });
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
