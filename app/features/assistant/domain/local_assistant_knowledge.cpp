// The engine's fixed answers on the office's daily questions, one group per matcher.
#include "features/assistant/domain/local_assistant_engine.h"
#include "features/assistant/domain/query_text.h"

namespace {

using namespace agent_actions;

using query_text::has;
using query_text::hasAny;
using query_text::startsAny;

// Packs one canned answer. The three numbers are constants chosen at the call, not measurements:
// inputTokens, outputTokens and totalLatencyMs, in that order, all qint64, so swapped arguments
// would still compile. Fields not set here keep the defaults of AgentResponse. The long texts at
// the calls are adjacent literals joined with nothing between them, so each piece must carry its
// own trailing space or \n; a dropped one glues two words together.
AgentResponse answer(const char *content, QList<AgentAction> actions, qint64 in, qint64 out, qint64 ms)
{
    AgentResponse r;
    // The literals hold Polish letters, typographic quotes and emoji, so they are decoded
    // explicitly as UTF-8; this source must stay saved in that encoding.
    r.content = QString::fromUtf8(content);
    // The list was taken by value, so it can be moved on instead of copied.
    r.actions = std::move(actions);
    r.usage.inputTokens = in;
    r.usage.outputTokens = out;
    r.usage.totalLatencyMs = ms;
    return r;
}

// These helpers tie one id, route and icon to each book, so that a button for the same book
// differs between answers only in its label. A changed route needs editing once here. The label
// arrives as const char * and relies on QString's implicit conversion, which reads UTF-8; building
// with QT_NO_CAST_FROM_ASCII would reject these calls.
AgentAction navIntentions(const char *label) { return navigate("nav_intentions", label, "/intentions", "calendar"); }
AgentAction navBaptisms(const char *label) { return navigate("nav_baptisms", label, "/baptisms", "water_drop"); }
AgentAction navMarriages(const char *label) { return navigate("nav_marriages", label, "/marriages", "favorite"); }
AgentAction navFunerals(const char *label) { return navigate("nav_funerals", label, "/funerals", "brightness_3"); }
AgentAction navFamilies(const char *label) { return navigate("nav_families", label, "/families", "people"); }
AgentAction navPrintouts(const char *label) { return navigate("nav_printouts", label, "/printouts", "print"); }
// Takes no label, because both answers that offer it, the announcements and the appeal, use the
// same wording.
AgentAction navMarketing() { return navigate("nav_marketing", "Otwórz Newslettery", "/marketing", "mark_email_read"); }

} // namespace

