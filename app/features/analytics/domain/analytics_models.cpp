/*
 * Turns the analytics enums into text, builds the zeroed month lists and the fixed Polish word
 * lists, and derives percentages and table cells from figures already held in the data structs.
 * Nothing here loads or alters stored figures. Each percentage checks its divisor first and falls
 * back to 0 or to an empty optional. Enum texts and period labels are picked by position, so their
 * lists must follow the order in which the enum values are declared.
 */
#include "features/analytics/domain/analytics_models.h"

#include "base/utils/fixed_decimal.h"

#include <cmath>

#include <algorithm>

namespace {

template <typename E>
QString indexedText(const char *type, E value, std::initializer_list<const char *> names)
{
    // The cast to an unsigned type turns a negative value into a huge one, so the single
    // comparison below guards both ends of the list before the iterator is moved.
    const auto index = static_cast<std::size_t>(value);
    const char *name = index < names.size() ? *(names.begin() + index) : "";
    return QString::fromLatin1(type) + QLatin1Char('.') + QString::fromLatin1(name);
}

QStringList utf8List(std::initializer_list<const char *> items)
{
    // The literals hold Polish letters, which take two bytes each in UTF-8; reading them as
    // Latin-1 would split every such letter into two wrong characters.
    QStringList list;
    list.reserve(int(items.size()));
    for (const char *item : items)
        list.append(QString::fromUtf8(item));
    return list;
}

} // namespace

QString enumText(AnalyticsPeriodType value)
{
    return indexedText("AnalyticsPeriodType", value,
                       {"fullYear", "q1", "q2", "q3", "q4", "january", "february", "march", "april", "may", "june", "july",
                        "august", "september", "october", "november", "december"});
}

QString enumText(AnalyticsTab value)
{
    return indexedText("AnalyticsTab", value,
                       {"overview", "sacraments", "families", "intentions", "offerings", "campaigns", "multiYear"});
}

QString enumText(AiInsightType value)
{
    return indexedText("AiInsightType", value,
                       {"positiveTrend", "negativeTrend", "anomaly", "pastoralRecommendation", "opportunity"});
}

QString MonthlyCount::monthShortName() const
{
    static const QStringList names = utf8List({"Sty", "Lut", "Mar", "Kwi", "Maj", "Cze", "Lip", "Sie", "Wrz", "Paź", "Lis", "Gru"});
    // Months count from 1 and the list from 0: month 3 reads index 2, "Mar". A month such as 0 or
    // 13 comes back as its number instead of reading outside the list.
    return month >= 1 && month <= 12 ? names.at(month - 1) : QString::number(month);
}

QList<MonthlyCount> emptyMonthlyCounts()
{
    QList<MonthlyCount> months;
    for (int m = 1; m <= 12; ++m)
        months.append({m, 0});
    return months;
}

QList<MonthlyAmount> emptyMonthlyAmounts()
{
    QList<MonthlyAmount> months;
    for (int m = 1; m <= 12; ++m)
        months.append({m, 0.0});
    return months;
}

double SacramentAnalyticsData::sacramentCoveragePercent() const
{
    if (totalFunerals < 1)
        return 0;
    // The cast comes before the division, which would otherwise cut to whole numbers: 30 of 40
    // gives 75.0, not 0.
    return std::clamp(double(funeralsWithSacraments) / totalFunerals * 100.0, 0.0, 100.0);
}

double IntentionAnalyticsData::fulfillmentRatePercent() const
{
    if (totalIntentions < 1)
        return 0;
    return std::clamp(double(fulfilledIntentions) / totalIntentions * 100.0, 0.0, 100.0);
}

std::optional<double> OfferingAnalyticsData::yoyGrowthPercent() const
{
    if (!previousYearTotal || *previousYearTotal == 0)
        return std::nullopt;
    // From 200 to 250 this gives 25.0, from 200 to 150 it gives -25.0; growth is not clamped,
    // unlike the rates above.
    return (totalAmount - *previousYearTotal) / *previousYearTotal * 100.0;
}

double CampaignAnalyticsData::overallFundraisingProgressPercent() const
{
    // Written as a negated comparison so that a NaN goal is turned away together with zero and
    // negative ones.
    if (!(totalGoal > 0))
        return 0;
    // 1500 raised for a goal of 1000 is held at 100.0.
    return std::clamp(totalRaised / totalGoal * 100.0, 0.0, 100.0);
}

std::optional<double> MetricComparisonRow::valueFor(int year) const
{
    for (const auto &entry : valuesByYear)
        if (entry.first == year)
            return entry.second;
    return std::nullopt;
}

std::optional<double> MetricComparisonRow::changeFor(int year) const
{
    // An empty result has two sources: the year is not listed, or it is listed with an empty
    // change.
    for (const auto &entry : changeByYear)
        if (entry.first == year)
            return entry.second;
    return std::nullopt;
}

QString MetricComparisonRow::valueText(int year) const
{
    const std::optional<double> v = valueFor(year);
    if (!v)
        return QStringLiteral("-");
    if (unit == QLatin1String("PLN"))
        return fixedDecimal(*v, 0) + QStringLiteral(" zł");
    // The fraction is cut toward zero, not rounded: 12.9 shows as "12".
    return QString::number(qint64(std::trunc(*v)));
}

namespace analytics_keys {
QStringList intentionKinds()
{
    return utf8List({"Za zmarłych", "Dziękczynno-błagalna", "Jubileuszowa", "Gregoriańska", "O powołania", "Inne"});
}
QStringList weekdays() { return utf8List({"Pon", "Wt", "Śr", "Czw", "Pt", "Sob", "Niedz"}); }
QStringList offeringCategories()
{
    return utf8List({"Taca niedzielna", "Kolęda duszpasterska", "Fundusz remontowy", "Intencje mszalne",
                     "Zbiórki celowe / Charytatywne", "Inne ofiary"});
}
QStringList paymentMethods() { return utf8List({"Gotówka", "Przelew bankowy", "Terminal / Płatność online"}); }
QStringList ageGroups() { return utf8List({"0-18", "19-35", "36-60", "60+", "Nieznany"}); }
QStringList householdSizes() { return utf8List({"1 osoba", "2 osoby", "3-4 osoby", "5+ osób"}); }
QStringList memberRoles() { return utf8List({"Głowa rodziny / Mąż", "Żona / Matka", "Dziecko", "Inny domownik"}); }
QStringList campaignTypes()
{
    return utf8List({"Biuletyn / Newsletter", "Zbiórka celowa", "Wsparcie stałe", "Wydarzenie duszpasterskie",
                     "Podziękowanie / Raport"});
}
} // namespace analytics_keys

QString periodLabel(AnalyticsPeriodType period)
{
    static const QStringList labels = utf8List({"Cały rok", "I kwartał (sty–mar)", "II kwartał (kwi–cze)", "III kwartał (lip–wrz)",
                                                "IV kwartał (paź–gru)", "Styczeń", "Luty", "Marzec", "Kwiecień", "Maj",
                                                "Czerwiec", "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad",
                                                "Grudzień"});
    // The position is the enum's number, so q1 (1) reads the second label; value() returns an
    // empty string for a number outside the list instead of failing.
    return labels.value(int(period));
}
