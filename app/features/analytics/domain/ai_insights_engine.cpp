/*
 * Checks a fixed sequence of rules against aggregated figures and appends a Polish-language item
 * for each one that applies. The rules do not depend on one another, and the list keeps their
 * order; it is not sorted by the number each item carries. Most rules demand a minimum amount of
 * data, so that a handful of records does not produce a claim. Nothing is stored and no clock is
 * read, so equal figures give an equal list, which is empty when no rule applies.
 */
#include "features/analytics/domain/ai_insights_engine.h"

#include "base/utils/fixed_decimal.h"

#include <algorithm>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

QString n(qint64 value) { return QString::number(value); }
QString f(double value, int decimals) { return fixedDecimal(value, decimals); }

} // namespace

QList<AiInsightItem> AiInsightsEngine::generateInsights(const SacramentAnalyticsData &sacraments,
                                                        const IntentionAnalyticsData &intentions,
                                                        const OfferingAnalyticsData &offerings,
                                                        const CampaignAnalyticsData &campaigns)
{
    // Items are filled by position, and several neighbouring fields are strings, so two swapped
    // texts would still compile. Each rule follows the same order: identifier, title, description,
    // category, type, number, recommendation, short figure.
    QList<AiInsightItem> items;
    const int b = sacraments.totalBaptisms;
    const int fun = sacraments.totalFunerals;
    const int s = sacraments.funeralsWithSacraments;
    const QString y = n(sacraments.selectedYear);

    // Equal counts produce no item. With 12 baptisms and 9 funerals the difference is 3 and the
    // plus is written by hand; with 9 and 12 the title and short figure show -3, while the
    // sentence uses std::abs to say "3 more funerals".
    if (b > 0 || fun > 0) {
        const int d = b - fun;
        if (d > 0)
            items.append({QStringLiteral("demo_growth_positive"), u"Dodatni przyrost naturalny w parafii (+"_s + n(d) + u")"_s,
                          u"W wybranym okresie roku "_s + y + u" liczba chrztów ("_s + n(b) + u") przewyższyła liczbę pogrzebów ("_s
                              + n(fun) + u"). Stanowi to pozytywny impuls demograficzny dla wspólnoty parafialnej."_s,
                          QStringLiteral("Demografia i sakramenty"), AiInsightType::positiveTrend, 85,
                          QStringLiteral("Warto rozwijać duszpasterstwo rodzin oraz przygotować propozycje grup formacyjnych dla "
                                         "młodych rodziców."),
                          u"+"_s + n(d) + u" osób"_s});
        else if (d < 0)
            items.append({QStringLiteral("demo_growth_negative"), u"Ujemny bilans demograficzny ("_s + n(d) + u")"_s,
                          u"W wybranym okresie roku "_s + y + u" odnotowano o "_s + n(std::abs(d))
                              + u" więcej pogrzebów niż chrztów. Odzwierciedla to ogólnopolską tendencję zmian demograficznych."_s,
                          QStringLiteral("Demografia"), AiInsightType::negativeTrend, 80,
                          QStringLiteral("Wskazane jest wzmocnienie troski duszpasterskiej o seniorów i chorych (odwiedziny w "
                                         "pierwsze piątki, parafialny Caritas) oraz inicjatywy integrujące nowe rodziny "
                                         "sprowadzające się do parafii."),
                          n(d) + u" osób"_s});
    }

    // There is a silent band between the two outcomes: 75 and above is praised, below 60 is
    // flagged, and 60 up to 75 yields nothing. The praise also needs at least one funeral with
    // sacraments, since its sentence quotes both counts. The warning needs three funerals, so one
    // or two cases cannot set it off. For a coverage of 40 its sentence speaks of the remaining 60
    // percent.
    const double p = sacraments.sacramentCoveragePercent();
    if (p >= 75 && fun > 0 && s > 0)
        items.append({QStringLiteral("sacrament_coverage_high"), u"Wysoka troska o sakramenty chorych ("_s + f(p, 1) + u"%)"_s,
                      u"Aż "_s + n(s) + u" na "_s + n(fun)
                          + u" zmarłych zostało zaopatrzonych świętymi sakramentami przed przejściem do wieczności."_s,
                      QStringLiteral("Sakramenty"), AiInsightType::positiveTrend, 90,
                      QStringLiteral("Bardzo dobry wynik duszpasterski świadczący o wrażliwości duchowej rodzin i szafarzy."),
                      f(p, 1) + u"%"_s});
    else if (p < 60 && fun >= 3)
        items.append({QStringLiteral("sacrament_coverage_low"), u"Niski odsetek namaszczenia chorych ("_s + f(p, 1) + u"%)"_s,
                      u"Prawie "_s + f(100 - p, 0)
                          + u"% osób zmarło bez udokumentowanego przyjęcia wiatyku i namaszczenia chorych."_s,
                      QStringLiteral("Sakramenty"), AiInsightType::anomaly, 80,
                      QStringLiteral("Warto w ogłoszeniach niedzielnych przypominać wiernym, że sakrament namaszczenia chorych "
                                     "jest sakramentem umocnienia i uzdrowienia, do którego należy wzywać kapłana odpowiednio "
                                     "wcześnie."),
                      f(p, 1) + u"%"_s});

    // The highest count must be known before months can be compared with it, hence two passes.
    // Ties are all named: counts of 2, 5 and 5 give a peak of 5 and list both later months.
    // Starting at 0 means that an empty list, or one of zeros, leaves the rule silent.
    int peak = 0;
    for (const MonthlyCount &m : sacraments.monthlyMarriages)
        peak = std::max(peak, m.count);
    // At least three marriages in total are required, so a single wedding is not presented as a
    // season.
    if (peak > 0 && sacraments.totalMarriages >= 3) {
        QStringList months;
        for (const MonthlyCount &m : sacraments.monthlyMarriages)
            if (m.count == peak)
                months.append(m.monthShortName());
        const QString joined = months.join(u", "_s);
        items.append({QStringLiteral("marriages_seasonality"), u"Szczyt zawarcia małżeństw w miesiącach: "_s + joined,
                      u"Największe natężenie zawierania sakramentu małżeństwa koncentruje się w miesiącach ("_s + joined + u")."_s,
                      QStringLiteral("Sakramenty"), AiInsightType::opportunity, 60,
                      QStringLiteral("Warto zaplanować katechezy przedmałżeńskie i spotkania w poradni rodzinnej z odpowiednim "
                                     "wyprzedzeniem (np. wczesną wiosną)."),
                      n(peak) + u" ślubów/mies."_s});
    }

    // The rate is on a scale of 0 to 100, as it is printed with a percent sign without conversion.
    // A rate of exactly 50 qualifies, but only with at least one campaign and one recipient behind
    // it.
    const double o = campaigns.averageOpenRate;
    if (o >= 50 && campaigns.totalCampaigns > 0 && campaigns.totalRecipients > 0)
        items.append({QStringLiteral("marketing_high_open_rate"), u"Wysoka czytelność ogłoszeń parafialnych ("_s + f(o, 1) + u"%)"_s,
                      u"Wskaźnik otwarć wiadomości wynosi "_s + f(o, 1)
                          + u"%. Parafianie bardzo chętnie czytają oficjalne ogłoszenia i wiadomości duszpasterskie."_s,
                      QStringLiteral("Komunikacja"), AiInsightType::positiveTrend, 80,
                      QStringLiteral("Zaleca się utrzymanie stałego rytmu wysyłki (np. w piątkowy wieczór) oraz dołączanie "
                                     "krótkiego słowa duszpasterskiego."),
                      f(o, 1) + u"% otwarć"_s});

    // Progress counts from 70 inclusive to 100 exclusive, so a completed collection is no longer
    // announced as nearly done. For a goal of 10000 with 8000 raised, the sentence names both sums
    // and the missing 2000. A goal of zero is excluded first.
    const double g = campaigns.totalGoal;
    const double q = campaigns.overallFundraisingProgressPercent();
    if (g > 0 && q >= 70 && q < 100) {
        const double r = campaigns.totalRaised;
        items.append({QStringLiteral("fundraising_near_completion"), u"Zbiórki celowe na ukończeniu ("_s + f(q, 1) + u"%)"_s,
                      u"Zebrano łącznie "_s + f(r, 0) + u" zł z założonych "_s + f(g, 0) + u" zł. Do celu brakuje "_s
                          + f(g - r, 0) + u" zł."_s,
                      QStringLiteral("Finanse i ofiary"), AiInsightType::opportunity, 90,
                      QStringLiteral("Warto przedstawić parafianom krótkie podziękowanie za dotychczasowe ofiary wraz z "
                                     "informacją o końcowym etapie prac."),
                      f(q, 1) + u"%"_s});
    }

    const int total = intentions.totalIntentions;
    // Ten intentions are the minimum for speaking of a structure, which also keeps the divisor
    // below from being zero.
    if (total >= 10) {
        // The label has to match the kind's text in intentionsByKind to the letter, so renaming it
        // in one place only would silence the rule. Converting total to double keeps the fraction:
        // 8 of 10 give 80 and an item, while 5 of 10 give 50 and none.
        const double h = valueOf(intentions.intentionsByKind, QStringLiteral("Za zmarłych"), 0) / double(total) * 100.0;
        if (h > 70)
            items.append({QStringLiteral("intentions_structure_deceased"), u"Przewaga intencji za zmarłych ("_s + f(h, 0) + u"%)"_s,
                          QStringLiteral("Większość zamówionych Mszy świętych stanowią intencje za zmarłych. Stosunkowo rzadziej "
                                         "zamawiane są intencje dziękczynne i jubileuszowe."),
                          QStringLiteral("Intencje mszalne"), AiInsightType::pastoralRecommendation, 70,
                          QStringLiteral("Warto przypominać parafianom o modlitwie dziękczynnej z okazji rocznic ślubu, urodzin, "
                                         "chrztu czy pomyślności w pracy i nauce."),
                          f(h, 0) + u"%"_s});
    }

    const double t = offerings.totalAmount;
    // Sums up to and including 500 are passed over, which also rules out dividing by zero.
    if (t > 500) {
        // Again a lookup by exact label, here with 0.0 as the fallback argument. Because the rule
        // fires on a low share, a share of 0 does trigger it. Of a total of 1000, online gifts of
        // 60 give 6 percent and an item; 200 give 20 percent and none.
        const double w = valueOf(offerings.amountByPaymentMethod, QStringLiteral("Terminal / Płatność online"), 0.0) / t * 100.0;
        if (w < 15)
            items.append({QStringLiteral("offering_online_potential"), u"Potencjał ofiar bezgotówkowych ("_s + f(w, 1) + u"%)"_s,
                          u"Ofiary wpłacane elektronicznie stanowią obecnie "_s + f(w, 1)
                              + u"% sumy wpływów. Dostępność płatności bezgotówkowych (terminal, ofiaromat, BLIK) ułatwia "
                                u"wsparcie parafii młodszym wiernym."_s,
                          QStringLiteral("Finanse i ofiary"), AiInsightType::opportunity, 70,
                          QStringLiteral("Warto udostępnić kod QR do szybkich ofiar w gablotce ogłoszeń, biuletynie parafialnym "
                                         "i na stronie internetowej parafii."),
                          f(w, 1) + u"%"_s});
    }
    return items;
}