// Answers requests to go to a book. It opens nothing itself: it returns a short text and the
// buttons that lead there. The tests run top to bottom and the first hit returns, so a query
// naming two books gets the earlier one. The keys are lower case and QString::startsWith is
// case-sensitive by default, so q must come in already lower-cased.
std::optional<AgentResponse> LocalAssistantEngine::matchNavigationShortcuts(const QString &q)
{
    // The verb has to stand at the beginning. It separates a command from a question: „otwórz
    // chrzty” is a shortcut, while „kto może być chrzestnym” has no such verb and is left for a
    // later matcher.
    const bool opens = startsAny(q, {"otwórz", "przejdź", "pokaż"});
    // Here the word for a book can replace the verb, so „księga mszy” is enough, while „ile mszy
    // jutro” has neither and passes on. Standing first, this test also takes „pokaż wydruk
    // intencji” ahead of the printouts test at the end, which is why its answer offers a print
    // button as well.
    if (hasAny(q, {"intencj", "msz", "zamów intencj"}) && (opens || has(q, "księg")))
        return answer("Otwieram **Księgę Intencji Mszalnych**. Możesz przeglądać grafik mszy świętych, dodawać nowe "
                      "rezerwacje intencji oraz generować wydruki intencji na dany okres.",
                      {navIntentions("Otwórz Księgę Intencji"), navPrintouts("Drukuj Intencje")}, 15, 60, 40);
    // Both chrzest and chrzt are needed because the stem changes when the noun is declined:
    // chrzest, but chrztu. Without an opening verb the query must begin with „nowy”, as in „nowy
    // chrzest”; „jak dodać chrzest” meets neither condition and goes on to matchAppGuide.
    if (hasAny(q, {"chrzest", "chrztów", "chrzt"}) && (opens || q.startsWith(QStringLiteral("nowy"))))
        return answer("Przechodzę do **Księgi Chrztów Świętych**. W tym module możesz rejestrować nowe akty chrztu, "
                      "sprawdzać chrzestnych oraz generować świadectwa chrztu.",
                      {navBaptisms("Otwórz Księgę Chrztów")}, 15, 50, 30);
    // The key without the Polish letter lets „nowy slub” work as well as „nowy ślub”.
    if (hasAny(q, {"ślub", "małżeństw", "slub"}) && (opens || q.startsWith(QStringLiteral("nowy"))))
        return answer("Przechodzę do **Księgi Małżeństw (Ślubów)**. Możesz tutaj zarejestrować protokół przedślubny, "
                      "sprawdzić zapowiedzi i wydać zaświadczenie.",
                      {navMarriages("Otwórz Księgę Ślubów")}, 15, 50, 30);
    // The prefix is „nowe” because bierzmowanie is neuter, unlike the masculine nouns of the
    // neighbouring tests; „nowe bierzmowanie” matches. The button is built in place, since no
    // helper above covers this route.
    if (has(q, "bierzmowan") && (opens || q.startsWith(QStringLiteral("nowe"))))
        return answer("Przechodzę do **Księgi Bierzmowanych**. Moduł pozwala zarządzać rocznikami bierzmowanych, "
                      "świadkami i zaświadczeniami do parafii chrztu.",
                      {navigate("nav_confirmations", "Otwórz Księgę Bierzmowania", "/confirmations", "church")}, 15,
                      50, 30);
    // The bare word is not enough, so that „odmowa pogrzebu” can pass through to the funeral
    // answer in matchCanonicalLaw.
    if (hasAny(q, {"pogrzeb", "zmarł", "zgon"}) && (opens || q.startsWith(QStringLiteral("nowy"))))
        return answer("Przechodzę do **Księgi Zmarłych (Pogrzebów)**. Możesz tu zarejestrować akt zgonu, sprawdzić "
                      "zaopatrzenie sakramentami oraz miejsce pochówku.",
                      {navFunerals("Otwórz Księgę Pogrzebów")}, 15, 50, 30);
    // Only a leading verb counts here; there is no form for a new entry. „kartoteka rodzin”
    // without a verb falls through to the card-index guide in matchAppGuide.
    if (hasAny(q, {"rodzin", "kartotek"}) && opens)
        return answer("Otwieram **Kartotekę Rodzin**. Zawiera ona zestawienie rodzin parafii, adresy, historię "
                      "sakramentów domowników oraz notatki duszpasterskie.",
                      {navFamilies("Otwórz Kartotekę Rodzin")}, 15, 50, 30);
    // Kept last so that a named book wins over the general print page: „pokaż wydruk chrztu” has
    // already returned the baptism book by now. The verb is required too, which leaves „jak
    // wydrukować” to the guide.
    if (hasAny(q, {"wydruk", "druk", "a4", "metryk"}) && opens)
        return answer("Otwieram **Moduł Wydruków Oficjalnych A4**. Znajdziesz tu generatory świadectw sakramentów, "
                      "intencji mszalnych, zapowiedzi i zawiadomień do innych parafii.",
                      {navPrintouts("Przejdź do Wydruków")}, 15, 50, 30);
    // A query that names a book but gives no command ends here, and the following matchers can
    // still treat it as a question.
    return std::nullopt;
}

