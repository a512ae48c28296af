#pragma once

#include "features/fundraising/domain/entities/fundraising_campaign.h"

namespace fundraising {

// A campaign with the backend's forms.
struct FundraisingCampaignModel : FundraisingCampaign {
    FundraisingCampaignModel() = default;

    // A backend row of "fundraising_campaigns" with its embedded "campaign_milestones" and
    // "donor_wall_entries". Throws CampaignFormatError when the row does not read.
    static FundraisingCampaignModel fromJson(const db::JsonObject &row);
    static FundraisingCampaignModel fromEntity(const FundraisingCampaign &campaign);

    // The backend write form: 20 keys, "end_date" the local date, time stamps in UTC.
    db::JsonObject toJson() const;

    // Missing or unknown text is a draft; compared without regard to case.
    static CampaignStatus parseStatus(const std::optional<QString> &text);
};

} // namespace fundraising
