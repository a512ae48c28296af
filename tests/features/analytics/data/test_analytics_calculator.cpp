/*
 * Pins the figures the analytics calculator derives from parish rows: totals, monthly series, age
 * buckets, categories chosen by keyword, and comparisons between years. Tests that need rows
 * create a Calc, which holds a fresh database and a service with a fixed clock, insert through its
 * helpers and then await a statistics call. Many rows sit one day or one second to either side of
 * a limit, so a changed comparison or divisor shows up at once. The last test sends the same rows
 * through the diocesan calculator as well, to hold on to the differences between the two.
 */
#include "analytics_registers.h"
#include "features/analytics/data/analytics_calculator_service.h"
#include "features/analytics/data/diocesan_statistics_calculator.h"
#include "support/registry.h"

#include <QTest>

using namespace analytics_fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

// A Tuesday at 10:00. Passed and upcoming intentions, ages and the fallback year hang on this
// moment, so results do not depend on the day the tests run.
const QDateTime fixedNow(QDate(2025, 7, 15), QTime(10, 0));

struct Calc {
    // Has to be declared before the service, whose initialiser uses the database in r. Members are
    // built in this order and destroyed in reverse, so the service also goes first.
    Registers r;
    AnalyticsCalculatorService service{*r.t, [] { return fixedNow; }};

    SacramentAnalyticsData sacraments(int year = 2025, AnalyticsPeriodType period = AnalyticsPeriodType::fullYear,
                                      const QString &id = parish)
    {
        return awaitFuture(service.calculateSacramentStats(id, year, period));
    }
    IntentionAnalyticsData intentions(int year = 2025) { return awaitFuture(service.calculateIntentionStats(parish, year)); }
    OfferingAnalyticsData offerings(int year = 2025) { return awaitFuture(service.calculateOfferingStats(parish, year)); }
    FamilyDemographicAnalyticsData demographics() { return awaitFuture(service.calculateDemographicStats(parish)); }

    // A wedding date named by the case is kept; otherwise it becomes 14 June 2025.
    QString marriage(QVariantMap values)
    {
        values.insert(QStringLiteral("date_of_marriage"), values.value(QStringLiteral("date_of_marriage"), at(2025, 6, 14)));
        return r.insert(r.t->marriages(), values);
    }
    // Death is fixed at 1 March 2025 and the funeral at three days later, both in March. The age
    // runs to the death, not to the funeral. These three dates replace the ones in more, so a case
    // cannot set them itself.
    QString funeral(qint64 ageInDays, QVariantMap more = {})
    {
        const qint64 death = at(2025, 3, 1);
        more.insert(QStringLiteral("funeral_date"), death + 3 * day);
        more.insert(QStringLiteral("death_date"), death);
        more.insert(QStringLiteral("birth_date"), death - ageInDays * day);
        return r.insert(r.t->funerals(), more);
    }
    // For lookup rows that matter by their name. The returned id goes into the referring row's
    // type or category column.
    QString named(const db::TableInfo &table, const QString &name)
    {
        return r.insert(table, {{QStringLiteral("name"), name}});
    }
};

// Youngest first, the same order as the bucket numbers 0, 1 and 2 in the data rows.
QList<int> buckets(const SacramentAnalyticsData &s)
{
    return {s.baptizedUnderOne, s.baptizedOneToSeven, s.baptizedOverSeven};
}

} // namespace

class AnalyticsCalculatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The period is the enum's number: 0 is the full year, 1 to 4 are quarters, and a month is its
    // calendar number plus 4, so 6 is February and 16 December. Reordering the enum would break
    // these rows.
    void periodsSpanInclusiveLocalRanges_data()
    {
        QTest::addColumn<int>("period");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("full year") << 0 << 2025 << QDate(2025, 1, 1) << QDate(2025, 12, 31);
        QTest::newRow("q2") << 2 << 2024 << QDate(2024, 4, 1) << QDate(2024, 6, 30);
        QTest::newRow("q4") << 4 << 2024 << QDate(2024, 10, 1) << QDate(2024, 12, 31);
        QTest::newRow("February of a leap year") << 6 << 2024 << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("February otherwise") << 6 << 2023 << QDate(2023, 2, 1) << QDate(2023, 2, 28);
        QTest::newRow("December") << 16 << 2025 << QDate(2025, 12, 1) << QDate(2025, 12, 31);
    }
    void periodsSpanInclusiveLocalRanges()
    {
        QFETCH(int, period);
        QFETCH(int, year);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const AnalyticsDateRange range = resolveDateRange(year, AnalyticsPeriodType(period));
        // Both ends belong to the range. Rows are stored in whole seconds, so 23:59:59 on the last
        // day still falls inside.
        QCOMPARE(range.start, QDateTime(first, QTime(0, 0)));
        QCOMPARE(range.end, QDateTime(last, QTime(23, 59, 59, 999)));
        // The previous range is the same period one year earlier, not the period just before:
        // February 2024 is compared with February 2023.
        const AnalyticsDateRange previous = resolvePreviousDateRange(year, AnalyticsPeriodType(period));
        QCOMPARE(previous.start, resolveDateRange(year - 1, AnalyticsPeriodType(period)).start);
    }

    void periodBoundsSelectRowsAndPreviousYear()
    {
        Calc c;
        // The first two rows lie on the first and last second of the second quarter and count. The
        // next two miss it by one second on either side and belong to July and March. The last two
        // fill the same quarter of 2023.
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("baptism_date"), at(2024, 4, 1, QTime(0, 0))}});
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("baptism_date"), at(2024, 6, 30, QTime(23, 59, 59))}});
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("baptism_date"), at(2024, 7, 1, QTime(0, 0))}});
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("baptism_date"), at(2024, 3, 31, QTime(23, 59, 59))}});
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("baptism_date"), at(2023, 5, 5)}});
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("baptism_date"), at(2023, 5, 6)}});
        const SacramentAnalyticsData q2 = c.sacraments(2024, AnalyticsPeriodType::q2);
        QCOMPARE(q2.selectedYear, 2024);
        QCOMPARE(q2.totalBaptisms, 2);
        // The series is indexed by calendar month from zero, also for a quarter: index 3 is April
        // and 5 is June.
        QCOMPARE(q2.monthlyBaptisms.at(3).count, 1);
        QCOMPARE(q2.monthlyBaptisms.at(5).count, 1);
        // The previous figure is empty when both periods have no rows, but 0 when just the earlier
        // one has none. The third quarter below has the 1 July row against nothing in 2023, hence
        // 0.
        QCOMPARE(q2.previousYearBaptisms, std::optional<int>(2));
        // Nothing to compare: the earlier period is empty and so is this one.
        QCOMPARE(c.sacraments(2024, AnalyticsPeriodType::q4).previousYearBaptisms, std::optional<int>());
        // This is the row of 31 March, 23:59:59, that the second quarter left out.
        QCOMPARE(c.sacraments(2024, AnalyticsPeriodType::march).totalBaptisms, 1);
        // Earlier 0, current rows: 0.
        QCOMPARE(c.sacraments(2024, AnalyticsPeriodType::q3).previousYearBaptisms, std::optional<int>(0));
    }

    void anEmptyParishGivesZerosWithEveryKey()
    {
        Calc c;
        const SacramentAnalyticsData s = c.sacraments();
        QCOMPARE(s.monthlyBaptisms.size(), 12);
        // The index starts at 0 but the month field at 1, so index 11 holds month 12.
        QCOMPARE(s.monthlyFunerals.at(11).month, 12);
        QVERIFY(!s.previousYearBaptisms && !s.previousYearMarriages && !s.previousYearFunerals && !s.previousYearConfirmations);
        // With no rows the divisor would be zero; percentages and averages must come out as 0.0.
        QCOMPARE(s.sacramentCoveragePercent(), 0.0);
        const IntentionAnalyticsData i = c.intentions();
        // Zero counts are not dropped: each known key must be there with a zero.
        QCOMPARE(i.intentionsByKind, zeroMap<int>(analytics_keys::intentionKinds()));
        QCOMPARE(i.intentionsByWeekday.size(), 7);
        QCOMPARE(i.averageStipend, 0.0);
        const OfferingAnalyticsData o = c.offerings();
        QCOMPARE(o.amountByCategory, zeroMap<double>(analytics_keys::offeringCategories()));
        QCOMPARE(o.amountByPaymentMethod, zeroMap<double>(analytics_keys::paymentMethods()));
        // A missing previous total is not the same as a total of zero, and without one there is no
        // growth figure either.
        QVERIFY(!o.previousYearTotal);
        QVERIFY(!o.yoyGrowthPercent());
        const FamilyDemographicAnalyticsData d = c.demographics();
        QCOMPARE(d.ageGroups, zeroMap<int>(analytics_keys::ageGroups()));
        QCOMPARE(d.memberRoles, zeroMap<int>(analytics_keys::memberRoles()));
    }

    void baptismNamesAndAges_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("ageInDays"); // -1: no birth date
        QTest::addColumn<bool>("girl");
        QTest::addColumn<int>("bucket");
        // Kuba ends in "a" like most Polish girls' names but is a boy's, so the last letter alone
        // must not decide.
        QTest::newRow("Kuba") << "Kuba" << qint64(30) << false << 0;
        // Blanks around the name and upper case must not hide the final "a".
        QTest::newRow("ANNA with blanks") << "  ANNA " << qint64(30) << true << 0;
        // Without a name there is nothing to judge by, and the child is counted as a boy, so girls
        // and boys still add up to the total.
        QTest::newRow("empty name") << "" << qint64(30) << false << 0;
        QTest::newRow("no birth date") << "Jan" << qint64(-1) << false << 0;
        // A negative age falls into the youngest bucket. The row uses -40 because -1 is taken as
        // the mark for a missing birth date.
        QTest::newRow("born after the baptism") << "Ewa" << qint64(-40) << true << 0;
        // The limits lie at 365 and 2555 days, which is 7 x 365; each is the last day of its
        // bucket, and one day more moves the child to the next.
        QTest::newRow("365 days") << "Jan" << qint64(365) << false << 0;
        QTest::newRow("366 days") << "Jan" << qint64(366) << false << 1;
        QTest::newRow("2555 days") << "Jan" << qint64(2555) << false << 1;
        // The diocesan report still counts this child as one to seven.
        QTest::newRow("2556 days") << "Jan" << qint64(2556) << false << 2;
    }
    void baptismNamesAndAges()
    {
        QFETCH(QString, name);
        QFETCH(qint64, ageInDays);
        QFETCH(bool, girl);
        QFETCH(int, bucket);
        Calc c;
        c.r.baptism(name, ageInDays == -1 ? std::nullopt : std::optional(ageInDays));
        const SacramentAnalyticsData s = c.sacraments();
        QCOMPARE(s.baptizedGirls, girl ? 1 : 0);
        QCOMPARE(s.baptizedBoys, girl ? 0 : 1);
        // Exactly one of the three values is 1, so a child counted twice or not at all fails too.
        QCOMPARE(buckets(s), (QList<int>{bucket == 0, bucket == 1, bucket == 2}));
    }

    void marriageFormsAndAges()
    {
        Calc c;
        // This row fits two forms, mixed by its notes and church-only by its place. It must count
        // once, as a dispensation, and the capitals in the notes must not matter.
        c.marriage({{QStringLiteral("notes"), QStringLiteral("Małżeństwo MIESZANE")},
                    {QStringLiteral("place_of_marriage"), QStringLiteral("tylko kościelny")}});
        // Canonical can be recognised from the notes, as here, or from the place, as in the next
        // row.
        c.marriage({{QStringLiteral("notes"), QStringLiteral("Forma kanoniczna")}});
        c.marriage({{QStringLiteral("place_of_marriage"), QStringLiteral("Ślub tylko kościelny")}});
        // With no hint in the text a marriage counts as concordat. So do the four rows below that
        // give just a birth date, which makes five.
        c.marriage({});
        const qint64 wedding = at(2025, 6, 14);
        // 5843 days is below 16 years; 5844 days is exactly 16.0; 40177 counts, 40178 is over 110.
        c.marriage({{QStringLiteral("husband_birth_date"), wedding - 5843 * day}});
        c.marriage({{QStringLiteral("husband_birth_date"), wedding - 5844 * day}});
        c.marriage({{QStringLiteral("husband_birth_date"), wedding - 40177 * day}});
        c.marriage({{QStringLiteral("husband_birth_date"), wedding - 40178 * day}});
        const SacramentAnalyticsData s = c.sacraments();
        // An implausible age keeps a wedding out of the average but not out of the total, and the
        // three forms add up to it: 1 + 2 + 5 = 8.
        QCOMPARE(s.totalMarriages, 8);
        QCOMPARE(s.marriagesWithDispensation, 1);
        QCOMPARE(s.marriagesCanonical, 2);
        QCOMPARE(s.marriagesConcordat, 5);
        // Just two ages enter the mean: 5844 / 365.25 = 16.0 and 40177 / 365.25, about 109.999,
        // giving roughly 63. Weddings without a usable age must not enlarge the divisor.
        QCOMPARE(s.averageHusbandAge, (5844 / 365.25 + 40177 / 365.25) / 2);
        // No row has a wife's birth date, so the average is 0.0 and not a division by zero.
        QCOMPARE(s.averageWifeAge, 0.0);
        QCOMPARE(s.monthlyMarriages.at(5).count, 8);
    }

    void funeralAgesAndLastSacraments_data()
    {
        QTest::addColumn<qint64>("ageInDays");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("bucket");
        QTest::addColumn<bool>("sacraments");
        // With years of 365.25 days, 18 years are 6574.5 days and 65 years are 23741.25, so each
        // pair of rows stands just below and just above a limit.
        QTest::newRow("6574 days") << qint64(6574) << "notes" << "" << 0 << false;
        // The next rows show that the hint may stand in the notes, the cause of death or the
        // priest's field, in upper or lower case and in an inflected form.
        QTest::newRow("6575 days") << qint64(6575) << "notes" << "opatrzony" << 1 << true;
        QTest::newRow("23741 days") << qint64(23741) << "cause_of_death" << "po Sakramentach" << 1 << true;
        QTest::newRow("23742 days") << qint64(23742) << "priest_performing" << "ks. Jan (sakramenty)" << 2 << true;
        QTest::newRow("the report's word only") << qint64(23742) << "notes" << "spowiedź" << 2 << false;
    }
    void funeralAgesAndLastSacraments()
    {
        QFETCH(qint64, ageInDays);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(int, bucket);
        QFETCH(bool, sacraments);
        Calc c;
        // The fetched column name is the key, so each data row decides which field of the funeral
        // holds its text.
        c.funeral(ageInDays, {{column, text}});
        const SacramentAnalyticsData s = c.sacraments();
        QCOMPARE((QList<int>{s.funeralsUnder18, s.funerals18To64, s.funerals65Plus}),
                 (QList<int>{bucket == 0, bucket == 1, bucket == 2}));
        QCOMPARE(s.funeralsWithSacraments, sacraments ? 1 : 0);
        // Index 2 is March, the month in which the helper puts each funeral.
        QCOMPARE(s.monthlyFunerals.at(2).count, 1);
    }

    void intentionKindsPriestsAndTime()
    {
        Calc c;
        const QString deceased = c.named(c.r.t->intentionTypes(), u"Za zmarłych"_s);
        const QString other = c.named(c.r.t->intentionTypes(), u"Zwykła"_s);
        const QString priest = c.r.insert(c.r.t->priests(), {{QStringLiteral("first_name"), u"Jan"_s},
                                                             {QStringLiteral("last_name"), u"Kowalski"_s}});
        // Without a priestId the column is stored as null, and each stipend is 50, so the sums
        // below depend on the number of rows alone.
        const auto intention = [&](const QString &type, const QString &description, qint64 when, QVariant priestId = {}) {
            c.r.insert(c.r.t->intentions(), {{QStringLiteral("intention_type_id"), type},
                                             {QStringLiteral("description"), description},
                                             {QStringLiteral("intention_date"), when},
                                             {QStringLiteral("priest_id"), priestId},
                                             {QStringLiteral("amount"), 50.0}});
        };
        // The type says deceased while the text says Gregorian, so this row tests which of two
        // matching kinds is taken.
        intention(deceased, u"msza gregoriańska"_s, at(2025, 7, 14), priest); // Monday
        intention(other, u"Gregorianka za ojca"_s, at(2025, 7, 15, QTime(0, 0))); // today 00:00, passed
        intention(other, u"W 50. rocznicę ślubu"_s, at(2025, 7, 15, QTime(10, 0))); // now: upcoming
        intention(other, u"Dziękczynna"_s, at(2025, 7, 20), QStringLiteral("unknown")); // Sunday
        intention(other, u"O zdrowie"_s, at(2025, 8, 1), priest);
        const IntentionAnalyticsData s = c.intentions();
        QCOMPARE(s.totalIntentions, 5);
        // The six counts add up to the five intentions, so each falls into one kind, and a kind
        // without rows still appears with 0.
        QCOMPARE(s.intentionsByKind,
                 (OrderedMap<int>{{u"Za zmarłych"_s, 1}, {u"Dziękczynno-błagalna"_s, 1}, {u"Jubileuszowa"_s, 1},
                                  {u"Gregoriańska"_s, 1}, {u"O powołania"_s, 0}, {u"Inne"_s, 1}}));
        // Both a null priest and an id that matches no priest go to the shared entry
        // "Duszpasterze": the second, third and fourth intentions. The first and fifth have a real
        // priest.
        QCOMPARE(s.intentionsByPriest, (OrderedMap<int>{{u"Jan Kowalski"_s, 2}, {u"Duszpasterze"_s, 3}}));
        QCOMPARE(valueOf(s.intentionsByWeekday, u"Pon"_s), 1);
        // Both rows of 15 July, one of them at 00:00. The weekday must be taken in local time:
        // east of UTC that midnight would still be Monday in UTC.
        QCOMPARE(valueOf(s.intentionsByWeekday, u"Wt"_s), 2);
        QCOMPARE(valueOf(s.intentionsByWeekday, u"Niedz"_s), 1);
        // An intention is fulfilled when its time lies before the clock; one at exactly 10:00 is
        // still upcoming. Two of five give the 40 percent below.
        QCOMPARE(s.fulfilledIntentions, 2);
        QCOMPARE(s.upcomingIntentions, 3);
        QCOMPARE(s.totalStipends, 250.0);
        QCOMPARE(s.averageStipend, 50.0);
        QCOMPARE(s.fulfillmentRatePercent(), 40.0);
    }

    void offeringCategoriesAndPayments()
    {
        Calc c;
        const QString taca = c.named(c.r.t->offeringCategories(), u"Taca"_s);
        const QString zbiorka = c.named(c.r.t->offeringCategories(), u"Zbiórka"_s);
        const QString intention = c.r.insert(c.r.t->intentions(), {{QStringLiteral("intention_date"), at(2024, 1, 1)}});
        // The date is 3 March 2025 unless the case names one.
        const auto offering = [&](double amount, QVariantMap more) {
            more.insert(QStringLiteral("amount"), amount);
            more.insert(QStringLiteral("offering_date"), more.value(QStringLiteral("offering_date"), at(2025, 3, 3)));
            c.r.insert(c.r.t->offerings(), more);
        };
        // The amounts all differ, so each category sum tells which row went where. Here the
        // category "Taca" wins over the word "remont" in the description.
        offering(10, {{QStringLiteral("category_id"), taca}, {QStringLiteral("description"), u"na remont"_s},
                      {QStringLiteral("payment_method"), u"transfer"_s}});
        // The link to an intention wins over the category: the 20 is expected under mass
        // intentions, not under collections.
        offering(20, {{QStringLiteral("category_id"), zbiorka}, {QStringLiteral("intention_id"), intention},
                      {QStringLiteral("payment_method"), u"blik"_s}});
        // Without a category the description decides: this row goes to the Kolęda entry and the
        // next one to the renovation fund.
        offering(30, {{QStringLiteral("description"), u"Kolęda 2025"_s}, {QStringLiteral("payment_method"), u"cash"_s}});
        offering(40, {{QStringLiteral("description"), u"Inwestycja"_s}, {QStringLiteral("payment_method"), u"other"_s}});
        // A campaign id alone is enough to count as a collection.
        offering(50, {{QStringLiteral("campaign_id"), u"c-1"_s}, {QStringLiteral("payment_method"), u"Przelew"_s}});
        // The category id matches no row and nothing else gives a hint, so the 60 lands in "Inne
        // ofiary".
        offering(60, {{QStringLiteral("category_id"), u"missing"_s}, {QStringLiteral("payment_method"), u"card"_s}});
        offering(100, {{QStringLiteral("offering_date"), at(2024, 3, 3)}});
        const OfferingAnalyticsData s = c.offerings();
        QCOMPARE(s.amountByCategory,
                 (OrderedMap<double>{{u"Taca niedzielna"_s, 10}, {u"Kolęda duszpasterska"_s, 30}, {u"Fundusz remontowy"_s, 40},
                                     {u"Intencje mszalne"_s, 20}, {u"Zbiórki celowe / Charytatywne"_s, 50},
                                     {u"Inne ofiary"_s, 60}}));
        // Cash is 30 + 40, as "other" is counted with it; transfers are 10 + 50, the Polish word
        // being accepted too; terminal and online are blik 20 + card 60.
        QCOMPARE(s.amountByPaymentMethod, (OrderedMap<double>{{u"Gotówka"_s, 70}, {u"Przelew bankowy"_s, 60},
                                                              {u"Terminal / Płatność online"_s, 80}}));
        QCOMPARE(s.totalAmount, 210.0);
        QCOMPARE(s.offeringsCount, 6);
        QCOMPARE(s.averageOffering, 35.0);
        QCOMPARE(s.monthlyAmounts.at(2).amount, 210.0);
        QCOMPARE(s.previousYearTotal, std::optional<double>(100));
        // Growth against the 2024 offering: (210 - 100) / 100 = 110 percent.
        QCOMPARE(*s.yoyGrowthPercent(), 110.0);
    }

    void parishFilterTakesUnassignedRowsOnlyForARealId()
    {
        Calc c;
        // Four rows for four cases: the parish's own, one without a parish, one of another parish
        // and a deleted one.
        c.r.baptism(u"Jan"_s, 30);
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("parish_id"), QString()}});
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("parish_id"), u"parish-2"_s}});
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("is_deleted"), 1}});
        // A real id takes its own row and the unassigned one.
        QCOMPARE(c.sacraments(2025, AnalyticsPeriodType::fullYear, parish).totalBaptisms, 2);
        // The default id and an empty id switch the parish filter off, so the row of parish-2
        // joins in and makes three. The deleted row stays out in each case.
        QCOMPARE(c.sacraments(2025, AnalyticsPeriodType::fullYear, u"default_parish"_s).totalBaptisms, 3);
        QCOMPARE(c.sacraments(2025, AnalyticsPeriodType::fullYear, QString()).totalBaptisms, 3);
    }

    void demographicBucketsRolesAndStreets()
    {
        Calc c;
        const auto family = [&](const QVariant &street, bool attention = false) {
            return c.r.insert(c.r.t->families(), {{QStringLiteral("address_street"), street},
                                                  {QStringLiteral("attention_required"), attention ? 1 : 0}});
        };
        const auto member = [&](const QString &of, const QString &function, QVariant born = {}, QVariantMap more = {}) {
            more.insert(QStringLiteral("family_id"), of);
            more.insert(QStringLiteral("function"), function);
            more.insert(QStringLiteral("date_of_birth"), born);
            c.r.insert(c.r.t->familyMembers(), more);
        };
        const auto born = [](int y, int m, int d) { return at(y, m, d); };
        const QString lonely = family(u"Polna"_s, true);
        const QString big = family(u" Polna "_s);
        family(QVariant());
        const QString gone = family(u"Leśna"_s);
        // Deletes the family but leaves its member undeleted, so a count that looks at the
        // member's own flag alone would be one too high.
        c.r.t->run([&](db::Connection &conn) { conn.execute(u"UPDATE families SET is_deleted = 1 WHERE id = ?"_s, {gone}); });
        // The fixed clock says 15 July 2025. The first three members are placed so that a birthday
        // today already counts and one tomorrow does not.
        member(big, u"Żonaty"_s, born(1965, 7, 15)); // 60th birthday today
        member(big, u"Żona"_s, born(1964, 7, 15)); // 61st today
        member(big, u"Panna"_s, born(2000, 7, 16)); // 25 tomorrow: 24
        // The function "inny" says nothing, which leaves member_role as the other possible source
        // for the role.
        member(big, u"inny"_s, QVariant(), {{QStringLiteral("member_role"), u"parent"_s}});
        member(big, u"inny"_s, QVariant(), {{QStringLiteral("member_role"), u"child"_s}, {QStringLiteral("is_deceased"), 1}});
        member(big, u"Syn"_s, QVariant(), {{QStringLiteral("is_deleted"), 1}});
        member(gone, u"Syn"_s);
        const FamilyDemographicAnalyticsData s = c.demographics();
        QCOMPARE(s.totalFamilies, 3);
        // Five of the seven members: the deleted one and the one in the deleted family are out,
        // while the deceased one still belongs to the total.
        QCOMPARE(s.totalMembers, 5);
        QCOMPARE(s.livingMembers, 4);
        QCOMPARE(s.deceasedMembers, 1);
        QCOMPARE(s.familiesNeedingAttention, 1);
        // An age of 60 still belongs to 36-60, and 61 is the first in 60+. The two members without
        // a birth date go to "Nieznany"; one of them is the deceased, so this map covers the
        // total, not just the living.
        QCOMPARE(s.ageGroups, (OrderedMap<int>{{u"0-18"_s, 0}, {u"19-35"_s, 1}, {u"36-60"_s, 1}, {u"60+"_s, 1}, {u"Nieznany"_s, 2}}));
        // The two families without members count as one-person households. The five-member family
        // includes its deceased member.
        QCOMPARE(s.householdSizes, (OrderedMap<int>{{u"1 osoba"_s, 2}, {u"2 osoby"_s, 0}, {u"3-4 osoby"_s, 0}, {u"5+ osób"_s, 1}}));
        // "Żonaty" begins with "Żona", yet the wife's entry is 1, so the longer word must not be
        // taken for the shorter one.
        QCOMPARE(s.memberRoles, (OrderedMap<int>{{u"Głowa rodziny / Mąż"_s, 1}, {u"Żona / Matka"_s, 1}, {u"Dziecko"_s, 2},
                                                 {u"Inny domownik"_s, 1}}));
        // " Polna " and "Polna" are one street after trimming, with two families and five members.
        // The family without a street and the deleted one on Leśna add no entry.
        QCOMPARE(s.topStreets, (QList<StreetStat>{{u"Polna"_s, 2, 5}}));
    }

    void onlyTheTenLargestStreetsAreListed()
    {
        Calc c;
        // Street i gets one family with i members, so no two streets tie and the order is fixed.
        for (int i = 1; i <= 12; ++i) {
            const QString f = c.r.insert(c.r.t->families(), {{QStringLiteral("address_street"), QStringLiteral("Ulica %1").arg(i)}});
            for (int m = 0; m < i; ++m)
                c.r.insert(c.r.t->familyMembers(), {{QStringLiteral("family_id"), f}});
        }
        const QList<StreetStat> streets = c.demographics().topStreets;
        QCOMPARE(streets.size(), 10);
        QCOMPARE(streets.first().streetName, u"Ulica 12"_s);
        // Ten of twelve streets remain, with 12 down to 3 members; those with 2 and 1 are cut off.
        QCOMPARE(streets.last().membersCount, 3);
    }

    void campaignsSummarised()
    {
        const auto campaign = [](MarketingCampaignType type, MarketingCampaignStatus status, int recipients, int open,
                                 std::optional<double> goal = {}, std::optional<double> raised = {}) {
            MarketingCampaign m;
            m.id = QStringLiteral("c");
            m.title = QStringLiteral("Dach");
            m.type = type;
            m.status = status;
            m.recipientsCount = recipients;
            m.openRatePercent = open;
            // Integer division: open rates of 60 and 40 give click rates of 30 and 20, whose mean
            // is the 25 below.
            m.clickRatePercent = open / 2;
            m.goalAmount = goal;
            m.currentAmount = raised;
            return m;
        };
        using T = MarketingCampaignType;
        using S = MarketingCampaignStatus;
        // A static call on a plain list, so neither database nor clock takes part. The list mixes
        // campaigns with and without recipients, goals and raised amounts, as each figure leaves
        // out different ones.
        const CampaignAnalyticsData s = AnalyticsCalculatorService::calculateCampaignStats(
            {campaign(T::newsletter, S::completed, 100, 60, 5000.0), campaign(T::fundraising, S::active, 0, 90, 1000.0, 800.0),
             campaign(T::fundraising, S::active, 50, 40), campaign(T::gratitudeReport, S::draft, 0, 0)});
        QCOMPARE(s.totalCampaigns, 4);
        QCOMPARE(s.activeCampaigns, 2);
        QCOMPARE(s.completedCampaigns, 1);
        QCOMPARE(s.totalRecipients, 150);
        // A plain mean over campaigns that have recipients: (60 + 40) / 2. Weighting by recipients
        // would give about 53.3, and counting the one with none would give 63.3.
        QCOMPARE(s.averageOpenRate, 50.0);
        QCOMPARE(s.averageClickRate, 25.0);
        // Just fundraising goals count, so the newsletter's 5000 is left out. The fundraising
        // campaign without a goal adds nothing and is not listed among the items either.
        QCOMPARE(s.totalGoal, 1000.0);
        QCOMPARE(s.totalRaised, 800.0);
        QCOMPARE(s.fundraisingItems.size(), 1);
        QCOMPARE(s.fundraisingItems.first().name, u"Dach"_s);
        QCOMPARE(s.fundraisingItems.first().status, u"active"_s);
        QCOMPARE(s.overallFundraisingProgressPercent(), 80.0);
        QCOMPARE(s.campaignsByType, (OrderedMap<int>{{u"Biuletyn / Newsletter"_s, 1}, {u"Zbiórka celowa"_s, 2},
                                                     {u"Wsparcie stałe"_s, 0}, {u"Wydarzenie duszpasterskie"_s, 0},
                                                     {u"Podziękowanie / Raport"_s, 1}}));
        // When no campaign has recipients there is nothing to average, and the result must be 0.0.
        QCOMPARE(AnalyticsCalculatorService::calculateCampaignStats({campaign(T::newsletter, S::draft, 0, 70)}).averageOpenRate, 0.0);
    }

    void multiYearComparisonAgainstTheEarliestYear()
    {
        Calc c;
        // One baptism in 2023, two in 2024 and three in 2025.
        for (int year : {2023, 2024, 2024, 2025, 2025, 2025})
            c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("baptism_date"), at(year, 5, 5)}});
        c.funeral(20000);
        // The years are passed out of order; the result must sort them and take the earliest as
        // its base.
        const ComparativeAnalyticsData d = awaitFuture(c.service.calculateMultiYearComparison(parish, {2025, 2023, 2024}));
        QCOMPARE(d.years, (QList<int>{2023, 2024, 2025}));
        QCOMPARE(d.baseYear, 2023);
        QCOMPARE(d.snapshots.size(), 3);
        QCOMPARE(d.rows.size(), 7);
        QStringList names;
        for (const MetricComparisonRow &row : d.rows)
            names << row.metricName + u" ["_s + row.unit + u"]"_s;
        // The order is part of the contract: the checks below pick the rows by index, 2 for
        // funerals and 4 for the natural balance.
        QCOMPARE(names, (QStringList{u"Liczba Chrztów [aktów]"_s, u"Liczba Ślubów [aktów]"_s, u"Liczba Pogrzebów [aktów]"_s,
                                     u"Liczba Bierzmowań [osób]"_s, u"Przyrost Naturalny Parafii [bilans]"_s,
                                     u"Zamówione Intencje Mszalne [intencji]"_s, u"Suma Ofiar i Wpływów [PLN]"_s}));
        const MetricComparisonRow &baptisms = d.rows.at(0);
        QCOMPARE(baptisms.valueFor(2025), std::optional<double>(3));
        QCOMPARE(baptisms.changeFor(2023), std::optional<double>(0));
        // Changes are percentages of the base year, not of the year before: from 1 to 3 is 200,
        // and the base year itself gives 0.
        QCOMPARE(baptisms.changeFor(2025), std::optional<double>(200));
        // Balance 2025 is 3 - 1 = 2 against a base of 1; funerals have a base of 0: no changes.
        QCOMPARE(d.rows.at(4).changeFor(2025), std::optional<double>(100));
        // A base of zero does not shorten the list: each year keeps its entry, but the change in
        // it is empty.
        QCOMPARE(d.rows.at(2).changeByYear.size(), 3);
        QVERIFY(!d.rows.at(2).changeByYear.at(2).second);

        // Without years the base falls back to the year of the clock, and the metric row is still
        // there, with no values.
        const ComparativeAnalyticsData empty = awaitFuture(c.service.calculateMultiYearComparison(parish, {}));
        QCOMPARE(empty.baseYear, 2025);
        QVERIFY(empty.snapshots.isEmpty());
        QVERIFY(empty.rows.at(0).valuesByYear.isEmpty());
    }

    // A birthday on a 29 February, or "today" on one, moves the age at its edge.
    void ageGroupsAroundLeapDays_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("born");
        QTest::addColumn<QString>("group");
        // The 19th birthday was the day before; in the next row it comes the day after, so that
        // person is still 18.
        QTest::newRow("19 on 29 Feb, born 28 Feb") << QDate(2024, 2, 29) << QDate(2005, 2, 28) << u"19-35"_s;
        QTest::newRow("18 on 29 Feb, born 1 Mar") << QDate(2024, 2, 29) << QDate(2005, 3, 1) << u"0-18"_s;
        // In a common year a birthday on 29 February counts from 1 March: on 28 February 2025 the
        // person is still 60, the next day 61, which changes the group.
        QTest::newRow("born 29 Feb, 60 on 28 Feb") << QDate(2025, 2, 28) << QDate(1964, 2, 29) << u"36-60"_s;
        QTest::newRow("born 29 Feb, 61 on 1 Mar") << QDate(2025, 3, 1) << QDate(1964, 2, 29) << u"60+"_s;
        QTest::newRow("36 today") << QDate(2025, 3, 1) << QDate(1989, 3, 1) << u"36-60"_s;
        // A negative age must land in the youngest group, not among the unknown.
        QTest::newRow("born tomorrow") << QDate(2025, 3, 1) << QDate(2025, 3, 2) << u"0-18"_s;
    }
    void ageGroupsAroundLeapDays()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, born);
        QFETCH(QString, group);
        Calc c;
        const QString family = c.r.insert(c.r.t->families(), {{QStringLiteral("address_street"), u"Polna"_s}});
        c.r.insert(c.r.t->familyMembers(), {{QStringLiteral("family_id"), family}, {QStringLiteral("function"), u"Syn"_s},
                                            {QStringLiteral("date_of_birth"), at(born.year(), born.month(), born.day())}});
        // The clock differs per row, so the test builds its own service and takes just the
        // database from Calc.
        AnalyticsCalculatorService service(*c.r.t, [today] { return QDateTime(today, QTime(10, 0)); });
        const FamilyDemographicAnalyticsData s = awaitFuture(service.calculateDemographicStats(parish));
        // Checks each group, so the person must appear in the expected one and nowhere else,
        // including the group for unknown ages.
        for (const auto &[name, count] : s.ageGroups)
            QCOMPARE(count, name == group ? 1 : 0);
    }
    void availableYearsNewestFirst()
    {
        Calc c;
        // With no rows the list is not empty but holds the year of the clock. Once there are rows
        // that year is not added, as the last check shows.
        QCOMPARE(awaitFuture(c.service.getAvailableYears(parish)), QList<int>{2025});
        // The first second of 2019 here and the last second of 2021 in the next row: taken in
        // another time zone, one of them could slip into a neighbouring year.
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("baptism_date"), at(2019, 1, 1, QTime(0, 0))}});
        c.r.insert(c.r.t->offerings(), {{QStringLiteral("offering_date"), at(2021, 12, 31, QTime(23, 59, 59))}});
        // A deleted row must not bring in 2022, nor the next one, from another parish, 2020.
        c.r.insert(c.r.t->intentions(), {{QStringLiteral("intention_date"), at(2022, 1, 1)}, {QStringLiteral("is_deleted"), 1}});
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("baptism_date"), at(2020, 1, 1)}, {QStringLiteral("parish_id"), u"parish-2"_s}});
        QCOMPARE(awaitFuture(c.service.getAvailableYears(parish)), (QList<int>{2021, 2019}));
    }

    // The same rows through both calculators: where their rules differ on purpose.
    void theDiocesanReportCountsDifferently()
    {
        Calc c;
        // The age sits between two ways of counting: 2556 / 365 is just over 7, while 2556 /
        // 365.25 is just under.
        c.r.baptism(u"Jan"_s, 2556);
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("parish_id"), QString()}});
        // The last second of the year has to count in both calculators.
        c.r.baptism(u"Jan"_s, 30, {{QStringLiteral("baptism_date"), at(2025, 12, 31, QTime(23, 59, 59))}});
        // One row with two signals, the mixed marriage in the notes and a witness, which the two
        // calculators weigh differently.
        c.marriage({{QStringLiteral("notes"), u"małżeństwo mieszane"_s}, {QStringLiteral("husband_witness_name"), u"Jan"_s}});
        c.funeral(23742, {{QStringLiteral("cause_of_death"), u"po sakramentach"_s}});
        const SacramentAnalyticsData a = c.sacraments();
        // Reads the same database as the service, so the differences below come from the rules and
        // not from the rows.
        DiocesanStatisticsCalculator diocesan(*c.r.t);
        const DiocesanAnnualStats d = awaitFuture(diocesan.calculateStatsForYear(parish, 2025));
        QCOMPARE(a.totalBaptisms, 3);
        QCOMPARE(d.totalBaptisms, 2); // the unassigned row is not the parish's
        QCOMPARE(a.baptizedOverSeven, 1);
        QCOMPARE(d.baptizedOneToSeven, 1); // 2556 days is still seven
        QCOMPARE(a.marriagesWithDispensation, 1);
        QCOMPARE(d.marriagesConcordat, 1); // the witness makes it concordat there
        QCOMPARE(a.funeralsWithSacraments, 1);
        QCOMPARE(d.funeralsWithSacraments, 0); // only the notes count there
    }
};

SORVIA_TEST(AnalyticsCalculatorTest)
#include "test_analytics_calculator.moc"