// Answers questions on how to use the program. The first matching topic returns, so the order
// decides when a query touches two of them. Some keys come in two spellings, with and without
// Polish letters, to accept text typed on a plain keyboard; a new key needs both if it should do
// the same.
std::optional<AgentResponse> LocalAssistantEngine::matchAppGuide(const QString &q)
{
    // The name or shortcut of the search window is enough by itself, with the shortcut listed both
    // with and without spaces. The general word „wyszukiwark…” needs a second word about use: „jak
    // działa wyszukiwarka” is answered, a passing mention is not.
    if (hasAny(q, {"spotlight", "cmd+k", "ctrl+k", "cmd + k", "ctrl + k", "jak szukać", "jak szukac",
                   "globalne wyszukiwanie", "globalna szukajka", "szybkie szukanie"})
        || (has(q, "wyszukiwark") && hasAny(q, {"działa", "dziala", "użyć", "uzyc", "skrót", "skrot"})))
        return answer(
            "### 🔍 Globalna Wyszukiwarka Spotlight (⌘+K / Ctrl+K)\n\nWyszukiwarkę otworzysz z każdego miejsca "
            "programu skrótem **⌘+K** lub **Ctrl+K**.\n\n- **Wszystkie księgi naraz**: wpisz nazwisko, a zobaczysz chrzty, "
            "śluby, bierzmowania, pogrzeby, rodziny i intencje.\n- **Szybkie polecenia**: wpisz np. *nowy chrzest* lub "
            "*intencje*, aby od razu otworzyć formularz lub księgę.\n- **Sama klawiatura**: strzałki wybierają wynik, "
            "**Enter** go otwiera, **Esc** zamyka okno.\n- **Bez internetu**: wyszukiwanie działa na lokalnej bazie "
            "parafii, także w trybie offline.\n",
            {navBaptisms("Księga Chrztów"), navFamilies("Kartoteka Rodzin"), navIntentions("Księga Intencji")}, 20, 240,
            35);
    // Both lists must match, one for the act of adding and one for the kind of record. „jak dodać
    // chrzest” satisfies both. „jak dodać rodzinę” satisfies only the first and so reaches the
    // card-index topic further down; adding a family word to the second list would cut that topic
    // off.
    if (hasAny(q, {"jak dodać", "jak dodac", "jak zarejestrować", "jak zarejestrowac", "jak wpisać", "jak wpisac",
                   "rejestracja", "tworzenie aktu", "nowy wpis"})
        && hasAny(q, {"chrzest", "ślub", "slub", "zgon", "bierzmowan", "sakrament", "akt"}))
        return answer(
            "### 📝 Rejestracja Nowego Sakramentu i Aktu Metrykalnego\n\nNowy akt dodasz w pięciu krokach:\n\n1. "
            "**Wybierz księgę** z menu bocznego lub z wyszukiwarki (Ctrl+K).\n2. **Naciśnij przycisk nowego wpisu** w "
            "górnej części listy.\n3. **Wypełnij formularz**: dane osoby, rodziców i chrzestnych; wiek chrzestnych jest "
            "sprawdzany według *kan. 874 KPK*.\n4. **Powiązanie z kartoteką**: akt zostaje automatycznie połączony z "
            "rodziną w kartotece.\n5. **Świadectwo PDF**: gotowe świadectwo wydrukujesz jednym kliknięciem.\n",
            {navBaptisms("Księga Chrztów"), navMarriages("Księga Ślubów"), navPrintouts("Wydruki A4")}, 25, 260, 40);
    // Any phrase about a missing connection is enough, while synchronisation needs a second word,
    // as in „jak działa synchronizacja” or „synchronizacja danych”.
    if (hasAny(q, {"offline", "praca offline", "bez internetu", "brak internetu", "brak sieci", "utrata połączenia",
                   "utrata polaczenia"})
        || (has(q, "synchronizacj") && hasAny(q, {"działa", "dziala", "jak", "danych"})))
        return answer(
            "### 🔌 Niezawodny Tryb Offline i Synchronizacja Sorvia\n\nSorvia pracuje przede wszystkim na **lokalnej "
            "bazie parafii**.\n\n- **Każda funkcja bez internetu**: księgi, intencje, kartoteka i wydruki działają także "
            "bez połączenia.\n- **Automatyczna synchronizacja**: po powrocie połączenia zmiany są wysyłane w tle, bez "
            "udziału użytkownika.\n- **Żadnych strat**: przerwane połączenie nie usuwa ani nie psuje zapisanych "
            "danych.\n- **Kilka stanowisk**: zmiany z innych komputerów parafii pojawiają się po synchronizacji.\n",
            {navIntentions("Księga Intencji"), navFamilies("Kartoteka Rodzin")}, 20, 220, 35);
    // The pair of stems catches any word order and words in between: „zapasowa kopia bazy”
    // contains none of the fixed phrases below but has both stems.
    if ((has(q, "kopi") && has(q, "zapas"))
        || hasAny(q, {"kopia zapasowa", "kopii zapasow", "kopię zapasow", "kopie zapasow", "backup", "archiwizacj",
                      "przywracanie bazy", "eksport bazy", "import bazy", "bezpieczeństwo danych",
                      "bezpieczenstwo danych"}))
        return answer(
            "### 🛡️ Kopia Zapasowa i Bezpieczeństwo Danych Parafii\n\nKopia zapasowa to jeden plik ze **wszystkimi "
            "księgami i kartoteką** parafii.\n\n- **Ochrona danych**: plik jest zaszyfrowany zgodnie z *Dekretem ogólnym "
            "KEP o ochronie danych osobowych*.\n- **Tworzenie kopii**: Ustawienia → sekcja kopii zapasowych → "
            "**Utwórz kopię**.\n- **Przywracanie**: wskaż plik kopii i potwierdź, a baza wróci do zapisanego stanu "
            "jednym kliknięciem.\n- **Dobra praktyka**: przechowuj kopię na zewnętrznym nośniku w zamkniętej "
            "kancelarii.\n",
            {copy("copy_backup_info", "Kopiuj instrukcję"), navBaptisms("Księgi Sakramentalne")}, 20, 210, 35);
    // „świadectw…” counts here only together with printing or issuing. „jak wystawić świadectwo”
    // gets these steps, while „kto może dostać świadectwo” passes on to matchRegistryProcedures,
    // which explains who is entitled. Dropping the second condition would hide that answer.
    if (hasAny(q, {"jak wydrukować", "świadectwo chrztu", "świadectwo ślubu", "wydruki a4", "wydruk formularzy",
                   "oficjalne formularze"})
        || (has(q, "świadectw") && hasAny(q, {"druk", "wystawi"})))
        return answer(
            "### 🖨️ Moduł Oficjalnych Wydruków i Świadectw A4\n\nDostępne wzory:\n\n- **Świadectwa sakramentów**: "
            "chrztu, bierzmowania, ślubu, zaświadczenia o zgonie.\n- **Dokumenty przedślubne**: protokół, zapowiedzi, "
            "zawiadomienia do parafii chrztu.\n- **Druki duszpasterskie**: potwierdzenia intencji i ogłoszenia.\n\n1. "
            "Otwórz akt w księdze.\n2. Wybierz wzór wydruku.\n3. Sprawdź podgląd i naciśnij „Drukuj PDF”.\n",
            {navPrintouts("Otwórz Wydruki A4"), navBaptisms("Księga Chrztów")}, 25, 240, 35);
    // Describes the steps of digitising old books. The copy button is given only an id and a
    // label, here as in the other answers, so the text to be copied is not part of this call.
    if (hasAny(q, {"skanowanie", "cyfryzacj", "ocr", "skaner", "starych ksiąg", "rozpoznawanie pisma",
                   "digitalizacj"}))
        return answer(
            "### 📷 Cyfryzacja i Automatyczne Skanowanie Starych Ksiąg (OCR)\n\nStare księgi przeniesiesz do systemu w "
            "czterech krokach:\n\n1. **Zdjęcie lub skan** strony księgi metrykalnej.\n2. **Rozpoznanie pisma**: system "
            "odczytuje pismo odręczne, formuły łacińskie i daty.\n3. **Wstępnie wypełniony formularz** z rozpoznanymi "
            "danymi.\n4. **Weryfikacja na podzielonym ekranie**: skan po lewej, formularz po prawej.\n",
            {navBaptisms("Księga Chrztów"), copy("copy_ocr_guide", "Kopiuj instrukcję")}, 20, 220, 35);
    // The answer describes what the verifier looks for; no check runs here and no record is read,
    // so the text stays the same whatever the state of the database.
    if (hasAny(q, {"jakość danych", "jakość bazy", "błędy w bazie", "skanowanie bazy", "weryfikator", "duplikaty",
                   "spójność bazy"}))
        return answer(
            "### 🔍 Weryfikator Spójności i Jakości Bazy Parafialnej\n\nWeryfikator przegląda księgi i wskazuje:\n\n- "
            "**Braki**: puste daty, brak rodziców lub numerów aktów.\n- **Duplikaty**: prawdopodobnie podwójne wpisy tej "
            "samej osoby.\n- **Wiek chrzestnych i świadków bierzmowania** niezgodny z *KPK*.\n- **Kartotekę**: "
            "mieszkańców bez rodziny lub bez ulicy.\n",
            {navFamilies("Kartoteka Rodzin"), navBaptisms("Księga Chrztów")}, 20, 200, 35);
    // Reached by „jak dodać rodzinę” because the sacrament topic above let it go. The second route
    // wants the full form „kartoteka” plus another word, so „kartoteka rodzin” matches; „otwórz
    // kartotekę” was already served as a shortcut.
    if (hasAny(q, {"jak dodać rodzinę", "jak dodać mieszkańca", "obsługa kartoteki", "zarządzanie rodzinami",
                   "ulice parafii"})
        || (has(q, "kartoteka") && hasAny(q, {"działa", "instrukcja", "rodzin"})))
        return answer(
            "### 👥 Kartoteka Rodzin i Mieszkańców Parafii\n\nKartoteka porządkuje parafię według **ulic i domów**.\n\n- "
            "**Domownicy**: role w rodzinie wraz z historią sakramentów.\n- **Wizyta duszpasterska**: notatki i ofiary z "
            "kolędy przy każdej rodzinie.\n- **Karta parafialna**: gotowa do wydruku dla każdej rodziny.\n",
            {navFamilies("Otwórz Kartotekę Rodzin")}, 20, 200, 35);
    // Reached also by queries that hit only half of a paired condition, which is how certificate
    // questions get to the next matcher.
    return std::nullopt;
}

