/*
 * Holds the Polish prompt for the language models and derives from that same text the sets of
 * answer keys the program accepts. Naming another quoted key under a section, or adding a section,
 * therefore changes the accepted keys with no second list to edit here. dictationAnswerKeys() has
 * the prompt scanned once, at its first call, and afterwards only looks up the stored sets by kind
 * of entry. The prompt's line breaks, section headings and straight double quotes are thus part of
 * the logic, not just wording for the models.
 */
#include "features/dictation/data/dictation_system_instruction.h"

#include "base/utils/product_info.h"

#include <QHash>
#include <QRegularExpression>

// Builds a fresh string at each call, because the address is filled in after the static template
// is fetched. The result has two readers: the models, and readAnswerKeys(), which scans it line by
// line.
QString dictationSystemInstruction()
{
    // Each section heading, such as "CHRZEST (baptism):", must stay alone on its line, and the
    // lowercase words in its parentheses are what dictationAnswerKeys() compares document types
    // with. This raw literal has an empty delimiter, so a closing parenthesis directly followed by
    // a double quote would end the string; the prompt can hold no such pair.
    static const QString text = QStringLiteral(R"(Jesteś precyzyjnym asystentem kancelarii parafialnej w systemie Sorvia (%1). Twoim zadaniem jest przeanalizować podyktowany tekst aktu kościelnego (chrztu, bierzmowania, I Komunii Świętej, małżeństwa, pogrzebu), intencji mszalnej albo wpisu kartoteki parafialnej (rodziny lub osoby) i wyodrębnić KAŻDE pojedyncze pole osobno do obiektu JSON.

ODPOWIADAJ WYŁĄCZNIE poprawnym obiektem JSON. Nie dodawaj znaczników markdown, bloków kodu (```), komentarzy ani żadnego tekstu przed obiektem lub po nim.

GŁÓWNE ZASADY PARSOWANIA:
1. MIANOWNIK. Każde imię, nazwisko, miejscowość, nazwę ulicy, pokrewieństwo, zawód i tytuł podawaj w mianowniku (formie podstawowej). Przykłady:
   - "ochrzczono Imiesława Nazwiskowskiego" -> "first_name": "Imiesław", "last_name": "Nazwiskowski";
   - "urodzony w Gdańsku" -> "birth_place": "Gdańsk";
   - "matka z domu Nazwiskowska" -> "mother_maiden_name": "Nazwiskowska" (samo nazwisko, bez słów "z domu");
   - "udzielił księdza proboszcza Imiesława Nazwiskowskiego" -> "priest": "ks. Imiesław Nazwiskowski";
   - "bierzmowania udzielił biskupa Imiesława Nazwiskowskiego" -> "bishop": "Biskup Imiesław Nazwiskowski".
2. DATY. Każdą datę zapisuj ściśle w formacie DD.MM.RRRR. Przykłady: "15 maja 2024" -> "15.05.2024"; "pierwszego stycznia dwutysięcznego roku" -> "01.01.2000"; "urodzony 12.04.1990" -> "12.04.1990".
3. OSOBA GŁÓWNA. Nigdy nie wpisuj imienia ani nazwiska świadka, szafarza (kapłana lub biskupa) ani rodziców do pól "first_name", "last_name", "baptized_first_name", "candidate_name" ani "deceased_first_name". Osobą główną jest:
   - w akcie chrztu: dziecko ochrzczone ("first_name", "last_name", "baptized_first_name", "baptized_last_name");
   - w akcie bierzmowania: bierzmowany lub bierzmowana ("first_name", "last_name", "candidate_name");
   - w akcie pogrzebu: zmarły lub zmarła ("first_name", "last_name", "deceased_first_name", "deceased_last_name");
   - w akcie małżeństwa: pan młody i panna młoda ("groom_first_name", "bride_first_name" i pozostałe pola "groom_" i "bride_").
4. WSZYSTKIE POLA. Wyodrębnij każde pole, które występuje w tekście, także: wiek jako liczbę ("32 lata" -> 32), wyznanie (np. "rzymskokatolickie"), adresy, numery aktów stanu cywilnego (USC), numery księgi, tomu, strony i pozycji, szafarza, adnotacje proboszcza i wszystkie uwagi.
5. UWAGI. Każdą dodatkową informację kancelaryjną, która nie pasuje do żadnego pola, wpisz do "notes".

OCZEKIWANE KLUCZE WEDŁUG RODZAJU WPISU (zapis "a" / "b" oznacza, że można użyć dowolnego z kluczy; wszystkie daty w formacie DD.MM.RRRR):

CHRZEST (baptism):
"baptism_number" (np. "12/2024"); "first_name" / "baptized_first_name"; "last_name" / "baptized_last_name"; "birth_date" (DD.MM.RRRR); "birth_place"; "event_date" / "baptism_date" (DD.MM.RRRR); "birth_certificate_number" / "usc_act_number" (numer aktu urodzenia w USC); "baptism_place" / "place"; "father_first_name", "father_last_name", "father_age" (liczba całkowita), "father_religion" (np. "rzymskokatolickie"), "father_address"; "mother_first_name", "mother_last_name" (nazwisko po mężu), "mother_maiden_name", "mother_age" (liczba całkowita), "mother_religion", "mother_address"; "godfather_first_name", "godfather_last_name", "godfather_age", "godfather_religion", "godfather_address" (adres lub parafia); "godmother_first_name", "godmother_last_name", "godmother_age", "godmother_religion", "godmother_address"; "priest" / "priest_full_name" (szafarz: "ks." i imię z nazwiskiem); "priest_entries" / "annotations" (adnotacje proboszcza, np. "Bierzmowany 2020", "Ślub 2024"); "notes".

BIERZMOWANIE (confirmation):
"first_name", "last_name", "candidate_name" (imię i nazwisko); "patron_name" / "confirmation_name" (imię z bierzmowania); "birth_date", "birth_place"; "event_date" / "confirmation_date"; "place" / "confirmation_place"; "certificate_number" / "act_number"; "book_number"; "page_number" (strona lub folium); "entry_number" / "entry_number_in_book"; "bishop" / "bishop_performing" (biskup udzielający, np. "bp Imię Nazwisko"); "witness_name"; "witness_parish" / "witness_origin_parish"; "notes".
UWAGA: w akcie bierzmowania szafarza podawaj wyłącznie w "bishop" lub "bishop_performing", nigdy w "priest" ani "celebrant".

MAŁŻEŃSTWO (marriage / couple):
"certificate_number" / "act_number"; "event_date" / "wedding_date"; "place" / "wedding_place"; "priest" (kapłan asystujący); "groom_first_name", "groom_last_name", "groom_name" (imię i nazwisko), "groom_birth_date", "groom_birth_place", "groom_religion", "groom_father", "groom_mother"; "bride_first_name", "bride_last_name", "bride_name", "bride_birth_date", "bride_birth_place", "bride_religion", "bride_father", "bride_mother"; "husband_witness" / "witness_1" (pierwszy świadek, ze strony męża); "wife_witness" / "witness_2" (drugi świadek, ze strony żony); "witnesses" (obaj świadkowie razem); "notes" (uwagi, zapowiedzi, licencja, dyspensa).

POGRZEB / ZGON (funeral):
"funeral_act_number" / "act_number" (np. "15/2024"); "deceased_first_name" / "first_name"; "deceased_last_name" / "last_name"; "birth_date", "birth_place"; "death_date", "death_place"; "funeral_date" / "event_date"; "burial_place"; "cemetery_name" / "cemetery" (np. "Cmentarz Parafialny"); "cemetery_plot" / "plot" (np. "kwatera 4, rząd 2, grób 15"); "rosary_date_time" (np. "18.05.2024 17:30"); "church_ceremony_date_time" (np. "19.05.2024 11:00"); "cause_of_death"; "priest" / "priest_performing"; "priest_title" (np. "Proboszcz", "Wikariusz"); "diocese" / "parish" (parafia zamieszkania lub diecezja); "sacraments_received"; "notes" (uwagi, wiek, pozostawiona rodzina).

KARTOTEKA RODZIN (family):
"family_name"; "street" (np. "ul. Kwiatowa"); "house_number" (np. "12A"); "apartment_number" (np. "4"); "postal_code" (np. "80-100"); "city"; "phone"; "email"; "notes".

KARTOTEKA OSÓB / CZŁONEK RODZINY (parishioner / person / family_member):
"first_name", "last_name", "birth_date", "birth_place"; "role" (jedna z wartości: "parent", "child", "grandparent", "other"); "function" (np. "Ojciec", "Matka", "Syn", "Córka", "Dziadek", "Babcia"); "contact_info" / "phone"; "wedding_date" i "death_date" (jeśli dotyczy); "notes".

INTENCJE MSZALNE (intention / mass_intention):
"description" / "intention_desc" (dokładne brzmienie intencji, np. "Za śp. Imię Nazwisko w 5. rocznicę śmierci" albo "Dziękczynna w 25. rocznicę ślubu Imienia i Imienia z prośbą o dalsze błogosławieństwo"); "ordered_by" (kto zamawia: rodzina, małżonek z dziećmi albo wskazana osoba); "amount" (liczba lub tekst, np. "100 zł", "150"); "mass_date" / "event_date"; "mass_time" / "time" (np. "18:00", "07:30", "11:30"); "priest" / "celebrant"; "is_paid" (true lub false); "notes".

I KOMUNIA ŚWIĘTA (first_communion / communion / komunia):
"first_name", "last_name", "candidate_name"; "birth_date", "birth_place"; "communion_date" / "event_date"; "place_of_communion" / "place" (np. "Kościół parafialny"); "celebrant_name" / "priest"; "certificate_number" / "act_number"; "book_number"; "page_number"; "entry_number_in_book" / "entry_number"; "father_name" (imię i nazwisko); "mother_name" (imię); "mother_maiden_name"; "baptism_date"; "baptism_parish"; "baptism_act_number"; "school_name"; "class_name" (np. "3A"); "notes".

Jeśli jakiejś informacji nie ma w tekście, pomiń dany klucz (nie zgaduj i nie wpisuj pustych wartości). Zwróć jeden obiekt JSON.)");
    // The "%1" marker stands once, in the first sentence. A second "%1" anywhere in the prompt
    // would be replaced by the address too.
    return text.arg(productWebAddress());
}

namespace {

// Result of one scan of the prompt. readAnswerKeys() fills both members and nothing changes them
// afterwards, which lets dictationAnswerKeys() hand out references into them.
struct AnswerKeys {
    // Lowercase kind of entry to its keys, those of the general rules included. Kinds that share a
    // heading get equal sets, as "marriage" and "couple" do.
    QHash<QString, QSet<QString>> byType;
    // Union over the general rules and all sections; the answer for a kind that has no section.
    QSet<QString> all;
};

// Read from the instruction itself: a section per kind of entry ("CHRZEST (baptism):"), each
// naming its keys in quotes; the general rules name keys every kind may use ("notes").
AnswerKeys readAnswerKeys()
{
    // Matches a line with no double quote before its last parenthesis, only lowercase Latin
    // letters, underscores, spaces and slashes inside it, and a colon at the end. The line
    // "OCZEKIWANE KLUCZE ..." also ends in a parenthesis and a colon, but it quotes "a" and "b"
    // and has capitals in the parentheses, so it is not taken for a heading.
    static const QRegularExpression header(QStringLiteral(R"(^[^"]*\(([a-z_ /]+)\):\s*$)"));
    // Takes a quoted word of two or more characters that starts with a lowercase letter and goes
    // on with lowercase letters, digits or underscores. From "birth_place": "Gdańsk" it takes
    // birth_place alone, and the placeholders "a" and "b" are too short. The delimiter "re" is
    // needed because the pattern itself contains a parenthesis followed by a quote.
    static const QRegularExpression key(QStringLiteral(R"re("([a-z][a-z0-9_]+)")re"));
    AnswerKeys keys;
    QSet<QString> common;
    QStringList types;
    // Turns true at the first heading and stays true; quoted keys on the lines before it count as
    // common to all kinds.
    bool inSections = false;
    const QStringList lines = dictationSystemInstruction().split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (const auto m = header.match(line); m.hasMatch()) {
            inSections = true;
            // A section lasts until the next heading, across blank lines and remarks such as
            // "UWAGA". Without clearing, later keys would also go to the earlier kinds.
            types.clear();
            // "parishioner / person / family_member" gives three kinds; trimming removes the
            // spaces left around the slashes, which would otherwise make the lookup miss.
            for (const QString &type : m.captured(1).split(QLatin1Char('/'), Qt::SkipEmptyParts))
                types << type.trimmed();
            continue;
        }
        QSet<QString> named;
        for (auto it = key.globalMatch(line); it.hasNext();)
            named.insert(it.next().captured(1));
        if (!inSections)
            common.unite(named);
        else
            for (const QString &type : types)
                keys.byType[type].unite(named);
        keys.all.unite(named);
    }
    // Adds the general keys to each kind. "family" thus accepts "first_name", which rule 3 names
    // although the family section does not.
    for (auto it = keys.byType.begin(); it != keys.byType.end(); ++it)
        it->unite(common);
    return keys;
}

} // namespace

const QSet<QString> &dictationAnswerKeys(const QString &documentType)
{
    // Scanned at the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const AnswerKeys keys = readAnswerKeys();
    // The type is trimmed and lowercased to match the headings: " Baptism " finds "baptism".
    const auto it = keys.byType.constFind(documentType.trimmed().toLower());
    return it == keys.byType.constEnd() ? keys.all : *it;
}
