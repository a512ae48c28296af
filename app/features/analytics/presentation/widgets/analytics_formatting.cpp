/*
 * Turns the analytics figures into the texts, colours, axis values and filtered lists that the
 * statistics widgets show. The functions keep no state, and the theme's colours are read at each
 * call, so a caller has to ask again after a theme change. The yearly comparisons share change()
 * and percentChangeText(), which divide by the earlier value, so callers first make sure there is
 * one. For a donut, visibleSections() comes first and sectionShares() then works on its result.
 */
#include "features/analytics/presentation/widgets/analytics_formatting.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/readable_color.h"
#include "base/utils/fixed_decimal.h"
#include "kit/widgets/parish_logo_widget.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace analytics_ui {

QColor navy() { return QColor(0x10, 0x2C, 0x57); }
QColor gold() { return QColor(0xC5, 0xA0, 0x59); }
QColor darkBlue() { return QColor(0x1E, 0x3E, 0x6D); }
QColor slate() { return QColor(0x33, 0x41, 0x55); }
QColor green() { return QColor(0x16, 0xA3, 0x4A); }
QColor red() { return QColor(0xDC, 0x26, 0x26); }

AnalyticsInks analyticsInks()
{
    // No widget is passed, so this is the program's theme and not that of a particular widget.
    const SorviaTheme theme = themeOf(nullptr);
    QColor panel = theme.colors.card;
    // Light panels become translucent with an alpha of 200 out of 255, about 78%. Dark panels keep
    // the card colour as it is.
    if (!theme.dark)
        panel.setAlpha(200);
    const QColor secondary = theme.dark ? theme.colors.smallBody : QColor(0x47, 0x55, 0x69);
    return {theme.colors.heading, secondary, theme.colors.muted, panel, theme.dark};
}

// Contrast is judged against the card colour itself, not against the translucent panel made from
// it in analyticsInks().
QColor accentInk(const QColor &accent) { return readableOn(accent, themeOf(nullptr).colors.card); }

namespace {

QString n(qint64 v) { return QString::number(v); }
QString rounded(double v) { return fixedDecimal(v, 0); }

// The previous value must not be 0. From 100 to 120 this gives 20, from 100 to 80 it gives -20.
double change(double current, double previous) { return (current - previous) / previous * 100.0; }

} // namespace

QString percentChangeText(double current, double previous)
{
    const double c = change(current, previous);
    QString text = fixedDecimal(c, 0);
    // From 250 to 249 the change is -0.4 and rounds to 0. The minus is added only where the
    // rounded text lacks one, so it never appears twice.
    if (c < 0 && !text.startsWith(u'-'))
        text.prepend(u'-');
    // Equal values count as growth and read "+0% r/r".
    return (c >= 0 ? u"+"_s : QString()) + text + u"% r/r"_s;
}

// Builds the tiles in the order they are shown. The fourth field of each is the good or bad mark,
// the fifth its colour.
QList<QuickStatTile> sacramentTiles(const ComprehensiveAnalyticsData &data)
{
    const SacramentAnalyticsData &s = data.sacraments;
    QList<QuickStatTile> tiles;

    // A previous year that is missing or 0 gives no percentage. The tile then shows boys and girls
    // instead and counts as positive. With 30 baptisms after 25 it reads "+20% r/r".
    const bool baptismChange = s.previousYearBaptisms && *s.previousYearBaptisms != 0;
    tiles.append({u"Chrzty święte"_s, n(s.totalBaptisms),
                  baptismChange ? percentChangeText(s.totalBaptisms, *s.previousYearBaptisms)
                                : n(s.baptizedBoys) + u" chłopców, "_s + n(s.baptizedGirls) + u" dziewczynek"_s,
                  !baptismChange || change(s.totalBaptisms, *s.previousYearBaptisms) >= 0, navy()});

    tiles.append({u"Bierzmowania"_s, n(s.totalConfirmations),
                  s.totalConfirmations == 0 ? u"Brak w tym roku"_s : u"Szafarz: Biskup"_s, true, gold()});

    // The subtitle takes the first that is available: the yearly change, the average ages when
    // both are above 0, and last the number of concordat marriages, which may be 0.
    const bool marriageChange = s.previousYearMarriages && *s.previousYearMarriages != 0;
    QString marriageText;
    if (marriageChange)
        marriageText = percentChangeText(s.totalMarriages, *s.previousYearMarriages);
    else if (s.averageHusbandAge > 0 && s.averageWifeAge > 0)
        marriageText = u"Średnia "_s + rounded(s.averageHusbandAge) + u" / "_s + rounded(s.averageWifeAge) + u" lat"_s;
    else
        marriageText = n(s.marriagesConcordat) + u" konkordatowych"_s;
    tiles.append({u"Śluby"_s, n(s.totalMarriages), marriageText,
                  !marriageChange || change(s.totalMarriages, *s.previousYearMarriages) >= 0, darkBlue()});

    // A year without funerals counts as positive. Otherwise the unrounded coverage is compared
    // with 75, so 74.6 stays below the limit whatever the rounded subtitle says.
    tiles.append({u"Pogrzeby"_s, n(s.totalFunerals),
                  s.totalFunerals == 0 ? u"Brak zgonów"_s : rounded(s.sacramentCoveragePercent()) + u"% z sakramentami"_s,
                  s.totalFunerals == 0 || s.sacramentCoveragePercent() >= 75, slate()});

    // With 12 baptisms and 15 funerals the tile reads "-3" in red. A balance of 0 reads "+0", is
    // labelled as growth and is green.
    const int balance = s.totalBaptisms - s.totalFunerals;
    tiles.append({u"Bilans naturalny"_s, (balance >= 0 ? u"+"_s : QString()) + n(balance),
                  balance >= 0 ? u"Przyrost"_s : u"Ubytek"_s, balance >= 0, balance >= 0 ? green() : red()});
    return tiles;
}

