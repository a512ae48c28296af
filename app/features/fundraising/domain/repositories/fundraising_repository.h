#pragma once

#include "features/fundraising/domain/entities/fundraising_campaign.h"

#include <QFuture>
#include <QList>

namespace fundraising {

// A new campaign as stored: the backend's copy when the backend took it, else the local one.
struct CampaignCreation {
    FundraisingCampaign campaign;
    // False while the campaign waits on this computer for the backend.
    bool published = false;
};

// The screens' way to campaigns. Failures arrive as errors of the futures.
class FundraisingRepository {
public:
    virtual ~FundraisingRepository() = default;
    // The parish's campaigns, newest first: the backend's, else the cached ones.
    virtual QFuture<QList<FundraisingCampaign>> getCampaigns(const QString &parishId) = 0;
    // Fails when neither the backend nor the cache has it.
    virtual QFuture<FundraisingCampaign> getCampaignById(const QString &id) = 0;
    // Fails only when the local write fails.
    virtual QFuture<CampaignCreation> createCampaign(const FundraisingCampaign &campaign) = 0;
};

} // namespace fundraising
