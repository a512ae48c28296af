/*
 * Turns campaign statuses into fixed names and creates the shared, initially empty mailing state.
 */
#include "core/providers/marketing_hub.h"

QString marketingCampaignStatusName(MarketingCampaignStatus status)
{
    switch (status) {
    case MarketingCampaignStatus::draft:
        return QStringLiteral("draft");
    case MarketingCampaignStatus::queued:
        return QStringLiteral("queued");
    case MarketingCampaignStatus::active:
        return QStringLiteral("active");
    case MarketingCampaignStatus::completed:
        return QStringLiteral("completed");
    }
    // Reached only by a value outside the enumeration; without a default label, compilers can warn
    // about an unhandled status.
    return {};
}

const Provider<MarketingHubNotifier> marketingHubProvider{
    "marketingHubProvider", [](ProviderContainer &) { return std::make_shared<MarketingHubNotifier>(); }};
