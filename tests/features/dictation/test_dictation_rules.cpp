/*
 * Pins down the rule-based parser with tables of Polish dictations and the fields expected from
 * them. The tests cover reading dates, the whole parse for each kind of entry, and the step that
 * fills alias keys from one another. Most rows list expectations as "key=value" or "!key", which
 * expectFields() checks; keys that are not listed may hold anything. The texts are given already
 * cleaned, except in spokenDictation(), which sends raw speech through the sanitizer first.
 */
#include "features/dictation/domain/dictation_rules.h"
#include "features/dictation/domain/polish_speech_sanitizer.h"
#include "support/registry.h"

#include <QTest>

namespace {
// Checks "key=value" (value as text) and "!key" (absent) expectations against a field map.
void expectFields(const DictationFieldMap &fields, const QStringList &expectations)
{
    for (const QString &e : expectations) {
        // Null counts as absent here but an empty text does not, so "!key" fails for a key that
        // holds "".
        if (e.startsWith(QLatin1Char('!'))) {
            QVERIFY2(!DictationRules::isPresent(fields, e.mid(1)),
                     qPrintable(e + QStringLiteral(" but is ") + DictationFieldMap::text(fields.value(e.mid(1)))));
            continue;
        }
        // Splits at the first equals sign, so a value may contain more of them. "key=" expects a
        // field that is present and empty.
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        const QString key = e.left(eq);
        // Presence is checked before the value, otherwise a missing field could pass for an empty
        // one. A failed check leaves this helper only, so the test functions call it as their last
        // step.
        QVERIFY2(DictationRules::isPresent(fields, key), qPrintable(QStringLiteral("missing ") + key));
        // Values are compared as text, so a bool is written as true and a number as 100 in the
        // tables.
        QCOMPARE(DictationFieldMap::text(fields.value(key)), e.mid(eq + 1));
    }
}
} // namespace

class DictationRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Numeric dates are not compared with one another: both spellings become 01.02.2024 and
        // both stay.
        QTest::newRow("equal numeric dates both kept") << "01/02/2024 i 1.2.2024" << QStringList{"01.02.2024", "01.02.2024"};
        // A date with a month name is left out when the numeric ones already hold the same day.
        QTest::newRow("month name after equal numeric") << "5 maja 2024 r. oraz 05.05.2024" << QStringList{"05.05.2024"};
        // The month must stand in the genitive, as it does in a spoken Polish date.
        QTest::newRow("nominative month is no date") << "5 maj 2024" << QStringList{};
        QTest::newRow("month name") << "12 października 2023 roku" << QStringList{"12.10.2023"};
        // The result follows the kind of date, not the place in the text: 7-3-2023 is dictated
        // second but comes first. Rules that take the first or second date depend on this order.
        QTest::newRow("numeric first, then names") << "3 marca 2020 i 7-3-2023" << QStringList{"07.03.2023", "03.03.2020"};
        // Day and month are padded but not checked against the calendar.
        QTest::newRow("no calendar check") << "31.02.2024" << QStringList{"31.02.2024"};
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(DictationRules::extractAllDates(text), expected);
    }

    void formatDate()
    {
        // Dashes and slashes become dots and single digits get a zero.
        QCOMPARE(DictationRules::formatDateStr(QStringLiteral("7-3-2023")), QStringLiteral("07.03.2023"));
        QCOMPARE(DictationRules::formatDateStr(QStringLiteral("7/3/2023")), QStringLiteral("07.03.2023"));
        // A text without day, month and year comes back unchanged.
        QCOMPARE(DictationRules::formatDateStr(QStringLiteral("2023")), QStringLiteral("2023"));
    }

    // Each case runs the whole rule-based parse of a cleaned text.
    void acts_data()
    {
        QTest::addColumn<QString>("docType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");

        // Shows how names spread from one phrase. Piotra and Anny are turned back into Piotr and
        // Anna, both parents take the child's surname, and the mother's maiden name comes from "z
        // domu". One priest and one act number each fill several keys, and a baptism gets no
        // sacrament_type.
        QTest::newRow("baptism full")
            << "baptism"
            << "Chrzest dziecka Jan Kowalski, syn Piotra i Anny z domu Nowak. Chrzestni: Adam Nowak i Ewa "
               "Wiśniewska. Udzielił ks. Marek Zieliński. Akt nr 12/2024. Rodzice rzymskokatolickie."
            << QStringList{"first_name=Jan", "last_name=Kowalski", "baptized_first_name=Jan",
                           "candidate_name=Jan Kowalski", "father_first_name=Piotr", "father_last_name=Kowalski",
                           "mother_first_name=Anna", "mother_last_name=Kowalski", "mother_maiden_name=Nowak",
                           "godfather_first_name=Adam", "godfather_last_name=Nowak", "godmother_first_name=Ewa",
                           "godmother_last_name=Wiśniewska", "godparents=Adam Nowak, Ewa Wiśniewska",
                           "priest=ks. Marek Zieliński", "priest_full_name=ks. Marek Zieliński",
                           "celebrant=ks. Marek Zieliński", "act_number=12/2024", "baptism_number=12/2024",
                           "father_religion=rzymskokatolickie", "!sacrament_type"};
        // The birth date dictated without leading zeros is still told apart from the baptism date.
        QTest::newRow("baptism birth phrase, two dates")
            << "baptism" << "Chrzest Jan Kowalski, urodzony 5.3.2024, ochrzczony 12.05.2024"
            << QStringList{"birth_date=5.3.2024", "event_date=12.05.2024", "wedding_date=12.05.2024"};
        // The two fields come by different ways: the birth phrase keeps the date as dictated,
        // 5.3.2024, while event_date is taken from the padded list of dates, 05.03.2024.
        QTest::newRow("baptism birth phrase, one date")
            << "baptism" << "Jan Kowalski urodzony 5.3.2024" << QStringList{"birth_date=5.3.2024", "event_date=05.03.2024"};
        // Without a phrase the order decides: the first date is the birth, the second the baptism.
        QTest::newRow("baptism two dates") << "baptism" << "Jan Kowalski, 01.02.2024 i 10.03.2024"
                                           << QStringList{"birth_date=01.02.2024", "event_date=10.03.2024"};
        // A single date without a phrase fills both fields. The Polish type name leads to the same
        // rules as "baptism".
        QTest::newRow("baptism one date") << "chrzest" << "Jan Kowalski, 10.03.2024"
                                          << QStringList{"birth_date=10.03.2024", "event_date=10.03.2024"};
        // The opening words must not be read as the child's name, so the search goes on to Jan
        // Kowalski. The place is turned from Gdańsku into Gdańsk and fills two keys.
        QTest::newRow("baptism place and reserved pair skipped")
            << "baptism" << "Ochrzczony syn Nowak. Mały Jan Kowalski urodzony w Gdańsku"
            << QStringList{"first_name=Jan", "last_name=Kowalski", "birth_place=Gdańsk", "city=Gdańsk"};
        // Without capitals the word after "dziecka" is still found. The case endings are removed
        // from both names, but only the first name gets a capital letter.
        QTest::newRow("baptism lower case")
            << "baptism" << "chrzest dziecka jana kowalskiego" << QStringList{"first_name=Jan", "last_name=kowalski"};

        // The middle name is dropped and "3 b" is joined to 3B. The older date becomes the birth
        // date even though it is dictated second.
        QTest::newRow("first communion")
            << "firstCommunion"
            << "Komunia Anna Maria Nowak, córka Piotra, klasa 3 b, szkoła podstawowa nr 5, 15.05.2024, 01.02.2015"
            << QStringList{"sacrament_type=first_communion", "first_name=Anna", "last_name=Nowak",
                           "candidate_name=Anna Nowak", "class_name=3B", "communion_date=15.05.2024",
                           "event_date=15.05.2024", "birth_date=01.02.2015", "!baptism_date"};

        // Here the older date comes first and is again the birth date. The patron fills three
        // keys, and the witness's parish is split off from the name.
        QTest::newRow("confirmation")
            << "confirmation"
            << "Bierzmowany Jan Kowalski, patron Franciszek, świadek Adam Nowak z parafii św. Anny, 12.05.2010 i "
               "20.06.2024"
            << QStringList{"sacrament_type=confirmation", "first_name=Jan", "candidate_name=Jan Kowalski",
                           "patron_name=Franciszek", "confirmation_name=Franciszek", "patron=Franciszek",
                           "witness_name=Adam Nowak", "witness_parish=św. Anny", "confirmation_date=20.06.2024",
                           "event_date=20.06.2024", "date_of_confirmation=20.06.2024", "birth_date=12.05.2010",
                           "!priest"};
        // Phrases settle which date is which, so 1.1.2008 stays as dictated and is not padded.
        QTest::newRow("confirmation date phrase")
            << "bierzmowanie" << "Kandydat Jan Nowak, bierzmowany 20.06.2024, urodzony 1.1.2008"
            << QStringList{"confirmation_date=20.06.2024", "birth_date=1.1.2008", "event_date=20.06.2024"};

        // Both names stand in the genitive and are turned back, Jana Kowalskiego into Jan
        // Kowalski, and the groom's town is kept out of his surname. Groom and husband keys, and
        // bride and wife keys, are filled side by side.
        QTest::newRow("marriage way c")
            << "marriage"
            << "Ślub Jana Kowalskiego z Warszawy i Anny Nowak. Świadkowie: Piotr Zieliński i Ewa Wiśniewska. Data "
               "ślubu 12.6.2024"
            << QStringList{"groom_first_name=Jan", "groom_last_name=Kowalski", "groom_name=Jan Kowalski",
                           "husband_name=Jan Kowalski", "bride_first_name=Anna", "bride_name=Anna Nowak",
                           "wife_last_name=Nowak", "husband_witness=Piotr Zieliński", "wife_witness=Ewa Wiśniewska",
                           "witnesses=Piotr Zieliński, Ewa Wiśniewska", "event_date=12.06.2024",
                           "wedding_date=12.06.2024", "marriage_date=12.06.2024"};
        // The names are found around "pomiędzy ... a", with the word "panną" skipped. The place is
        // turned from Sopocie into Sopot.
        QTest::newRow("marriage way b")
            << "ślub" << "Związek pomiędzy Jan Kowalski a panną Anna Nowak, w kościele w Sopocie"
            << QStringList{"groom_name=Jan Kowalski", "bride_name=Anna Nowak", "wedding_place=Sopot",
                           "marriage_place=Sopot"};
        // Each name follows its own keyword, and the birth date and place after it belong to that
        // person. These dates are padded, unlike those from the baptism phrase, and "katolik" is
        // widened to rzymskokatolickie.
        QTest::newRow("marriage keywords")
            << "couple"
            << "Narzeczony Jan Kowalski urodzony 1.2.1990 w Gdańsku, narzeczona Anna Nowak urodzona 3.4.1992 w "
               "Sopocie, katolik, 20.06.2024"
            << QStringList{"groom_name=Jan Kowalski", "bride_name=Anna Nowak", "groom_birth_place=Gdańsk",
                           "groom_birth_date=01.02.1990", "husband_dob=01.02.1990", "bride_birth_date=03.04.1992",
                           "wife_dob=03.04.1992", "groom_religion=rzymskokatolickie", "event_date=01.02.1990"};

        // With a single date, death and funeral share it. The name of the deceased is also copied
        // to the general name keys.
        QTest::newRow("funeral one date")
            << "funeral" << "Pogrzeb Jan Kowalski, 06.04.2024"
            << QStringList{"sacrament_type=funeral", "deceased_first_name=Jan", "deceased_last_name=Kowalski",
                           "first_name=Jan", "death_date=06.04.2024", "funeral_date=06.04.2024", "!event_date"};
        // Two dates are read as death, then funeral.
        QTest::newRow("funeral two dates") << "zgon" << "Pogrzeb Jan Kowalski, 03.04.2024, 06.04.2024"
                                           << QStringList{"death_date=03.04.2024", "funeral_date=06.04.2024"};
        // A third date shifts the meaning: the first is now the birth, and death and funeral
        // follow.
        QTest::newRow("funeral three dates")
            << "pogrzeb" << "Pogrzeb Jan Kowalski, 01.02.1940, 03.04.2024, 06.04.2024"
            << QStringList{"birth_date=01.02.1940", "death_date=03.04.2024", "funeral_date=06.04.2024"};
        // Once the phrase "zmarł" has given the death date, the list of dates is not used, so
        // 06.04.2024 is not taken for the funeral.
        QTest::newRow("funeral phrase stops the list")
            << "funeral" << "Pogrzeb Jan Kowalski, zmarł 03.04.2024, 06.04.2024"
            << QStringList{"death_date=03.04.2024", "!funeral_date"};
        // The age and the sacraments are joined into one note, with a full stop between them. The
        // rosary's date and time become one value, and 17.30 is written as 17:30.
        QTest::newRow("funeral details")
            << "funeral"
            << "Zmarły Jan Kowalski, w wieku 80 lat, zaopatrzony sakramentami. Cmentarz Parafialny, kwatera 4. "
               "Różaniec 18.05.2024 o godz. 17.30. Przewodniczył ks. Marek Nowak"
            << QStringList{"notes=Wiek: 80 lat. Zaopatrzony świętymi sakramentami",
                           "sacraments_received=Zaopatrzony św. sakramentami", "cemetery_name=Parafialny",
                           "cemetery=Parafialny", "cemetery_plot=kwatera 4", "plot=kwatera 4",
                           "rosary_date_time=18.05.2024 17:30", "priest=ks. Marek Nowak",
                           "priest_performing=ks. Marek Nowak"};

        // With no "W intencji" phrase the description is what remains after time, amount and
        // orderer are cut out, so their commas stay behind. The word "opłacone" sets the payment
        // but is not cut. 7.30 is padded to 07:30.
        QTest::newRow("intention remainder")
            << "intention" << "Msza o godz. 7.30 za rodziców, ofiara 100 zł, zamawia Anna Nowak, opłacone"
            << QStringList{"sacrament_type=intention", "mass_time=07:30", "time=07:30", "amount=100",
                           "stipend=100", "ordered_by=Anna Nowak", "orderedBy=Anna Nowak", "is_paid=true",
                           "isPaid=true", "description=Msza za rodziców, , , opłacone"};
        // The phrase runs up to the semicolon and is used instead of the remainder. A name after
        // "od śp" is not an orderer, and without a word about payment is_paid stays absent and is
        // not set to false.
        QTest::newRow("intention phrase and late orderer")
            << "intencja" << "W intencji Jana o zdrowie; od śp Anny; 12.05.2024 o 18:00"
            << QStringList{"description=W intencji Jana o zdrowie", "intention_desc=W intencji Jana o zdrowie",
                           "mass_date=12.05.2024", "event_date=12.05.2024", "date=12.05.2024", "mass_time=18:00",
                           "!ordered_by", "!is_paid"};

        // The address is split into its parts: 12A is the house and 4, after "m.", the flat. The
        // street keeps its "ul." and the city loses its case ending.
        QTest::newRow("family")
            << "family"
            << "Rodzina Kowalski, ul. Leśna 12A m. 4, 80-100 w Gdańsku, tel. 600 100 200, e-mail jan.k@parafia.pl"
            << QStringList{"family_name=Kowalski", "street=ul. Leśna", "house_number=12A", "apartment_number=4",
                           "postal_code=80-100", "city=Gdańsk", "phone=600 100 200", "email=jan.k@parafia.pl"};

        // The birth date is padded here, though the baptism phrase keeps it as dictated. The word
        // "syn" gives both the role child and the function Syn, and the phone number also serves
        // as contact_info.
        QTest::newRow("person")
            << "parishioner" << "Jan Kowalski, syn, urodzony 5.3.1990 w Gdańsku, tel. 600100200"
            << QStringList{"first_name=Jan", "last_name=Kowalski", "birth_date=05.03.1990", "birth_place=Gdańsk",
                           "role=child", "function=Syn", "contact_info=600100200", "phone=600100200"};
        // Words after "rola:" and "zawód:" win over the kinship word "babcia".
        QTest::newRow("person role and function words")
            << "member" << "Pani Anna Nowak, babcia, rola: inne, zawód: nauczycielka"
            << QStringList{"first_name=Anna", "role=inne", "function=nauczycielka"};
        // With neither label given, the kinship word supplies both fields.
        QTest::newRow("person kinship fallback") << "person" << "Anna Nowak, córka"
                                                 << QStringList{"role=child", "function=Córka"};
        // "rodzin" and "osob" together: the person row comes first.
        QTest::newRow("person before family") << "rodzina osoba" << "Jan Kowalski, tata"
                                              << QStringList{"first_name=Jan", "role=parent", "!family_name"};
        // A type that matches no row of the rules is parsed as a baptism.
        QTest::newRow("unknown type is a baptism") << "cokolwiek" << "Jan Kowalski, 10.03.2024"
                                                   << QStringList{"first_name=Jan", "event_date=10.03.2024",
                                                                  "!sacrament_type"};
        // The type of entry comes from docType, so it is set even when the text yields nothing.
        QTest::newRow("nothing understood") << "funeral" << "bla bla" << QStringList{"sacrament_type=funeral",
                                                                                     "!first_name", "!notes"};
    }
    void acts()
    {
        QFETCH(QString, docType);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        expectFields(DictationRules::clientSideParse(text, docType), expected);
    }

    // A cleaned dictation goes through the same rules.
    void spokenDictation()
    {
        // The filler word goes and the spoken dates must become readable to the rules: "dwunastego
        // maja dwa tysiące dwudziestego czwartego" ends as 12.05.2024. The event is the second
        // date, that of the baptism, and not the birth.
        const QString text = PolishSpeechSanitizer::clean(QStringLiteral(
            "yyy chrzest dziecka Jan Kowalski urodzony piątego marca dwa tysiące dwudziestego czwartego roku "
            "ochrzczony dwunastego maja dwa tysiące dwudziestego czwartego roku"));
        expectFields(DictationRules::clientSideParse(text, QStringLiteral("baptism")),
                     {"first_name=Jan", "event_date=12.05.2024"});
    }

    void aliases_data()
    {
        QTest::addColumn<DictationFieldMap>("input");
        QTest::addColumn<QStringList>("expected");
        // The first word becomes the first name and all the rest the surname.
        QTest::newRow("groom name split")
            << DictationFieldMap{{"groom_name", "Imię Drugie Nazwisko"}}
            << QStringList{"groom_first_name=Imię", "groom_last_name=Drugie Nazwisko",
                           "husband_name=Imię Drugie Nazwisko", "husband_first_name=Imię",
                           "husband_last_name=Drugie Nazwisko"};
        // The order of the list matters: its first name goes to the husband, the second to the
        // wife.
        QTest::newRow("witness list")
            << DictationFieldMap{{"witnesses", QVariantList{"A B", "C D"}}}
            << QStringList{"husband_witness=A B", "wife_witness=C D"};
        // A single witness_1 makes the list unused as a whole, so C D does not fill the wife's
        // witness.
        QTest::newRow("witness_1 wins over the list")
            << DictationFieldMap{{"witness_1", "X"}, {"witnesses", QVariantList{"A B", "C D"}}}
            << QStringList{"husband_witness=X", "!wife_witness"};
        QTest::newRow("second witness") << DictationFieldMap{{"witness_1", "X"}, {"second_witness", "Y"}}
                                        << QStringList{"husband_witness=X", "wife_witness=Y"};
        // In a confirmation the minister is a bishop: the value moves to the bishop keys and the
        // priest keys are removed, not copied.
        QTest::newRow("confirmation minister")
            << DictationFieldMap{{"sacrament_type", "confirmation"}, {"priest", "bp Imię Nazwisko"}}
            << QStringList{"bishop=bp Imię Nazwisko", "bishop_performing=bp Imię Nazwisko",
                           "given_by=bp Imię Nazwisko", "!priest", "!priest_full_name", "!celebrant"};
        // The key alone marks a confirmation, even with a null value, although null counts as
        // absent when fields are filled.
        QTest::newRow("patron key marks a confirmation")
            << DictationFieldMap{{"patron", QVariant::fromValue(nullptr)}, {"celebrant", "X"}}
            << QStringList{"bishop=X", "!celebrant"};
        // Outside a confirmation the priest stays and is copied to the other keys, the bishop's
        // among them.
        QTest::newRow("baptism priest") << DictationFieldMap{{"priest", "ks. X"}}
                                        << QStringList{"priest_full_name=ks. X", "bishop=ks. X", "celebrant=ks. X"};
        // The priest is filled from the bishop, but the same pass does not carry it on to the
        // celebrant.
        QTest::newRow("bishop only") << DictationFieldMap{{"bishop", "B"}} << QStringList{"priest=B", "!celebrant"};
        // The words tak and nie are read as booleans whatever their case, and both spellings of
        // the key receive the result.
        QTest::newRow("paid tak") << DictationFieldMap{{"is_paid", "Tak"}} << QStringList{"is_paid=true", "isPaid=true"};
        QTest::newRow("paid nie") << DictationFieldMap{{"is_paid", "nie"}} << QStringList{"is_paid=false", "isPaid=false"};
        QTest::newRow("paid false") << DictationFieldMap{{"is_paid", false}} << QStringList{"is_paid=false", "isPaid=false"};
        QTest::newRow("isPaid fills is_paid") << DictationFieldMap{{"isPaid", true}} << QStringList{"is_paid=true"};
        // An empty text is an answer of its own: it is copied to baptized_first_name and stops the
        // names from being split out of candidate_name, the surname included.
        QTest::newRow("empty text is present")
            << DictationFieldMap{{"first_name", ""}, {"candidate_name", "Jan Nowak"}}
            << QStringList{"first_name=", "baptized_first_name=", "!last_name", "candidate_name=Jan Nowak"};
        // The opposite of the row above: null leaves room, so both names come from candidate_name.
        QTest::newRow("null is absent") << DictationFieldMap{{"first_name", QVariant::fromValue(nullptr)},
                                                            {"candidate_name", "Jan Nowak"}}
                                        << QStringList{"first_name=Jan", "last_name=Nowak"};
        // Names spread in both directions: the deceased's first name fills the general key, the
        // general surname fills the special ones, and the two are then joined.
        QTest::newRow("candidate from names") << DictationFieldMap{{"deceased_first_name", "Jan"}, {"last_name", "Nowak"}}
                                              << QStringList{"first_name=Jan", "candidate_name=Jan Nowak",
                                                             "deceased_last_name=Nowak", "baptized_last_name=Nowak"};
        // The mass date reaches event_date and date, but wedding_date has to wait for a second
        // pass.
        QTest::newRow("mass date before wedding date")
            << DictationFieldMap{{"mass_date", "01.01.2025"}} << QStringList{"event_date=01.01.2025",
                                                                             "date=01.01.2025", "!wedding_date"};
        // The copy goes one way within the pass: the special number keys are filled, act_number is
        // not.
        QTest::newRow("number fills act aliases")
            << DictationFieldMap{{"number", "7/2024"}} << QStringList{"baptism_number=7/2024",
                                                                     "funeral_act_number=7/2024", "!act_number"};
        // Whichever spelling arrives, the others follow; the number 50 is compared as text.
        QTest::newRow("intention aliases")
            << DictationFieldMap{{"intention_desc", "D"}, {"intentions_ordered_by", "R"}, {"amount", 50}}
            << QStringList{"description=D", "intention_text=D", "ordered_by=R", "stipend=50", "offering=50"};
    }
    void aliases()
    {
        QFETCH(DictationFieldMap, input);
        QFETCH(QStringList, expected);
        // Changes the map in place. QFETCH made a local copy, so the table row is untouched.
        DictationRules::normalizeParsedAliases(input);
        expectFields(input, expected);
    }

    void normalisingTwiceFillsWeddingDate()
    {
        // The first pass fills event_date from the mass date, and the second finds it there and
        // fills wedding_date from it. A second call is therefore not without effect, which matters
        // to code that adds or removes one.
        DictationFieldMap fields{{"mass_date", "01.01.2025"}};
        DictationRules::normalizeParsedAliases(fields);
        DictationRules::normalizeParsedAliases(fields);
        QCOMPARE(fields.value(QStringLiteral("wedding_date")).toString(), QStringLiteral("01.01.2025"));
    }
};
SORVIA_TEST(DictationRulesTest)
#include "test_dictation_rules.moc"
