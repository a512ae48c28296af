/*
 * Turns a campaign record into JSON and back and makes changed copies of it. Writing goes through
 * toOrderedJson, from which toJson is derived, so both carry the same members; fromJson reads
 * those names again. Reading is lenient about absent, null and unknown values, which fall back to
 * defaults, but a member of the wrong JSON kind throws and ends the whole read. Times are written
 * as local time without an offset, so a stored text names the same moment only in the same time
 * zone.
 */
#include "features/marketing/domain/entities/marketing_campaign.h"

#include <QJsonValue>

#include <cmath>
#include <stdexcept>

namespace marketing {

namespace {

// The position equals the enumerator's numeric value: campaignTypeName indexes with it and
// fromJson casts the index back. A new type needs its name at the matching place and a higher loop
// bound in fromJson. Renaming an entry makes records stored under the old name read as newsletter.
const char *const typeNames[] = {"newsletter", "fundraising", "recurringSupport", "pastoralEvent", "gratitudeReport"};

// Absent and null both give an empty text; the exception names the member but not its value.
QString readText(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isString())
        throw std::runtime_error(std::string("marketing campaign: ") + key + " is not a text");
    return v.toString();
}

// Unlike readText, keeps an absent text apart from a stored empty one: null gives nullopt, ""
// gives an empty QString.
std::optional<QString> readOptionalText(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw std::runtime_error(std::string("marketing campaign: ") + key + " is not a text");
    return v.toString();
}

std::optional<double> readNumber(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isDouble())
        throw std::runtime_error(std::string("marketing campaign: ") + key + " is not a number");
    return v.toDouble();
}

// Drops the fraction toward zero: 42.9 becomes 42 and -1.5 becomes -1.
std::optional<int> readWhole(const QJsonObject &json, const char *key)
{
    const std::optional<double> d = readNumber(json, key);
    if (!d)
        return std::nullopt;
    return int(std::trunc(*d));
}

// A text that is no date gives nullopt, while a number in its place throws from readOptionalText.
std::optional<QDateTime> readDate(const QJsonObject &json, const char *key)
{
    const std::optional<QString> text = readOptionalText(json, key);
    if (!text)
        return std::nullopt;
    QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!at.isValid()) {
        // A text that reads only as a day stands for the first moment of that day in local time.
        const QDate day = QDate::fromString(*text, Qt::ISODate);
        if (day.isValid())
            at = day.startOfDay();
    }
    if (!at.isValid())
        return std::nullopt;
    // A text with an offset is shifted: "2025-03-05T10:00:00Z" becomes 11:00 on a machine at
    // UTC+1. One without an offset was already read as local.
    return at.toLocalTime();
}