QList<QuickStatTile> communityTiles(const ComprehensiveAnalyticsData &data)
{
    QList<QuickStatTile> tiles;
    const FamilyDemographicAnalyticsData &d = data.demographics;
    tiles.append({u"Rodziny i parafianie"_s, n(d.totalFamilies), n(d.totalMembers) + u" mieszkańców"_s, true, gold()});

    const OfferingAnalyticsData &o = data.offerings;
    // When growth has a value, previousYearTotal is dereferenced below without a test of its own.
    // This relies on the model giving a growth only if it has that total.
    const std::optional<double> growth = o.yoyGrowthPercent();
    tiles.append({u"Ofiary i darowizny"_s, rounded(o.totalAmount) + u" zł"_s,
                  growth ? percentChangeText(o.totalAmount, *o.previousYearTotal) : n(o.offeringsCount) + u" wpłat"_s,
                  !growth || *growth >= 0, gold()});

    const IntentionAnalyticsData &i = data.intentions;
    tiles.append({u"Intencje mszalne"_s, n(i.totalIntentions),
                  i.totalIntentions == 0 ? u"Brak intencji"_s : rounded(i.fulfillmentRatePercent()) + u"% odprawionych"_s, true,
                  gold()});

    // Without campaigns the value is a plain "0" with no percent sign and the tile counts as
    // positive. From one campaign on, an open rate of 40 or more is needed.
    const CampaignAnalyticsData &c = data.campaigns;
    tiles.append({u"Wiadomości i biuletyn"_s, c.totalCampaigns == 0 ? u"0"_s : rounded(c.averageOpenRate) + u"%"_s,
                  c.totalCampaigns == 0 ? u"Brak wysyłek"_s : u"Wskaźnik otwarć ("_s + n(c.totalCampaigns) + u" wysyłek)"_s,
                  c.totalCampaigns == 0 || c.averageOpenRate >= 40, navy()});
    return tiles;
}

// Leaves a fifth of headroom above the largest value. For 100 the top is 120, the step 30 and the
// labels run 0, 30, 60, 90, 120. Without a positive value the axis is 0 to 10 in steps of 2.
ChartAxis chartAxis(double largestValue, bool wholeLabels)
{
    ChartAxis axis;
    axis.top = largestValue > 0 ? largestValue * 1.2 : 10;
    // Small axes use a fixed step of 2, so the last label may lie below the top: a largest value
    // of 6 gives a top of 7.2 and labels up to 6.
    axis.step = axis.top > 10 ? axis.top / 4 : 2;
    for (int k = 0;; ++k) {
        const double v = k * axis.step;
        // The small tolerance keeps a label that falls exactly on the top from being lost to
        // floating-point rounding.
        if (v > axis.top + 1e-9)
            break;
        // For a largest value of 1500 the last label is "1800" here and "1.8k" in the other form.
        if (wholeLabels)
            axis.labels << QString::number(qint64(v));
        else
            axis.labels << (v >= 1000 ? fixedDecimal(v / 1000, 1) + u"k"_s : fixedDecimal(v, 0));
    }
    return axis;
}

QString insightsCopyText(const QList<AiInsightItem> &insights)
{
    QStringList parts;
    // Each part ends in a line break and the parts are joined with another, which leaves a blank
    // line between insights. An empty list gives an empty text.
    for (const AiInsightItem &i : insights)
        parts << u"• "_s + i.title + u"\n  "_s + i.description + u"\n  Wskazówka: "_s + i.recommendation + u"\n"_s;
    return parts.join(u"\n"_s);
}

QString insightTypeLabel(AiInsightType type)
{
    switch (type) {
    case AiInsightType::positiveTrend:
        return u"Trend wzrostowy"_s;
    case AiInsightType::negativeTrend:
        return u"Uwaga demograficzna"_s;
    case AiInsightType::anomaly:
        return u"Warta uwagi zmiana"_s;
    case AiInsightType::pastoralRecommendation:
        return u"Wskazówka duszpasterska"_s;
    // Leaves the switch for the return below it, which also serves a value outside the
    // enumeration.
    case AiInsightType::opportunity:
        break;
    }
    return u"Szansa rozwoju"_s;
}

