/*
 * Checks how a household's members are sorted into husband, wife, children and others, and how the
 * texts for age, birth and address are built. Members are written as short strings that
 * nowakHousehold turns into a list, and the resulting roles are compared by first name. The date
 * tests pass a fixed "today" of 15 June 2026, so their results do not change with the calendar.
 */
#include "features/families/domain/services/household_roles.h"
#include "support/family_household.h"
#include "support/registry.h"

#include <QTest>

using families::FamilyMember;

namespace {

// Joins first names in list order, so the comparison also checks the order. An empty list gives an
// empty string, which is how the rows say "nobody".
QString names(const QList<FamilyMember> &list)
{
    QStringList out;
    for (const auto &m : list)
        out << m.firstName;
    return out.join(QLatin1Char(','));
}

} // namespace

class TestHouseholdRoles : public QObject {
    Q_OBJECT
private slots:
    void rolesFollowTheCardsRules_data()
    {
        // A member reads as first name, function and role, split by bars. A trailing bar means
        // that no role is set.
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("husband");
        QTest::addColumn<QString>("wife");
        QTest::addColumn<QString>("children");
        QTest::addColumn<QString>("others");
        QTest::newRow("couple by function") << QStringList{"Anna|Matka|", "Jan|Ojciec|", "Ola|Córka|", "Zofia|Babcia|"}
                                            << "Jan" << "Anna" << "Ola" << "Zofia";
        QTest::newRow("only the mother") << QStringList{"Anna|Matka|"} << "" << "Anna" << "" << "";
        // Jan's function settles the husband although he comes second. Kim, a parent with no side
        // named, is not made the wife but ends among the others.
        QTest::newRow("second is the husband, first no wife")
            << QStringList{"Kim|Rodzic|parent", "Jan|Ojciec|"} << "Jan" << "" << "" << "Kim";
        // The list order would make Ewa the husband; the first names overrule it.
        QTest::newRow("names decide between parents")
            << QStringList{"Ewa|Rodzic|parent", "Marek|Rodzic|parent"} << "Marek" << "Ewa" << "" << "";
        // Neither name settles a side here, so the first candidate becomes the husband and the
        // second the wife.
        QTest::newRow("fallback to the candidates' order")
            << QStringList{"Kim|Rodzic|parent", "Lee|Rodzic|parent"} << "Kim" << "Lee" << "" << "";
        QTest::newRow("endings are case-sensitive")
            << QStringList{"JAN|Rodzic|parent"} << "JAN" << "" << "" << "";
        QTest::newRow("function compared in lower case") << QStringList{"Piotr|Syn|", "Kasia|DZIECKO|"} << "" << ""
                                                         << "Piotr,Kasia" << "";
        QTest::newRow("child by role") << QStringList{"Tom|Członek|child"} << "" << "" << "Tom" << "";
        // An unknown function and a blank one both lead to the others, so nobody drops out of the
        // card.
        QTest::newRow("no relation named") << QStringList{"Ala|Lokator|", "Ola||"} << "" << "" << "" << "Ala,Ola";
        QTest::newRow("mąż and żona") << QStringList{"Kim|Żona|", "Lee|Mąż|"} << "Lee" << "Kim" << "" << "";
    }
    void rolesFollowTheCardsRules()
    {
        QFETCH(QStringList, members);
        QFETCH(QString, husband);
        QFETCH(QString, wife);
        QFETCH(QString, children);
        QFETCH(QString, others);
        const auto roles = families::householdRoles(nowakHousehold(members));
        // A missing husband or wife becomes a null QString, which compares equal to the "" in the
        // table.
        QCOMPARE(roles.husband ? roles.husband->firstName : QString(), husband);
        QCOMPARE(roles.wife ? roles.wife->firstName : QString(), wife);
        QCOMPARE(names(roles.children), children);
        QCOMPARE(names(roles.others), others);
    }

    void weddingDateIsTheHusbandsElseTheWifes()
    {
        auto list = nowakHousehold({"Jan|Ojciec|", "Anna|Matka|"});
        // First the wife alone has a date (September 2001). Then the husband gets one from May
        // 2033 and wins, although it is the later of the two.
        list[1].weddingDate = db::DateTime::fromMSecs(1'000'000'000'000, true);
        QCOMPARE(families::householdRoles(list).weddingDate, list[1].weddingDate);
        list[0].weddingDate = db::DateTime::fromMSecs(2'000'000'000'000, true);
        QCOMPARE(families::householdRoles(list).weddingDate, list[0].weddingDate);
    }

    void ageAndAddress_data()
    {
        QTest::addColumn<QDate>("born");
        QTest::addColumn<QString>("age");
        QTest::newRow("birthday today") << QDate(2000, 6, 15) << "(26 l.)";
        QTest::newRow("day before birthday") << QDate(2000, 6, 16) << "(25 l.)";
        // The day number 1 is below 15, but July is still ahead, so 25 is right. Comparing days
        // without the month would give 26.
        QTest::newRow("month before") << QDate(2000, 7, 1) << "(25 l.)";
    }
    void ageAndAddress()
    {
        QFETCH(QDate, born);
        QFETCH(QString, age);
        // Midnight is taken in local time, so the birth date keeps its day through toLocal.
        QCOMPARE(families::ageText(db::DateTime(QDateTime(born, QTime(0, 0))).toLocal(), QDate(2026, 6, 15)), age);
        QCOMPARE(families::ageText(std::nullopt), QString());

        families::Family f = families::Family::initial("p1");
        QCOMPARE(families::cardAddressLine(f), QString());
        f.addressCity = QStringLiteral("Kraków");
        QCOMPARE(families::cardAddressLine(f), QStringLiteral("Kraków"));
        // An apartment number without a street or house number has nothing to attach to, and the
        // line stays "Kraków".
        f.addressApartmentNumber = QStringLiteral("3");
        QCOMPARE(families::cardAddressLine(f), QStringLiteral("Kraków"));
        f.addressStreet = QStringLiteral("Lipowa");
        f.addressHouseNumber = QStringLiteral("12A");
        f.addressPostalCode = QStringLiteral("30-001");
        QCOMPARE(families::cardAddressLine(f), QStringLiteral("ul. Lipowa 12A/3, 30-001 Kraków"));
    }

    void birthLineReadsWithAnyPartMissing_data()
    {
        QTest::addColumn<bool>("dated");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("line");
        QTest::newRow("date and place") << true << "Łódź" << "15.06.2000 (26 l.), Łódź";
        QTest::newRow("date only") << true << "" << "15.06.2000 (26 l.)";
        QTest::newRow("place only") << false << "Łódź" << "Łódź";
        // Two spaces pass the isEmpty check below and reach birthLine as a place, so it is
        // birthLine that must treat blanks as missing.
        QTest::newRow("blank place only") << false << "  " << "—";
        QTest::newRow("neither") << false << "" << "—";
    }
    void birthLineReadsWithAnyPartMissing()
    {
        QFETCH(bool, dated);
        QFETCH(QString, place);
        QFETCH(QString, line);
        const std::optional<db::DateTime> born =
            dated ? std::optional(db::DateTime(QDateTime(QDate(2000, 6, 15), QTime(12, 0))).toLocal()) : std::nullopt;
        // An empty place in the table stands for no value and is passed as nullopt.
        QCOMPARE(families::birthLine(born, place.isEmpty() ? std::nullopt : std::optional(place), QDate(2026, 6, 15)), line);
    }
};

SORVIA_TEST(TestHouseholdRoles)
#include "test_household_roles.moc"
