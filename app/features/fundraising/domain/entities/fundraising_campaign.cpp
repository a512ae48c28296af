/*
 * Holds the JSON forms, hashes and display names of campaigns, milestones and donor wall entries.
 * Reading goes through the json helpers, which separate an absent value from one of the wrong
 * kind: the first gives an empty optional that the record replaces with a default, the second
 * throws CampaignFormatError. Writing puts absent optionals out as null. The hashes chain one seed
 * through the fields, so they depend on field order and on list order.
 */
#include "features/fundraising/domain/entities/fundraising_campaign.h"

#include <QHashFunctions>

#include <cmath>

namespace fundraising {

using db::DateTime;
using db::JsonObject;
using db::JsonValue;

QString campaignStatusName(CampaignStatus status)
{
    switch (status) {
    case CampaignStatus::draft: return QStringLiteral("draft");
    case CampaignStatus::active: return QStringLiteral("active");
    case CampaignStatus::completed: return QStringLiteral("completed");
    case CampaignStatus::cancelled: return QStringLiteral("cancelled");
    }
    // Reached only by a value outside the four enumerators, which a cast can produce. The switch
    // has no default, so a compiler can warn when a new status is not handled.
    return QStringLiteral("draft");
}

namespace json {

namespace {
// Never returns, so callers can go on to read the value without an else branch. The message names
// the key, which is what makes a bad row traceable in the log.
[[noreturn]] void wrongKind(const QString &key, const char *expected)
{
    throw CampaignFormatError(QStringLiteral("\"%1\": expected %2").arg(key, QLatin1String(expected)).toStdString());
}
} // namespace

// A null value gives an empty optional, while a number or a boolean throws and is not converted to
// text. Empty text is a present value and is returned as such.
std::optional<QString> optionalText(const JsonObject &o, const QString &key)
{
    const JsonValue v = o.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        wrongKind(key, "text");
    return v.toString();
}

// A null throws here as well, with the same message as a value of the wrong kind.
QString requiredText(const JsonObject &o, const QString &key)
{
    const auto v = optionalText(o, key);
    if (!v)
        wrongKind(key, "text");
    return *v;
}

std::optional<double> optionalNumber(const JsonObject &o, const QString &key)
{
    const JsonValue v = o.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isNumber())
        wrongKind(key, "a number");
    return v.toDouble();
}

std::optional<bool> optionalBool(const JsonObject &o, const QString &key)
{
    const JsonValue v = o.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isBool())
        wrongKind(key, "a boolean");
    return v.toBool();
}

// Null gives an empty optional, but text that is present and does not parse throws, so a damaged
// date is not mistaken for a missing one.
std::optional<DateTime> optionalDateTime(const JsonObject &o, const QString &key)
{
    const auto text = optionalText(o, key);
    if (!text)
        return std::nullopt;
    const auto parsed = DateTime::parseIso8601(*text);
    if (!parsed)
        wrongKind(key, "an ISO-8601 date-time");
    return parsed->toLocal();
}

JsonValue orNull(const std::optional<QString> &text) { return text ? JsonValue(*text) : JsonValue(); }

} // namespace json

namespace {

JsonValue utcOrNull(const std::optional<DateTime> &dt) { return dt ? JsonValue(dt->toUtc().toIso8601()) : JsonValue(); }

// An empty optional still mixes a constant into the seed. Without that, moving a text from one
// optional field to its empty neighbour would leave the hash unchanged.
template <typename T>
size_t hashOptional(const std::optional<T> &v, size_t seed)
{
    return v ? qHash(*v, seed) : qHashMulti(seed, 0x9e3779b9u);
}

// Both the instant and the UTC flag go in, so the same moment held as local time and as UTC
// generally hashes differently.
size_t hashDateTime(const DateTime &dt, size_t seed) { return qHashMulti(seed, dt.microsSinceEpoch(), dt.isUtc()); }

} // namespace

// ---- milestone ----------------------------------------------------------------------------

