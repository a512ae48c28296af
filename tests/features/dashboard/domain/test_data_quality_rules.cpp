/*
 * Passes scan inputs built in memory to DataQualityRules::evaluate and checks which issues come
 * back, in which order and with what texts. Most cases are rows of one table: the row carries the
 * index of a function that builds the input, and firstIssue calls that function, compares the
 * complete list of issue ids and then looks closely at the first issue. The time of the scan is a
 * fixed value, so checks for future dates give the same result on any day. Further tests cover
 * duplicate texts, the key that identifies a person, the health score and the equality of issues.
 */
#include "dq_rows.h"
#include "features/dashboard/domain/services/data_quality_rules.h"
#include "support/registry.h"

#include <QTest>

#include <functional>

using namespace dq_rows;
using Cat = DataQualityIssueCategory;
using Input = DataQualityScanInput;

namespace {
// Replaces a stored value that is not set, so that a missing value and an empty text do not
// compare as equal.
const QString absent = QStringLiteral("<absent>");
// Noon on a fixed day; cases about the future are placed relative to it.
const QDateTime scanNow(QDate(2025, 1, 10), QTime(12, 0));
} // namespace

class DataQualityRulesTest : public QObject {
    Q_OBJECT
    QList<std::function<Input()>> m_fixtures;

