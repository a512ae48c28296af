/*
 * Fetches the signed-in user's parish configuration from the backend and maps its JSON row to the
 * domain record. A direct query filtered by user runs first; if it fails or finds nothing, the
 * table is read through `ParishTableApi` and filtered and sorted here. Both routes end in
 * `mapRowToParishConfiguration`, whose helpers tolerate missing or oddly typed values instead of
 * rejecting the row.
 */
#include "features/parish_setup/data/datasources/remote/parish_configuration_remote_data_source.h"

#include "base/error/exceptions.h"
#include "base/utils/future_coroutine.h"
#include "base/logging/secure_logger.h"
#include "data/remote/supabase/supabase_client.h"
#include "core/sync/supabase_exception.h"
#include "features/parish_setup/data/datasources/parish_configuration_columns.h"
#include "features/parish_setup/data/datasources/remote/parish_table_api.h"
#include "features/parish_setup/domain/entities/error_text.h"
#include "features/parish_setup/domain/entities/image_reference.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

// A value's text form, or none for a missing or null value.
std::optional<QString> textOf(const QJsonObject &row, const char *key)
{
    const QJsonValue v = row.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (v.isString())
        return v.toString();
    // Whole numbers lose their decimal part: 12.0 becomes "12", while 12.5 stays "12.5".
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == double(qint64(d)) ? QString::number(qint64(d)) : QString::number(d);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Only arrays and objects get this far, and they become compact JSON, so [1, 2] gives "[1,2]".
    return QString::fromUtf8(QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact));
}

// Accepts the switches as a JSON object or as a string holding one; anything else, including
// unparsable text, gives an empty map. Only a JSON true switches a module on: for {"a": true, "b":
// 1} the map holds a as true and b as false.
db::ModulesEnabledMap decodeModules(const QJsonValue &value)
{
    QJsonObject object;
    if (value.isObject()) {
        object = value.toObject();
    } else if (value.isString() && !value.toString().isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8());
        if (doc.isObject())
            object = doc.object();
    }
    db::ModulesEnabledMap modules;
    for (auto it = object.begin(); it != object.end(); ++it)
        modules.insert(it.key(), it.value().isBool() && it.value().toBool());
    return modules;
}

// A missing or unreadable time becomes the current moment, unlike the sort in the fallback below,
// which treats such a row as oldest.
db::DateTime instantOf(const QJsonValue &value)
{
    if (value.isString())
        if (auto parsed = db::DateTime::parseIso8601(value.toString()))
            return *parsed;
    return db::DateTime::nowLocal();
}

// Inline data wins over a path when a row has both. Data "AAAA" without a type becomes
// "data:image/png;base64,AAAA". Empty strings count as missing, so a row with neither gives no
// image.
std::optional<QString> imageOf(const QJsonObject &row, const char *dataKey, const char *mimeKey, const char *pathKey)
{
    const QString data = textOf(row, dataKey).value_or(QString());
    if (!data.isEmpty()) {
        QString mime = textOf(row, mimeKey).value_or(QString());
        if (mime.isEmpty())
            mime = QStringLiteral("image/png");
        return QStringLiteral("data:") + mime + QStringLiteral(";base64,") + data;
    }
    const QString path = textOf(row, pathKey).value_or(QString());
    if (path.isEmpty())
        return std::nullopt;
    return image_reference::storedPath(path);
}

// Midnight in local time, not UTC: where the zone was one hour ahead of UTC, this is -3600000
// milliseconds.
QDateTime epochLocal() { return QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::LocalTime); }

} // namespace

ParishConfigurationRemoteDataSourceImpl::ParishConfigurationRemoteDataSourceImpl(std::shared_ptr<ParishTableApi> api,
                                                                                 SupabaseClient &client)
    : m_api(std::move(api)), m_client(&client)
{
}