FundraisingMilestone FundraisingMilestone::fromJson(const JsonObject &o)
{
    using namespace json;
    // A missing key leaves a default: empty text, 0, false or an empty optional. Only a value of
    // the wrong kind, a bad date or a bad position makes the milestone fail.
    FundraisingMilestone m;
    m.id = optionalText(o, QStringLiteral("id")).value_or(QString());
    m.campaignId = optionalText(o, QStringLiteral("campaign_id")).value_or(QString());
    m.title = optionalText(o, QStringLiteral("title")).value_or(QString());
    m.description = optionalText(o, QStringLiteral("description"));
    m.targetAmount = optionalNumber(o, QStringLiteral("target_amount")).value_or(0);
    m.rewardChallenge = optionalText(o, QStringLiteral("reward_challenge"));
    m.isUnlocked = optionalBool(o, QStringLiteral("is_unlocked")).value_or(false);
    m.unlockedAt = optionalDateTime(o, QStringLiteral("unlocked_at"));
    // The range is checked before the cast because converting a double that does not fit into int
    // is undefined behaviour. 3.0 passes and becomes 3; 2.5 truncates to 2, differs from itself
    // and throws, as do NaN and infinity. Without the key, sortOrder stays 0.
    if (const auto order = optionalNumber(o, QStringLiteral("sort_order"))) {
        // A position is a whole number: 2.5 is no position.
        if (!std::isfinite(*order) || std::trunc(*order) != *order || std::abs(*order) > 2147483647.0)
            throw CampaignFormatError("\"sort_order\": expected a whole number");
        m.sortOrder = int(*order);
    }
    return m;
}

JsonObject FundraisingMilestone::toJson() const
{
    JsonObject o;
    // An empty id is left out altogether instead of being written as empty text, so a milestone
    // that has none yet produces a row without the key.
    if (!id.isEmpty())
        o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("campaign_id"), campaignId);
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("description"), json::orNull(description));
    o.insert(QStringLiteral("target_amount"), targetAmount);
    o.insert(QStringLiteral("reward_challenge"), json::orNull(rewardChallenge));
    o.insert(QStringLiteral("is_unlocked"), isUnlocked);
    o.insert(QStringLiteral("unlocked_at"), utcOrNull(unlockedAt));
    o.insert(QStringLiteral("sort_order"), sortOrder);
    return o;
}

// ---- donor wall ---------------------------------------------------------------------------

DonorWallEntry DonorWallEntry::fromJson(const JsonObject &o)
{
    using namespace json;
    DonorWallEntry e;
    e.id = optionalText(o, QStringLiteral("id")).value_or(QString());
    e.campaignId = optionalText(o, QStringLiteral("campaign_id")).value_or(QString());
    e.displayName = optionalText(o, QStringLiteral("display_name"));
    e.messageOrIntention = optionalText(o, QStringLiteral("message_or_intention"));
    e.amount = optionalNumber(o, QStringLiteral("amount")).value_or(0);
    e.isAnonymous = optionalBool(o, QStringLiteral("is_anonymous")).value_or(false);
    // With the fallback to the current time, reading the same row twice without "created_at" gives
    // two entries that do not compare equal.
    e.createdAt = optionalDateTime(o, QStringLiteral("created_at")).value_or(DateTime::nowLocal());
    return e;
}

JsonObject DonorWallEntry::toJson() const
{
    JsonObject o;
    if (!id.isEmpty())
        o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("campaign_id"), campaignId);
    o.insert(QStringLiteral("display_name"), json::orNull(displayName));
    o.insert(QStringLiteral("message_or_intention"), json::orNull(messageOrIntention));
    o.insert(QStringLiteral("amount"), amount);
    o.insert(QStringLiteral("is_anonymous"), isAnonymous);
    // The date is held in local time after reading and goes out in UTC, so the written text does
    // not depend on the machine's time zone.
    o.insert(QStringLiteral("created_at"), createdAt.toUtc().toIso8601());
    return o;
}

// ---- campaign -----------------------------------------------------------------------------

