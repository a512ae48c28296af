/*
 * Holds the ready-made campaign texts and looks one up by id. makeTemplates builds the list once,
 * curatedMarketingTemplates keeps it and hands out a reference, and curatedTemplate searches it.
 * The assistant's keyword rules go through curatedTemplate with ids written as plain strings,
 * taking the content and, where a rule has none of its own, the name and subject. An id is thus a
 * key shared with that table, and the entry at the top doubles as the answer for an unknown id.
 */
#include "features/marketing/domain/entities/marketing_template.h"

namespace marketing {

namespace {

using T = MarketingCampaignType;

// Entries are written by position, so the values have to follow the order in which
// MarketingTemplate takes them: the id first, subject and content directly before the type, then
// the amount or nullopt. Many neighbours are plain texts, so two swapped ones would still compile
// and show up only at run time. QString decodes these literals as UTF-8, so the file has to stay
// in that encoding for the Polish letters to survive.
QList<MarketingTemplate> makeTemplates()
{
    // Fetched once and joined into three entries (photovoltaics, retreat_invitation,
    // caritas_christmas); the others open with a salutation of their own. The joined text is what
    // gets stored, so these entries keep the greeting as it was when the list was built.
    const QString greeting = traditionalGreeting();
    // The seven fundraising entries carry an amount and the other seven nullopt, recurring_support
    // included although hasGoalBox is true for its type. In a draft filled by the assistant the
    // amount comes from the rule instead: heating_winter has 15000 here and again in its rule, so
    // changing one leaves the other. The rules use twelve of the ids; retreat_invitation and
    // family_support have no rule. Renaming one of the twelve makes its rule fall back to the
    // first entry without an error.
    return {
        {"heating_winter", "Zbiórka na Ogrzewanie Kościoła", "Zbiórki Celowe",
         "Zbieram na ogrzewanie kościoła na zimę, stwórz apel i newsletter",
         "Wspólna troska o ciepło w naszej świątyni – zbiórka na ogrzewanie",
         "Drodzy Parafianie,\n\nnadchodzące zimowe miesiące to dla naszej parafii czas dużych wydatków na ogrzewanie "
         "kościoła. Dlatego zwracamy się z gorącą prośbą o wsparcie funduszu grzewczego.\n\nKażda ofiara – złożona na "
         "tacę lub przekazana przez szybkie płatności online BLIK – jest wyrazem naszej wspólnej odpowiedzialności za "
         "świątynię.\n\nZa wszelkie zrozumienie, życzliwość i ofiarność składamy serdeczne Bóg zapłać!",
         T::fundraising, 15000.0, "fireplace", "Pilna zima"},
        {"sunday_bulletin", "Niedzielny biuletyn i ogłoszenia", "Biuletyny",
         "Potrzebuję biuletynu na tę niedzielę ze słowem proboszcza i ogłoszeniami",
         "Słowo Proboszcza i Ogłoszenia Duszpasterskie na najbliższy tydzień",
         "Drogie Siostry i Drodzy Bracia w naszej wspólnocie parafialnej,\n\ndziękujemy za wspólną modlitwę podczas "
         "niedzielnej Eucharystii. W tym tygodniu w naszej parafii:\n1. W środę o 18:00 zapraszamy na nowennę.\n2. W "
         "piątek po wieczornej Mszy Świętej nabożeństwo dla dzieci i młodzieży.\n3. Taca w przyszłą niedzielę "
         "przeznaczona będzie na cele inwestycyjne.\n\nWszystkim Parafianom i Gościom życzymy błogosławionego tygodnia.",
         T::newsletter, std::nullopt, "menu_book", "Co tydzień"},
        {"roof_renovation", "Remont Dachu i Wieży Kościoła", "Inwestycje",
         "Zbiórka na pilny remont dachu naszej zabytkowej świątyni",
         "Ratujemy dach naszej świątyni – apel o wsparcie prac konserwatorskich",
         "Drodzy Parafianie i Przyjaciele naszej Parafii,\n\nnasz zabytkowy kościół pilnie potrzebuje prac "
         "zabezpieczających i nowego pokrycia dachu, zanim nadejdą jesienne deszcze.\n\nPrace podzieliliśmy na etapy, "
         "których postęp będzie można śledzić w kolejnych biuletynach.\n\nBóg zapłać za każdą cegiełkę złożoną na ten "
         "szlachetny cel!",
         T::fundraising, 45000.0, "home_repair_service", "Pilna inwestycja"},
        {"photovoltaics", "Instalacja Paneli Fotowoltaicznych", "Inwestycje",
         "Zielona energia dla kościoła i plebanii – zbiórka na fotowoltaikę",
         "Eko-Parafia: Zbiórka na instalację fotowoltaiczną",
         greeting + "\n\nplanujemy montaż paneli fotowoltaicznych na budynkach parafialnych. Inwestycja pozwoli obniżyć "
                    "koszty energii o 75% na kolejne dekady.\n\nZapraszamy do wsparcia tego długofalowego projektu!",
         T::fundraising, 28000.0, "solar_power", "Eko parafia"},
        {"interior_painting", "Malowanie i Konserwacja Wnętrza", "Inwestycje",
         "Odnowienie polichromii i malowanie nawy głównej kościoła",
         "Odnowienie piękna Domu Bożego – zbiórka na malowanie wnętrza świątyni",
         "Drodzy Parafianie,\n\npo ponad dziesięciu latach wnętrze naszego kościoła wymaga odświeżenia. Prace ruszą po "
         "wakacjach, a ofiary można składać w kopertach lub przelewem internetowym.\n\nBóg zapłać za dbałość o naszą "
         "wspólną świątynię!",
         T::fundraising, 32000.0, "format_paint", "Konserwacja"},
        {"organ_renovation", "Renowacja Organów Parafialnych", "Inwestycje",
         "Naprawa piszczałek i kontuaru organów piszczałkowych",
         "Wspólny śpiew i piękno liturgii – Zbiórka na renowację organów",
         "Drodzy Bracia i Siostry,\n\nnasze organy piszczałkowe wymagają strojenia, czyszczenia i wymiany zużytych "
         "części kontuaru.\n\nProsimy o wsparcie tego dzieła muzyki sakralnej!",
         T::fundraising, 20000.0, "music_note", "Muzyka liturgiczna"},
        {"retreat_invitation", "Zaproszenie na Rekolekcje", "Duszpasterstwo",
         "Zaproszenie parafian na nadchodzące rekolekcje parafialne",
         "Czas odnowy i zatrzymania – Zaproszenie na Rekolekcje Parafialne",
         greeting + "\n\nw najbliższy czwartek rozpoczynamy rekolekcje parafialne, które poprowadzi zaproszony "
                    "kaznodzieja zakonny. Plan spotkań:\n• Od czwartku do soboty Msze Święte z nauką o 9:00, 17:00 i "
                    "19:30\n• W sobotę spowiedź 8:30–12:00 i 15:00–19:00\n\nOtwórzmy nasze serca na działanie Bożej "
                    "łaski!",
         T::pastoralEvent, std::nullopt, "church", "Wydarzenie"},
        {"communion_confirmation", "I Komunia Święta i bierzmowanie", "Duszpasterstwo",
         "Informacje organizacyjne dla rodziców dzieci i młodzieży",
         "Ważne informacje dla rodziców dzieci komunijnych i kandydatów do bierzmowania",
         "Szczęść Boże Rodzicom,\n\nrozpoczynamy próby i katechezy przygotowawcze. Prosimy o dostarczenie metryk chrztu "
         "do kancelarii do końca miesiąca.\n\nZapraszamy na spotkanie organizacyjne po niedzielnej Mszy Świętej o 11:30.",
         T::pastoralEvent, std::nullopt, "first_communion", "Sakramenty"},
        {"parish_fair", "Odpust parafialny i festyn", "Wydarzenia",
         "Zaproszenie na coroczny odpust oraz festyn rodzinny przy parafii",
         "Zapraszamy na Odpust Parafialny i Rodzinny Festyn Integracyjny!",
         "Drodzy Parafianie i Goście,\n\nzbliża się coroczny odpust ku czci Patrona naszej parafii. Po uroczystej Mszy "
         "Świętej o 12:00 zapraszamy na festyn parafialny z poczęstunkiem, loterią fantową i atrakcjami dla dzieci.\n\n"
         "Do zobaczenia!",
         T::pastoralEvent, std::nullopt, "festival", "Święto parafii"},
        {"pastoral_visit", "Kolęda - Wizyta Duszpasterska", "Duszpasterstwo",
         "Plan i zapowiedź corocznej wizyty kolędowej w domach parafian",
         "Plan Wizyty Duszpasterskiej (Kolędy) na najbliższy tydzień",
         "Drodzy Parafianie,\n\nw nadchodzącym tygodniu kapłani odwiedzą Wasze domy: w dni powszednie od 16:00, a w "
         "soboty od 14:00.\n\nProsimy o przygotowanie stołu nakrytego białym obrusem, krzyża, świec i wody święconej.",
         T::pastoralEvent, std::nullopt, "home", "Wizyta"},
        {"caritas_christmas", "Paczka Świąteczna Caritas", "Caritas i Pomoc",
         "Zbiórka żywności i wsparcie świąteczne dla osób samotnych i potrzebujących",
         "Świąteczna Paczka Caritas – Otwórzmy serca przed Świętami",
         greeting + "\n\nParafialny Zespół Caritas zbiera żywność o długim terminie przydatności i środki czystości dla "
                    "najbardziej potrzebujących parafian i seniorów.\n\nDary można składać do kosza przy ołtarzu lub "
                    "wesprzeć internetowy fundusz charytatywny.",
         T::fundraising, 8000.0, "card_giftcard", "Pomoc ubogim"},
        {"family_support", "Pomoc Rodzinom w Potrzebie", "Caritas i Pomoc",
         "Fundusz wsparcia losowego i charytatywnego dla rodzin z parafii",
         "Jałmużna i Wsparcie: Wspólnotowa solidarność z potrzebującymi rodzinami",
         "Drodzy Siostry i Bracia,\n\nrodzinom w trudnej sytuacji pomagamy przez fundusz Caritas: lekami, opałem i "
         "wyprawkami szkolnymi.\n\nBóg zapłać za każdy gest braterskiej miłości!",
         T::fundraising, 5000.0, "handshake", "Solidarność"},
        {"recurring_support", "Comiesięczny Dar Serca", "Stałe Wsparcie",
         "Zachęta do regularnego wspierania utrzymania parafii",
         "Zostań stałym Mecenasem naszej Parafii – Comiesięczny Dar Serca",
         "Drodzy Parafianie,\n\nutrzymanie parafii i jej dzieła miłosierdzia opierają się na stałej ofiarności. Program "
         "Comiesięcznego Daru Serca pozwala na automatyczne wsparcie kwotą np. 20, 50 lub 100 zł miesięcznie.\n\n"
         "Serdecznie dziękujemy wszystkim, którzy już dołączyli do grona stałych darczyńców!",
         T::recurringSupport, std::nullopt, "favorite", "Subskrypcja"},
        {"gratitude_report", "Podziękowanie za ofiary", "Transparentność",
         "Podsumowanie zbiórki i podziękowanie parafianom za ofiarność",
         "Dziękujemy! Owoce Waszej ofiarności i podsumowanie prac",
         "Drodzy Parafianie,\n\nzaplanowane prace zostały zakończone. Zebrana kwota pozwoliła w całości pokryć koszty "
         "faktur. Zestawienie wydatków i zdjęcia znajdują się w gablocie oraz na stronie internetowej parafii.\n\n"
         "Niech dobry Bóg wynagrodzi Waszą hojność swoim błogosławieństwem!",
         T::gratitudeReport, std::nullopt, "volunteer_activism", "Raport"},
    };
}

} // namespace

// Callers share one list instead of getting a copy. Because the reference is const, they can
// neither alter an entry through it nor make QList detach while iterating, and references to
// elements stay valid.
const QList<MarketingTemplate> &curatedMarketingTemplates()
{
    // Built on the first call, not at program start; later calls skip makeTemplates. The language
    // runs this initialisation once even when two threads make the first call together.
    static const QList<MarketingTemplate> templates = makeTemplates();
    return templates;
}

// Compares ids exactly, case included, from the top: "roof_renovation" passes two entries and
// returns the third, whose amount is 45000. The result refers into the shared static list, so it
// can be held after the call; if the list were returned by value, the reference would dangle.
const MarketingTemplate &curatedTemplate(const QString &id)
{
    // Should two entries share an id, the upper one is returned and the lower one cannot be
    // reached by id.
    for (const MarketingTemplate &t : curatedMarketingTemplates())
        if (t.id == id)
            return t;
    // An unknown or empty id gets the top entry, heating_winter. Callers need no check for
    // absence, but can tell a miss from a hit only by comparing the returned id with the one they
    // asked for. first() requires a non-empty list, and moving another entry to the top changes
    // this answer.
    return curatedMarketingTemplates().first();
}

} // namespace marketing