QFuture<std::optional<ParishConfiguration>> ParishConfigurationRemoteDataSourceImpl::getParishConfiguration()
{
    // Local copies live in the coroutine's frame, so the shared pointer keeps the API object alive
    // across the suspensions below.
    std::shared_ptr<ParishTableApi> api = m_api;
    QPointer<SupabaseClient> client = m_client;
    // Without a usable client or a user id the result is empty, and no request is sent.
    const auto user = client && !client->isPlaceholder() ? client->auth().currentUser() : std::nullopt;
    if (!user || user->id.isEmpty())
        co_return std::nullopt;
    const QString userId = user->id;

    // C++ does not allow `co_await` inside a catch handler, so the handler only records the error
    // text and the fallback runs after the try block. An empty result leaves this unset and
    // reaches the fallback without a log line.
    std::optional<QString> failure;
    try {
        auto query = client->from(QStringLiteral("parish_configurations")).select();
        query.eq(QStringLiteral("user_id"), userId).eq(QStringLiteral("is_deleted"), false);
        query.order(QStringLiteral("updated_at"), {false, std::nullopt}).limit(1);
        PostgrestResult result = co_await query.execute();
        if (!result)
            throw SupabaseException(result.error());
        const QJsonArray rows = result->data.toArray();
        if (!rows.isEmpty())
            co_return mapRowToParishConfiguration(rows.first().toObject());
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (failure)
        SecureLoggerImpl::write(QStringLiteral("[ParishConfigRemoteDS] Direct user query failed, falling back to _api: ")
                                + *failure);

    // This call is outside the try block, so an exception from it fails the returned future.
    QList<QJsonObject> rows = co_await api->select(QStringLiteral("parish_configurations"));
    // The select names only the table, so the user filter has to be applied here to keep other
    // users' rows out. A row is dropped as deleted only for a JSON true; a missing or null flag
    // passes, whereas the direct query asks for false.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const QJsonObject &row) {
                                  return row.value(QLatin1String("user_id")).toString() != userId
                                         || row.value(QLatin1String("is_deleted")) == QJsonValue(true);
                              }),
               rows.end());
    auto updatedAt = [](const QJsonObject &row) {
        const auto parsed = db::DateTime::parseIso8601(row.value(QLatin1String("updated_at")).toString());
        return parsed ? parsed->msecsSinceEpoch() : epochLocal().toMSecsSinceEpoch();
    };
    // Newest first, so times 1000, 3000 and 2000 put 3000 in front. Rows with equal times keep the
    // order in which the API returned them.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const QJsonObject &a, const QJsonObject &b) { return updatedAt(a) > updatedAt(b); });
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return mapRowToParishConfiguration(rows.first());
}

// A missing id or name becomes an empty string and does not throw, so callers cannot take a
// returned record as proof that the row had an id.
ParishConfiguration ParishConfigurationRemoteDataSourceImpl::mapRowToParishConfiguration(const QJsonObject &row)
{
    ParishConfiguration c;
    c.id = textOf(row, "id").value_or(QString());
    c.userId = textOf(row, "user_id");
    c.name = textOf(row, "name").value_or(QString());
    c.shortName = textOf(row, "short_name");
    c.parishCode = textOf(row, "parish_code");
    // Each entry pairs a column key with a pointer to the record's field, so a plain text column
    // added to that table is mapped here without further code.
    for (const auto &[key, field] : parish_configuration_columns::contactColumns)
        c.*field = textOf(row, key);
    c.pdfStylePreference = textOf(row, "pdf_style_preference");
    c.modulesEnabled = decodeModules(parish_configuration_columns::modulesValue(row));
    c.logoPath = imageOf(row, "logo_data", "logo_mime", "logo_path");
    c.signaturePath = imageOf(row, "signature_data", "signature_mime", "signature_path");
    c.createdAt = instantOf(row.value(QLatin1String("created_at")));
    c.updatedAt = instantOf(row.value(QLatin1String("updated_at")));
    c.isDeleted = row.value(QLatin1String("is_deleted")) == QJsonValue(true);
    // The record has just come from the backend, so it counts as synced whatever the row itself
    // says.
    c.isSynced = true;
    return c;
}