JsonObject FundraisingCampaign::toJson() const
{
    // milestones and donorEntries are not among the keys. Whoever stores a campaign through this
    // form has to store those lists separately, as createCampaign does when it inserts the
    // milestone rows.
    JsonObject o;
    o.insert(QStringLiteral("id"), id);
    o.insert(QStringLiteral("parish_id"), parishId);
    o.insert(QStringLiteral("title"), title);
    o.insert(QStringLiteral("description"), json::orNull(description));
    o.insert(QStringLiteral("goal_amount"), goalAmount);
    o.insert(QStringLiteral("current_amount"), currentAmount);
    o.insert(QStringLiteral("currency"), currency);
    o.insert(QStringLiteral("status"), campaignStatusName(status));
    // Unlike the milestone's date, the end date and the two time stamps below are written without
    // conversion to UTC, so the text follows the zone each value is held in.
    o.insert(QStringLiteral("end_date"), endDate ? JsonValue(endDate->toIso8601()) : JsonValue());
    o.insert(QStringLiteral("image_url"), json::orNull(imageUrl));
    o.insert(QStringLiteral("payment_link"), json::orNull(paymentLink));
    o.insert(QStringLiteral("public_slug"), json::orNull(publicSlug));
    o.insert(QStringLiteral("visual_style"), visualStyle);
    o.insert(QStringLiteral("enable_blik"), enableBlik);
    o.insert(QStringLiteral("donors_count"), donorsCount);
    o.insert(QStringLiteral("announcement_script"), json::orNull(announcementScript));
    o.insert(QStringLiteral("stripe_account_id"), json::orNull(stripeAccountId));
    o.insert(QStringLiteral("parish_website_url"), json::orNull(parishWebsiteUrl));
    o.insert(QStringLiteral("created_at"), createdAt.toIso8601());
    o.insert(QStringLiteral("updated_at"), updatedAt.toIso8601());
    return o;
}

// Equal values must give equal hashes, so only fields that operator== compares may go in. A new
// field left out of the hash merely causes more collisions; one that is hashed but not compared
// would break lookups in hashed containers.
size_t qHash(const FundraisingMilestone &m, size_t seed)
{
    seed = qHashMulti(seed, m.id, m.campaignId, m.title, m.targetAmount, m.isUnlocked, m.sortOrder);
    seed = hashOptional(m.description, seed);
    seed = hashOptional(m.rewardChallenge, seed);
    return m.unlockedAt ? hashDateTime(*m.unlockedAt, seed) : qHashMulti(seed, 1);
}

size_t qHash(const DonorWallEntry &e, size_t seed)
{
    seed = qHashMulti(seed, e.id, e.campaignId, e.amount, e.isAnonymous);
    seed = hashOptional(e.displayName, seed);
    seed = hashOptional(e.messageOrIntention, seed);
    return hashDateTime(e.createdAt, seed);
}

size_t qHash(const FundraisingCampaign &c, size_t seed)
{
    seed = qHashMulti(seed, c.id, c.parishId, c.title, c.goalAmount, c.currentAmount, c.currency, int(c.status),
                      c.visualStyle, c.enableBlik, c.donorsCount);
    // Pointers are used so that the optionals are not copied into the list. Each text is hashed
    // with the seed left by the one before it, so the same text as description or as imageUrl
    // gives different hashes in general.
    for (const auto *text : {&c.description, &c.imageUrl, &c.paymentLink, &c.publicSlug, &c.announcementScript,
                             &c.stripeAccountId, &c.parishWebsiteUrl})
        seed = hashOptional(*text, seed);
    seed = c.endDate ? hashDateTime(*c.endDate, seed) : qHashMulti(seed, 1);
    // Each element continues the seed, so the same milestones in another order generally hash
    // differently. This matches operator==, which compares the lists position by position.
    for (const auto &m : c.milestones)
        seed = qHash(m, seed);
    for (const auto &e : c.donorEntries)
        seed = qHash(e, seed);
    // The inner call runs first: createdAt is mixed in, and its result seeds the hash of
    // updatedAt.
    return hashDateTime(c.updatedAt, hashDateTime(c.createdAt, seed));
}

// The first code is also the default visualStyle of a new campaign, so changing it here means
// changing it in the struct as well. The list is built once and returned by reference.
const QList<std::pair<QString, QString>> &visualStyles()
{
    static const QList<std::pair<QString, QString>> all = {
        {QStringLiteral("liquid_progress"), QStringLiteral("Elegancki Pasek Liquid Glass (Zalecany)")},
        {QStringLiteral("classic_meter"), QStringLiteral("Klasyczny Dostojny Miernik Kwotowy")},
        {QStringLiteral("clean_minimal"), QStringLiteral("Minimalistyczny Pasek Prosty")},
    };
    return all;
}

// Codes are matched exactly, including case. Returning an unknown code unchanged keeps a style
// that is not in the list visible instead of showing a blank.
QString visualStyleName(const QString &code)
{
    for (const auto &[key, name] : visualStyles())
        if (key == code)
            return name;
    return code;
}

} // namespace fundraising
