/*
 * Finds out whether a parish is already managed, first through a backend procedure and then, if
 * that gives no usable answer, through a direct query of the configurations table. Both paths end
 * in a ParishClaimStatus, and each failure falls through to the next step until "available" is
 * left. The client is held weakly, so it is tested again after a wait before it is used.
 */
#include "features/parish_setup/domain/services/parish_claim_service.h"

#include "base/utils/future_coroutine.h"
#include "base/logging/secure_logger.h"
#include "data/remote/supabase_client.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Turns a JSON value of whatever type into text, so a field of an unexpected type doesn't break
// the reading. Missing and null give nullopt, 12 gives "12", true gives "true", and an array or
// object gives its compact JSON.
std::optional<QString> textOf(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact));
}

} // namespace

ParishClaimStatus ParishClaimStatus::fromJson(const QJsonObject &json)
{
    ParishClaimStatus s;
    // Only a real JSON true counts; a missing key, null, 1 or the string "true" all give false.
    s.isClaimed = json.value(QLatin1String("is_claimed")) == QJsonValue(true);
    s.isOwnParish = json.value(QLatin1String("is_own_parish")) == QJsonValue(true);
    s.parishName = textOf(json.value(QLatin1String("parish_name")));
    s.city = textOf(json.value(QLatin1String("city")));
    if (const auto text = textOf(json.value(QLatin1String("claimed_at"))))
        s.claimedAt = db::DateTime::parseIso8601(*text);
    return s;
}

ParishClaimService::ParishClaimService(SupabaseClient &client) : m_client(&client) {}

QFuture<ParishClaimStatus> ParishClaimService::checkClaimStatus(const QString &nameText, const QString &cityText,
                                                                const QString &directoryIdText)
{
    // The arguments are references, so they are copied before the first co_await, after which the
    // caller's strings may be gone.
    const QString name = nameText.trimmed();
    const QString city = cityText.trimmed();
    const QString directoryId = directoryIdText;
    QPointer<SupabaseClient> client = m_client;
    // With neither a name nor a directory id there is nothing to look up, so no request is sent. A
    // city alone is not enough.
    if (name.isEmpty() && directoryId.isEmpty())
        co_return ParishClaimStatus::available();
    if (!client || client->isPlaceholder())
        co_return ParishClaimStatus::available();

    try {
        const QJsonObject args{{QStringLiteral("p_name"), name},
                               {QStringLiteral("p_city"), city},
                               {QStringLiteral("p_directory_id"), directoryId}};
        PostgrestResult result = co_await client->rpc(QStringLiteral("check_parish_claim_status"), args);
        // Throwing sends a backend error into the catch below, where it is logged and the table
        // query takes over. A successful answer that is not an object reaches the query too,
        // without a log line.
        if (!result)
            throw std::runtime_error(result.error().toString().toStdString());
        if (result->data.isObject())
            co_return ParishClaimStatus::fromJson(result->data.toObject());
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("[ParishClaimService] RPC check_parish_claim_status fallback: ") + QString::fromUtf8(e.what()));
    }

    // The table is searched by name and city together, so a check with only a directory id ends
    // here as available.
    if (name.isEmpty() || city.isEmpty() || !client)
        co_return ParishClaimStatus::available();
    try {
        // The typed texts match only as themselves: their pattern characters are escaped.
        auto query = client->from(QStringLiteral("parish_configurations")).select();
        query.eq(QStringLiteral("is_deleted"), false)
            .ilike(QStringLiteral("name"), postgrest::escapeLikePattern(name))
            .ilike(QStringLiteral("address_city"), postgrest::escapeLikePattern(city))
            .limit(1);
        PostgrestResult result = co_await query.execute();
        if (result) {
            const QJsonArray rows = result->data.toArray();
            if (!rows.isEmpty()) {
                const QJsonObject row = rows.first().toObject();
                // The client may have been destroyed during the query; without it there is no
                // current user and the row counts as claimed by another.
                const auto user = client ? client->auth().currentUser() : std::nullopt;
                if (user && textOf(row.value(QLatin1String("user_id"))) == user->id)
                    co_return ParishClaimStatus::ownParish();
                // The stored spelling is preferred; the typed text stands in when the row has no
                // value.
                co_return ParishClaimStatus::claimed(textOf(row.value(QLatin1String("name"))).value_or(name),
                                                     textOf(row.value(QLatin1String("address_city"))).value_or(city));
            }
        }
    } catch (...) {
    }
    co_return ParishClaimStatus::available();
}

const Provider<ParishClaimService> parishClaimServiceProvider{
    "parishClaimServiceProvider", [](ProviderContainer &c) { return std::make_shared<ParishClaimService>(c.watch(supabaseProvider)); }};
