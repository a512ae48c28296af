#pragma once

#include "features/marketing/domain/entities/marketing_campaign.h"

#include <QList>
#include <QString>

#include <optional>

namespace marketing {

// One curated campaign template.
struct MarketingTemplate {
    QString id;
    QString name;
    QString category;
    QString description;
    QString subject;
    QString content;
    MarketingCampaignType type = MarketingCampaignType::newsletter;
    std::optional<double> suggestedGoalAmount;
    QString iconName;
    QString tag;

    bool operator==(const MarketingTemplate &) const = default;
};

// The fourteen templates, the heating appeal first; made once.
const QList<MarketingTemplate> &curatedMarketingTemplates();
// The template of that id; the first one when there is none.
const MarketingTemplate &curatedTemplate(const QString &id);

// The customary greeting of praise.
inline QString traditionalGreeting() { return QStringLiteral("Niech będzie pochwalony Jezus Chrystus!"); }

} // namespace marketing
