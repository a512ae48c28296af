#pragma once

#include "core/providers/marketing_hub.h"
#include "data/local/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The hub's own campaign record. The two enumerations are the ones the rest of the program
// already knows from the hub's port.
namespace marketing {

using ::MarketingCampaignStatus;
using ::MarketingCampaignType;

QString campaignTypeName(MarketingCampaignType type);
// "MarketingCampaignType.fundraising"
QString campaignTypeText(MarketingCampaignType type);
QString campaignStatusText(MarketingCampaignStatus status);
bool hasGoalBox(MarketingCampaignType type);

struct MarketingCampaign {
    QString id;
    QString title;
    QString subject;
    QString content;
    MarketingCampaignType type = MarketingCampaignType::newsletter;
    MarketingCampaignStatus status = MarketingCampaignStatus::draft;
    std::optional<QString> targetGoalName;
    std::optional<double> goalAmount;
    std::optional<double> currentAmount;
    std::optional<int> donorsCount;
    int recipientsCount = 0;
    int openRatePercent = 0;
    int clickRatePercent = 0;
    QDateTime createdAt;
    std::optional<QDateTime> sentAt;
    std::optional<QString> bannerImageUrl;

    bool operator==(const MarketingCampaign &) const = default;

    // What copyWith may replace; an unset member keeps the value. currentAmount, donorsCount
    // and bannerImageUrl always pass through.
    struct Patch {
        std::optional<QString> id{};
        std::optional<QString> title{};
        std::optional<QString> subject{};
        std::optional<QString> content{};
        std::optional<MarketingCampaignType> type{};
        std::optional<MarketingCampaignStatus> status{};
        std::optional<QString> targetGoalName{};
        std::optional<double> goalAmount{};
        std::optional<int> recipientsCount{};
        std::optional<int> openRatePercent{};
        std::optional<int> clickRatePercent{};
        std::optional<QDateTime> createdAt{};
        std::optional<QDateTime> sentAt{};
        bool clearTargetGoalName = false;
    };
    MarketingCampaign copyWith(const Patch &patch) const;

    QJsonObject toJson() const;
    // The same members in their written order (id, title, subject … bannerImageUrl), as the
    // cache stores them.
    db::JsonObject toOrderedJson() const;
    // Throws std::runtime_error on a member of the wrong JSON kind.
    static MarketingCampaign fromJson(const QJsonObject &json);
};

// "2025-03-05T10:15:30.123" (six fraction digits when the microseconds are not zero; Qt keeps
// milliseconds only, so three).
QString localIsoText(const QDateTime &at);

} // namespace marketing