// Answers what the office may issue and which papers it asks for. It depends on being asked after
// matchAppGuide: its certificate key is broad and would otherwise take the printing questions as
// well.
std::optional<AgentResponse> LocalAssistantEngine::matchRegistryProcedures(const QString &q)
{
    // One word is enough here. Asked before the guide, „jak wystawić świadectwo” would get the
    // rules on entitlement instead of the print steps.
    if (hasAny(q, {"rodo", "kiodo", "odpis", "wydawani", "świadectw"}))
        return answer(
            "### 🔒 Zasady Wydawania Świadectw Metrykalnych (Dekret KEP o Ochronie Danych / RODO)\n\n- **Komu wydać**: "
            "osobie, której akt dotyczy (pełnoletniej), rodzicom lub opiekunom prawnym małoletniego.\n- **Inne osoby**: "
            "wyłącznie z pisemnym upoważnieniem.\n- **Tożsamość**: wydanie w kancelarii po okazaniu dowodu osobistego.\n"
            "- **Bez prywatnej poczty**: skanów aktów wrażliwych nie wysyła się niezabezpieczonym e-mailem.\n- "
            "**Zawiadomienia**: do innych parafii urzędowo, z pieczęcią parafii.\n",
            {navPrintouts("Przejdź do Druków A4")}, 25, 190, 45);
    // The banns are excluded because they have their own answer in matchCanonicalLaw. „zapowiedzi
    // przedślubne” contains „przedślubn”, is refused here, and ends at canon 1067; without the
    // exclusion it would get the list of documents.
    if (hasAny(q, {"protokół", "przedślubn", "dokumenty do ślubu"}) && !has(q, "zapowiedzi"))
        return answer(
            "### 📋 Dokumenty Wymagane do Protokołu Przedślubnego\n\nNarzeczeni zgłaszają się do kancelarii parafialnej "
            "min. **3 miesiące przed planowanym ślubem**, przedkładając:\n\n1. **Metryki Chrztu** (z adnotacją o "
            "bierzmowaniu i stanie wolnym) — ważne 6 miesięcy od daty wystawienia.\n2. **Świadectwa Bierzmowania** "
            "(jeśli brak adnotacji w metryce chrztu).\n3. **Dowody Osobiste** do wglądu.\n4. **Zaświadczenie z Urzędu "
            "Stanu Cywilnego (USC)** — w 3 egzemplarzach (do ślubu konkordatowego, ważne 6 miesięcy).\n5. **Świadectwo "
            "ukończenia Katechezy Przedmałżeńskiej (Nauk Przedślubnych)** i Poradni Życia Rodzinnego.\n6. **Dane "
            "świadków ślubu** (imiona, nazwiska, wiek, adres zamieszkania).\n",
            {navMarriages("Otwórz Księgę Ślubów"), navPrintouts("Wydruki Protokołów")}, 25, 210, 50);
    // Queries on banns leave through here as well.
    return std::nullopt;
}

