/*
 * Reads and writes priest rows through the shared table access. Rows read are checked field by
 * field, and the first bad one fails the whole list. Adding and updating run the same upsert,
 * which is sent a second time with is_main renamed to isMain when the error points to a missing
 * column; what still fails is logged and thrown on. Deletion goes straight to the table access.
 */
#include "features/parish_setup/data/datasources/remote/priests_remote_data_source.h"

#include "core/utils/future_coroutine.h"
#include "core/utils/secure_logger.h"
#include "core/sync/supabase_exception.h"
#include "features/parish_setup/data/datasources/remote/parish_table_api.h"
#include "features/parish_setup/domain/entities/error_text.h"

#include <stdexcept>

namespace {

const QString priestsTable = QStringLiteral("priests");

// A missing key reads as undefined and so throws just like null or a number; an empty string
// passes.
QString requiredText(const QJsonObject &row, const char *key)
{
    const QJsonValue v = row.value(QLatin1String(key));
    if (!v.isString())
        throw std::invalid_argument(std::string("priest row without text ") + key);
    return v.toString();
}

db::DateTime parseDateTime(const QJsonValue &value)
{
    if (value.isString()) {
        if (auto parsed = db::DateTime::parseIso8601(value.toString()))
            return *parsed;
        throw std::invalid_argument("priest row with an unreadable date");
    }
    // A number counts as seconds, its fraction cut off: 1700000000.9 becomes 1700000000000 ms.
    // Null, a missing key or another type falls through to the current time.
    if (value.isDouble())
        return db::DateTime::fromMSecs(qint64(value.toDouble()) * 1000, true);
    return db::DateTime::nowUtc();
}

// The arguments are taken by value so that the coroutine owns them while it is suspended.
QFuture<void> upsertWithIsMainFallback(std::shared_ptr<ParishTableApi> api, QJsonObject row)
{
    const QList<QJsonObject> rows{row};
    // Filled in the handler but sent after it, because C++ allows no co_await inside a catch
    // block.
    QList<QJsonObject> retry;
    try {
        co_await api->upsert(priestsTable, rows);
        co_return;
    } catch (const SupabaseException &e) {
        if (!PriestsRemoteDataSourceImpl::looksLikeMissingIsMainColumn(e.error()))
            throw;
        QJsonObject copy = row;
        // take() removes the old key while handing over its value, so the second attempt no longer
        // names is_main.
        copy.insert(QStringLiteral("isMain"), copy.take(QStringLiteral("is_main")));
        retry.append(copy);
    }
    co_await api->upsert(priestsTable, retry);
}

QFuture<void> write(std::shared_ptr<ParishTableApi> api, QJsonObject row, QString debugPrefix)
{
    try {
        co_await upsertWithIsMainFallback(api, row);
    } catch (const std::exception &e) {
        logDebug(debugPrefix + errorText(e));
        throw;
    }
}

} // namespace

PriestsRemoteDataSourceImpl::PriestsRemoteDataSourceImpl(std::shared_ptr<ParishTableApi> api) : m_api(std::move(api)) {}

QFuture<QList<Priest>> PriestsRemoteDataSourceImpl::listPriests(const QString &parishId)
{
    const QList<QJsonObject> rows = co_await m_api->select(priestsTable, parishId);
    QList<Priest> priests;
    for (const QJsonObject &row : rows)
        priests.append(priestFromRow(row));
    co_return priests;
}

QFuture<void> PriestsRemoteDataSourceImpl::addPriest(const Priest &priest)
{
    return write(m_api, rowFor(priest), QStringLiteral("DEBUG: Error adding priest to Supabase: "));
}

QFuture<void> PriestsRemoteDataSourceImpl::updatePriest(const Priest &priest)
{
    return write(m_api, rowFor(priest), QStringLiteral("DEBUG: Error updating priest in Supabase: "));
}

QFuture<void> PriestsRemoteDataSourceImpl::deletePriest(const QString &id)
{
    return m_api->deleteByIds(priestsTable, {id});
}

Priest PriestsRemoteDataSourceImpl::priestFromRow(const QJsonObject &row)
{
    Priest p;
    p.id = requiredText(row, "id");
    p.parishId = requiredText(row, "parish_id");
    p.firstName = requiredText(row, "first_name");
    p.lastName = requiredText(row, "last_name");
    const QJsonValue title = row.value(QLatin1String("title"));
    // A missing or null title leaves the field unset; another type than text fails the row.
    if (!title.isUndefined() && !title.isNull()) {
        if (!title.isString())
            throw std::invalid_argument("priest row with a title that is no text");
        p.title = title.toString();
    }
    p.createdAt = parseDateTime(row.value(QLatin1String("created_at")));
    p.updatedAt = parseDateTime(row.value(QLatin1String("updated_at")));
    const QJsonValue deleted = row.value(QLatin1String("is_deleted"));
    if (!deleted.isBool())
        throw std::invalid_argument("priest row without is_deleted");
    p.isDeleted = deleted.toBool();
    // A row may carry the flag under either name, is_main first. Unlike is_deleted, a missing or
    // wrongly typed flag reads as false.
    QJsonValue main = row.value(QLatin1String("is_main"));
    if (main.isUndefined() || main.isNull())
        main = row.value(QLatin1String("isMain"));
    p.isMain = main.isBool() && main.toBool();
    p.isSynced = true;
    return p;
}

QJsonObject PriestsRemoteDataSourceImpl::rowFor(const Priest &p)
{
    // An unset title goes out as an explicit null rather than a missing key; isSynced is not sent.
    return QJsonObject{
        {QStringLiteral("id"), p.id},
        {QStringLiteral("parish_id"), p.parishId},
        {QStringLiteral("first_name"), p.firstName},
        {QStringLiteral("last_name"), p.lastName},
        {QStringLiteral("title"), p.title ? QJsonValue(*p.title) : QJsonValue()},
        // The backend takes instants in UTC with "Z" only.
        {QStringLiteral("created_at"), p.createdAt.toUtc().toIso8601()},
        {QStringLiteral("updated_at"), p.updatedAt.toUtc().toIso8601()},
        {QStringLiteral("is_deleted"), p.isDeleted},
        {QStringLiteral("is_main"), p.isMain},
    };
}

bool PriestsRemoteDataSourceImpl::looksLikeMissingIsMainColumn(const SupabaseError &error)
{
    // Lower-cased so that the fragments match in any letter case: "Could not find the 'is_main'
    // column" passes by its text, whatever the code.
    const QString message = error.message.toLower();
    return error.code == QLatin1String("42703")
           || (message.contains(QLatin1String("column")) && message.contains(QLatin1String("is_main")))
           || (message.contains(QLatin1String("could not find")) && message.contains(QLatin1String("is_main")));
}
