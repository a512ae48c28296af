/*
 * Holds the plain value types that carry one computed set of statistics from the code that fills
 * them to the widgets that show them. AnalyticsFilter says what was asked for,
 * ComprehensiveAnalyticsData bundles the answer, and the structs between them cover one subject
 * each. Counts and sums sit in fields, while ratios and cell texts are worked out on request, so
 * they follow the fields when those change. Keyed figures are lists searched from the front, and
 * their key order is also their display order.
 */
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The statistics screen's figures for one year and period. Maps are kept as ordered lists of
// (key, value) because every reader lists them in their fixed order.

enum class AnalyticsPeriodType {
    // The numbers matter as well as the names: enumText and periodLabel index their lists with
    // them, and the period menu casts 0 to 4 back to this type. Here fullYear is 0, q1 to q4 are 1
    // to 4 and january is 5, so a new value must be added to those lists at the same position.
    fullYear,
    q1,
    q2,
    q3,
    q4,
    january,
    february,
    march,
    april,
    may,
    june,
    july,
    august,
    september,
    october,
    november,
    december,
};
// The tab bar casts 0 to 6 to this type and takes its captions by the same number, so reordering
// the values would put captions on the wrong tabs.
enum class AnalyticsTab { overview, sacraments, families, intentions, offerings, campaigns, multiYear };
enum class AnalyticsChartVisualType { bar, line, pie };
enum class AnalyticsMetricUnit { absolute };
enum class AiInsightType { positiveTrend, negativeTrend, anomaly, pastoralRecommendation, opportunity };

// "AnalyticsTab.overview" and the like.
QString enumText(AnalyticsPeriodType value);
QString enumText(AnalyticsTab value);
QString enumText(AiInsightType value);

template <typename V>
using OrderedMap = QList<QPair<QString, V>>;

// The value under `key`, or `fallback` when the key is absent.
template <typename V>
V valueOf(const OrderedMap<V> &map, const QString &key, V fallback = V())
{
    // The search runs from the front, so with a repeated key the first entry wins. Keys are
    // compared exactly, including case and Polish letters.
    for (const auto &entry : map)
        if (entry.first == key)
            return entry.second;
    return fallback;
}

struct AnalyticsFilter {
    // Evaluated each time a filter is created, so a default filter follows the calendar; two of
    // them made on either side of New Year are not equal.
    int selectedYear = QDate::currentDate().year();
    // Last year and this year, in that order: a filter created in 2024 starts with 2023 and 2024.
    QList<int> comparisonYears{QDate::currentDate().year() - 1, QDate::currentDate().year()};
    AnalyticsPeriodType periodType = AnalyticsPeriodType::fullYear;
    AnalyticsChartVisualType chartVisualType = AnalyticsChartVisualType::bar;
    AnalyticsMetricUnit metricUnit = AnalyticsMetricUnit::absolute;
    AnalyticsTab activeTab = AnalyticsTab::overview;
    bool showAiInsights = true;

    // Compares every field, the active tab and the insights switch included. The dashboard uses it
    // to decide when to reset its view state, so a field added here also takes part in that
    // decision.
    bool operator==(const AnalyticsFilter &) const = default;
};

struct AiInsightItem {
    QString id;
    QString title;
    QString description;
    QString category;
    AiInsightType type = AiInsightType::positiveTrend;
    int confidence = 0;
    QString recommendation;
    QString metricLabel;

    bool operator==(const AiInsightItem &) const = default;
};

struct MonthlyCount {
    // Runs from 1 to 12 in the lists made by emptyMonthlyCounts; the default 0 names no month, and
    // monthShortName shows it as a number.
    int month = 0;
    int count = 0;
    QString monthShortName() const;
    bool operator==(const MonthlyCount &) const = default;
};

struct MonthlyAmount {
    int month = 0;
    double amount = 0;
    bool operator==(const MonthlyAmount &) const = default;
};

// Twelve zero entries, months 1 to 12.
QList<MonthlyCount> emptyMonthlyCounts();
QList<MonthlyAmount> emptyMonthlyAmounts();

struct SacramentAnalyticsData {
    int selectedYear = 0;
    int totalBaptisms = 0;
    int baptizedBoys = 0;
    int baptizedGirls = 0;
    int baptizedUnderOne = 0;
    int baptizedOneToSeven = 0;
    int baptizedOverSeven = 0;
    // Each default-built struct starts with its own twelve zero months, so a chart has a full year
    // even when nothing was counted.
    QList<MonthlyCount> monthlyBaptisms = emptyMonthlyCounts();
    int totalConfirmations = 0;
    QList<MonthlyCount> monthlyConfirmations = emptyMonthlyCounts();
    int totalMarriages = 0;
    int marriagesConcordat = 0;
    int marriagesCanonical = 0;
    int marriagesWithDispensation = 0;
    double averageHusbandAge = 0;
    double averageWifeAge = 0;
    QList<MonthlyCount> monthlyMarriages = emptyMonthlyCounts();
    int totalFunerals = 0;
    int funeralsUnder18 = 0;
    int funerals18To64 = 0;
    int funerals65Plus = 0;
    int funeralsWithSacraments = 0;
    QList<MonthlyCount> monthlyFunerals = emptyMonthlyCounts();
    // Empty means that there is no figure for the year before, which is different from a known
    // count of zero.
    std::optional<int> previousYearBaptisms;
    std::optional<int> previousYearMarriages;
    std::optional<int> previousYearFunerals;
    std::optional<int> previousYearConfirmations;

    // Funerals with sacraments as a share of all funerals, from 0 to 100, and 0 when there were
    // none.
    double sacramentCoveragePercent() const;
    bool operator==(const SacramentAnalyticsData &) const = default;
};

