/*
 * Turns a campaign's amounts into display figures and its id into the codes that embed it in a web
 * page. progressOf yields a fraction that percentText expects as input, and the three number texts
 * share one rounding helper.
 */
#include "features/fundraising/domain/entities/campaign_figures.h"

#include <cmath>

namespace fundraising {

namespace {
// Rounding comes before formatting so that halves go away from zero: 2.5 with no decimals becomes
// "3". A value of -0.04 with one decimal rounds to negative zero, which the reset below turns into
// "0.0".
QString fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale) / scale;
    if (rounded == 0)
        rounded = 0; // no "-0"
    return QString::number(rounded, 'f', decimals);
}
} // namespace

double progressOf(const FundraisingCampaign &c)
{
    // Written as a negated comparison so that a NaN goal is caught along with zero and negative
    // ones.
    if (!(c.goalAmount > 0))
        return 0;
    const double p = c.currentAmount / c.goalAmount;
    // A NaN amount, or infinity divided by infinity, ends here as 0.
    if (std::isnan(p) || p < 0)
        return 0;
    return p > 1 ? 1 : p;
}

QString percentText(double progress) { return fixed(progress * 100, 1); }
QString wholeAmount(double amount) { return std::isfinite(amount) ? fixed(amount, 0) : QStringLiteral("0"); }
QString twoDecimals(double amount) { return std::isfinite(amount) ? fixed(amount, 2) : QStringLiteral("0.00"); }

std::optional<QString> campaignShortcode(const QString &id)
{
    if (id.contains(QLatin1Char('"')) || id.contains(QLatin1Char(']')))
        return std::nullopt;
    return QStringLiteral("[sorvia_zbiorka id=\"") + id + QStringLiteral("\"]");
}

QString campaignEmbedCode(const QString &id, const QString &widgetHost)
{
    return QStringLiteral("<!-- Sorvia Fundraising Widget Embed -->\n")
           + QStringLiteral("<div id=\"sorvia-fundraising-widget\" data-campaign-id=\"") + id.toHtmlEscaped()
           + QStringLiteral("\"></div>\n") + QStringLiteral("<script src=\"https://") + widgetHost
           + QStringLiteral("/plugins/sorvia-fundraising-widget.js\" async></script>\n");
}

} // namespace fundraising
