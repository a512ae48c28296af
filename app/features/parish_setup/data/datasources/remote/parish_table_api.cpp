#include "features/parish_setup/data/datasources/remote/parish_table_api.h"

#include "core/utils/future_coroutine.h"
#include "data/local/date_time.h"
#include "data/remote/supabase/supabase_client.h"
#include "features/parish_setup/data/datasources/remote/backend_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

constexpr int pageSize = 500;
constexpr int maxSchemaAttempts = 5;

const QStringList localOnlyKeys = {QStringLiteral("_op"),     QStringLiteral("_req_id"),   QStringLiteral("_queued_at"),
                                   QStringLiteral("_backfilled"), QStringLiteral("request_id"), QStringLiteral("is_synced"),
                                   QStringLiteral("isSynced"), QStringLiteral("revision"),  QStringLiteral("rowid")};
const QStringList configurationLocalKeys = {
    QStringLiteral("short_name"),          QStringLiteral("stripe_publishable_key"), QStringLiteral("stripe_secret_key"),
    QStringLiteral("stripe_webhook_secret"), QStringLiteral("stripe_account_id"),    QStringLiteral("stripe_connected_at"),
    QStringLiteral("stripe_charges_enabled"), QStringLiteral("stripe_payouts_enabled"),
    QStringLiteral("stripe_details_submitted"), QStringLiteral("stripe_currency"), QStringLiteral("stripe_default_currency"),
    QStringLiteral("stripe_country")};

// The column a backend names as unknown, if the error says so.
std::optional<QString> missingColumn(const SupabaseError &error)
{
    static const QRegularExpression re(QStringLiteral("Could not find the '([^']+)' column"));
    const auto match = re.match(error.message);
    if (match.hasMatch())
        return match.captured(1);
    if (error.message.contains(QLatin1String("updated_by")))
        return QStringLiteral("updated_by");
    return std::nullopt;
}

QJsonArray toArray(const QList<QJsonObject> &rows)
{
    QJsonArray array;
    for (const auto &row : rows)
        array.append(row);
    return array;
}

} // namespace

SupabaseParishTableApi::SupabaseParishTableApi(SupabaseClient &client, std::function<QString()> deviceId)
    : m_client(&client), m_deviceId(std::move(deviceId))
{
}

QJsonObject SupabaseParishTableApi::prepareRow(const QString &table, const QJsonObject &row) const
{
    QJsonObject out = row;
    for (const QString &key : localOnlyKeys)
        out.remove(key);
    const QJsonValue own = out.value(QLatin1String("updated_by"));
    out.insert(QStringLiteral("updated_by"), own.isString() ? own : QJsonValue(m_deviceId ? m_deviceId() : QString()));
    if (table == QLatin1String("parish_configurations")) {
        if (out.contains(QLatin1String("modules_enabled")) && !out.contains(QLatin1String("modules_enabled_json")))
            out.insert(QStringLiteral("modules_enabled_json"), out.value(QLatin1String("modules_enabled")));
        out.remove(QStringLiteral("modules_enabled"));
        const QJsonValue modules = out.value(QLatin1String("modules_enabled_json"));
        if (modules.isObject())
            out.insert(QStringLiteral("modules_enabled_json"),
                       QString::fromUtf8(QJsonDocument(modules.toObject()).toJson(QJsonDocument::Compact)));
        for (const QString &key : configurationLocalKeys)
            out.remove(key);
    }
    return out;
}

