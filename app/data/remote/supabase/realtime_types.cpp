/*
 * Translates between the realtime enums and the names used on the wire, and reads a row change out
 * of its JSON object. The payload reader relies on the name lookup for its event type, and absent
 * fields become empty values instead of errors.
 */
#include "data/remote/supabase/realtime_types.h"

QString realtimeSubscribeStatusName(RealtimeSubscribeStatus status)
{
    switch (status) {
    case RealtimeSubscribeStatus::Subscribed: return QStringLiteral("SUBSCRIBED");
    case RealtimeSubscribeStatus::ChannelError: return QStringLiteral("CHANNEL_ERROR");
    case RealtimeSubscribeStatus::TimedOut: return QStringLiteral("TIMED_OUT");
    case RealtimeSubscribeStatus::Closed: return QStringLiteral("CLOSED");
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new one is not handled.
    return {};
}

QString postgresChangeEventName(PostgresChangeEvent event)
{
    switch (event) {
    case PostgresChangeEvent::All: return QStringLiteral("*");
    case PostgresChangeEvent::Insert: return QStringLiteral("INSERT");
    case PostgresChangeEvent::Update: return QStringLiteral("UPDATE");
    case PostgresChangeEvent::Delete: return QStringLiteral("DELETE");
    }
    return {};
}

// Case does not matter: "insert" gives Insert. "*", an empty name and an unknown one all give All,
// so All on a payload can also mean that its type was not recognised.
PostgresChangeEvent postgresChangeEventFromName(const QString &name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("INSERT"))
        return PostgresChangeEvent::Insert;
    if (n == QLatin1String("UPDATE"))
        return PostgresChangeEvent::Update;
    if (n == QLatin1String("DELETE"))
        return PostgresChangeEvent::Delete;
    return PostgresChangeEvent::All;
}

PostgresChangePayload PostgresChangePayload::fromJson(const QJsonObject &data)
{
    PostgresChangePayload p;
    p.schema = data.value(QLatin1String("schema")).toString();
    p.table = data.value(QLatin1String("table")).toString();
    p.commitTimestamp = data.value(QLatin1String("commit_timestamp")).toString();
    p.eventType = postgresChangeEventFromName(data.value(QLatin1String("type")).toString());
    p.newRecord = data.value(QLatin1String("record")).toObject();
    p.oldRecord = data.value(QLatin1String("old_record")).toObject();
    p.columns = data.value(QLatin1String("columns")).toArray();
    // Kept as a raw value: undefined when the key is missing, which differs from a JSON null.
    p.errors = data.value(QLatin1String("errors"));
    return p;
}
