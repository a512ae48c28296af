/*
 * Fills a test database with a few register rows, asks the calculator for one parish and one year,
 * and compares the counters it returns. The Registers fixture holds the database and the insert
 * helpers, so a slot builds it first, adds its rows, and reads the figures last through statsOf.
 * The table-driven slots store a single record per case, so a counter is either 0 or 1 and shows
 * where that record was put. Two further slots mix rows that should count with rows that should
 * not, and the last one reaches the calculator through its provider.
 */
#include "analytics_registers.h"
#include "features/analytics/data/diocesan_statistics_calculator.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QTest>

using namespace analytics_fixture;

namespace {

// The calculator is a local object, so the wait for its future has to happen here, before it goes
// out of scope. A new one is built per call, which lets a test ask for several years of the same
// registers.
DiocesanAnnualStats statsOf(Registers &r, int year = 2025)
{
    DiocesanStatisticsCalculator calculator(*r.t);
    return awaitFuture(calculator.calculateStatsForYear(parish, year));
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot once per newRow
// of the slot with the same name plus _data. Registers is created inside the slot body, so it is
// built again for every row; the expected totals of 1 rely on that.
class DiocesanStatisticsCalculatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the year is set on the expected value, so comparing the whole structs demands that the
    // rest stays at its defaults when the registers hold no rows.
    void anEmptyYearGivesZeros()
    {
        Registers r;
        DiocesanAnnualStats expected;
        expected.year = 2025;
        QCOMPARE(statsOf(r), expected);
    }

    void baptismsBySexAndAge_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("ageInDays"); // -1: no birth date
        QTest::addColumn<bool>("girl");
        QTest::addColumn<int>("bucket"); // 0 under one, 1 one to seven, 2 over seven
        // Blanks around the name must not change the result. KUBA and Barnaba also end in "a" and
        // still count as boys, so the last letter alone does not decide. An empty name falls to
        // the boys, which keeps girls plus boys equal to the total.
        QTest::newRow("Anna with blanks") << "  Anna " << qint64(30) << true << 0;
        QTest::newRow("KUBA") << "KUBA" << qint64(30) << false << 0;
        QTest::newRow("Barnaba") << "Barnaba" << qint64(30) << false << 0;
        QTest::newRow("Jan") << "Jan" << qint64(30) << false << 0;
        QTest::newRow("empty name") << "" << qint64(30) << false << 0;
        QTest::newRow("no birth date") << "Jan" << qint64(-1) << false << 0;
        // The limits fit a year of 365.25 days: 365 days is just under one year and 366 just over.
        // Seven years are 2556.75 days, so 2556 stays in the middle bucket and 2557 leaves it. A
        // missing birth date and a negative age both end in the first bucket.
        QTest::newRow("365 days") << "Jan" << qint64(365) << false << 0;
        QTest::newRow("366 days") << "Jan" << qint64(366) << false << 1;
        QTest::newRow("2556 days") << "Jan" << qint64(2556) << false << 1;
        QTest::newRow("2557 days") << "Jan" << qint64(2557) << false << 2;
        QTest::newRow("born after the baptism") << "Ewa" << qint64(-30) << true << 0;
    }
    void baptismsBySexAndAge()
    {
        QFETCH(QString, name);
        QFETCH(qint64, ageInDays);
        QFETCH(bool, girl);
        QFETCH(int, bucket);
        Registers r;
        // -1 is taken as "no birth date", so a table row cannot express a birth one day after the
        // baptism; the case for a late birth uses -30 for this reason.
        r.baptism(name, ageInDays == -1 ? std::nullopt : std::optional(ageInDays));
        const DiocesanAnnualStats s = statsOf(r);
        QCOMPARE(s.totalBaptisms, 1);
        QCOMPARE(s.baptizedGirls, girl ? 1 : 0);
        QCOMPARE(s.baptizedBoys, girl ? 0 : 1);
        // Comparing the three buckets as one list also fails when a baptism is counted twice or in
        // no bucket. Each bool becomes 0 or 1, so bucket 1 expects {0, 1, 0}.
        QCOMPARE((QList<qint64>{s.baptizedUnderOne, s.baptizedOneToSeven, s.baptizedOverSeven}),
                 (QList<qint64>{bucket == 0, bucket == 1, bucket == 2}));
    }