struct IntentionAnalyticsData {
    int selectedYear = 0;
    int totalIntentions = 0;
    int fulfilledIntentions = 0;
    int upcomingIntentions = 0;
    double totalStipends = 0;
    double averageStipend = 0;
    OrderedMap<int> intentionsByKind;
    OrderedMap<int> intentionsByPriest;
    OrderedMap<int> intentionsByWeekday;
    QList<MonthlyCount> monthlyIntentions = emptyMonthlyCounts();

    double fulfillmentRatePercent() const;
    bool operator==(const IntentionAnalyticsData &) const = default;
};

struct OfferingAnalyticsData {
    int selectedYear = 0;
    double totalAmount = 0;
    int offeringsCount = 0;
    double averageOffering = 0;
    std::optional<double> previousYearTotal;
    OrderedMap<double> amountByCategory;
    OrderedMap<double> amountByPaymentMethod;
    QList<MonthlyAmount> monthlyAmounts = emptyMonthlyAmounts();

    // Empty when the previous total is missing or zero, since there is no base to divide by.
    std::optional<double> yoyGrowthPercent() const;
    bool operator==(const OfferingAnalyticsData &) const = default;
};

struct StreetStat {
    QString streetName;
    int familiesCount = 0;
    int membersCount = 0;
    bool operator==(const StreetStat &) const = default;
};

struct FamilyDemographicAnalyticsData {
    int totalFamilies = 0;
    int totalMembers = 0;
    int livingMembers = 0;
    int deceasedMembers = 0;
    int familiesNeedingAttention = 0;
    OrderedMap<int> ageGroups;
    OrderedMap<int> householdSizes;
    OrderedMap<int> memberRoles;
    QList<StreetStat> topStreets;
    bool operator==(const FamilyDemographicAnalyticsData &) const = default;
};

struct FundraisingCampaignItem {
    QString id;
    QString name;
    double goalAmount = 0;
    double raisedAmount = 0;
    int donorsCount = 0;
    QString status;
    QDateTime createdAt;
    bool operator==(const FundraisingCampaignItem &) const = default;
};

struct CampaignAnalyticsData {
    int totalCampaigns = 0;
    int activeCampaigns = 0;
    int completedCampaigns = 0;
    int totalRecipients = 0;
    double averageOpenRate = 0;
    double averageClickRate = 0;
    double totalRaised = 0;
    double totalGoal = 0;
    int totalDonors = 0;
    QList<FundraisingCampaignItem> fundraisingItems;
    OrderedMap<int> campaignsByType;

    double overallFundraisingProgressPercent() const;
    bool operator==(const CampaignAnalyticsData &) const = default;
};

struct YearMetricSnapshot {
    int year = 0;
    int baptisms = 0;
    int marriages = 0;
    int funerals = 0;
    int confirmations = 0;
    int intentions = 0;
    double offeringsTotal = 0;
    bool operator==(const YearMetricSnapshot &) const = default;
};

struct MetricComparisonRow {
    QString metricName;
    QString unit;
    // One pair of year and value for each year known; a year without a pair makes valueText show
    // "-".
    QList<QPair<int, double>> valuesByYear;
    // The inner optional lets a year be listed although its change could not be stated. Readers
    // that go through changeFor see that case and an unlisted year alike.
    QList<QPair<int, std::optional<double>>> changeByYear;

    std::optional<double> valueFor(int year) const;
    std::optional<double> changeFor(int year) const;
    // A cell of the year: "-" without a value, "1235 zł" for PLN, else the whole part.
    QString valueText(int year) const;
};

struct ComparativeAnalyticsData {
    QList<int> years;
    // The year the changes are measured against; the comparison table marks its column and prints
    // no change in it.
    int baseYear = 0;
    QList<YearMetricSnapshot> snapshots;
    QList<MetricComparisonRow> rows;
};

struct ComprehensiveAnalyticsData {
    // Kept beside the figures, so that a holder of this struct can tell which request they answer.
    AnalyticsFilter filter;
    QList<int> availableYears;
    SacramentAnalyticsData sacraments;
    FamilyDemographicAnalyticsData demographics;
    IntentionAnalyticsData intentions;
    OfferingAnalyticsData offerings;
    CampaignAnalyticsData campaigns;
    ComparativeAnalyticsData comparative;
    QList<AiInsightItem> insights;
    QDateTime generatedAt;
};

// The fixed key sets, each in the order every reader lists it.
namespace analytics_keys {
// These lists are built afresh on each call, and their strings serve as map keys; rewording one
// also changes which entries valueOf finds.
QStringList intentionKinds();
QStringList weekdays();
QStringList offeringCategories();
QStringList paymentMethods();
QStringList ageGroups();
QStringList householdSizes();
QStringList memberRoles();
QStringList campaignTypes();
} // namespace analytics_keys

// Every key of `keys` at zero.
template <typename V>
OrderedMap<V> zeroMap(const QStringList &keys)
{
    // V() is 0 for int and 0.0 for double. Seeding all keys up front fixes the display order and
    // keeps a category without records in the list, shown as zero.
    OrderedMap<V> map;
    map.reserve(keys.size());
    for (const QString &key : keys)
        map.append({key, V()});
    return map;
}

// The Polish name of a period as the period menu lists it: "Cały rok", "I kwartał", "Styczeń"…
QString periodLabel(AnalyticsPeriodType period);
// Equals the number of AnalyticsPeriodType values: the full year, 4 quarters and 12 months. It has
// to be raised by hand when the enum grows.
constexpr int analyticsPeriodCount = 17;
