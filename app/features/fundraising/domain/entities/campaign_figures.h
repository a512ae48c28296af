#pragma once

#include "features/fundraising/domain/entities/fundraising_campaign.h"

#include <optional>

namespace fundraising {

// How far the campaign is: collected ÷ goal, held within 0 and 1; 0 without a goal.
double progressOf(const FundraisingCampaign &campaign);
// 100 × progress with one decimal and a point ("24.0").
QString percentText(double progress);
// To the nearest whole number, halves away from zero ("1200"); no thousands separator.
QString wholeAmount(double amount);
// Two decimals with a point, halves away from zero ("1234.50").
QString twoDecimals(double amount);

// `[sorvia_zbiorka id="…"]`; none for an id that would break out of it (a '"' or ']').
std::optional<QString> campaignShortcode(const QString &campaignId);
// The three-line HTML that loads the widget script from `widgetHost` for the campaign; the id
// is escaped for its attribute.
QString campaignEmbedCode(const QString &campaignId, const QString &widgetHost);

} // namespace fundraising