    void firstCommunionsComeFromTheirRegister()
    {
        Registers r;
        // Baptisms of children aged one to seven no longer stand in for the register.
        r.baptism(QStringLiteral("Jan"), 800);
        r.baptism(QStringLiteral("Jan"), 30);
        // The extra columns are taken by value because the date is added to them before the
        // insert. A call can therefore name just the columns that make its row special.
        const auto communion = [&](qint64 when, QVariantMap more = {}) {
            more.insert(QStringLiteral("communion_date"), when);
            r.insert(r.t->firstCommunions(), more);
        };
        communion(at(2025, 5, 18));
        communion(at(2025, 5, 25));
        // The year runs up to its last second: 23:59:59 on 31 December still belongs to 2025,
        // while midnight on 1 January 2026 does not. With the two rows from May that makes 3; the
        // deleted row and the one of parish-2 add nothing, and neither do the two baptisms.
        communion(at(2025, 12, 31, QTime(23, 59, 59)));
        communion(at(2026, 1, 1, QTime(0, 0, 0)));
        communion(at(2025, 5, 18), {{QStringLiteral("is_deleted"), 1}});
        communion(at(2025, 5, 18), {{QStringLiteral("parish_id"), QStringLiteral("parish-2")}});
        QCOMPARE(statsOf(r).firstCommunions, 3);
        QCOMPARE(statsOf(r, 2024).firstCommunions, 0);
    }

    void marriagesByKindAndForm_data()
    {
        QTest::addColumn<QVariant>("husbandReligion");
        QTest::addColumn<QVariant>("wifeReligion");
        QTest::addColumn<QVariant>("notes");
        QTest::addColumn<QString>("husbandWitness");
        QTest::addColumn<bool>("bothCatholic");
        QTest::addColumn<bool>("concordat");
        // An invalid QVariant stands for a column without a value, in contrast to the first row's
        // notes, which hold a QString. Missing religions by themselves count as both Catholic.
        const QVariant none;
        QTest::newRow("religions missing") << none << none << QVariant(QString()) << "" << true << false;
        // One filled-in religion is enough to move a marriage: with the husband's missing and the
        // wife's given as "katolicka", it goes to the dispensation count.
        QTest::newRow("katolicka") << none << QVariant(QStringLiteral("katolicka")) << none << "" << false << false;
        QTest::newRow("różnica wyznań") << QVariant(QStringLiteral("Katolik")) << QVariant(QStringLiteral("katoliczka-katolik"))
                                        << QVariant(QStringLiteral("Różnica wyznań")) << "" << false << false;
        // The notes can decide alone, since both religions are missing here. The word is found in
        // capitals and in an inflected form, DYSPENSY.
        QTest::newRow("dyspensa") << none << none << QVariant(QStringLiteral("Udzielono DYSPENSY")) << "" << false << false;
        // A marriage is concordat either through its notes or through a named husband's witness.
        // Neither sign touches the religious side, so both rows still expect bothCatholic.
        QTest::newRow("ślub konkordatowy") << none << none << QVariant(QStringLiteral("Ślub konkordatowy")) << "" << true << true;
        QTest::newRow("husband's witness") << none << none << none << "Jan Nowak" << true << true;
    }
    void marriagesByKindAndForm()
    {
        QFETCH(QVariant, husbandReligion);
        QFETCH(QVariant, wifeReligion);
        QFETCH(QVariant, notes);
        QFETCH(QString, husbandWitness);
        QFETCH(bool, bothCatholic);
        QFETCH(bool, concordat);
        Registers r;
        r.insert(r.t->marriages(), {{QStringLiteral("date_of_marriage"), at(2025, 5, 10)},
                                    {QStringLiteral("husband_religion"), husbandReligion},
                                    {QStringLiteral("wife_religion"), wifeReligion},
                                    {QStringLiteral("notes"), notes},
                                    {QStringLiteral("husband_witness_name"), husbandWitness}});
        const DiocesanAnnualStats s = statsOf(r);
        QCOMPARE(s.totalMarriages, 1);
        // Two independent splits of the same marriage: both Catholic or with dispensation, and
        // concordat or canonical. Within a split exactly one counter is 1, so each pair adds up to
        // totalMarriages.
        QCOMPARE(s.marriagesBothCatholic, bothCatholic ? 1 : 0);
        QCOMPARE(s.marriagesWithDispensation, bothCatholic ? 0 : 1);
        QCOMPARE(s.marriagesConcordat, concordat ? 1 : 0);
        QCOMPARE(s.marriagesCanonical, concordat ? 0 : 1);
    }