// Returns ready texts for the parish to copy. They are fixed templates: hours, days and wording
// are part of the literal and nothing is taken from the parish's data, so two parishes get the
// same draft.
std::optional<AgentResponse> LocalAssistantEngine::matchPastoralContent(const QString &q)
{
    // Has to stay ahead of the pastoral visit below. „ogłoszenia duszpasterskie” also contains
    // „duszpastersk”, and with the order reversed it would return the visit notice instead of the
    // Sunday announcements.
    if (hasAny(q, {"ogłoszeni", "biuletyn", "ogloszen"}))
        return answer(
            "### ✍️ Propozycja Ogłoszeń Duszpasterskich na Niedzielę\n\n**Ogłoszenia Duszpasterskie**\n*Parafia "
            "Rzymskokatolicka*\n\n1. **Liturgia i sakramenty**: w dni powszednie Msze święte o 7:00 i 18:00; spowiedź "
            "pół godziny przed każdą Mszą.\n2. **Nabożeństwa**: w środę nowenna, w piątek adoracja Najświętszego "
            "Sakramentu od 17:00.\n3. **Kancelaria parafialna**: czynna we wtorki i czwartki 16:00–17:30 oraz w soboty "
            "9:00–10:30.\n4. **Podziękowania i życzenia**: dziękujemy za ofiary i pomoc w przygotowaniu liturgii; "
            "solenizantom i jubilatom życzymy obfitości Bożych łask.\n",
            {copy("copy_announcements", "Kopiuj treść ogłoszeń"), navMarketing()}, 30, 250, 60);
    // One appeal serves all four keys, so a query about the roof or a renovation receives the same
    // text, which speaks of heating costs.
    if (hasAny(q, {"ogrzewani", "dach", "remont", "zbiórk"}))
        return answer(
            "### ✍️ Apel Duszpasterski: Zbiórka na Cel Inwestycyjny / Ogrzewanie\n\nDrodzy Parafianie,\n\nzbliża się "
            "zima, a wraz z nią **koszty ogrzewania i utrzymania naszego kościoła**. Zwracamy się z serdeczną prośbą o "
            "wsparcie tej potrzeby.\n\n> *„Radosnego dawcę miłuje Bóg”* (2 Kor 9,7)\n\nOfiary można składać do puszek "
            "przy wyjściu z kościoła lub w kancelarii parafialnej.\n\n**Bóg zapłać!** W każdą pierwszą niedzielę "
            "miesiąca odprawiamy Mszę świętą w intencji wszystkich ofiarodawców.\n",
            {copy("copy_appeal", "Kopiuj apel"), navMarketing()}, 30, 230, 55);
    // Any one of the keys is enough, including the adjective „duszpastersk…”, which makes this the
    // broadest test of the group and the reason it comes last. The newsletter button of the two
    // answers above is not offered here.
    if (hasAny(q, {"kolęd", "wizyt", "duszpastersk"}))
        return answer(
            "### ✍️ Ogłoszenie: Wizyta Duszpasterska (Kolęda)\n\nW najbliższych tygodniach rozpoczynamy doroczną "
            "**wizytę duszpasterską** w naszych domach.\n\nProsimy o przygotowanie:\n- **stołu nakrytego białym "
            "obrusem**,\n- **krzyża i zapalonych świec**,\n- **wody święconej i Pisma Świętego**,\n- **zeszytów do "
            "katechezy** dzieci i młodzieży.\n\nPlan wizyty będzie wywieszony w gablocie parafialnej i ogłaszany w "
            "każdą niedzielę.\n",
            {copy("copy_koleda", "Kopiuj zapowiedź kolędy")}, 25, 210, 50);
    // Nothing is drafted for other subjects.
    return std::nullopt;
}