    // The ids are the full expected list in order, while the arguments after them describe the
    // first issue alone. With an empty list those are never read, so such cases pass empty
    // placeholders.
    void addCase(const char *name, std::function<Input()> fixture, const QStringList &ids, const QString &record,
                 const QString &stored, const QString &proposed, Cat category, bool autoFix)
    {
        // The function is stored before its index is taken, so the first case has size 1 and index
        // 0. The table carries the index and the function itself stays in the member list, which
        // lives on until the rows are run.
        m_fixtures.append(std::move(fixture));
        QTest::newRow(name) << int(m_fixtures.size() - 1) << ids << record << stored << proposed << int(category)
                            << autoFix;
    }

private slots:
    void firstIssue_data()
    {
        QTest::addColumn<int>("fixture");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("autoFix");
        // Indices start again at 0 whenever the table is built, so no old functions may remain.
        m_fixtures.clear();

        // An issue id is the name of the check followed by the id of the row, which keeps ids
        // distinct between rows.
        addCase("family city", [] { Input in; auto f = family("f1"); f.addressCity = "warszawa"; in.families << f; return in; },
                {"family_city_f1"}, "Rodzina Nowak", "warszawa", "Warszawa", Cat::textFormatting, true);
        // The town is found by edit distance and not by lookup, so the proposal is shown but not
        // applied without a person.
        addCase("city guessed by distance is manual",
                [] { Input in; auto f = family("f1"); f.addressCity = "Wroclav"; in.families << f; return in; },
                {"family_city_f1"}, "Rodzina Nowak", "Wroclav", "Wrocław", Cat::textFormatting, false);
        // A blank family name raises no issue; the label then falls back to the first six
        // characters of the id, abcdefgh giving abcdef. The postal issue comes before the street
        // issue.
        addCase("family postal, street, name, label by id",
                [] {
                    Input in;
                    auto f = family("abcdefgh");
                    f.familyName = "  ";
                    f.addressPostalCode = "30001";
                    f.addressStreet = "ulica długa";
                    in.families << f;
                    return in;
                },
                {"family_postal_abcdefgh", "family_street_abcdefgh"}, "Rodzina (ID: abcdef)", "30001", "30-001",
                Cat::addressAndPostal, true);
        // Unlike a blank family name, a blank last name of a member is reported. The label drops
        // it and shows just the first name.
        addCase("member names and phone",
                [] {
                    Input in;
                    auto m = member("m1", "jan", "  ");
                    m.contactInfo = "600 700 800";
                    in.members << m;
                    return in;
                },
                {"member_first_name_m1", "member_last_name_m1", "member_phone_m1"}, "jan", "jan", "Jan",
                Cat::textFormatting, true);
        // Normalising gives tel.600700800, which does not start with +48, so nothing is proposed.
        addCase("member phone not +48 form",
                [] { Input in; auto m = member("m1", "Jan", "Nowak"); m.contactInfo = "tel. 600 700 800"; in.members << m; return in; },
                {}, {}, {}, {}, Cat::textFormatting, false);
        // In Polish ó and u sound the same, so Mróz and Mruz match, and case is ignored too. The
        // formatting issue of the second member precedes the pair.
        addCase("member phonetic duplicate",
                [] { Input in; in.members << member("a", "Ewa", "Mróz") << member("b", "ewa", "Mruz"); return in; },
                {"member_first_name_b", "dup_a_b"}, "ewa Mruz", "ewa", "Ewa", Cat::textFormatting, true);
        // Numbers are compared without outer spaces, but the label shows the stored text, hence
        // the two spaces before the bracket. The later act is the one to delete, and the same
        // child is not reported a second time as a person duplicate.
        addCase("baptism number duplicate of the same child deletes",
                [] { Input in; in.baptisms << baptism("b1", "12/2020") << baptism("b2", "12/2020 "); return in; },
                {"baptism_dup_num_b2"}, "Akt Chrztu #12/2020  (Jan Kowalski)", "Akt #12/2020  (Jan Kowalski)",
                "Usunięcie zduplikowanego aktu", Cat::duplicateCandidate, true);
        // The names differ, so deleting would lose another child's act; the issue is left to a
        // person.
        addCase("baptism number duplicate of another child is manual",
                [] { Input in; in.baptisms << baptism("b1", "12/2020") << baptism("b2", "12/2020", "Piotr"); return in; },
                {"baptism_dup_num_b2"}, "Akt Chrztu #12/2020 (Piotr Kowalski)", "Akt #12/2020 (Piotr Kowalski)",
                "Usunięcie zduplikowanego aktu", Cat::duplicateCandidate, false);
        // Two empty numbers do not count as equal, so the match comes from the names, compared
        // without case and outer spaces. The later act has no number of its own, which makes the
        // deletion automatic.
        addCase("baptism person duplicate by case and spaces",
                [] { Input in; in.baptisms << baptism("b1", "") << baptism("b2", "", " JAN", "kowalski "); return in; },
                {"baptism_dup_person_b2", "baptism_first_name_b2", "baptism_last_name_b2"},
                "Akt Chrztu # ( JAN kowalski )", "Akt # ( JAN kowalski )", "Usunięcie zduplikowanego aktu",
                Cat::duplicateCandidate, true);
        // Both rows have the same dates, but without a name there is nothing that identifies a
        // person.
        addCase("baptism without names is no person duplicate",
                [] { Input in; in.baptisms << baptism("b1", "1", "", "") << baptism("b2", "2", "", ""); return in; },
                {}, {}, {}, {}, Cat::textFormatting, false);
        addCase("baptism before birth by time of day",
                [] {
                    Input in;
                    auto b = baptism("b1", "1");
                    // Birth at 15:00 and baptism at 9:00 on one day: the full moments are
                    // compared, although the stored text shows just the day.
                    b.birthDate = at(2020, 1, 1, 15);
                    b.baptismDate = at(2020, 1, 1, 9);
                    in.baptisms << b;
                    return in;
                },
                {"baptism_date_mismatch_b1"}, "Akt Chrztu #1 (Jan Kowalski)", "2020-01-01", "[Weryfikacja daty]",
                Cat::chronologicalMismatch, false);
        // A date slightly ahead is tolerated: 23 hours pass and 25 hours do not. Noon on 10
        // January plus 25 hours falls on the 11th, the day shown as the stored value.
        addCase("baptism 25 hours ahead",
                [] {
                    Input in;
                    auto b = baptism("b1", "1");
                    b.baptismDate = scanNow.addSecs(25 * 3600);
                    // Another first name keeps this act from also being a person duplicate of the
                    // first.
                    auto c = baptism("b2", "2", "Ala");
                    c.baptismDate = scanNow.addSecs(23 * 3600);
                    in.baptisms << b << c;
                    return in;
                },
                {"baptism_future_date_b1"}, "Akt Chrztu #1 (Jan Kowalski)", "2025-01-11", "[Wymaga poprawy]",
                Cat::chronologicalMismatch, false);
        addCase("baptism place",
                [] { Input in; auto b = baptism("b1", "1"); b.birthPlace = "krakow"; in.baptisms << b; return in; },
                {"baptism_place_b1"}, "Akt Chrztu #1 (Jan Kowalski)", "krakow", "Kraków", Cat::textFormatting, true);
        // The baptism form keeps the parish (name and address) there: no town name to standardise.
        addCase("baptism place that is the parish's address",
                [] {
                    Input in;
                    auto b = baptism("b1", "1");
                    // The parish name of the input is not set in this case, so the text itself has
                    // to show that it is no town.
                    b.birthPlace = "Parafia pw. Świętego Wojciecha, ul. Długa 12";
                    in.baptisms << b;
                    return in;
                },
                {}, {}, {}, {}, Cat::textFormatting, false);
        // The parish's name alone (no address set) is the church too, not a town to standardise.
        addCase("baptism place that is the parish's name",
                [] {
                    Input in;
                    in.parishName = "Parafia pw. Świętego Wojciecha";
                    auto b = baptism("b1", "1");
                    // Differs from the parish name in case and by a doubled space, and still has
                    // to match it.
                    b.birthPlace = "parafia pw. świętego  wojciecha";
                    auto c = baptism("b2", "2", "Ala");
                    // A real town in the same input is still corrected, so knowing the parish name
                    // does not switch the check off.
                    c.birthPlace = "krakow";
                    in.baptisms << b << c;
                    return in;
                },
                {"baptism_place_b2"}, "Akt Chrztu #2 (Ala Kowalski)", "krakow", "Kraków", Cat::textFormatting, true);
        // The second marriage repeats the couple of the first in other letters and also lacks a
        // number, so it yields three issues. Unlike a baptism without a number, a repeated couple
        // is not deleted automatically.
        addCase("marriage without number, couple duplicate, future",
                [] {
                    Input in;
                    auto a = marriage("m1", "5/2020");
                    auto b = marriage("m2", "");
                    b.husbandLastName = "NOWAK";
                    auto c = marriage("m3", "7/2020");
                    // Makes a different couple, so the third act is reported for its future date
                    // alone.
                    c.wifeFirstName = "Ola";
                    c.dateOfMarriage = scanNow.addDays(30);
                    in.marriages << a << b << c;
                    return in;
                },
                {"marriage_dup_couple_m2", "marriage_cert_m2", "marriage_husband_m2", "marriage_future_m3"},
                "Akt Ślubu # (NOWAK - Lis)", "Akt # (NOWAK - Lis)", "Usunięcie zduplikowanego aktu",
                Cat::duplicateCandidate, false);
        // The same person under two numbers is the office's to decide, never removed unlooked.
        addCase("baptism person duplicate under its own number is manual",
                [] { Input in; in.baptisms << baptism("b1", "1/2024") << baptism("b2", "2/2024", "jan", "KOWALSKI"); return in; },
                {"baptism_dup_person_b2", "baptism_first_name_b2", "baptism_last_name_b2"},
                "Akt Chrztu #2/2024 (jan KOWALSKI)", "Akt #2/2024 (jan KOWALSKI)", "Usunięcie zduplikowanego aktu",
                Cat::duplicateCandidate, false);
        // The builder gives both funerals the same person and dates. Since each has its own
        // number, neither is removed without a decision.
        addCase("funeral person duplicate under its own number is manual",
                [] { Input in; in.funerals << funeral("f1", "1/2020") << funeral("f2", "2/2020"); return in; },
                {"funeral_dup_person_f2"}, "Akt Zgonu #2/2020 (Adam Wójcik)", "Akt #2/2020 (Adam Wójcik)",
                "Usunięcie zduplikowanego aktu", Cat::duplicateCandidate, false);
        addCase("funeral burial place and dates",
                [] {
                    Input in;
                    auto f = funeral("f1", "3/2020");
                    // The field is unset, not blank, so the issue carries no stored value and the
                    // test sees the marker text.
                    f.burialPlace.reset();
                    // A month before the death date that the builder sets, which breaks the order
                    // of the dates.
                    f.funeralDate = at(2020, 2, 1);
                    in.funerals << f;
                    return in;
                },
                {"funeral_burial_f1", "funeral_date_mismatch_f1"}, "Akt Zgonu #3/2020 (Adam Wójcik)", absent,
                "[Wymaga uzupełnienia]", Cat::missingRequired, false);
        // A blank patron is reported like a missing one: the single space is not passed on as the
        // stored value.
        addCase("confirmation patron",
                [] { Input in; auto c = confirmation("c1", "1"); c.confirmationName = " "; in.confirmations << c; return in; },
                {"confirmation_patron_c1"}, "Akt Bierzmowania #1 (Ewa Mazur)", absent, "[Wymaga uzupełnienia]",
                Cat::missingRequired, false);
        // The school name goes through the name rules, so even nr gets a capital. The birth date
        // of 2023 lies after the communion of 2022, whose year appears in the label.
        addCase("first communion school and birth",
                [] {
                    Input in;
                    auto c = communion("k1", "1");
                    c.schoolName = "szkoła podstawowa nr 3";
                    c.birthDate = at(2023, 1, 1);
                    in.firstCommunions << c;
                    return in;
                },
                {"first_communion_school_k1", "first_communion_birth_mismatch_k1"}, "I Komunia Święta (Ola Kot - 2022)",
                "szkoła podstawowa nr 3", "Szkoła Podstawowa Nr 3", Cat::textFormatting, true);
        // Amounts are shown with two decimals in both texts; a negative one is proposed as zero
        // and can be applied automatically.
        addCase("intention amount",
                [] { Input in; auto i = intention("i1"); i.amount = -50; in.intentions << i; return in; },
                {"intention_amount_negative_i1"}, "Intencja mszalna (2024-03-03 18:00)", "-50.00", "0.00",
                Cat::financialAnomaly, true);
        // The stored value is shown trimmed, while the label keeps the raw text with its spaces.
        addCase("intention time with dot",
                [] { Input in; auto i = intention("i1"); i.time = " 18.00 "; in.intentions << i; return in; },
                {"intention_time_i1"}, "Intencja mszalna (2024-03-03  18.00 )", "18.00", "18:00", Cat::textFormatting,
                true);
        // The dot turns into a colon, but the result is still no clock time, so it must not be
        // written automatically.
        addCase("intention time that is no time is manual",
                [] { Input in; auto i = intention("i1"); i.time = "godz. 18"; in.intentions << i; return in; },
                {"intention_time_i1"}, "Intencja mszalna (2024-03-03 godz. 18)", "godz. 18", "godz: 18",
                Cat::textFormatting, false);
        // Two letters are too few for a description. The missing time raises no issue and just
        // leaves a space at the end of the label.
        addCase("intention short description",
                [] { Input in; auto i = intention("i1"); i.description = "ab"; i.time.reset(); in.intentions << i; return in; },
                {"intention_desc_empty_i1"}, "Intencja mszalna (2024-03-03 )", "ab", "[Wymaga uzupełnienia]",
                Cat::missingRequired, false);
        // The label has a dash as separator and then the minus of the amount. The donor issue
        // follows the amount issue.
        addCase("offering amount and donor",
                [] {
                    Input in;
                    auto o = offering("o1");
                    o.amount = -12.5;
                    o.donorName = "jan nowak";
                    in.offerings << o;
                    return in;
                },
                {"offering_amount_negative_o1", "offering_donor_o1"}, "Ofiara (2024-04-04 - -12.50 PLN)", "-12.50",
                "0.00", Cat::financialAnomaly, true);
    }
    void firstIssue()
    {
        QFETCH(int, fixture);
        QFETCH(QStringList, ids);
        // The input is built here, when the row runs, and not when the table is filled.
        const QList<DataQualityIssue> issues = DataQualityRules::evaluate(m_fixtures.at(fixture)(), scanNow);
        QStringList got;
        for (const auto &i : issues)
            got << i.issueId;
        // Comparing the whole list catches extra, missing and reordered issues, not just the first
        // one.
        QCOMPARE(got, ids);
        // Must come before the first issue is read, because an empty list has none.
        if (ids.isEmpty())
            return;
        QFETCH(QString, record);
        QFETCH(QString, stored);
        QFETCH(QString, proposed);
        QFETCH(int, category);
        QFETCH(bool, autoFix);
        const DataQualityIssue &first = issues.first();
        QCOMPARE(first.recordLabel, record);
        QCOMPARE(first.storedValue.value_or(absent), stored);
        QCOMPARE(first.proposedValue, proposed);
        QCOMPARE(int(first.category), category);
        QCOMPARE(first.autoFixable, autoFix);
    }