    void funeralsByAgeAndSacraments_data()
    {
        QTest::addColumn<qint64>("ageInDays");
        QTest::addColumn<QVariant>("notes");
        QTest::addColumn<int>("bucket"); // 0 under 18, 1 18 to 64, 2 65 and more
        QTest::addColumn<bool>("sacraments");
        // Ages again follow a year of 365.25 days. Eighteen years are 6574.5 days, which separates
        // 6574 from 6575, and 65 years are 23741.25 days, which separates 23741 from 23742.
        QTest::newRow("6574 days") << qint64(6574) << QVariant() << 0 << false;
        QTest::newRow("6575 days") << qint64(6575) << QVariant(QString()) << 1 << false;
        // Either word in the notes, the sacraments or the viaticum (wiatyk), marks the funeral,
        // whatever the ending or the capital letter. Empty notes and "brak" do not.
        QTest::newRow("23741 days") << qint64(23741) << QVariant(QStringLiteral("Zaopatrzony Sakramentami")) << 1 << true;
        QTest::newRow("23742 days") << qint64(23742) << QVariant(QStringLiteral("przyjął wiatyk")) << 2 << true;
        QTest::newRow("died before birth") << qint64(-10) << QVariant(QStringLiteral("brak")) << 0 << false;
    }
    void funeralsByAgeAndSacraments()
    {
        QFETCH(qint64, ageInDays);
        QFETCH(QVariant, notes);
        QFETCH(int, bucket);
        QFETCH(bool, sacraments);
        Registers r;
        const qint64 death = at(2025, 3, 1);
        // The funeral is three days after the death, so the test notices which date the age is
        // measured to. Someone who died at 6574 days is buried at 6577, past the limit of 6574.5,
        // yet is expected under 18: the date of death counts.
        r.insert(r.t->funerals(), {{QStringLiteral("funeral_date"), death + 3 * day},
                                   {QStringLiteral("death_date"), death},
                                   {QStringLiteral("birth_date"), death - ageInDays * day},
                                   {QStringLiteral("notes"), notes}});
        const DiocesanAnnualStats s = statsOf(r);
        QCOMPARE(s.totalFunerals, 1);
        QCOMPARE((QList<qint64>{s.funeralsUnder18, s.funerals18To64, s.funerals65Plus}),
                 (QList<qint64>{bucket == 0, bucket == 1, bucket == 2}));
        QCOMPARE(s.funeralsWithSacraments, sacraments ? 1 : 0);
    }