// Answers questions of church law with fixed summaries that cite their canons. Godparents and
// funerals need a topic word and a second word that marks a question of rules, since the topic
// alone also occurs in queries about the books. The canon numbers stand both in the headings and
// in the lists, so a correction has to be made in both.
std::optional<AgentResponse> LocalAssistantEngine::matchCanonicalLaw(const QString &q)
{
    // „kto może być chrzestnym” has the topic and „kto może”, so it is answered. „chrzestni po
    // łacinie” has only the topic and goes on to the glossary, which knows the Latin terms for
    // godparents.
    if (has(q, "chrzestn") && hasAny(q, {"wymog", "warunk", "kto może", "kpk", "kanon", "wiek"}))
        return answer(
            "### 📜 Prawo Kanoniczne: Wymogi dla Rodziców Chrzestnych (**KPK Kan. 874 § 1**)\n\nAby ktoś mógł być "
            "dopuszczony do przyjęcia zadania chrzestnego, powinien:\n\n1. **Być wyznaczony** przez przyjmującego "
            "chrzest, jego rodziców lub proboszcza i mieć zdolność oraz intencję pełnienia tego zadania.\n2. **Mieć "
            "ukończone 16 lat** (biskup diecezjalny może ustalić inny wiek).\n3. **Być katolikiem**, który przyjął "
            "sakrament bierzmowania i Najświętszy Sakrament Eucharystii oraz prowadzi życie zgodne z wiarą.\n4. **Być "
            "wolnym od kary kanonicznej** wymierzonej lub deklarowanej.\n5. **Nie być ojcem ani matką** przyjmującego "
            "chrzest.\n\n*§ 2*: ochrzczony niekatolik może być dopuszczony tylko jako **świadek chrztu**, razem z "
            "chrzestnym katolikiem.\n",
            {copy("copy_kpk_godparents", "Kopiuj kanon KPK"), navBaptisms("Przejdź do Chrztów")}, 30, 210, 55);
    // Impediments can be asked for by name. A marriage query that mentions only the code, such as
    // „ślub kpk”, also lands here, so this list doubles as the general answer on marriage law.
    if (hasAny(q, {"przeszkod", "zrywając"}) || (has(q, "ślub") && has(q, "kpk"))
        || (has(q, "małżeństw") && has(q, "przeszkod")))
        return answer(
            "### 📜 Prawo Kanoniczne: Przeszkody Małżeńskie Zrywające (**KPK Kan. 1083–1094**)\n\n1. **Wiek** (kan. "
            "1083): mężczyzna 16 lat, kobieta 14 lat; w Polsce Konferencja Episkopatu wymaga 18 lat.\n2. "
            "**Impotencja** (kan. 1084).\n3. **Węzeł małżeński** (kan. 1085).\n4. **Różność religii** (kan. 1086).\n5. "
            "**Święcenia** (kan. 1087).\n6. **Publiczny ślub wieczystej czystości** (kan. 1088).\n7. **Uprowadzenie** "
            "(kan. 1089).\n8. **Występek** (kan. 1090).\n9. **Pokrewieństwo** (kan. 1091).\n10. **Powinowactwo** (kan. "
            "1092).\n11. **Przyzwoitość publiczna** i **pokrewieństwo prawne** (kan. 1093–1094).\n",
            {copy("copy_kpk_impediments", "Kopiuj przeszkody KPK"), navMarriages("Księga Ślubów")}, 30, 260, 60);
    // Takes over the queries that matchRegistryProcedures refuses because of this same word, so
    // the two tests must be changed together.
    if (hasAny(q, {"zapowiedzi", "dyspensa od zapowiedzi"}))
        return answer(
            "### 📜 Prawo Kanoniczne: Zapowiedzi Przedślubne (**KPK Kan. 1067**)\n\n- **Zasada ogólna**: Przed "
            "zawarciem małżeństwa należy wygłosić lub wywiesić zapowiedzi przedślubne w parafiach zamieszkania obojga "
            "narzeczonych przez co najmniej 2 niedziele lub święta nakazane.\n- **Cel**: Ujawnienie ewentualnych "
            "przeszkód kanonicznych przez wspólnotę wiernych.\n- **Dyspensa**: Ordynariusz miejsca (lub proboszcz w "
            "granicach upoważnienia diecezjalnego) może z ważnych przyczyn udzielić dyspensy od zapowiedzi (całkowitej "
            "lub ograniczonej do 1 niedzieli).\n- **Zawiadomienie**: Po wygłoszeniu parafia wystawia *Świadectwo "
            "wygłoszenia zapowiedzi* z adnotacją o braku przeszkód.\n",
            {navPrintouts("Drukuj Zapowiedzi A4")}, 25, 160, 40);
    // Both odmów and odmow are listed because the vowel changes between „odmówić” and „odmowa”. A
    // command such as „nowy pogrzeb” does not come this far, since matchNavigationShortcuts has
    // already answered it.
    if (has(q, "pogrzeb") && hasAny(q, {"odmów", "odmow", "kiedy", "kremacj", "samobójc", "kpk"}))
        return answer(
            "### 📜 Prawo Kanoniczne: Pogrzeb Kościelny (**KPK Kan. 1183–1185**)\n\n- **Kremacja** (kan. 1176 § 3): "
            "Kościół zaleca grzebanie ciał, lecz nie zabrania kremacji, jeśli nie wybrano jej z pobudek sprzecznych z "
            "wiarą.\n- **Prawo do pogrzebu** (kan. 1183): mają je katechumeni, a za zgodą ordynariusza także dzieci "
            "zmarłe przed chrztem.\n- **Odmowa** (kan. 1184): jawnym apostatom, heretykom i schizmatykom, osobom "
            "wybierającym kremację z pobudek przeciwnych wierze oraz jawnym grzesznikom, gdy pogrzeb wywołałby "
            "publiczne zgorszenie — o ile przed śmiercią nie okazali żadnych oznak pokuty.\n- **Wątpliwości** "
            "rozstrzyga ordynariusz miejsca.\n",
            {navFunerals("Księga Pogrzebów")}, 25, 200, 45);
    // A topic word without its companion word ends here and is still offered to the glossary.
    return std::nullopt;
}

