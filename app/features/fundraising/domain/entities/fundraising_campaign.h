#pragma once

#include "data/local/date_time.h"
#include "data/local/ordered_json.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace fundraising {

enum class CampaignStatus { draft, active, completed, cancelled };

// "draft", "active", "completed", "cancelled".
QString campaignStatusName(CampaignStatus status);

// A JSON form that does not read: a required key missing or a value of the wrong kind.
class CampaignFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FundraisingMilestone {
    QString id;
    QString campaignId;
    QString title;
    std::optional<QString> description;
    double targetAmount = 0;
    std::optional<QString> rewardChallenge;
    bool isUnlocked = false;
    std::optional<db::DateTime> unlockedAt;
    int sortOrder = 0;

    bool operator==(const FundraisingMilestone &) const = default;

    // Throws CampaignFormatError.
    static FundraisingMilestone fromJson(const db::JsonObject &json);
    db::JsonObject toJson() const;
};

struct DonorWallEntry {
    QString id;
    QString campaignId;
    std::optional<QString> displayName;
    std::optional<QString> messageOrIntention;
    double amount = 0;
    bool isAnonymous = false;
    db::DateTime createdAt;

    bool operator==(const DonorWallEntry &) const = default;

    // Throws CampaignFormatError; a missing "created_at" is the time of reading.
    static DonorWallEntry fromJson(const db::JsonObject &json);
    db::JsonObject toJson() const;
};

struct FundraisingCampaign {
    QString id;
    QString parishId;
    QString title;
    std::optional<QString> description;
    double goalAmount = 0;
    double currentAmount = 0;
    QString currency = QStringLiteral("PLN");
    CampaignStatus status = CampaignStatus::draft;
    std::optional<db::DateTime> endDate;
    std::optional<QString> imageUrl;
    std::optional<QString> paymentLink;
    std::optional<QString> publicSlug;
    QString visualStyle = QStringLiteral("liquid_progress");
    bool enableBlik = true;
    int donorsCount = 0;
    std::optional<QString> announcementScript;
    std::optional<QString> stripeAccountId;
    std::optional<QString> parishWebsiteUrl;
    QList<FundraisingMilestone> milestones;
    QList<DonorWallEntry> donorEntries;
    db::DateTime createdAt;
    db::DateTime updatedAt;

    bool operator==(const FundraisingCampaign &) const = default;

    // The record's own form: the 20 keys of the backend write form, date-times as held.
    db::JsonObject toJson() const;
};

size_t qHash(const FundraisingMilestone &m, size_t seed = 0);
size_t qHash(const DonorWallEntry &e, size_t seed = 0);
size_t qHash(const FundraisingCampaign &c, size_t seed = 0);

// Reading helpers shared by the record forms and the backend row.
namespace json {
std::optional<QString> optionalText(const db::JsonObject &o, const QString &key);
QString requiredText(const db::JsonObject &o, const QString &key);
std::optional<double> optionalNumber(const db::JsonObject &o, const QString &key);
std::optional<bool> optionalBool(const db::JsonObject &o, const QString &key);
// ISO-8601 text, converted to local time.
std::optional<db::DateTime> optionalDateTime(const db::JsonObject &o, const QString &key);
db::JsonValue orNull(const std::optional<QString> &text);
} // namespace json

// The campaign's visual styles, code and Polish name, in the order the wizard offers them.
const QList<std::pair<QString, QString>> &visualStyles();
// The style's Polish name; an unknown code as it is.
QString visualStyleName(const QString &code);

} // namespace fundraising
