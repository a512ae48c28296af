/*
 * Checks how one recognised entry becomes a baptism, confirmation, first communion, funeral,
 * marriage, family or intention record. The smaller steps for dates, names and act numbers are
 * tested through direct calls as well. A slot ending in _data fills a table, and Qt Test runs the
 * slot of the same name once per row, so the column names and types must match the QFETCH lines.
 * The other slots build an entry, override some fields, map it and compare the result. The tests
 * share no fields, but the mapper's act numbers keep rising from one call to the next.
 */
#include "features/ocr/domain/services/parish_record_mapper.h"
#include "ocr_fixture.h"
#include "support/registry.h"

#include <QTest>

// addColumn and QFETCH pass values through the meta-type system; the tables below use this type to
// tell an absent field from an empty one.
Q_DECLARE_METATYPE(std::optional<QString>)

// Recognised entries as new register records.
class ParishRecordMapperTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // Separates two kinds of failure: text not accepted as a date at all, and text in an
        // accepted form that names a day missing from the calendar. Both give an empty date, but
        // only the second sets this flag.
        QTest::addColumn<bool>("impossible");
        QTest::newRow("year first") << "2021-03-05" << QDate(2021, 3, 5) << false;
        QTest::newRow("day first") << "5.3.2021" << QDate(2021, 3, 5) << false;
        QTest::newRow("day first, padded, blanks") << "  05.03.2021 " << QDate(2021, 3, 5) << false;
        QTest::newRow("ISO date and time") << "2021-03-05T10:00:00" << QDate(2021, 3, 5) << false;
        // Slashes are not an accepted separator, so the text counts as unread rather than
        // impossible, although 5 March exists.
        QTest::newRow("slashes") << "05/03/2021" << QDate() << false;
        QTest::newRow("month word") << "5 marca 2021" << QDate() << false;
        QTest::newRow("blank") << "  " << QDate() << false;
        QTest::newRow("day 45, month 13") << "45.13.2020" << QDate() << true;
        QTest::newRow("31 April") << "31.04.2020" << QDate() << true;
        QTest::newRow("31 February, year first") << "2021-02-31" << QDate() << true;
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QFETCH(bool, impossible);
        const auto parsed = ParishRecordMapper::parseDate(text);
        // A missing value is compared as a null QDate, which is what the rows with QDate() expect.
        QCOMPARE(parsed.value ? parsed.value->date() : QDate(), date);
        QCOMPARE(parsed.impossible, impossible);
        // The length limit keeps out the row with a time of day, which has 19 characters. The
        // padded row has 13 and is skipped too, so the check runs for "2021-03-05" (10) and
        // "5.3.2021" (8).
        if (parsed.value && text.size() <= 12)
            QCOMPARE(parsed.value->time(), QTime(0, 0)); // local midnight
    }

    void names_data()
    {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Runs of blanks and tabs separate words. The last word becomes the surname and the others
        // are joined with single blanks.
        QTest::newRow("three words") << "Jan  Maria\tKowalski" << "Jan Maria" << "Kowalski";
        // A lone word counts as a first name, never as a surname; the family and marriage cases
        // below show the same outcome.
        QTest::newRow("one word") << "Jan" << "Jan" << "";
        QTest::newRow("blank") << "   " << "" << "";
    }
    void names()
    {
        QFETCH(QString, full);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const auto [f, l] = ParishRecordMapper::splitName(full);
        // A null QString equals an empty one here, so this does not tell which of the two
        // splitName returns.
        QCOMPARE(f, first);
        QCOMPARE(l, last);
    }

    void baptismFromAnEntry()
    {
        // The fourth argument ends up as the act number, and its outer blanks are expected to be
        // gone in the record.
        ParishRecordDto e = entry(QStringLiteral(" Jan "), QStringLiteral("Kowalski"), 0.9, QStringLiteral("  12/2024 "));
        e.dateOfSacrament = QStringLiteral("2024-03-10");
        // Day first: this is 1 February, not 2 January.
        e.dateOfBirth = QStringLiteral("1.2.2024");
        e.fatherName = QStringLiteral("Piotr Paweł Kowalski");
        e.motherName = QStringLiteral("Anna Kowalska (z d. Nowak)");
        e.godparentsOrWitnesses = {QStringLiteral("Marek Lis")};
        e.placeOrParish = QStringLiteral(" Gdańsk ");
        e.notes = QStringLiteral("   ");
        const baptisms::Baptism b = ParishRecordMapper::toBaptism(e, QStringLiteral("p1"));
        QCOMPARE(b.parishId, QStringLiteral("p1"));
        QCOMPARE(b.baptismNumber, QStringLiteral("12/2024"));
        QCOMPARE(b.baptizedFirstName, QStringLiteral("Jan"));
        QCOMPARE(b.baptismDate.toQDateTime().date(), QDate(2024, 3, 10));
        QCOMPARE(b.birthDate->toQDateTime().date(), QDate(2024, 2, 1));
        // The entry has a single place field, and for a baptism it supplies the birth place,
        // trimmed.
        QCOMPARE(b.birthPlace, QStringLiteral("Gdańsk"));
        QCOMPARE(b.father.firstName, QStringLiteral("Piotr Paweł"));
        QCOMPARE(b.father.lastName, QStringLiteral("Kowalski"));
        // The entry is given no religion, so this is a default set by the mapper.
        QCOMPARE(b.father.religion, QStringLiteral("Rzymskokatolickie"));
        // The maiden name is taken off before the split and kept where the act has room for it.
        QCOMPARE(b.mother.firstName, QStringLiteral("Anna"));
        QCOMPARE(b.mother.lastName, QStringLiteral("Kowalska"));
        QCOMPARE(b.mother.maidenName, std::optional<QString>("Nowak"));
        // Position in the list decides the role: the first name goes to the godfather, and with no
        // second name the godmother stays empty.
        QCOMPARE(b.godfather.firstName, QStringLiteral("Marek"));
        QCOMPARE(b.godmother.firstName, QString()); // one godparent only
        // Notes made only of blanks are neither trimmed nor treated as absent: the three blanks
        // stay, then come one joining blank and the mark in brackets, hence four blanks in front.
        QCOMPARE(b.notes, std::optional<QString>("    (Cyfrowy odczyt OCR)"));
        QCOMPARE(b.parentsConnection, ParentsConnectionType::catholicMarriage);
        QVERIFY(b.isMotherAddressSameAsFather && !b.isSynced && !b.isDeleted);
        QCOMPARE(b.createdAt, b.updatedAt);
        // QUuid::fromString returns a null id for text it can't parse, so this proves that the id
        // is a well-formed UUID.
        QVERIFY(!QUuid::fromString(b.id).isNull());
    }

    void impossibleDateGivesNoDateAndAWarning()
    {
        ParishRecordDto e = entry(QStringLiteral("Jan"), QStringLiteral("Nowak"));
        e.dateOfSacrament = QStringLiteral("31.04.2020");
        e.dateOfBirth = QStringLiteral("45.13.2020");
        // The warnings list is an optional last argument; the calls without it rely on its
        // default.
        QStringList warnings;
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const baptisms::Baptism b = ParishRecordMapper::toBaptism(e, QStringLiteral("p1"), &warnings);
        // Never 1 May: the act date falls back to now, the birth date stays empty.
        QVERIFY(b.baptismDate.toQDateTime() >= before.addSecs(-1));
        QVERIFY(!b.birthDate);
        // One warning per impossible date, with the act date first and the birth date second; the
        // next checks rely on that order.
        QCOMPARE(warnings.size(), 2);
        QVERIFY(warnings.at(0).contains(QStringLiteral("data chrztu")) && warnings.at(0).contains(QStringLiteral("31.04.2020")));
        QVERIFY(warnings.at(1).contains(QStringLiteral("data urodzenia")));
        // The warnings are also written into the notes after the mark, so they stay with the
        // record even when the caller passes no list.
        QVERIFY(b.notes->startsWith(QStringLiteral("Cyfrowy odczyt OCR; ")));
        QVERIFY(b.notes->contains(QStringLiteral("45.13.2020")));
    }

    void numbersMadeForABatchNeverRepeat()
    {
        // A number made only of blanks counts as missing, which makes the mapper produce one of
        // its own.
        const ParishRecordDto none = entry(QStringLiteral("A"), QStringLiteral("B"), 0.9, QStringLiteral("   "));
        QSet<QString> numbers;
        for (int i = 0; i < 50; ++i)
            numbers.insert(ParishRecordMapper::toBaptism(none, QStringLiteral("p")).baptismNumber);
        // The set drops duplicates, so it reaches 50 only if all the numbers differ, even when
        // many calls fall within the same millisecond.
        QCOMPARE(numbers.size(), 50);
        for (const QString &n : numbers)
            QVERIFY(n.startsWith(QStringLiteral("OCR-")));
        // The same clock reading twice still gives two numbers, each above the last.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // mid(4) cuts off "OCR-" and leaves the digits. If they were not a number, toLongLong
        // would give 0 and the check against the clock would fail.
        const qint64 a = ParishRecordMapper::actNumber(none, now).mid(4).toLongLong();
        const qint64 b = ParishRecordMapper::actNumber(none, now).mid(4).toLongLong();
        // The first number may lie above the clock reading, because the loop before may have
        // pushed the sequence ahead of it: 50 numbers made in one millisecond end at least 49
        // above the first. The second call must then give exactly one more.
        QVERIFY(a >= now && b == a + 1);
        // A number read from the page wins over the clock and is only trimmed.
        QCOMPARE(ParishRecordMapper::actNumber(entry("A", "B", 0.9, QStringLiteral(" 7 ")), now), QStringLiteral("7"));
    }

    void confirmationFromAnEntry()
    {
        ParishRecordDto e = entry(QStringLiteral("Jan"), QStringLiteral("Nowak"), 0.9, QStringLiteral(" 3/2020 "));
        e.dateOfSacrament = QStringLiteral("2020-05-17");
        e.godparentsOrWitnesses = {QStringLiteral(" Piotr Lis "), QStringLiteral("Ewa Kot")};
        const auto c = ParishRecordMapper::toConfirmation(e, QStringLiteral("p1"));
        QCOMPARE(c.certificateNumber, QStringLiteral("3/2020"));
        QCOMPARE(c.confirmationDate.toQDateTime().date(), QDate(2020, 5, 17));
        QVERIFY(!c.birthDate);
        // The place was not read, yet the record holds an empty string rather than no value. The
        // optional comparison tells these apart, unlike the birth date above, which is truly
        // absent.
        QCOMPARE(c.birthPlace, std::optional<QString>(QString()));
        QCOMPARE(c.confirmationPlace, std::optional<QString>(QString()));
        QCOMPARE(c.witnessName, std::optional<QString>(" Piotr Lis ")); // the first name as read
        // Without notes in the entry the mark stands alone, with no brackets.
        QCOMPARE(c.notes, std::optional<QString>("Cyfrowy odczyt OCR"));
    }

    void firstCommunionFromAnEntry()
    {
        ParishRecordDto e = entry(QStringLiteral("Zofia "), QString(), 0.9, QStringLiteral(" "));
        e.sacramentType = QStringLiteral("komunia");
        // April has 30 days, so this date is impossible and accounts for the single warning
        // expected below; the birth date is valid.
        e.dateOfSacrament = QStringLiteral("31.04.2024");
        e.dateOfBirth = QStringLiteral("2016-05-02");
        e.placeOrParish = QStringLiteral(" Sopot ");
        e.motherName = QStringLiteral(" Anna Mazur (z d. Lis) ");
        QStringList warnings;
        const auto c = ParishRecordMapper::toFirstCommunion(e, QStringLiteral("p1"), &warnings);
        QCOMPARE(c.firstName, QStringLiteral("Zofia"));
        QCOMPARE(c.lastName, QString());
        QVERIFY(c.certificateNumber.startsWith(QStringLiteral("OCR-")));
        QCOMPARE(c.birthDate->toQDateTime().date(), QDate(2016, 5, 2));
        // The one place field fills both the birth place and the place of communion, trimmed in
        // each.
        QCOMPARE(c.birthPlace, std::optional<QString>("Sopot"));
        QCOMPARE(c.placeOfCommunion, std::optional<QString>("Sopot"));
        QVERIFY(!c.fatherName);
        QCOMPARE(c.motherName, std::optional<QString>("Anna Mazur (z d. Lis)")); // not split, kept whole
        // The maiden name stays inside the mother's full name here, whereas a baptism moves it to
        // a field of its own.
        QVERIFY(!c.motherMaidenName);
        QCOMPARE(warnings.size(), 1);
        QVERIFY(c.notes->startsWith(QStringLiteral("Cyfrowy odczyt OCR; Nieprawidłowa data")));
        QCOMPARE(c.createdAt, c.updatedAt);
    }

    void funeralFromAnEntry()
    {
        ParishRecordDto e = entry(QStringLiteral(" Stanisław "), QStringLiteral(" Wróbel"), 0.9, QStringLiteral(" 4/2023 "));
        e.sacramentType = QStringLiteral("zgon");
        e.dateOfSacrament = QStringLiteral("12.01.2023");
        e.dateOfBirth = QStringLiteral("1940-06-02");
        e.placeOrParish = QStringLiteral(" Kraków ");
        const funerals::Funeral f = ParishRecordMapper::toFuneral(e, QStringLiteral("p1"));
        QCOMPARE(f.parishId, QStringLiteral("p1"));
        QCOMPARE(f.funeralActNumber, QStringLiteral("4/2023"));
        QCOMPARE(f.deceasedFirstName, QStringLiteral("Stanisław"));
        QCOMPARE(f.deceasedLastName, QStringLiteral("Wróbel"));
        QCOMPARE(f.funeralDate.toQDateTime(), QDate(2023, 1, 12).startOfDay());
        // An entry has no date of death, so the mapper takes two days before the funeral: 12
        // January gives 10 January.
        QCOMPARE(f.deathDate.toQDateTime(), QDate(2023, 1, 10).startOfDay());
        QCOMPARE(f.birthDate.toQDateTime().date(), QDate(1940, 6, 2));
        QCOMPARE(f.birthPlace, QStringLiteral("Kraków"));
        QCOMPARE(f.deathPlace, QStringLiteral("Kraków"));
        // The same text is trimmed for the birth and death places but not for the burial place.
        QCOMPARE(f.burialPlace, std::optional<QString>(" Kraków ")); // as read
        QCOMPARE(f.causeOfDeath, QStringLiteral("Z przyczyn naturalnych"));
        QVERIFY(f.priestTitle.isEmpty() && f.diocese.isEmpty() && !f.priestPerforming && !f.cemeteryName);
        QVERIFY(f.allowOnlineIntentions && f.isPublishedOnWeb && !f.isSynced && !f.isDeleted);
        QCOMPARE(f.notes, std::optional<QString>("Cyfrowy odczyt OCR"));
        QVERIFY(!QUuid::fromString(f.id).isNull());
    }

    void funeralWithoutDatesGetsTheDefaults()
    {
        ParishRecordDto e = entry(QStringLiteral("Jan"), QStringLiteral("Nowak"));
        e.dateOfBirth = QStringLiteral("31.04.1950");
        QStringList warnings;
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const funerals::Funeral f = ParishRecordMapper::toFuneral(e, QStringLiteral("p1"), &warnings);
        // The mapper's own clock reading, taken from the record, lets the defaults below be
        // compared exactly instead of within a tolerance.
        const QDateTime now = f.createdAt.toQDateTime();
        QVERIFY(now >= before.addSecs(-1));
        QCOMPARE(f.funeralDate.toQDateTime(), now);
        // Two days in seconds: 2 * 86400. The distance from the funeral is the same when the
        // funeral date itself is a default.
        QCOMPARE(f.deathDate.toQDateTime().secsTo(now), 172800);
        // A funeral's birth date is not optional, so an impossible one is replaced by a day 70 *
        // 365 = 25550 days back.
        QCOMPARE(f.birthDate.toQDateTime().daysTo(now), 25550); // not 1 May 1950
        QVERIFY(!f.burialPlace);
        // Only the impossible birth date warns; a funeral date that was not given falls back
        // silently.
        QCOMPARE(warnings.size(), 1);
        QVERIFY(f.notes->contains(QStringLiteral("data urodzenia")) && f.notes->contains(QStringLiteral("31.04.1950")));
    }

    void marriageSpouses_data()
    {
        QTest::addColumn<std::optional<QString>>("first");
        QTest::addColumn<std::optional<QString>>("last");
        QTest::addColumn<std::optional<QString>>("father");
        QTest::addColumn<std::optional<QString>>("mother");
        QTest::addColumn<QStringList>("husband");
        QTest::addColumn<QStringList>("wife");
        using O = std::optional<QString>;
        // The husband's name has three sources, tried in order: first and last name when both are
        // filled, then the father's name, then whatever first and last name hold together. The
        // wife's name comes from the mother's field alone.
        QTest::newRow("first and last win over the father's name")
            << O(" Jan ") << O("Kowalski ") << O("Piotr Nowak") << O("Anna Lis") << QStringList{"Jan", "Kowalski"}
            << QStringList{"Anna", "Lis"};
        QTest::newRow("first name only: the father's name is split")
            << O("Jan") << O() << O("Piotr Paweł Nowak") << O() << QStringList{"Piotr Paweł", "Nowak"}
            << QStringList{"", ""};
        // Blank fields count as missing: the last name and the father are skipped, and the full
        // name sitting in the first-name field is split.
        QTest::newRow("no father: first and last joined and split")
            << O("Jan Maria Nowak") << O("  ") << O(" ") << O("Ewa") << QStringList{"Jan Maria", "Nowak"}
            << QStringList{"Ewa", ""};
        // The bracketed part must go before the split; otherwise the last word, "Nowak)", would
        // become the surname.
        QTest::newRow("bride's maiden name is not her surname")
            << O() << O() << O() << O(" Anna Maria Kowalska (z d. Nowak) ") << QStringList{"", ""}
            << QStringList{"Anna Maria", "Kowalska"};
    }
    void marriageSpouses()
    {
        QFETCH(std::optional<QString>, first);
        QFETCH(std::optional<QString>, last);
        QFETCH(std::optional<QString>, father);
        QFETCH(std::optional<QString>, mother);
        QFETCH(QStringList, husband);
        QFETCH(QStringList, wife);
        // Built without entry() so that the names can stay absent, not just empty.
        ParishRecordDto e;
        e.sacramentType = QStringLiteral("slub");
        e.firstName = first;
        e.lastName = last;
        e.fatherName = father;
        e.motherName = mother;
        const marriages::Marriage m = ParishRecordMapper::toMarriage(e, QStringLiteral("p1"));
        // The extra brackets are needed because the preprocessor would take the comma inside the
        // braces as a separator of macro arguments.
        QCOMPARE((QStringList{m.husbandFirstName, m.husbandLastName}), husband);
        QCOMPARE((QStringList{m.wifeFirstName, m.wifeLastName}), wife);
    }

    void marriageFromAnEntry()
    {
        ParishRecordDto e = entry(QStringLiteral("Jan"), QStringLiteral("Kowalski"), 0.9, QStringLiteral(" 12/2024 "));
        e.dateOfSacrament = QStringLiteral("2024-06-15");
        e.godparentsOrWitnesses = {QStringLiteral(" Marek Lis ")};
        e.notes = QStringLiteral("ślub konkordatowy");
        const marriages::Marriage m = ParishRecordMapper::toMarriage(e, QStringLiteral("p1"));
        QCOMPARE(m.certificateNumber, QStringLiteral("12/2024"));
        QCOMPARE(m.marriageDate.toQDateTime(), QDate(2024, 6, 15).startOfDay());
        QCOMPARE(m.marriagePlace, std::optional<QString>(QString())); // empty, not absent
        QCOMPARE(m.husbandWitnessName, std::optional<QString>(" Marek Lis ")); // as read
        QVERIFY(!m.wifeWitnessName);                                         // one witness only
        QCOMPARE(m.notes, std::optional<QString>("ślub konkordatowy (Cyfrowy odczyt OCR)"));
        QVERIFY(!m.priestPerforming && !m.bannsPublishedDates && !m.husbandReligion && !m.isSynced);
        // The second name in the list goes to the wife's witness, so the entry is mapped again
        // with two names.
        e.godparentsOrWitnesses << QStringLiteral("Ewa Kot");
        QCOMPARE(ParishRecordMapper::toMarriage(e, QStringLiteral("p1")).wifeWitnessName, std::optional<QString>("Ewa Kot"));
    }

    void familyName_data()
    {
        QTest::addColumn<std::optional<QString>>("last");
        QTest::addColumn<std::optional<QString>>("father");
        QTest::addColumn<std::optional<QString>>("mother");
        QTest::addColumn<QString>("name");
        using O = std::optional<QString>;
        QTest::newRow("last name") << O(" Kowalscy ") << O("Jan Nowak") << O() << "Rodzina Kowalscy";
        // The surname is looked for in the last name, then the father, then the mother; a blank
        // last name is passed over.
        QTest::newRow("father's last word") << O(" ") << O("Jan Maria Nowak") << O("Ewa Lis") << "Rodzina Nowak";
        QTest::newRow("mother's last word") << O() << O() << O("Ewa Lis") << "Rodzina Lis";
        QTest::newRow("mother's, maiden name taken off") << O() << O() << O("Ewa Lis (z d. Kot)") << "Rodzina Lis";
        // The choice of parent depends on whether the father's field is filled, not on whether it
        // yields a surname. "Jan" has no surname, so the result is the fixed name and not "Rodzina
        // Lis".
        QTest::newRow("one-word father: mother not tried") << O() << O("Jan") << O("Ewa Lis") << "Nowa Rodzina z OCR";
        QTest::newRow("nothing") << O() << O() << O() << "Nowa Rodzina z OCR";
    }
    void familyName()
    {
        QFETCH(std::optional<QString>, last);
        QFETCH(std::optional<QString>, father);
        QFETCH(std::optional<QString>, mother);
        QFETCH(QString, name);
        ParishRecordDto e;
        e.sacramentType = QStringLiteral("rodzina");
        e.lastName = last;
        e.fatherName = father;
        e.motherName = mother;
        e.placeOrParish = QStringLiteral(" Lipowa 12 ");
        const families::Family f = ParishRecordMapper::toFamily(e, QStringLiteral("p1"));
        QCOMPARE(f.familyName, std::optional<QString>(name));
        QCOMPARE(f.parishId, QStringLiteral("p1"));
        // For a family the place field is taken as the street line, trimmed, and the city stays
        // empty.
        QCOMPARE(f.addressStreet, std::optional<QString>("Lipowa 12"));
        QVERIFY(!f.addressCity && !f.priestId && !f.attentionRequired && !f.isSynced && !f.isDeleted);
        QCOMPARE(f.notes, std::optional<QString>("Cyfrowy odczyt OCR"));
        QCOMPARE(f.createdAt, f.updatedAt);
    }

    void intentionDescriptionAndOrderer_data()
    {
        QTest::addColumn<std::optional<QString>>("first");
        QTest::addColumn<std::optional<QString>>("last");
        QTest::addColumn<std::optional<QString>>("notes");
        QTest::addColumn<std::optional<QString>>("father");
        QTest::addColumn<std::optional<QString>>("place");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("orderedBy");
        using O = std::optional<QString>;
        // With both a name and notes, the trimmed notes go in brackets after the name. The orderer
        // is the father, else the place, else a fixed word, which applies here as both are
        // missing.
        QTest::newRow("first name and notes") << O("Jan") << O() << O(" za zmarłych ") << O() << O() << "Jan (za zmarłych)"
                                              << "Parafianin";
        // The blank father is skipped, so the place becomes the orderer; the notes stand without
        // brackets as there is no name before them.
        QTest::newRow("notes only") << O() << O() << O(" o zdrowie ") << O(" ") << O("Gdańsk") << "o zdrowie" << "Gdańsk";
        QTest::newRow("nothing") << O() << O() << O("  ") << O("Piotr Nowak") << O() << "Intencja ze skanu OCR"
                                 << "Piotr Nowak";
    }
    void intentionDescriptionAndOrderer()
    {
        QFETCH(std::optional<QString>, first);
        QFETCH(std::optional<QString>, last);
        QFETCH(std::optional<QString>, notes);
        QFETCH(std::optional<QString>, father);
        QFETCH(std::optional<QString>, place);
        QFETCH(QString, description);
        QFETCH(QString, orderedBy);
        ParishRecordDto e;
        e.sacramentType = QStringLiteral("intencja");
        e.firstName = first;
        e.lastName = last;
        e.notes = notes;
        e.fatherName = father;
        e.placeOrParish = place;
        const intentions::Intention i = ParishRecordMapper::toIntention(e, QStringLiteral("p1"));
        QCOMPARE(i.description, description);
        QCOMPARE(i.orderedBy, orderedBy);
        // The time, the amount and the two flags are fixed defaults, the same for each row.
        QCOMPARE(i.time, std::optional<QString>("18:00"));
        QCOMPARE(i.amount, 100.0);
        QVERIFY(i.isPaid && i.isRecorded);
        // The entry's notes went into the description, so this field holds only a fixed text,
        // without the mark used in the other records.
        QCOMPARE(i.notes, std::optional<QString>("Zeskanowano automatycznie z dokumentu OCR"));
    }
};

// The moc include after this is required because the Q_OBJECT class is defined in a .cpp file.
SORVIA_TEST(ParishRecordMapperTest)
#include "test_parish_record_mapper.moc"