// An unset value is written as an explicit null, so its key is still present in the record.
QJsonValue orNull(const std::optional<QString> &v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue orNull(const std::optional<double> &v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue orNull(const std::optional<int> &v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

} // namespace

QString campaignTypeName(MarketingCampaignType type) { return QLatin1String(typeNames[int(type)]); }

QString campaignTypeText(MarketingCampaignType type)
{
    return QStringLiteral("MarketingCampaignType.") + campaignTypeName(type);
}

QString campaignStatusText(MarketingCampaignStatus status)
{
    return QStringLiteral("MarketingCampaignStatus.") + marketingCampaignStatusName(status);
}

bool hasGoalBox(MarketingCampaignType type)
{
    return type == MarketingCampaignType::fundraising || type == MarketingCampaignType::recurringSupport;
}

// An invalid time gives an empty text, which readDate then reads as absent; a createdAt that was
// never set thus comes back as the time of reading.
QString localIsoText(const QDateTime &at)
{
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

MarketingCampaign MarketingCampaign::copyWith(const Patch &p) const
{
    MarketingCampaign c = *this;
    if (p.id)
        c.id = *p.id;
    if (p.title)
        c.title = *p.title;
    if (p.subject)
        c.subject = *p.subject;
    if (p.content)
        c.content = *p.content;
    if (p.type)
        c.type = *p.type;
    if (p.status)
        c.status = *p.status;
    // Clearing wins when a patch carries both the flag and a new name. The flag is needed because
    // an unset targetGoalName already means keep; goalAmount and sentAt have no such flag, so a
    // patch can replace but not remove them.
    if (p.clearTargetGoalName)
        c.targetGoalName.reset();
    else if (p.targetGoalName)
        c.targetGoalName = *p.targetGoalName;
    if (p.goalAmount)
        c.goalAmount = *p.goalAmount;
    if (p.recipientsCount)
        c.recipientsCount = *p.recipientsCount;
    if (p.openRatePercent)
        c.openRatePercent = *p.openRatePercent;
    if (p.clickRatePercent)
        c.clickRatePercent = *p.clickRatePercent;
    if (p.createdAt)
        c.createdAt = *p.createdAt;
    if (p.sentAt)
        c.sentAt = *p.sentAt;
    return c;
}

QJsonObject MarketingCampaign::toJson() const
{
    // QJsonObject sorts its keys, so the written order survives only in toOrderedJson.
    return toOrderedJson().toQJsonObject();
}

db::JsonObject MarketingCampaign::toOrderedJson() const
{
    const auto v = [](const QJsonValue &value) { return db::JsonValue::fromQJsonValue(value); };
    return db::JsonObject{{QStringLiteral("id"), id},
                          {QStringLiteral("title"), title},
                          {QStringLiteral("subject"), subject},
                          {QStringLiteral("content"), content},
                          {QStringLiteral("type"), campaignTypeName(type)},
                          {QStringLiteral("status"), marketingCampaignStatusName(status)},
                          {QStringLiteral("targetGoalName"), v(orNull(targetGoalName))},
                          {QStringLiteral("goalAmount"), v(orNull(goalAmount))},
                          {QStringLiteral("currentAmount"), v(orNull(currentAmount))},
                          {QStringLiteral("donorsCount"), v(orNull(donorsCount))},
                          {QStringLiteral("recipientsCount"), recipientsCount},
                          {QStringLiteral("openRatePercent"), openRatePercent},
                          {QStringLiteral("clickRatePercent"), clickRatePercent},
                          {QStringLiteral("createdAt"), localIsoText(createdAt)},
                          {QStringLiteral("sentAt"), sentAt ? db::JsonValue(localIsoText(*sentAt)) : db::JsonValue()},
                          {QStringLiteral("bannerImageUrl"), v(orNull(bannerImageUrl))}};
}

MarketingCampaign MarketingCampaign::fromJson(const QJsonObject &json)
{
    MarketingCampaign c;
    c.id = readText(json, "id");
    c.title = readText(json, "title");
    c.subject = readText(json, "subject");
    c.content = readText(json, "content");
    const QString type = readText(json, "type");
    // A name that matches no entry leaves the struct's default: newsletter here, draft for the
    // status below.
    for (int i = 0; i < 5; ++i)
        if (type == QLatin1String(typeNames[i]))
            c.type = MarketingCampaignType(i);
    const QString status = readText(json, "status");
    // A status left out of this list would be written by name but read back as draft.
    for (MarketingCampaignStatus s : {MarketingCampaignStatus::draft, MarketingCampaignStatus::queued,
                                      MarketingCampaignStatus::active, MarketingCampaignStatus::completed})
        if (status == marketingCampaignStatusName(s))
            c.status = s;
    c.targetGoalName = readOptionalText(json, "targetGoalName");
    c.goalAmount = readNumber(json, "goalAmount");
    c.currentAmount = readNumber(json, "currentAmount");
    c.donorsCount = readWhole(json, "donorsCount");
    c.recipientsCount = readWhole(json, "recipientsCount").value_or(0);
    c.openRatePercent = readWhole(json, "openRatePercent").value_or(0);
    c.clickRatePercent = readWhole(json, "clickRatePercent").value_or(0);
    c.createdAt = readDate(json, "createdAt").value_or(QDateTime::currentDateTime());
    c.sentAt = readDate(json, "sentAt");
    c.bannerImageUrl = readOptionalText(json, "bannerImageUrl");
    return c;
}

} // namespace marketing