QFuture<QList<QJsonObject>> SupabaseParishTableApi::select(const QString &tableName, const QString &parishIdText)
{
    // Coroutine: the arguments are copied before the first wait.
    const QString table = tableName;
    const QString parishId = parishIdText;
    QPointer<SupabaseClient> client = m_client;
    if (!client)
        throw BackendException(SupabaseError::notConfigured());
    QList<QJsonObject> rows;
    if (table == QLatin1String("parish_configurations")) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!client)
                co_return rows;
            PostgrestResult result = co_await client->from(table).select().execute();
            if (result) {
                for (const QJsonValue &v : result->data.toArray())
                    rows.append(v.toObject());
                co_return rows;
            }
            if (result.error().isUnauthorized() && attempt == 0 && client)
                co_await client->auth().refreshSession();
        }
        co_return rows;
    }
    for (qint64 offset = 0;; offset += pageSize) {
        if (!client)
            throw BackendException(SupabaseError::notConfigured());
        auto query = client->from(table).select();
        query.eq(QStringLiteral("is_deleted"), false);
        if (!parishId.isEmpty())
            query.eq(QStringLiteral("parish_id"), parishId);
        query.order(QStringLiteral("updated_at"), {true, false}).order(QStringLiteral("id"), {true, false});
        query.range(offset, offset + pageSize - 1);
        PostgrestResult result = co_await query.execute();
        if (!result && result.error().isUnauthorized() && client) {
            co_await client->auth().refreshSession();
            if (client)
                result = co_await query.execute();
        }
        if (!result)
            throw BackendException(result.error());
        const QJsonArray page = result->data.toArray();
        for (const QJsonValue &v : page)
            rows.append(v.toObject());
        if (page.size() < pageSize)
            co_return rows;
    }
}

QFuture<void> SupabaseParishTableApi::upsert(const QString &tableName, const QList<QJsonObject> &rows,
                                             const QString &onConflictColumns)
{
    const QString table = tableName;
    const QString onConflict = onConflictColumns;
    QPointer<SupabaseClient> client = m_client;
    QList<QJsonObject> prepared;
    for (const auto &row : rows)
        prepared.append(prepareRow(table, row));
    for (qsizetype start = 0; start < prepared.size(); start += pageSize) {
        QList<QJsonObject> chunk = prepared.mid(start, pageSize);
        bool refreshed = false;
        for (int attempt = 0;; ++attempt) {
            if (!client)
                throw BackendException(SupabaseError::notConfigured());
            PostgrestResult result = co_await client->from(table).upsert(toArray(chunk), onConflict).execute();
            if (result)
                break;
            const SupabaseError error = result.error();
            if (error.isUnauthorized() && !refreshed && client) {
                refreshed = true;
                co_await client->auth().refreshSession();
                continue;
            }
            const auto column = error.isMissingColumn() || error.message.contains(QLatin1String("updated_by"))
                                    ? missingColumn(error)
                                    : std::nullopt;
            if (column && attempt + 1 < maxSchemaAttempts) {
                for (auto &row : chunk)
                    row.remove(*column);
                continue;
            }
            throw BackendException(error);
        }
    }
}

QFuture<void> SupabaseParishTableApi::deleteByIds(const QString &tableName, const QStringList &idList)
{
    const QString table = tableName;
    const QStringList ids = idList;
    QPointer<SupabaseClient> client = m_client;
    if (ids.isEmpty())
        co_return;
    QList<QJsonObject> tombstones;
    const QString now = db::DateTime::nowUtc().toIso8601();
    for (const QString &id : ids)
        tombstones.append(QJsonObject{{QStringLiteral("id"), id},
                                      {QStringLiteral("is_deleted"), true},
                                      {QStringLiteral("updated_at"), now},
                                      {QStringLiteral("updated_by"), m_deviceId ? m_deviceId() : QString()}});
    std::exception_ptr tombstoneError;
    try {
        co_await upsert(table, tombstones);
        co_return;
    } catch (...) {
        tombstoneError = std::current_exception();
    }
    for (qsizetype start = 0; start < ids.size(); start += pageSize) {
        if (!client)
            std::rethrow_exception(tombstoneError);
        QList<PostgrestValue> values;
        for (const QString &id : ids.mid(start, pageSize))
            values.append(id);
        auto query = client->from(table).deleteRows();
        query.in(QStringLiteral("id"), values);
        PostgrestResult result = co_await query.execute();
        if (!result)
            throw BackendException(result.error());
    }
}
