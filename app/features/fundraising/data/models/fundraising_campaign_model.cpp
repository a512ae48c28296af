#include "features/fundraising/data/models/fundraising_campaign_model.h"

#include <cmath>

namespace fundraising {

using db::JsonObject;
using db::JsonValue;

namespace {

template <typename T, typename Read>
QList<T> readArray(const JsonObject &row, const QString &key, Read read)
{
    const JsonValue v = row.value(key);
    if (v.isNull())
        return {};
    if (!v.isArray())
        throw CampaignFormatError(QStringLiteral("\"%1\": expected an array").arg(key).toStdString());
    QList<T> out;
    for (const JsonValue &element : v.toArray()) {
        if (!element.isObject())
            throw CampaignFormatError(QStringLiteral("\"%1\": expected objects").arg(key).toStdString());
        out << read(element.toObject());
    }
    return out;
}

db::DateTime requiredDateTime(const JsonObject &row, const QString &key)
{
    const auto v = json::optionalDateTime(row, key);
    if (!v)
        throw CampaignFormatError(QStringLiteral("\"%1\": expected a date-time").arg(key).toStdString());
    return *v;
}

} // namespace

CampaignStatus FundraisingCampaignModel::parseStatus(const std::optional<QString> &text)
{
    if (!text)
        return CampaignStatus::draft;
    const QString lower = text->toLower();
    if (lower == QLatin1String("active"))
        return CampaignStatus::active;
    if (lower == QLatin1String("completed"))
        return CampaignStatus::completed;
    if (lower == QLatin1String("cancelled"))
        return CampaignStatus::cancelled;
    return CampaignStatus::draft;
}

FundraisingCampaignModel FundraisingCampaignModel::fromJson(const JsonObject &row)
{
    using namespace json;
    FundraisingCampaignModel m;
    m.id = requiredText(row, QStringLiteral("id"));
    m.parishId = requiredText(row, QStringLiteral("parish_id"));
    m.title = requiredText(row, QStringLiteral("title"));
    m.description = optionalText(row, QStringLiteral("description"));
    const auto goal = optionalNumber(row, QStringLiteral("goal_amount"));
    if (!goal)
        throw CampaignFormatError("\"goal_amount\": expected a number");
    m.goalAmount = *goal;
    m.currentAmount = optionalNumber(row, QStringLiteral("current_amount")).value_or(0);
    m.currency = optionalText(row, QStringLiteral("currency")).value_or(QStringLiteral("PLN"));
    m.status = parseStatus(optionalText(row, QStringLiteral("status")));
    m.endDate = optionalDateTime(row, QStringLiteral("end_date"));
    m.imageUrl = optionalText(row, QStringLiteral("image_url"));
    m.paymentLink = optionalText(row, QStringLiteral("payment_link"));
    m.publicSlug = optionalText(row, QStringLiteral("public_slug"));
    m.visualStyle = optionalText(row, QStringLiteral("visual_style")).value_or(QStringLiteral("liquid_progress"));
    m.enableBlik = optionalBool(row, QStringLiteral("enable_blik")).value_or(true);
    if (const auto donors = optionalNumber(row, QStringLiteral("donors_count"))) {
        if (!std::isfinite(*donors) || std::abs(*donors) > 2147483647.0)
            throw CampaignFormatError("\"donors_count\": expected a count");
        m.donorsCount = int(std::trunc(*donors));
    }
    m.announcementScript = optionalText(row, QStringLiteral("announcement_script"));
    m.stripeAccountId = optionalText(row, QStringLiteral("stripe_account_id"));
    m.parishWebsiteUrl = optionalText(row, QStringLiteral("parish_website_url"));
    m.milestones = readArray<FundraisingMilestone>(row, QStringLiteral("campaign_milestones"),
                                                   &FundraisingMilestone::fromJson);
    m.donorEntries = readArray<DonorWallEntry>(row, QStringLiteral("donor_wall_entries"), &DonorWallEntry::fromJson);
    m.createdAt = requiredDateTime(row, QStringLiteral("created_at"));
    m.updatedAt = requiredDateTime(row, QStringLiteral("updated_at"));
    return m;
}

FundraisingCampaignModel FundraisingCampaignModel::fromEntity(const FundraisingCampaign &campaign)
{
    FundraisingCampaignModel m;
    static_cast<FundraisingCampaign &>(m) = campaign;
    return m;
}

JsonObject FundraisingCampaignModel::toJson() const
{
    JsonObject o = FundraisingCampaign::toJson();
    // The backend keeps the last day as a date: the local calendar day, whatever the zone.
    o.insert(QStringLiteral("end_date"), endDate ? JsonValue(endDate->toLocal().toIso8601().left(10)) : JsonValue());
    o.insert(QStringLiteral("created_at"), createdAt.toUtc().toIso8601());
    o.insert(QStringLiteral("updated_at"), updatedAt.toUtc().toIso8601());
    return o;
}

} // namespace fundraising