// Explains Latin terms found in the books. A term is recognised by the Latin word itself or, for
// weddings, godparents and deaths, by the Polish topic together with „łacin”. One query gets one
// entry: a pasted record with both „baptizatus” and „filius legitimus” returns the entry for the
// first, because it is tested earlier.
std::optional<AgentResponse> LocalAssistantEngine::matchLatinGlossary(const QString &q)
{
    // „ślub po łacinie” matches through the pair, without the user knowing the Latin phrase.
    if (hasAny(q, {"copulati", "copulati sunt"}) || (has(q, "ślub") && has(q, "łacin")))
        return answer(
            "### 📖 Tłumaczenie łacińskie: **Copulati sunt**\n\n- **Polskie znaczenie**: *„Zostali połączeni (węzłem "
            "małżeńskim)”*.\n- **Kategoria**: Księga Ślubów (Liber Matrimoniorum).\n- **Przykładowy wpis**:\n  > *„Copulati "
            "sunt Joannes Kowalski et Maria Nowak, praesentibus testibus...”*\n- **Słowa powiązane**:\n  - *Sponsus / "
            "Sponsa* – Narzeczony / Narzeczona\n  - *Testes* – Świadkowie\n  - *Proclamationes* – Zapowiedzi\n",
            {copy("copy_latin_1", "Kopiuj objaśnienie"), navMarriages("Księga Ślubów")}, 25, 140, 45);
    // The word is accepted with s and with z, and the heading of the answer shows both spellings.
    if (hasAny(q, {"baptisatus", "baptizatus"}))
        return answer(
            "### 📖 Tłumaczenie łacińskie: **Baptisatus / Baptizatus est**\n\n- **Polskie znaczenie**: *„Ochrzczony / "
            "Został ochrzczony”*.\n- **Kategoria**: Księga Chrztów (Liber Baptisatorum).\n- **Przykładowy wpis**:\n  > "
            "*„Ego qui supra baptisavi infantem natum ex legitimis parentibus...”*\n- **Słowa powiązane**:\n  - *Natus / "
            "Nata* – Urodzony / Urodzona\n  - *Patrini* – Chrzestni\n  - *De fonte levavit* – Trzymał do chrztu\n",
            {copy("copy_latin_bap", "Kopiuj objaśnienie"), navBaptisms("Księga Chrztów")}, 20, 110, 35);
    // „mortuus” has no entry of its own and shares this one. Only Latin words lead here; the
    // Polish „zgon po łacinie” is handled by the sacraments entry below.
    if (hasAny(q, {"defunctus", "defuncta", "mortuus"}))
        return answer(
            "### 📖 Tłumaczenie łacińskie: **Defunctus / Defuncta**\n\n- **Polskie znaczenie**: *„Zmarły / "
            "Zmarła”*.\n- **Kategoria**: Księga Zmarłych (Liber Defunctorum).\n- **Przykładowy wpis**:\n  > *„Defunctus "
            "est Joannes Kowalski, annorum 70...”*\n- **Słowa powiązane**:\n  - *Obiit* – Zmarł\n  - *Sepultus est* – "
            "Został pochowany\n  - *Annorum* – W wieku (lat)\n",
            {copy("copy_latin_def", "Kopiuj objaśnienie"), navFunerals("Księga Zmarłych")}, 20, 110, 35);
    // The short stem covers the masculine and feminine forms at once, and also „illegitimus”,
    // which contains it; that opposite meaning is explained among the variants in the text.
    if (hasAny(q, {"filius legitimus", "filia legitima", "legitim"}))
        return answer(
            "### 📖 Tłumaczenie łacińskie: **Filius legitimus / Filia legitima**\n\n- **Polskie znaczenie**: *„Syn "
            "prawowity / Córka prawowita”* (urodzeni z małżeństwa).\n- **Kategoria**: Księga Chrztów (Liber "
            "Baptisatorum).\n- **Przykładowy wpis**:\n  > *„Filius legitimus Joannis et Mariae conjugum...”*\n- "
            "**Warianty**:\n  - *Illegitimus / Naturalis* – Nieślubny\n  - *Parentes* – Rodzice\n  - *Patrini / "
            "Susceptores* – Chrzestni\n",
            {copy("copy_latin_2", "Kopiuj objaśnienie"), navBaptisms("Księga Chrztów")}, 25, 130, 40);
    // Completes the path of „chrzestni po łacinie”, which matchCanonicalLaw lets through for lack
    // of a word about requirements.
    if (hasAny(q, {"patrini", "susceptores"}) || (has(q, "chrzestn") && has(q, "łacin")))
        return answer(
            "### 📖 Tłumaczenie łacińskie: **Patrini / Susceptores**\n\n- **Polskie znaczenie**: *„Rodzice chrzestni”*.\n"
            "- **Kategoria**: Księga Chrztów (Liber Baptisatorum).\n- **Przykładowy wpis**:\n  > *„Patrini fuerunt "
            "Joannes Kowalski et Anna Nowak”*\n- **Słowa powiązane**:\n  - *Patrinus* – Ojciec chrzestny\n  - *Matrina* "
            "– Matka chrzestna\n",
            {navBaptisms("Księga Chrztów")}, 20, 110, 35);
    // „obiit” shares this entry because the sample record begins with it. A record that also
    // contains „defunctus” has already returned above.
    if (has(q, "sacramentis munitus") || (has(q, "zgon") && has(q, "łacin")) || has(q, "obiit"))
        return answer(
            "### 📖 Tłumaczenie łacińskie: **Sacramentis munitus / provisa**\n\n- **Polskie znaczenie**: *„Zaopatrzony "
            "/ Zaopatrzona sakramentami”*.\n- **Kategoria**: Księga Zmarłych (Liber Mortuorum / Defunctorum).\n- "
            "**Przykładowy wpis**:\n  > *„Obiit sacramentis omnibus rite munitus, in coemeterio parochiali sepultus "
            "est.”*\n- **Tłumaczenie**: Zmarł należycie zaopatrzony wszystkimi sakramentami, pochowany na cmentarzu "
            "parafialnym.\n",
            {navFunerals("Księga Zmarłych")}, 20, 120, 35);
    // The general guide must stay last. „łacina w akcie ślubu” contains „łacina” too, and if this
    // test came first it would return the overview instead of the wedding entry.
    if (hasAny(q, {"łaciń", "łacina", "słownik łacin", "metrykaln"}))
        return answer(
            "### 📖 Przewodnik po łacinie w księgach metrykalnych\n\n1. **Chrzty**: *Baptisatus est* – został "
            "ochrzczony; *Filius legitimus* – syn prawowity; *Patrini* – chrzestni.\n2. **Śluby**: *Copulati sunt* – "
            "zostali połączeni węzłem małżeńskim; *Testes* – świadkowie; *Proclamationes* – zapowiedzi.\n3. **Zgony**: "
            "*Obiit* – zmarł; *Sacramentis munitus* – zaopatrzony sakramentami; *Sepultus est* – został pochowany.\n",
            {copy("copy_all_latin", "Kopiuj zestawienie")}, 25, 180, 50);
    // The glossary is the last matcher in the declared order, so a query that gets here has no
    // fixed answer in this group or in the earlier ones.
    return std::nullopt;
}
