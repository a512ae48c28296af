/*
 * Passes the parish stores' table calls on to the container's synchronisation table API, looked up
 * afresh for each call. Reads and deletes return its future as it is; an upsert converts the rows
 * first and turns a reported row failure into an exception.
 */
#include "features/parish_setup/data/datasources/remote/parish_table_api.h"

#include "core/sync/postgrest_api.h"
#include "core/sync/supabase_exception.h"
#include "base/utils/future_coroutine.h"

PostgrestApi &PostgrestParishTableApi::api() const
{
    // select and deleteByIds are no coroutines, so this exception leaves them directly instead of
    // arriving through their future.
    if (!m_container)
        throw SupabaseException(SupabaseError::notConfigured());
    return postgrestApiProvider(*m_container);
}

QFuture<QList<QJsonObject>> PostgrestParishTableApi::select(const QString &table, const QString &parishId)
{
    PostgrestSelectOptions options;
    options.isParishes = table == QLatin1String("parish_configurations");
    // An empty id leaves options.parishId unset.
    if (!parishId.isEmpty())
        options.parishId = parishId;
    return api().select(table, options);
}

QFuture<void> PostgrestParishTableApi::upsert(const QString &tableName, const QList<QJsonObject> &rows,
                                              const QString &onConflict)
{
    QList<db::JsonObject> prepared;
    for (const QJsonObject &row : rows)
        prepared.append(db::JsonValue::fromQJsonValue(row).toObject());
    QFuture<PostgrestUpsertOutcome> writing = api().upsert(tableName, prepared, onConflict);
    const PostgrestUpsertOutcome outcome = co_await writing;
    // The stores write one row at a time: a refused row is the call's failure.
    if (!outcome.failures.isEmpty())
        throw SupabaseException(outcome.failures.first());
}

QFuture<void> PostgrestParishTableApi::deleteByIds(const QString &table, const QStringList &ids)
{
    return api().deleteByIds(table, ids);
}