    void duplicateTexts()
    {
        Input in;
        in.baptisms << baptism("b1", "12/2020") << baptism("b2", "12/2020 ");
        // All three surnames sound alike, so three members give three pairs: a with b, a with c
        // and b with c.
        in.members << member("a", "Ewa", "Mróz") << member("b", "Ewa", "Mruz") << member("c", "Ewa", "MRÓZ");
        const auto issues = DataQualityRules::evaluate(in, scanNow);
        QStringList dups;
        for (const auto &i : issues)
            if (i.columnKey == u"duplicate_entry")
                dups << i.issueId;
        // Each pair once, the earlier member first.
        QCOMPARE(dups, (QStringList{"dup_a_b", "dup_a_c", "dup_b_c"}));
        // The result is used without a check against the end; the comparison above has already
        // left the test if this pair were missing.
        const auto &pair = *std::find_if(issues.begin(), issues.end(),
                                         [](const DataQualityIssue &i) { return i.issueId == u"dup_a_b"; });
        // The later member of the pair is the one the issue points at, and the earlier one is
        // named in the proposal.
        QCOMPARE(pair.targetId, QStringLiteral("b"));
        QCOMPARE(pair.recordLabel, QStringLiteral("Ewa Mróz / Ewa Mruz"));
        QCOMPARE(pair.proposedValue, QStringLiteral("Weryfikacja scalenia z: Ewa Mróz"));
        QVERIFY(!pair.autoFixable);
        // The baptism issue comes last, since members are evaluated before baptisms.
        const auto &act = issues.last();
        QCOMPARE(act.description,
                 QStringLiteral("Wykryto zduplikowany numer aktu #12/2020  (powiązany z wcześniejszym aktem dla: Jan Kowalski)"));
        QCOMPARE(act.fieldLabel, QStringLiteral("Duplikat aktu chrztu"));
        QCOMPARE(act.columnKey, QStringLiteral("duplicate_baptism_act"));
    }