    void onlyTheParishsLiveRecordsOfTheYearCount()
    {
        Registers r;
        // Both ends of the year are inclusive: its first and its last second give the expected 2
        // baptisms. The row at midnight on 1 January 2026 is the one that statsOf(r, 2026) finds
        // below. The last three rows fail on the parish or the deleted flag.
        r.baptism(QStringLiteral("Jan"), 30, {{QStringLiteral("baptism_date"), at(2025, 12, 31, QTime(23, 59, 59))}});
        r.baptism(QStringLiteral("Jan"), 30, {{QStringLiteral("baptism_date"), at(2026, 1, 1, QTime(0, 0, 0))}});
        r.baptism(QStringLiteral("Jan"), 30, {{QStringLiteral("baptism_date"), at(2025, 1, 1, QTime(0, 0, 0))}});
        r.baptism(QStringLiteral("Jan"), 30, {{QStringLiteral("parish_id"), QString()}});
        r.baptism(QStringLiteral("Jan"), 30, {{QStringLiteral("parish_id"), QStringLiteral("parish-2")}});
        r.baptism(QStringLiteral("Jan"), 30, {{QStringLiteral("is_deleted"), 1}});
        r.insert(r.t->confirmations(), {{QStringLiteral("date_of_confirmation"), at(2025, 5, 1)}});
        r.insert(r.t->confirmations(), {{QStringLiteral("date_of_confirmation"), at(2024, 5, 1)}});
        // totalMasses is expected to be 1 with a single live intention of this parish in the year,
        // so it follows the intentions register.
        r.insert(r.t->intentions(), {{QStringLiteral("intention_date"), at(2025, 2, 1)}});
        r.insert(r.t->intentions(), {{QStringLiteral("intention_date"), at(2025, 2, 2)}, {QStringLiteral("is_deleted"), 1}});
        r.insert(r.t->intentions(), {{QStringLiteral("intention_date"), at(2025, 2, 3)}, {QStringLiteral("parish_id"), QStringLiteral("parish-2")}});

        // Families and their living members count whatever the year.
        const QString family = r.insert(r.t->families(), {});
        const QString gone = r.insert(r.t->families(), {{QStringLiteral("is_deleted"), 1}});
        r.insert(r.t->families(), {{QStringLiteral("parish_id"), QStringLiteral("parish-2")}});
        // A member row gets no parish or date, only its family and two flags. It counts when it is
        // neither deleted nor deceased and its family is live, which leaves the first of the four
        // calls below.
        const auto member = [&](const QString &of, int deleted, int deceased) {
            r.insert(r.t->familyMembers(), {{QStringLiteral("family_id"), of},
                                            {QStringLiteral("is_deleted"), deleted},
                                            {QStringLiteral("is_deceased"), deceased}});
        };
        member(family, 0, 0);
        member(family, 1, 0);
        member(family, 0, 1);
        member(gone, 0, 0); // a deleted family's members are gone with it

        const DiocesanAnnualStats s = statsOf(r);
        QCOMPARE(s.totalBaptisms, 2);
        QCOMPARE(s.totalConfirmations, 1);
        QCOMPARE(s.totalMasses, 1);
        QCOMPARE(s.totalFamilies, 1);
        QCOMPARE(s.livingMembers, 1);
        QCOMPARE(statsOf(r, 2026).totalBaptisms, 1);
    }

    void theProviderFollowsTheDatabase()
    {
        TestDatabase t;
        ProviderContainer c;
        // The override has to be in place before the calculator's provider is read. The shared_ptr
        // gets a deleter that does nothing because t owns the database, and a normal one would
        // delete it a second time. As t is declared before the container, it also outlives it.
        c.overrideWith(appDatabaseProvider, [&](ProviderContainer &) {
            return std::shared_ptr<db::AppDatabase>(&*t, [](db::AppDatabase *) {});
        });
        const auto calculator = diocesanStatisticsCalculatorProvider(c);
        QVERIFY(calculator);
        QCOMPARE(awaitFuture(calculator->calculateStatsForYear(parish, 2024)).totalMasses, 0);
    }
};

SORVIA_TEST(DiocesanStatisticsCalculatorTest)
#include "test_diocesan_statistics_calculator.moc"