QColor insightTypeColor(AiInsightType type)
{
    switch (type) {
    case AiInsightType::positiveTrend:
        return green();
    case AiInsightType::negativeTrend:
        return red();
    case AiInsightType::pastoralRecommendation:
        return navy();
    // Anomalies and opportunities share the gold colour.
    default:
        return gold();
    }
}

QList<MetricComparisonRow> multiYearRows(const ComparativeAnalyticsData &data, const QString &sortKey, const QString &search)
{
    // The rows are copied, so searching and sorting leave the given data in its order. A sort key
    // that is not handled below keeps that order too.
    QList<MetricComparisonRow> rows;
    const QString needle = search.toLower();
    for (const MetricComparisonRow &row : data.rows)
        if (needle.isEmpty() || row.metricName.toLower().contains(needle))
            rows << row;
    // The comparison goes by character codes, not by the rules of a language, so upper-case
    // letters come before lower-case ones. Rows with equal names keep their order.
    if (sortKey == u"name_asc") {
        std::stable_sort(rows.begin(), rows.end(), [](const MetricComparisonRow &a, const MetricComparisonRow &b) {
            return QString::compare(a.metricName, b.metricName, Qt::CaseSensitive) < 0;
        });
    } else if (sortKey == u"growth_desc" && !data.years.isEmpty()) {
        // Growth is taken for the last listed year. The list was checked for being empty because
        // last() needs an entry.
        const int last = data.years.last();
        // A row without a change for that year counts as -999, which puts it below any fall of up
        // to 100%.
        const auto growth = [last](const MetricComparisonRow &r) { return r.changeFor(last).value_or(-999); };
        std::stable_sort(rows.begin(), rows.end(),
                         [&](const MetricComparisonRow &a, const MetricComparisonRow &b) { return growth(a) > growth(b); });
    }
    return rows;
}

QString multiYearValueText(const MetricComparisonRow &row, int year) { return row.valueText(year); }

// The tests are not exclusive and a later match replaces an earlier one: a name with both "taca"
// and "remont" ends up gold, not navy. A name that matches nothing is gold.
QColor categoryColor(const QString &bucket)
{
    const QString name = bucket.toLower();
    QColor colour = gold();
    if (name.contains(u"taca"))
        colour = navy();
    if (name.contains(u"remont"))
        colour = gold();
    if (name.contains(u"kolęd"))
        colour = green();
    if (name.contains(u"intencj"))
        colour = gold();
    if (name.contains(u"zbiórk"))
        colour = navy();
    if (name.contains(u"inne"))
        colour = slate();
    return colour;
}

QString chartNumber(double value, int decimals)
{
    // With one decimal 12.0 is written as "12" and 12.5 keeps its decimal.
    return value == std::trunc(value) ? fixedDecimal(value, 0) : fixedDecimal(value, decimals);
}

QString tooltipValue(double value, int decimals, const QString &unit)
{
    return (chartNumber(value, decimals) + u" "_s + unit).trimmed();
}

// Bars get thinner beyond 10 points, and a touched bar is 6 or 4 pixels wider than its neighbours.
int barWidth(qsizetype points, bool touched)
{
    if (points <= 10)
        return touched ? 24 : 18;
    return touched ? 16 : 12;
}

// A label of 12 characters stays whole, one of 13 is cut, so the result is never longer than 12.
QString shortLabel(const QString &label) { return label.size() > 12 ? label.left(10) + u".."_s : label; }

QList<PieSectionItem> visibleSections(const QList<PieSectionItem> &sections)
{
    QList<PieSectionItem> out;
    for (const PieSectionItem &s : sections)
        if (s.value > 0)
            out << s;
    return out;
}

// The shares stand in the order of the given sections, so both lists can be read by the same
// index. Values 30 and 10 give 75 and 25. A total of 0 gives zeros instead of a division by zero.
QList<double> sectionShares(const QList<PieSectionItem> &visible)
{
    double total = 0;
    for (const PieSectionItem &s : visible)
        total += s.value;
    QList<double> shares;
    for (const PieSectionItem &s : visible)
        shares << (total > 0 ? s.value / total * 100 : 0);
    return shares;
}

// Twelve points, such as the months of a year, are all labelled. From 13 on only the even indexes
// 0, 2, 4 and so on are.
bool lineLabelShown(qsizetype count, qsizetype index) { return count < 13 || index % 2 == 0; }

// Parts of words are tested, finance before communication, so a label that matches both groups is
// gold. Labels outside both are left to SacramentVisuals.
QColor colorForSacrament(const QString &label)
{
    const QString name = label.toLower();
    for (const char16_t *part : {u"ofiar", u"wpłat", u"taca", u"finan"})
        if (name.contains(QStringView(part)))
            return gold();
    for (const char16_t *part : {u"kampan", u"market", u"newslett", u"ogłoszen"})
        if (name.contains(QStringView(part)))
            return navy();
    return SacramentVisuals::getColor(label);
}

} // namespace analytics_ui
