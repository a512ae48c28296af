/*
 * Checks which insights the engine derives from a set of analytics figures, and with what wording.
 * A test names only the figures that matter in a Figures value; its insights() spreads them over
 * the four analytics structs, calls the engine and returns the list of items. The table-driven
 * slot probes the rules just below and at their limits, the next compares descriptions and other
 * fields in full, and the last sets off all the rules together to fix their order. The engine gets
 * nothing but these structs, so no database is needed.
 */
#include "features/analytics/domain/ai_insights_engine.h"
#include "support/registry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The figures the rules read, as a case names them.
struct Figures {
    int baptisms = 0;
    int funerals = 0;
    int withSacraments = 0;
    QList<QPair<int, int>> marriagesByMonth{}; // month, count
    int campaigns = 0;
    int recipients = 0;
    double openRate = 0;
    double goal = 0;
    double raised = 0;
    int intentions = 0;
    int forTheDead = 0;
    double offerings = 0;
    double online = -1; // -1: the bucket absent

    // Builds the four inputs from scratch on every call, so the same Figures can be evaluated
    // again without carrying anything over.
    QList<AiInsightItem> insights() const
    {
        SacramentAnalyticsData s;
        s.selectedYear = 2025;
        s.totalBaptisms = baptisms;
        s.totalFunerals = funerals;
        s.funeralsWithSacraments = withSacraments;
        for (const auto &[month, count] : marriagesByMonth) {
            // Months are given as 1 to 12 and stored from index 0; a month of 0 would index before
            // the first entry. The total is summed from the same pairs, so {6, 2} and {9, 2} give
            // 4 marriages and the two figures cannot disagree.
            s.monthlyMarriages[month - 1].count = count;
            s.totalMarriages += count;
        }
        IntentionAnalyticsData i;
        i.totalIntentions = intentions;
        // The map is first filled with a zero for every kind, because the next line writes to the
        // entry at index 0 and needs it to exist. That first kind is the one the rule on
        // intentions for the dead reads.
        i.intentionsByKind = zeroMap<int>(analytics_keys::intentionKinds());
        i.intentionsByKind[0].second = forTheDead;
        OfferingAnalyticsData o;
        o.totalAmount = offerings;
        // A negative value leaves the payment map empty, while 0 adds the bucket with nothing in
        // it. This separates "no such bucket" from "a bucket worth zero"; the cases expect 0.0%
        // for the former.
        if (online >= 0)
            o.amountByPaymentMethod = {{u"Terminal / Płatność online"_s, online}};
        CampaignAnalyticsData c;
        c.totalCampaigns = campaigns;
        c.totalRecipients = recipients;
        c.averageOpenRate = openRate;
        c.totalGoal = goal;
        c.totalRaised = raised;
        return AiInsightsEngine::generateInsights(s, i, o, c);
    }
};

} // namespace

// QFETCH and addColumn carry the value through QVariant, which needs the type known to Qt's
// meta-type system. The macro specialises a global template, so it stands outside the unnamed
// namespace and before the first use.
Q_DECLARE_METATYPE(Figures)

class AiInsightsEngineTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachRuleAtItsThreshold_data()
    {
        QTest::addColumn<Figures>("figures");
        QTest::addColumn<QString>("id"); // empty: no item
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");

        QTest::newRow("nothing at all") << Figures{} << "" << "" << "";
        // A balance of 3 - 3 = 0 is paired with full coverage, 3 of 3, and it is the coverage item
        // that is looked up by its id.
        QTest::newRow("balance even") << Figures{.baptisms = 3, .funerals = 3, .withSacraments = 3} << "sacrament_coverage_high"
                                      << "Wysoka troska o sakramenty chorych (100.0%)" << "100.0%";
        QTest::newRow("balance +3") << Figures{.baptisms = 4, .funerals = 1, .withSacraments = 1} << "demo_growth_positive"
                                    << "Dodatni przyrost naturalny w parafii (+3)" << "+3 osób";
        QTest::newRow("balance -3") << Figures{.baptisms = 1, .funerals = 4, .withSacraments = 4} << "demo_growth_negative"
                                    << "Ujemny bilans demograficzny (-3)" << "-3 osób";
        // Coverage is the share of funerals with sacraments. 3 of 4 is 75% and already high, 2 of
        // 4 is 50% and still low, and 2 of 3, about 66.7%, lies between the limits and gives no
        // coverage item.
        QTest::newRow("coverage 75") << Figures{.funerals = 4, .withSacraments = 3} << "sacrament_coverage_high"
                                     << "Wysoka troska o sakramenty chorych (75.0%)" << "75.0%";
        QTest::newRow("coverage 66.7: no item") << Figures{.funerals = 3, .withSacraments = 2} << "" << "" << "";
        QTest::newRow("coverage 50") << Figures{.funerals = 4, .withSacraments = 2} << "sacrament_coverage_low"
                                     << "Niski odsetek namaszczenia chorych (50.0%)" << "50.0%";
        // With no sacraments at all, two funerals stay silent and four do not: a low share is
        // reported only once there are enough funerals to judge by.
        QTest::newRow("two funerals without") << Figures{.funerals = 2} << "" << "" << "";
        QTest::newRow("four funerals without") << Figures{.funerals = 4} << "sacrament_coverage_low"
                                               << "Niski odsetek namaszczenia chorych (0.0%)" << "0.0%";
        // Two marriages are too few for a season. With two in June and two in September the total
        // is 4, both months share the highest count, and both are named in the title.
        QTest::newRow("two marriages") << Figures{.marriagesByMonth = {{6, 2}}} << "" << "" << "";
        QTest::newRow("marriage peaks") << Figures{.marriagesByMonth = {{6, 2}, {9, 2}}} << "marriages_seasonality"
                                        << "Szczyt zawarcia małżeństw w miesiącach: Cze, Wrz" << "2 ślubów/mies.";
        QTest::newRow("open rate 49.9") << Figures{.campaigns = 2, .recipients = 10, .openRate = 49.9} << "" << "" << "";
        QTest::newRow("open rate 50") << Figures{.campaigns = 2, .recipients = 10, .openRate = 50} << "marketing_high_open_rate"
                                      << "Wysoka czytelność ogłoszeń parafialnych (50.0%)" << "50.0% otwarć";
        // A rate of 90 would pass the limit of 50, but with no recipients it says nothing, so no
        // item is made.
        QTest::newRow("open rate without recipients") << Figures{.campaigns = 2, .openRate = 90} << "" << "" << "";
        // The limit of 70% is inclusive: 699 of 1000 is 69.9% and stays out, 700 gets in. At 100%
        // the goal is reached, so "near completion" no longer applies.
        QTest::newRow("fundraising 69.9") << Figures{.goal = 1000, .raised = 699} << "" << "" << "";
        QTest::newRow("fundraising 70") << Figures{.goal = 1000, .raised = 700} << "fundraising_near_completion"
                                        << "Zbiórki celowe na ukończeniu (70.0%)" << "70.0%";
        QTest::newRow("fundraising 100") << Figures{.goal = 1000, .raised = 1000} << "" << "" << "";
        // Two conditions have to hold. Nine intentions are too few even though all are for the
        // dead, and among ten, 7 (70%) is not enough while 8 (80%) is.
        QTest::newRow("nine for the dead") << Figures{.intentions = 9, .forTheDead = 9} << "" << "" << "";
        QTest::newRow("70 % for the dead") << Figures{.intentions = 10, .forTheDead = 7} << "" << "" << "";
        QTest::newRow("80 % for the dead") << Figures{.intentions = 10, .forTheDead = 8} << "intentions_structure_deceased"
                                           << "Przewaga intencji za zmarłych (80%)" << "80%";
        // Offerings have to exceed 500: exactly 500 gives nothing, and 501 in the last row does.
        // The share paid online must then be low; 100 of 1000 is 10% and is reported, 150 of 1000
        // is 15% and is not.
        QTest::newRow("offerings 500") << Figures{.offerings = 500} << "" << "" << "";
        QTest::newRow("online 10 %") << Figures{.offerings = 1000, .online = 100} << "offering_online_potential"
                                     << "Potencjał ofiar bezgotówkowych (10.0%)" << "10.0%";
        QTest::newRow("online 15 %") << Figures{.offerings = 1000, .online = 150} << "" << "" << "";
        QTest::newRow("online bucket absent") << Figures{.offerings = 501} << "offering_online_potential"
                                              << "Potencjał ofiar bezgotówkowych (0.0%)" << "0.0%";
    }
    void eachRuleAtItsThreshold()
    {
        QFETCH(Figures, figures);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, label);
        const QList<AiInsightItem> items = figures.insights();
        // The search goes by id, so a case may produce other items too without failing. The
        // iterator is read only after the check against end() below, which leaves the slot when
        // nothing was found.
        const auto it = std::find_if(items.begin(), items.end(), [&](const AiInsightItem &i) { return i.id == id; });
        if (id.isEmpty()) {
            // Only the demographic item may stand where a case has births or deaths.
            for (const AiInsightItem &item : items)
                QVERIFY2(item.id.startsWith(u"demo_"_s), qPrintable(item.id));
            return;
        }
        QVERIFY2(it != items.end(), qPrintable(id));
        QCOMPARE(it->title, title);
        QCOMPARE(it->metricLabel, label);
    }

    void fullTextsOfTheRules()
    {
        // One baptism against four funerals gives -3, and 2 of 4 with sacraments gives 50%, so two
        // rules apply. The demographic item comes first, which is why at(0) and at(1) can be used
        // here and below.
        const QList<AiInsightItem> negative = Figures{.baptisms = 1, .funerals = 4, .withSacraments = 2}.insights();
        QCOMPARE(negative.size(), 2);
        QCOMPARE(negative.at(0),
                 (AiInsightItem{u"demo_growth_negative"_s, u"Ujemny bilans demograficzny (-3)"_s,
                                u"W wybranym okresie roku 2025 odnotowano o 3 więcej pogrzebów niż chrztów. Odzwierciedla to "
                                u"ogólnopolską tendencję zmian demograficznych."_s,
                                u"Demografia"_s, AiInsightType::negativeTrend, 80,
                                u"Wskazane jest wzmocnienie troski duszpasterskiej o seniorów i chorych (odwiedziny w pierwsze "
                                u"piątki, parafialny Caritas) oraz inicjatywy integrujące nowe rodziny sprowadzające się do parafii."_s,
                                u"-3 osób"_s}));
        // The title of this item shows the share with sacraments, the description the share
        // without: 100 - 50 = 50. The case further down with none of four therefore reads "Prawie
        // 100%".
        QCOMPARE(negative.at(1).description,
                 u"Prawie 50% osób zmarło bez udokumentowanego przyjęcia wiatyku i namaszczenia chorych."_s);
        QCOMPARE(negative.at(1).type, AiInsightType::anomaly);

        const QList<AiInsightItem> positive = Figures{.baptisms = 4, .funerals = 1}.insights();
        QCOMPARE(positive.at(0).description, u"W wybranym okresie roku 2025 liczba chrztów (4) przewyższyła liczbę pogrzebów (1). "
                                             u"Stanowi to pozytywny impuls demograficzny dla wspólnoty parafialnej."_s);
        QCOMPARE(positive.at(0).category, u"Demografia i sakramenty"_s);
        QCOMPARE(positive.at(0).confidence, 85);

        const QList<AiInsightItem> none = Figures{.funerals = 4}.insights();
        QVERIFY(none.at(1).description.startsWith(u"Prawie 100%"_s));

        // The three amounts are rounded separately: 1000.5 becomes 1001, 800.25 becomes 800, and
        // the missing 200.25 becomes 200, not the 201 that the rounded figures would give. With no
        // baptisms or funerals there is no demographic item, so this one is at index 0.
        const AiInsightItem fundraising = Figures{.goal = 1000.5, .raised = 800.25}.insights().at(0);
        QCOMPARE(fundraising.description, u"Zebrano łącznie 800 zł z założonych 1001 zł. Do celu brakuje 200 zł."_s);

        const AiInsightItem seasons = Figures{.marriagesByMonth = {{6, 2}, {9, 2}}}.insights().at(0);
        QCOMPARE(seasons.description,
                 u"Największe natężenie zawierania sakramentu małżeństwa koncentruje się w miesiącach (Cze, Wrz)."_s);
    }

    void rulesKeepTheirOrderUpToSeven()
    {
        // One value for which every rule tested above holds: +1 in the balance, 4 of 4 with
        // sacraments, three marriages in May, 80% opened, 90% raised, 10 of 10 for the dead and
        // nothing paid online. The high and low variants of a rule exclude each other, so seven
        // ids is the full set, and their order is part of the contract.
        const Figures all{.baptisms = 5, .funerals = 4, .withSacraments = 4, .marriagesByMonth = {{5, 3}}, .campaigns = 1,
                          .recipients = 10, .openRate = 80, .goal = 100, .raised = 90, .intentions = 10, .forTheDead = 10,
                          .offerings = 1000, .online = 0};
        QStringList ids;
        for (const AiInsightItem &item : all.insights())
            ids << item.id;
        QCOMPARE(ids, (QStringList{u"demo_growth_positive"_s, u"sacrament_coverage_high"_s, u"marriages_seasonality"_s,
                                   u"marketing_high_open_rate"_s, u"fundraising_near_completion"_s,
                                   u"intentions_structure_deceased"_s, u"offering_online_potential"_s}));
    }
};

SORVIA_TEST(AiInsightsEngineTest)
#include "test_ai_insights_engine.moc"
