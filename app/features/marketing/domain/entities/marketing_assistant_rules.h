#pragma once

#include "features/marketing/domain/entities/marketing_campaign.h"

#include <QString>

namespace marketing {

struct AssistantAnswer {
    MarketingCampaign draft;
    QString reply;
    int rule = 0; // 1..15, in the order the rules are tried
};

// The assistant's keyword rules: the first rule whose stem occurs in the lower-cased prompt
// changes the draft; a prompt that matches none is appended to the content.
AssistantAnswer applyAssistantRule(const QString &prompt, const MarketingCampaign &draft);

} // namespace marketing
