#pragma once

#include "features/analytics/domain/analytics_models.h"

// Pastoral observations drawn by fixed rules and thresholds from one period's statistics; at
// most one per rule, in the rules' order.
class AiInsightsEngine {
public:
    static QList<AiInsightItem> generateInsights(const SacramentAnalyticsData &sacraments, const IntentionAnalyticsData &intentions,
                                                 const OfferingAnalyticsData &offerings, const CampaignAnalyticsData &campaigns);
};
