/*
 * Checks how Polish postal addresses and deanery names are put together from stored parts, and
 * that parish texts written in an older form are still recognised. The address rows show which
 * street prefixes are normalised, which are kept, and how empty parts disappear along with their
 * separators. The last test joins this to the parish code: the place text gains "ul.", while the
 * reader accepts the street with or without it.
 */
#include "core/domain/parish_place.h"
#include "base/utils/polish_address.h"
#include "support/registry.h"

#include <QTest>

class PolishAddressTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void full_data()
    {
        QTest::addColumn<QStringList>("parts"); // street, house, apartment, postal code, city
        QTest::addColumn<QString>("expected");
        QTest::newRow("postal code before the town") << QStringList{"Żeromskiego", "12", "", "90-001", "Łódź"}
                                                     << "ul. Żeromskiego 12, 90-001 Łódź";
        QTest::newRow("apartment, no stray comma") << QStringList{"Piotrkowska", "5", "3", "", ""} << "ul. Piotrkowska 5/3";
        // The house number was typed into the street field. The existing prefix is normalised, not
        // doubled, and the empty house field adds nothing.
        QTest::newRow("ul. written once") << QStringList{"ul. Piotrkowska 12", "", "", "90-001", "Łódź"}
                                          << "ul. Piotrkowska 12, 90-001 Łódź";
        QTest::newRow("ul without point") << QStringList{"ul Piotrkowska", "12", "", "", ""} << "ul. Piotrkowska 12";
        QTest::newRow("ulica spelled out") << QStringList{"ulica Lipowa", "7", "", "", ""} << "ul. Lipowa 7";
        // A point ends the prefix even with no blank after it, and its case does not matter.
        QTest::newRow("ul. glued to the name") << QStringList{"UL.Lipowa", "7", "", "", ""} << "ul. Lipowa 7";
        // Streets that already name another kind, such as al., plac or rynek, get no "ul." and
        // keep their spelling.
        QTest::newRow("aleja keeps its kind") << QStringList{"al. Kościuszki", "1", "", "", ""} << "al. Kościuszki 1";
        QTest::newRow("plac keeps its kind") << QStringList{"Plac Wolności", "2", "", "", ""} << "Plac Wolności 2";
        QTest::newRow("rynek keeps its kind") << QStringList{"Rynek Główny", "1", "", "31-042", "Kraków"}
                                              << "Rynek Główny 1, 31-042 Kraków";
        QTest::newRow("Parkowa is a street") << QStringList{"Parkowa", "4", "", "", ""} << "ul. Parkowa 4";
        // The name begins with "Ul", but no point or blank follows, so it is not taken for a
        // prefix and nothing is cut off.
        QTest::newRow("Ulanowska is a street") << QStringList{"Ulanowska", "4", "", "", ""} << "ul. Ulanowska 4";
        // Without a street there is nothing for "ul." to introduce, so the number stands alone.
        QTest::newRow("village: number only") << QStringList{"", "12", "", "26-001", "Zalesie"} << "12, 26-001 Zalesie";
        QTest::newRow("only the town") << QStringList{"", "", "", "", "Kraków"} << "Kraków";
        // A flat number has meaning only after a house number, so the 3 is dropped instead of
        // being printed as "/3".
        QTest::newRow("a flat without its house") << QStringList{"Polna", "", "3", "", "Kraków"} << "ul. Polna, Kraków";
        QTest::newRow("blanks trimmed") << QStringList{"  Lipowa ", " 7 ", " ", " 00-001 ", " Kraków "}
                                        << "ul. Lipowa 7, 00-001 Kraków";
        QTest::newRow("nothing") << QStringList{"", "", "", "", ""} << "";
    }
    void full()
    {
        // The parts are read by position, so every row needs all five entries, with empty strings
        // for the absent ones.
        QFETCH(QStringList, parts);
        QFETCH(QString, expected);
        QCOMPARE(polish_address::full(parts[0], parts[1], parts[2], parts[3], parts[4]), expected);
    }

    void deanery_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("withWord");
        QTest::addColumn<QString>("name");
        // A stored capital "Dekanat" is replaced by the small-letter word, so both stored forms
        // read alike.
        QTest::newRow("stored with the word") << "Dekanat Łódź-Śródmieście" << "dekanat Łódź-Śródmieście" << "Łódź-Śródmieście";
        QTest::newRow("stored without it") << "Łódź-Śródmieście" << "dekanat Łódź-Śródmieście" << "Łódź-Śródmieście";
        // The two blanks after the word collapse to one, and none remains at the start of the bare
        // name.
        QTest::newRow("lower case word") << "dekanat  Testowy" << "dekanat Testowy" << "Testowy";
        // The word counts only as a whole: this name merely starts with the same letters, so it is
        // kept and still gets "dekanat" in front.
        QTest::newRow("a name that begins so") << "Dekanatowo" << "dekanat Dekanatowo" << "Dekanatowo";
        // Blank input stays empty and does not become a lone "dekanat".
        QTest::newRow("blank") << "  " << "" << "";
    }
    void deanery()
    {
        QFETCH(QString, stored);
        QFETCH(QString, withWord);
        QFETCH(QString, name);
        QCOMPARE(polish_address::deanery(stored), withWord);
        QCOMPARE(polish_address::deaneryName(stored), name);
    }

    // A baptism written before the street took its "ul." still reads as the parish, not as a
    // birth place.
    void parishPlaceReadsBothForms()
    {
        // The street is stored without its prefix, which is what makes the two written forms below
        // differ.
        ParishConfiguration parish;
        parish.name = QStringLiteral("Parafia św. Anny");
        parish.addressStreet = QStringLiteral("Kościelna 5");
        parish.addressPostalCode = QStringLiteral("30-001");
        parish.addressCity = QStringLiteral("Kraków");
        QCOMPARE(parishPlaceText(parish), QStringLiteral("Parafia św. Anny, ul. Kościelna 5, 30-001 Kraków"));
        const BirthPlaceReader reader(parish);
        QVERIFY(reader.isParish(QStringLiteral("ul. Kościelna 5, 30-001 Kraków")));
        // This is the form without the prefix, which records may still hold. It has to count as
        // the parish address just as the line above does.
        QVERIFY(reader.isParish(QStringLiteral("Kościelna 5, 30-001 Kraków")));
        QVERIFY(reader.isParish(QStringLiteral("Parafia św. Anny, Kościelna 5, 30-001 Kraków")));
        // Text that is not the parish comes back unchanged as a birth place, even though it names
        // the same town.
        QCOMPARE(reader(QStringLiteral("Szpital Miejski, Kraków")), QStringLiteral("Szpital Miejski, Kraków"));
    }
};
SORVIA_TEST(PolishAddressTest)
#include "test_polish_address.moc"