    // With no birth date the baptism date identifies the person, and by day alone: 12:00 and 18:00
    // on the same day still match, though the numbers differ.
    void personKeyUsesBaptismDateWithoutBirthDate()
    {
        Input in;
        auto a = baptism("b1", "1");
        auto b = baptism("b2", "2");
        a.birthDate.reset();
        b.birthDate.reset();
        b.baptismDate = at(2020, 2, 1, 18);
        in.baptisms << a << b;
        const auto issues = DataQualityRules::evaluate(in, scanNow);
        QCOMPARE(issues.size(), 1);
        QCOMPARE(issues.first().issueId, QStringLiteral("baptism_dup_person_b2"));
        QCOMPARE(issues.first().description,
                 QStringLiteral("Wykryto zduplikowany akt dla tej samej osoby (Jan Kowalski, powiązany z aktem #1)"));
    }

    void score_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("autoIssues");
        QTest::addColumn<int>("manualIssues");
        QTest::addColumn<double>("score");
        QTest::newRow("no records") << 0 << 0 << 0 << 100.0;
        QTest::newRow("no issues") << 50 << 0 << 0 << 100.0;
        QTest::newRow("one auto of ten") << 10 << 1 << 0 << 94.7;
        // One manual issue on a single record stops at 40.0, so the score does not fall to zero
        // there.
        QTest::newRow("upper clamp") << 1 << 0 << 1 << 40.0;
        // One issue among a thousand records still costs half a point, so the score does not read
        // 100.0 while something is open.
        QTest::newRow("lower clamp") << 1000 << 1 << 0 << 99.5;
    }
    void score()
    {
        QFETCH(int, records);
        QFETCH(int, autoIssues);
        QFETCH(int, manualIssues);
        QFETCH(double, score);
        QList<DataQualityIssue> issues;
        for (int i = 0; i < autoIssues + manualIssues; ++i) {
            DataQualityIssue issue;
            // Ids must differ, because issues with the same id count as equal.
            issue.issueId = QString::number(i);
            issue.autoFixable = i < autoIssues;
            issues << issue;
        }
        QCOMPARE(DataQualityRules::healthScore(issues, records), score);
        DataQualityReport r{records, score, issues};
        // An issue is either automatic or manual, so the two counts have to add up to the whole
        // list.
        QCOMPARE(r.autoFixableCount() + r.manualReviewCount(), int(issues.size()));
    }

    // The texts play no part in equality, so a changed proposal is still the same issue. Equal
    // issues need equal hashes, or hashed sets and maps would keep both.
    void issuesEqualByIdAlone()
    {
        DataQualityIssue a, b;
        a.issueId = b.issueId = QStringLiteral("x_1");
        a.proposedValue = QStringLiteral("A");
        b.proposedValue = QStringLiteral("B");
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        QCOMPARE(toString(DataQualityIssueCategory::financialAnomaly),
                 QStringLiteral("DataQualityIssueCategory.financialAnomaly"));
        QCOMPARE(toString(DataQualityTargetType::firstCommunion), QStringLiteral("DataQualityTargetType.firstCommunion"));
    }
};

SORVIA_TEST(DataQualityRulesTest)
#include "test_data_quality_rules.moc"
