/*
 * Checks the assistant's local logic without a server: reading and caching records, the answers of
 * the local engine, booking Mass intentions from free text, splitting notes into tasks, ordering
 * tasks and parsing markup. Most tests are table-driven: a method ending in _data fills rows and
 * the method of the same name runs once per row. The engine and the task parser are handed a fixed
 * moment instead of the clock, so expected dates are plain constants. Answers are compared by
 * their opening and by the actions they carry, since those actions are what would save or
 * navigate.
 */
#include "features/assistant/domain/agent_markup.h"
#include "features/assistant/domain/agent_records.h"
#include "features/assistant/domain/agent_task.h"
#include "features/assistant/domain/agent_task_parser.h"
#include "features/assistant/domain/intention_booking.h"
#include "features/assistant/domain/local_assistant_engine.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QTest>

// QTest needs a metatype for the type of a data column; the addColumn and QFETCH of run lists in
// MarkupTest rely on this.
Q_DECLARE_METATYPE(QList<agent_markup::Run>)

namespace {

// A Wednesday evening: every date below follows from it.
const QDateTime wednesday(QDate(2026, 3, 4), QTime(19, 30));

// Keeps the order of the response, so comparing with a list also pins the order in which the
// actions are offered.
[[maybe_unused]] QStringList actionIds(const AgentResponse &r)
{
    QStringList ids;
    for (const AgentAction &a : r.actions)
        ids << a.id;
    return ids;
}

// Takes the records of the first create_intentions action, which must carry params because they
// are dereferenced here. An empty result can mean no such action or an action without records;
// hasCreateAction tells the two apart.
QJsonArray intentionsOf(const AgentResponse &r)
{
    for (const AgentAction &a : r.actions)
        if (a.type == QLatin1String("create_intentions"))
            return a.params->value("intentions").toArray();
    return {};
}

// Looks at the type alone, so an action that would save an empty list still counts as one.
bool hasCreateAction(const AgentResponse &r)
{
    for (const AgentAction &a : r.actions)
        if (a.type == QLatin1String("create_intentions"))
            return true;
    return false;
}

} // namespace

// Covers how leniently or strictly JSON becomes records. Actions, responses and session settings
// fill gaps with defaults, while a message with a missing id or a broken field is refused.
class AssistantRecordsTest : public QObject {
    Q_OBJECT
private slots:
    // A retry of -1 stands for "no retry time given". The exception's own message is the same in
    // all rows, so a row that expects "serwer: za długo" shows that the server's text is passed
    // through: for MESSAGE_TOO_LONG and for a code nobody knows.
    void displayMessage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("retry");
        QTest::addColumn<QString>("shown");
        QTest::newRow("rate with seconds") << "RATE_LIMIT" << 30 << "Zbyt wiele zapytań. Spróbuj ponownie za 30s.";
        QTest::newRow("rate without") << "RATE_LIMIT" << -1 << "Zbyt wiele zapytań. Spróbuj za chwilę.";
        QTest::newRow("session limit") << "SESSION_RATE_LIMIT" << -1
                                       << "Ta sesja wykorzystała limit. Otwórz nową rozmowę lub poczekaj chwilę.";
        QTest::newRow("unauthorized") << "UNAUTHORIZED" << -1 << "Sesja wygasła. Zaloguj się ponownie.";
        QTest::newRow("forbidden") << "FORBIDDEN" << -1 << "Brak uprawnień do korzystania z asystenta kancelarii.";
        QTest::newRow("role") << "INSUFFICIENT_ROLE" << -1 << "Brak uprawnień do korzystania z asystenta kancelarii.";
        QTest::newRow("session") << "INVALID_SESSION" << -1 << "Sesja asystenta wygasła. Otwórz ponownie czat.";
        QTest::newRow("too long") << "MESSAGE_TOO_LONG" << -1 << "serwer: za długo";
        // The code doubles as the row's name, so a failure in this group tells which code lost its
        // text.
        for (const char *code : {"NETWORK_ERROR", "FunctionsFetchError", "FunctionsRelayError"})
            QTest::newRow(code) << code << -1 << "Brak połączenia z serwerem. Sprawdź internet.";
        QTest::newRow("timeout") << "TIMEOUT" << -1
                                 << "Asystent nie odpowiedział w oczekiwanym czasie. Spróbuj ponownie.";
        QTest::newRow("target") << "TARGET_NOT_FOUND" << -1 << "Nie znaleziono rekordu, który agent chce zmodyfikować.";
        for (const char *code : {"TOKEN_USED", "TOKEN_EXPIRED", "EXPIRED"})
            QTest::newRow(code) << code << -1 << "Token potwierdzenia wygasł. Spróbuj ponownie.";
        QTest::newRow("token") << "INVALID_TOKEN" << -1 << "Nieprawidłowy token potwierdzenia.";
        QTest::newRow("execution") << "EXECUTION_FAILED" << -1 << "Nie udało się wykonać akcji. Sprawdź uprawnienia.";
        QTest::newRow("other") << "SOMETHING" << -1 << "serwer: za długo";
    }
    void displayMessage()
    {
        QFETCH(QString, code);
        QFETCH(int, retry);
        QFETCH(QString, shown);
        // Turns the table's -1 into an empty optional: 30 becomes a retry time of 30 seconds, -1
        // becomes nullopt.
        const AgentException e(QStringLiteral("serwer: za długo"), code,
                               retry >= 0 ? std::optional<qint64>(retry) : std::nullopt);
        QCOMPARE(e.displayMessage(), shown);
        // Unlike displayMessage, toString keeps the raw message and the code for all rows, so the
        // original cause stays readable in a log.
        QCOMPARE(e.toString(), QStringLiteral("AgentException(%1): serwer: za długo").arg(code));
    }

    // Pins what is filled in when fields are absent, and what happens to a role the program does
    // not know.
    void defaultsAndRoles()
    {
        const AgentAction a = AgentAction::fromJson({});
        QCOMPARE(a.label, QStringLiteral("Akcja"));
        QCOMPARE(a.type, QStringLiteral("navigate"));
        QVERIFY(!a.target && !a.params && !a.icon);
        QVERIFY(!a.id.isEmpty());
        // The id is generated on each read, so two actions read from empty objects can still be
        // told apart. Reading the same JSON twice therefore does not give equal actions unless it
        // holds an id.
        QVERIFY(AgentAction::fromJson({}).id != a.id);
        // QJsonObject returns its keys sorted, so this list does not depend on the order of
        // writing. Target, params and icon are left out when unset, not written as null.
        QCOMPARE(a.toJson().keys(), (QStringList{"id", "label", "type"}));

        const AgentResponse r = AgentResponse::fromJson({});
        QVERIFY(r.content.isEmpty() && !r.messageId && !r.reasoning && r.actions.isEmpty() && r.toolExecutions.isEmpty());
        QCOMPARE(r.usage, AgentUsage());

        // Only the model is given; the context limit of 20, the empty tool list and the cost of
        // 0.002 per message come from the reader.
        const AgentSessionConfig c = AgentSessionConfig::fromJson({{"llm_model", "m"}});
        QCOMPARE(c.maxMessagesInContext, 20);
        QVERIFY(c.availableTools.isEmpty());
        QCOMPARE(c.costEstimatePerMessage, 0.002);

        // "robot" is no known role and reads as system instead of failing; "tool" afterwards shows
        // that a known one is kept. The object has no content, and that is accepted.
        QJsonObject m{{"id", "1"}, {"session_id", "s"}, {"role", "robot"}, {"created_at", "2026-03-04T10:00:00"}};
        QCOMPARE(AgentMessage::fromJson(m).role, AgentMessageRole::system);
        m["role"] = "tool";
        QCOMPARE(AgentMessage::fromJson(m).role, AgentMessageRole::tool);
        QCOMPARE(toText(AgentStatus::idle), QStringLiteral("AgentStatus.idle"));
    }

    // Each row departs from a readable message in one respect: no id, a date that cannot be
    // parsed, or a number as content. Content may be missing, as in defaultsAndRoles, but when
    // present it must be a string.
    void readersRefuseBadInput_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::newRow("no id") << QJsonObject{{"session_id", "s"}, {"role", "user"}, {"created_at", "2026-03-04T10:00:00"}};
        QTest::newRow("bad date") << QJsonObject{{"id", "1"}, {"session_id", "s"}, {"role", "user"}, {"created_at", "wczoraj"}};
        QTest::newRow("wrong type") << QJsonObject{{"id", "1"}, {"session_id", "s"}, {"role", "user"},
                                                   {"created_at", "2026-03-04T10:00:00"}, {"content", 5}};
    }
    void readersRefuseBadInput()
    {
        QFETCH(QJsonObject, json);
        QVERIFY_THROWS_EXCEPTION(AgentReadError, AgentMessage::fromJson(json));
    }

    // The cached form has to give back an equal message, once with the optional parts filled and
    // once with them empty. A field added to AgentMessage belongs in the first half, or its loss
    // in the cache would go unnoticed.
    void cachedFormRoundTrip()
    {
        AgentAction nav = agent_actions::navigate("nav", "Otwórz", "/intentions", "calendar");
        nav.params = QJsonObject{{"x", 1}};
        // The time carries 123 milliseconds on purpose: a format that stops at seconds would fail
        // both the text check and the comparison of the whole message.
        AgentMessage m = AgentMessage::local(QStringLiteral("Treść **odpowiedzi**"), AgentMessageRole::assistant,
                                             QStringLiteral("s1"), QStringLiteral("local-1"), {nav},
                                             QDateTime(QDate(2026, 3, 4), QTime(10, 15, 30, 123)));
        m.reasoning = QStringLiteral("plan");
        m.toolCalls = {AgentToolCall{"t1", "search_records", QJsonObject{{"q", "Kowalski"}}}};
        m.inputTokens = 10;
        m.latencyMs = 1234;
        const QJsonObject cached = m.toCachedJson();
        QCOMPARE(cached.value("created_at").toString(), QStringLiteral("2026-03-04T10:15:30.123"));
        // QJsonValue::isNull is false for a missing key, so this proves that an unset count is
        // written as an explicit null.
        QVERIFY(cached.value("output_tokens").isNull());
        QCOMPARE(AgentMessage::fromJson(cached), m);
        m.reasoning.reset();
        m.toolCalls.clear();
        m.actions.clear();
        const QJsonObject plain = m.toCachedJson();
        // The two kinds of emptiness differ: reasoning without a value is written as null, while
        // empty lists of tool calls and actions leave their keys out.
        QVERIFY(plain.value("reasoning").isNull() && !plain.contains("tool_calls") && !plain.contains("actions"));
        QCOMPARE(AgentMessage::fromJson(plain), m);
    }
};

// Feeds queries to the local engine with a fixed moment. A query can fit several answers, so the
// order in which they are tried is part of the behaviour, and the booking of intentions has to
// tell a proposal, a draft and a saved request apart.
class LocalEngineTest : public QObject {
    Q_OBJECT
private slots:
    // Rows where a change in the order of matching, or in a trigger word, would give another
    // answer. Add one here when a new trigger overlaps an existing one.
    void matcherOrder_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("opening");
        QTest::newRow("off-topic before all") << "Jak działa funkcja wyszukiwania chrztów?" << "Szczęść Boże! Jako **Doradca";
        QTest::newRow("games") << "Polecisz gry?" << "Szczęść Boże! Jako **Doradca";
        // "Otwórz" alone would open the book, as in the next row; with "dodaj intencję" in the
        // same query the booking has to win.
        QTest::newRow("intention before navigation") << "Otwórz i dodaj intencję" << "### ✍️ Rejestracja";
        QTest::newRow("navigation N1") << "Otwórz księgę intencji" << "Otwieram **Księgę Intencji";
        QTest::newRow("navigation N2") << "nowy chrzest" << "Przechodzę do **Księgi Chrztów";
        // Mentions a baptism but has no command word such as "nowy", so it must not navigate and
        // ends at the general introduction, the same opening a plain greeting gets.
        QTest::newRow("baptism without command") << "chrzest dziecka" << "Jestem **Inteligentnym";
        QTest::newRow("scanning before quality") << "skanowanie bazy" << "### 📷 Cyfryzacja";
        QTest::newRow("certificate R1") << "świadectwo bierzmowania komu" << "### 🔒 Zasady";
        // "świadectwo" appears in the row above as well and leads to the rules on certificates
        // there; together with "druk" it leads to printing.
        QTest::newRow("certificate with print G5") << "świadectwo druk" << "### 🖨️ Moduł";
        QTest::newRow("banns reach C3") << "zapowiedzi a protokół" << "### 📜 Prawo Kanoniczne: Zapowiedzi";
        QTest::newRow("godparents C1") << "Jakie są wymogi prawa kanonicznego dla rodziców chrzestnych?"
                                       << "### 📜 Prawo Kanoniczne: Wymogi";
        QTest::newRow("latin guide") << "wpisy metrykalne" << "### 📖 Przewodnik";
        QTest::newRow("general") << "dzień dobry" << "Jestem **Inteligentnym";
    }
    void matcherOrder()
    {
        QFETCH(QString, query);
        QFETCH(QString, opening);
        const AgentResponse r = LocalAssistantEngine::processQuery(query, wednesday);
        // Only the opening is compared, so the body of an answer may be reworded freely. On
        // failure the first 60 characters show which answer was given instead.
        QVERIFY2(r.content.startsWith(opening), qPrintable(r.content.left(60)));
    }

    // One row per knowledge answer: its trigger, its heading or opening and its usage.
    void knowledgeAnswers_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<int>("outputTokens");
        QTest::newRow("N1") << "pokaż intencje" << "Otwieram **Księgę Intencji" << 60;
        QTest::newRow("N2") << "przejdź do chrztów" << "Przechodzę do **Księgi Chrztów" << 50;
        QTest::newRow("N3") << "pokaż śluby" << "Przechodzę do **Księgi Małżeństw" << 50;
        QTest::newRow("N4") << "nowe bierzmowanie" << "Przechodzę do **Księgi Bierzmowanych" << 50;
        QTest::newRow("N5") << "otwórz zgony" << "Przechodzę do **Księgi Zmarłych" << 50;
        QTest::newRow("N6") << "pokaż kartotekę rodzin" << "Otwieram **Kartotekę Rodzin" << 50;
        QTest::newRow("N7") << "otwórz moduł wydruków a4" << "Otwieram **Moduł Wydruków" << 50;
        // These rows ask about the program itself. Their triggers are ordinary words such as
        // "backup" or "ulice", so they are the ones most easily caught by a new matcher placed
        // earlier.
        QTest::newRow("G1") << "jak szukać osoby" << "### 🔍 Globalna Wyszukiwarka Spotlight" << 240;
        QTest::newRow("G2") << "jak dodać akt zgonu" << "### 📝 Rejestracja Nowego Sakramentu" << 260;
        QTest::newRow("G3") << "praca bez internetu" << "### 🔌 Niezawodny Tryb Offline" << 220;
        QTest::newRow("G4") << "gdzie jest backup" << "### 🛡️ Kopia Zapasowa" << 210;
        QTest::newRow("G5") << "jak wydrukować" << "### 🖨️ Moduł Oficjalnych Wydruków" << 240;
        QTest::newRow("G6") << "cyfryzacja starych ksiąg" << "### 📷 Cyfryzacja" << 220;
        QTest::newRow("G7") << "duplikaty w bazie" << "### 🔍 Weryfikator Spójności" << 200;
        QTest::newRow("G8") << "ulice parafii" << "### 👥 Kartoteka Rodzin i Mieszkańców" << 200;
        QTest::newRow("R1") << "zasady rodo" << "### 🔒 Zasady Wydawania Świadectw" << 190;
        QTest::newRow("R2") << "dokumenty do ślubu" << "### 📋 Dokumenty Wymagane do Protokołu Przedślubnego" << 210;
        QTest::newRow("P1") << "biuletyn parafialny" << "### ✍️ Propozycja Ogłoszeń" << 250;
        QTest::newRow("P2") << "remont dachu" << "### ✍️ Apel Duszpasterski" << 230;
        QTest::newRow("P3") << "kolęda w tym roku" << "### ✍️ Ogłoszenie: Wizyta Duszpasterska" << 210;
        QTest::newRow("C1") << "wiek chrzestnych" << "### 📜 Prawo Kanoniczne: Wymogi dla Rodziców Chrzestnych" << 210;
        QTest::newRow("C2") << "przeszkody" << "### 📜 Prawo Kanoniczne: Przeszkody Małżeńskie" << 260;
        QTest::newRow("C3") << "dyspensa od zapowiedzi" << "### 📜 Prawo Kanoniczne: Zapowiedzi Przedślubne" << 160;
        QTest::newRow("C4") << "pogrzeb a kremacja" << "### 📜 Prawo Kanoniczne: Pogrzeb Kościelny" << 200;
        // A trigger need not be the form in the heading: "mortuus" leads to the entry for
        // Defunctus, "filia legitima" to the one for Filius legitimus. A question about Latin that
        // names no term, as in L7, gets the general guide.
        QTest::newRow("L1") << "copulati" << "### 📖 Tłumaczenie łacińskie: **Copulati sunt**" << 140;
        QTest::newRow("L2") << "baptizatus" << "### 📖 Tłumaczenie łacińskie: **Baptisatus / Baptizatus est**" << 110;
        QTest::newRow("L3") << "mortuus" << "### 📖 Tłumaczenie łacińskie: **Defunctus / Defuncta**" << 110;
        QTest::newRow("L4") << "filia legitima" << "### 📖 Tłumaczenie łacińskie: **Filius legitimus" << 130;
        QTest::newRow("L5") << "susceptores" << "### 📖 Tłumaczenie łacińskie: **Patrini / Susceptores**" << 110;
        QTest::newRow("L6") << "obiit" << "### 📖 Tłumaczenie łacińskie: **Sacramentis munitus / provisa**" << 120;
        QTest::newRow("L7") << "słownik łaciny" << "### 📖 Przewodnik po łacinie" << 180;
    }
    void knowledgeAnswers()
    {
        QFETCH(QString, query);
        QFETCH(QString, opening);
        QFETCH(int, outputTokens);
        const AgentResponse r = LocalAssistantEngine::processQuery(query, wednesday);
        QVERIFY2(r.content.startsWith(opening), qPrintable(r.content.left(80)));
        // The token count is a fixed number belonging to the answer, so it also tells apart two
        // answers whose openings look alike.
        QCOMPARE(r.usage.outputTokens, outputTokens);
        // The answer is made locally, so it costs exactly 0 and reports no tool runs; it must
        // still offer at least one action.
        QCOMPARE(r.usage.estimatedCostUsd, 0.0);
        QVERIFY(r.toolExecutions.isEmpty());
        QVERIFY(!r.actions.isEmpty());
    }

    // The heading follows Polish plurals: 1 msza, 2 or 3 msze, 5, 30 or 500 mszy, and 0 takes
    // "msze". The last column counts the Masses listed in the text, which can differ from the
    // number in the heading.
    void intentionProposal_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("lines");
        QTest::newRow("three") << "Dodaj mi 3 intencje mszalne każda po 100 zł w najbliższym terminie."
                               << "### ✍️ Rejestracja Intencji Mszalnych (3 msze św. · 100.00 zł / intencja)" << 3;
        // With no number and no offering in the query the proposal is for one Mass at 100.00 zł.
        QTest::newRow("one") << "dodaj intencję" << "### ✍️ Rejestracja Intencji Mszalnych (1 msza św. · 100.00 zł / intencja)"
                             << 1;
        // The count is read from the word "pięć", while 50 after "po" is taken as the offering and
        // not as a second count.
        QTest::newRow("five words") << "zapisz pięć intencji po 50"
                                    << "### ✍️ Rejestracja Intencji Mszalnych (5 mszy św. · 50.00 zł / intencja)" << 5;
        // The decimal comma of 100,50 is read as a fraction and printed with a point, as 100.50.
        QTest::newRow("decimal comma") << "dodaj 2 msze, ofiara 100,50 zł"
                                       << "### ✍️ Rejestracja Intencji Mszalnych (2 msze św. · 100.50 zł / intencja)" << 2;
        // A zero is taken literally and does not fall back to the default of one, so no Mass is
        // listed.
        QTest::newRow("zero") << "dodaj 0 intencji" << "### ✍️ Rejestracja Intencji Mszalnych (0 msze św." << 0;
        // No number is given; the word for a Gregorian series alone means 30 Masses.
        QTest::newRow("gregorian") << "zamów intencję gregoriańską"
                                   << "### ✍️ Rejestracja Intencji Mszalnych (30 mszy św." << 30;
        // The heading keeps the requested 500, but the listing stops at 60 lines, which bounds the
        // length of the answer.
        QTest::newRow("above the cap") << "dodaj 500 intencji" << "### ✍️ Rejestracja Intencji Mszalnych (500 mszy św." << 60;
    }
    void intentionProposal()
    {
        QFETCH(QString, query);
        QFETCH(QString, heading);
        QFETCH(int, lines);
        const AgentResponse r = LocalAssistantEngine::processQuery(query, wednesday);
        QVERIFY2(r.content.startsWith(heading), qPrintable(r.content.left(100)));
        QCOMPARE(int(r.content.count(QStringLiteral("- **Msza "))), lines);
        // A proposal has no text or orderer yet, so it may offer sample prompts and navigation but
        // no action that writes to the database.
        QVERIFY(!hasCreateAction(r));
        QCOMPARE(actionIds(r), (QStringList{"prompt_intentions_sample_1", "prompt_intentions_sample_2", "nav_intentions"}));
        // Dates run on from the day after the fixed Wednesday: 05.03 as "Jutro", 06.03 as
        // "Pojutrze", 07.03 as "Za 3 dni". Rows with fewer than three lines skip the block because
        // the later lines would not exist.
        if (lines >= 3) {
            QVERIFY(r.content.contains(QStringLiteral("- **Msza 1**: Jutro (05.03.2026) o godz. **18:00**")));
            QVERIFY(r.content.contains(QStringLiteral("- **Msza 2**: Pojutrze (06.03.2026)")));
            QVERIFY(r.content.contains(QStringLiteral("- **Msza 3**: Za 3 dni (07.03.2026)")));
        }
        QCOMPARE(r.usage.outputTokens, 240);
    }

    // A request that names its texts and orderers and accepts its dates is reported as saved,
    // with what it wrote; nothing is made up (no offering or payment it did not state).
    void savedIntentions_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QString>("orderer");
        QTest::addColumn<QString>("form");
        // The first two rows use the prompts that a proposal itself offers, so whatever the user
        // can press there must be understood as a complete request. If the wording of the samples
        // changes, these rows test the new wording at once.
        const AgentResponse proposal = LocalAssistantEngine::processQuery(QStringLiteral("dodaj 3 intencje"), wednesday);
        QTest::newRow("sample 1") << proposal.actions.at(0).params->value("prompt").toString()
                                  << QStringList{"Za śp. Jana Kowalskiego",
                                                 "O zdrowie i Boże błogosławieństwo dla rodziny",
                                                 "Dziękczynna za odebrane łaski"}
                                  << "Rodzina Kowalskich" << "3 intencje mszalne";
        // One text for three Masses is stored three times with its place in the series, from (1/3)
        // to (3/3), so the records stay distinguishable.
        QTest::newRow("sample 2") << proposal.actions.at(1).params->value("prompt").toString()
                                  << QStringList{"Za zmarłych z rodziny Kowalskich i Nowaków (1/3)",
                                                 "Za zmarłych z rodziny Kowalskich i Nowaków (2/3)",
                                                 "Za zmarłych z rodziny Kowalskich i Nowaków (3/3)"}
                                  << "Rodzina Kowalskich" << "3 intencje mszalne";
        // The hyphen must not cut the surname, and the comma after it must end the name. "terminy
        // pasują" is the acceptance that makes this a saved request and not a draft.
        QTest::newRow("hyphenated orderer") << "Za śp. Jana. Zamawia Anna Nowak-Kowalska, terminy pasują."
                                            << QStringList{"Za śp. Jana"} << "Anna Nowak-Kowalska" << "1 intencję mszalną";
    }
    void savedIntentions()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, descriptions);
        QFETCH(QString, orderer);
        QFETCH(QString, form);
        const AgentResponse r = LocalAssistantEngine::processQuery(query, wednesday);
        QVERIFY2(r.content.startsWith(QStringLiteral("### ✅ Pomyślnie zarejestrowano ") + form), qPrintable(r.content.left(90)));
        const QJsonArray records = intentionsOf(r);
        QCOMPARE(records.size(), descriptions.size());
        for (int i = 0; i < records.size(); ++i) {
            const QJsonObject o = records.at(i).toObject();
            QCOMPARE(o.value("description").toString(), descriptions.at(i));
            QCOMPARE(o.value("ordered_by").toString(), orderer);
            // No offering was named, so 0 is stored here; the 100.00 zł shown in a bare proposal
            // must not slip into a record.
            QCOMPARE(o.value("amount").toDouble(), 0.0);
            // Without dates in the request the records take consecutive days from tomorrow: i = 0
            // gives 2026-03-05, i = 2 gives 2026-03-07.
            QCOMPARE(o.value("date").toString(), wednesday.date().addDays(i + 1).toString(Qt::ISODate));
            QCOMPARE(o.value("time").toString(), QStringLiteral("18:00"));
            QVERIFY(!o.value("is_paid").toBool() && o.value("is_recorded").toBool());
            // For the first sample this looks for "| 1 | 05.03.2026, 18:00 | *Za śp. Jana
            // Kowalskiego* |". Date and text go into one arg call, so a percent sign in a text
            // would not be taken for a placeholder.
            QVERIFY(r.content.contains(QStringLiteral("| %1 | %2, 18:00 | *%3* |")
                                           .arg(i + 1)
                                           .arg(wednesday.date().addDays(i + 1).toString("dd.MM.yyyy"), descriptions.at(i))));
        }
        QVERIFY(r.content.contains(QStringLiteral("Łączna suma złożonych ofiar: **0.00 zł** (Status: do opłacenia)")));
        QCOMPARE(r.actions.at(0).label, QStringLiteral("Zapisano %1 intencji w bazie").arg(descriptions.size()));
        // The first action is the saving one, checked by its label above; its id is left out of
        // the comparison and only the three that follow are pinned, in order.
        QCOMPARE(actionIds(r).mid(1), (QStringList{"nav_intentions", "nav_printouts", "copy_report"}));
        QCOMPARE(r.toolExecutions.size(), 1);
        // The reported tool run has to state the same number of records as the action carries, or
        // the message and the data would disagree.
        QCOMPARE(r.toolExecutions.first().resultPreview.toObject().value("count").toInt(), int(descriptions.size()));
        QCOMPARE(r.usage.outputTokens, 280);
    }

    // What a request names is taken as written: dates, hours, texts, each intention's orderer
    // and offering. Without an acceptance it is a draft to accept; with something missing the
    // draft asks for it and offers nothing to press. One record: "date|time|text|orderer|amount|paid".
    void bookingReadAsWritten_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Two dates share the one hour, and each parenthesis belongs to the text before it. The
        // first record gets 100.00, while the second, with no offering in its parenthesis, stays
        // at 0.00 and does not inherit the first one's. 30.12 without a year is still ahead in
        // 2026.
        QTest::newRow("dates, an hour, two texts with their orderers")
            << "Dodaj intencje 30.12 i 31.12 o 18:20: za śp. Mariana Kowala (Ewa Kowal, 100 zł) oraz w intencji rodziny "
               "Nowaków (Anna Nowak)"
            << "draft" << 2 << "2026-12-30|18:20|za śp. Mariana Kowala|Ewa Kowal|100.00|0"
            << "2026-12-31|18:20|w intencji rodziny Nowaków|Anna Nowak|0.00|0";
        // Texts stored whole: the "po" of a shared offering and the "o" of an hour are no part of them.
        QTest::newRow("numbered, the offering after the last text")
            << "Dodaj intencje: 1. Za śp. Jana Kowala, 2. O zdrowie dla Anny, po 50 zł. Zamawia Ewa Kowal" << "draft" << 2
            << "2026-03-05|18:00|Za śp. Jana Kowala|Ewa Kowal|50.00|0" << "2026-03-06|18:00|O zdrowie dla Anny|Ewa Kowal|50.00|0";
        // "oraz" is followed by a date here and not by a text. The date and hour must open the
        // next intention, or 31.12 would end up in the first one's text.
        QTest::newRow("a date and an hour after oraz")
            << "Dodaj intencje: 30.12 o 18:00 za śp. Jana Kowala (Ewa Kowal) oraz 31.12 o 18:00 w intencji rodziny Nowaków "
               "(Anna Nowak)"
            << "draft" << 2 << "2026-12-30|18:00|za śp. Jana Kowala|Ewa Kowal|0.00|0"
            << "2026-12-31|18:00|w intencji rodziny Nowaków|Anna Nowak|0.00|0";
        // The closing "zamawia" belongs to the text that has no parenthesis; the first intention
        // keeps Ewa Kowal, who stands right behind it.
        QTest::newRow("a text after the last parenthesis")
            << "Dodaj intencje 30.12 i 31.12 o 18:00: za śp. Jana Kowala (Ewa Kowal) oraz w intencji rodziny Nowaków, "
               "zamawia Anna Nowak"
            << "draft" << 2 << "2026-12-30|18:00|za śp. Jana Kowala|Ewa Kowal|0.00|0"
            << "2026-12-31|18:00|w intencji rodziny Nowaków|Anna Nowak|0.00|0";
        // Nobody is named in parentheses, so the one orderer at the end counts for both texts.
        QTest::newRow("two texts joined by oraz, the hour before them")
            << "Dodaj intencje 30.12 i 31.12 o 18:20: za śp. Mariana Kowala oraz w intencji rodziny Nowaków, zamawia Anna Nowak"
            << "draft" << 2 << "2026-12-30|18:20|za śp. Mariana Kowala|Anna Nowak|0.00|0"
            << "2026-12-31|18:20|w intencji rodziny Nowaków|Anna Nowak|0.00|0";
        // There is no "dodaj" to mark a request; dates and texts are enough. On 4 March 2026 the
        // 2nd of January has already passed, so a date without a year moves on to 2027.
        QTest::newRow("dates and texts without a verb")
            << "2.01 i 4.01 o 18:00, za śp. Jana Wójcika (Teresa Wójcik, 50 zł) oraz o zdrowie dla Marii (Maria Lis)"
            << "draft" << 2 << "2027-01-02|18:00|za śp. Jana Wójcika|Teresa Wójcik|50.00|0"
            << "2027-01-04|18:00|o zdrowie dla Marii|Maria Lis|0.00|0";
        // Both ways of giving a date and an hour: 2.01 finds its year by itself and 3.01.2027
        // states it, 7:30 becomes 07:30 and "godz. 9" becomes 09:00. "po 50 zł" and "opłacone"
        // apply to both records, and the acceptance at the end makes them saved.
        QTest::newRow("numbered, each its date and hour, accepted")
            << "1. Za śp. Annę 2.01 o 7:30, 2. O zdrowie Marii 3.01.2027 godz. 9. Zamawia Jan Nowak, po 50 zł, opłacone, "
               "terminy pasują."
            << "saved" << 2 << "2027-01-02|07:30|Za śp. Annę|Jan Nowak|50.00|1"
            << "2027-01-03|09:00|O zdrowie Marii|Jan Nowak|50.00|1";
        // A single record is at once the first and the last, hence the same value in both columns.
        QTest::newRow("its own text, not one of ours")
            << "Za śp. Stefana, zamawia Zofia Nowak, ofiara 80 zł" << "draft" << 1
            << "2026-03-05|18:00|Za śp. Stefana|Zofia Nowak|80.00|0" << "2026-03-05|18:00|Za śp. Stefana|Zofia Nowak|80.00|0";
        // The lead-in announces 2 intentions but three are numbered, and the numbered texts
        // decide. "Dodaj 2 intencje" must not become a record of its own.
        QTest::newRow("the lead-in is no intention; nobody orders")
            << "Dodaj 2 intencje: 1. Za śp. Annę, 2. O zdrowie Marii, 3. Za parafian" << "incomplete" << 3
            << "2026-03-05|18:00|Za śp. Annę||0.00|0" << "2026-03-07|18:00|Za parafian||0.00|0";
        // For a series the offering is a total: 3000 zł over 30 Masses gives 100.00 each. Starting
        // on 1.04 the last one falls 29 days later, on 30.04, and each text carries its number.
        QTest::newRow("a Gregorian series shares its total")
            << "Dodaj intencję gregoriańską od 1.04 za śp. Jana Kowala, zamawia Anna Kowal, 3000 zł" << "draft" << 30
            << "2026-04-01|18:00|1/30 Msza gregoriańska za śp. Jana Kowala|Anna Kowal|100.00|0"
            << "2026-04-30|18:00|30/30 Msza gregoriańska za śp. Jana Kowala|Anna Kowal|100.00|0";
    }
    void bookingReadAsWritten()
    {
        QFETCH(QString, query);
        QFETCH(QString, kind);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const AgentResponse r = LocalAssistantEngine::processQuery(query, wednesday);
        const QJsonArray records = intentionsOf(r);
        // Flattens a record into the notation of the table. The amount is printed with two
        // decimals, so the comparison is between texts and not between floating-point numbers.
        auto line = [](const QJsonValue &v) {
            const QJsonObject o = v.toObject();
            return QStringList{o.value("date").toString(), o.value("time").toString(), o.value("description").toString(),
                               o.value("ordered_by").toString(), QString::number(o.value("amount").toDouble(), 'f', 2),
                               o.value("is_paid").toBool() ? "1" : "0"}
                .join('|');
        };
        // With an orderer missing there must be no action that could save, and the text asks for
        // what is lacking. The word "brak" stands once in each listed row, so its count equals the
        // number of intentions.
        if (kind == QLatin1String("incomplete")) {
            QVERIFY(records.isEmpty()); // nothing to press
            QVERIFY2(r.content.contains(QStringLiteral("zamawiający intencji 1")), qPrintable(r.content));
            QCOMPARE(int(r.content.count(QStringLiteral("| **brak** |"))), count);
            QVERIFY(r.content.contains(QStringLiteral("*Za śp. Annę*")) && !r.content.contains(QStringLiteral("Dodaj 2")));
            return;
        }
        QCOMPARE(records.size(), count);
        QCOMPARE(line(records.first()), first);
        QCOMPARE(line(records.last()), last);
        if (kind == QLatin1String("saved")) {
            QVERIFY(r.content.startsWith(QStringLiteral("### ✅ Pomyślnie zarejestrowano")));
            return;
        }
        QVERIFY2(r.content.startsWith(QStringLiteral("### 🗓️ Intencje do potwierdzenia")), qPrintable(r.content.left(80)));
        QVERIFY(r.content.contains(QStringLiteral("nic nie zostało jeszcze zapisane")));
        // Compares the 24 characters of the fixed prefix; what follows it in the id is left open.
        QCOMPARE(r.actions.first().id.left(24), QStringLiteral("confirm_save_intentions_"));
        // Polish needs its own form for 1, 2 and 30. A count missing from this table yields an
        // empty string, so a new draft row with another number needs an entry here as well.
        const QHash<int, QString> counted{{1, QStringLiteral("1 intencję")}, {2, QStringLiteral("2 intencje")},
                                          {30, QStringLiteral("30 intencji")}};
        QCOMPARE(r.actions.first().label, QStringLiteral("Terminy pasują – zapisz ") + counted.value(count));
    }

    // Uses hasCreateAction and not intentionsOf, since an action that saves zero records would
    // look the same as none through the array.
    void zeroCountBooksNothing()
    {
        const AgentResponse r = LocalAssistantEngine::processQuery(QStringLiteral("wszystkie 0 intencje za zmarłych"), wednesday);
        QVERIFY(!hasCreateAction(r));
    }

    // The review puts each record at a real, free Mass of its day, else the nearest day with one.
    void reviewPutsRecordsAtRealMasses()
    {
        using namespace intention_booking;
        // A Wednesday too, chosen so that the following days cross into the new year and the
        // search for a free day has to change month and year.
        const QDate wed(2026, 12, 30);
        QMap<QDate, MassDay> days;
        // Nine days, 30.12 to 7.01, start with two free Masses each. Then one hour on the second
        // day is marked as taken and the third day loses its Masses, which gives one case for each
        // kind of correction.
        for (int i = 0; i < 9; ++i)
            days.insert(wed.addDays(i), MassDay{{QStringLiteral("07:00"), QStringLiteral("18:00")}, {}});
        days[wed.addDays(1)].taken.insert(QStringLiteral("18:00"));
        days[wed.addDays(2)].masses.clear(); // no Mass at all on the 1st of January, say
        // Text and orderer are filler that is the same in all records; the checks below look at
        // date and time.
        auto record = [](const QDate &d, const QString &t) {
            return QJsonObject{{"date", d.toString(Qt::ISODate)}, {"time", t}, {"description", "x"}, {"ordered_by", "y"}};
        };
        // The results have the order of this list. The first and last ask for the same day but end
        // at 18:00 and 07:00, so they do not compete for one Mass.
        const QJsonArray asked{record(wed, "18:20"), record(wed.addDays(1), "18:00"), record(wed.addDays(2), "18:00"),
                               record(wed, "07:00")};
        const Review r = review(asked, days);
        // "changed" reports that at least one record was moved, "unresolved" that some record
        // found no place; here the moves succeed for all four.
        QVERIFY(r.changed && !r.unresolved);
        auto at = [&](int i) {
            const QJsonObject o = r.records.at(i).toObject();
            return o.value("date").toString() + QLatin1Char(' ') + o.value("time").toString();
        };
        QCOMPARE(at(0), QStringLiteral("2026-12-30 18:00")); // the nearest Mass of the day
        QCOMPARE(at(1), QStringLiteral("2026-12-31 07:00")); // 18:00 is held: the day's other Mass
        QCOMPARE(at(2), QStringLiteral("2027-01-02 18:00")); // a day without Mass: the next day with one
        QCOMPARE(at(3), QStringLiteral("2026-12-30 07:00")); // asked right: kept
        // Three of the four records were moved and explained; the one kept as asked adds no note.
        QCOMPARE(r.notes.size(), 3);
        QCOMPARE(r.notes.first(), QStringLiteral("30.12.2026: o godz. 18:20 nie ma Mszy — proponuję godz. 18:00."));
        // A parish that keeps no Masses at all is taken as asked.
        QVERIFY(!review(asked, {}).changed);
    }
};

// Shows how free text is cut into tasks and how words in a segment set its category, priority and
// due date. The detectors are also tested on their own, so a failure can be traced to the cutting
// or to the wording.
class TaskParserTest : public QObject {
    Q_OBJECT
private slots:
    // Follows a whole sentence through the parser: three segments separated by commas, each
    // starting a new errand, with all derived fields checked.
    void hintExample()
    {
        const QList<AgentTask> tasks = AgentTaskParser::parseTasks(
            QStringLiteral("W poniedziałek o 16:00 spotkanie z radą, pilnie zadzwonić do organisty, przygotować chrzest "
                           "dla rodziny Kowalskich"),
            wednesday);
        QCOMPARE(tasks.size(), 3);
        QCOMPARE(tasks[0].category, AgentTaskCategory::duszpasterstwo);
        QCOMPARE(tasks[0].priority, AgentTaskPriority::p2Wazne);
        // The next Monday after 4 March is the 9th. The due date takes noon as its fixed hour; the
        // 16:00 in the text does not set it.
        QCOMPARE(tasks[0].dueDate, QDateTime(QDate(2026, 3, 9), QTime(12, 0)));
        // This segment already begins with a capital letter, so its title equals the text and no
        // description is added. The second task's title had to be capitalised, and there the
        // original words are kept as the description.
        QVERIFY(!tasks[0].description && !tasks[0].actionTarget);
        QCOMPARE(tasks[1].title, QStringLiteral("Pilnie zadzwonić do organisty"));
        QCOMPARE(tasks[1].description, QStringLiteral("pilnie zadzwonić do organisty"));
        QCOMPARE(tasks[1].category, AgentTaskCategory::liturgia);
        QCOMPARE(tasks[1].priority, AgentTaskPriority::p1Pilne);
        // Urgency sets the priority alone; with no day named there is no due date.
        QVERIFY(!tasks[1].dueDate);
        QCOMPARE(tasks[2].category, AgentTaskCategory::kancelaria);
        QCOMPARE(tasks[2].priority, AgentTaskPriority::p3Standard);
        // A baptism has a place in the program, so the task gets a route and a button label for
        // it.
        QCOMPARE(tasks[2].actionTarget, QStringLiteral("/baptisms"));
        QCOMPARE(tasks[2].actionLabel, QStringLiteral("Otwórz Księgę Chrztów"));
        // The id joins the milliseconds of the given moment with the index in the list. Tasks of
        // one call share the first part, and the index keeps them apart.
        QCOMPARE(tasks[2].id, QStringLiteral("task_%1_2").arg(wednesday.toMSecsSinceEpoch()));
    }

    void splits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("titles");
        // Much like the sentence in hintExample, but shorter, so its commas do not separate tasks.
        QTest::newRow("short commas stay one") << "spotkanie z radą, pilnie zadzwonić, kupić wino"
                                               << QStringList{"Spotkanie z radą, pilnie zadzwonić, kupić wino"};
        // Long enough, but "w kościele" and the like continue the phrase and start no errand, so
        // the commas stay part of the title.
        QTest::newRow("commas before other words never split")
            << "Porządek w zakrystii, w kościele, w salce katechetycznej i na plebanii"
            << QStringList{"Porządek w zakrystii, w kościele, w salce katechetycznej i na plebanii"};
        QTest::newRow("lines") << "kupić świece\n\nnaprawić dach" << QStringList{"Kupić świece", "Naprawić dach"};
        // The second line is blank and does not turn the text into a list of lines, so "oraz"
        // still separates two tasks.
        QTest::newRow("one blank line is no list") << "kupić świece oraz wino\n   " << QStringList{"Kupić świece", "Wino"};
        // A joining word such as "następnie" and a semicolon both separate, and neither is left in
        // a title.
        QTest::newRow("joining words") << "kupić wino następnie odebrać list; sprawdzić faktury"
                                       << QStringList{"Kupić wino", "Odebrać list", "Sprawdzić faktury"};
        // The full stop inside the text separates and disappears; the last one has no letter after
        // it and stays in the title.
        QTest::newRow("full stop before a letter") << "Kupić wino. Odebrać list." << QStringList{"Kupić wino", "Odebrać list."};
        QTest::newRow("command word goes") << "zanotuj zadania: kupić wino" << QStringList{"Zadania: kupić wino"};
        // Numbering in either style is removed before the title is capitalised, and the stop in
        // "1." does not separate a task of its own.
        QTest::newRow("list marker") << "1. kupić wino\n2) odebrać list" << QStringList{"Kupić wino", "Odebrać list"};
        // A segment of two letters is dropped, so stray characters between separators do not
        // become tasks.
        QTest::newRow("too short") << "ab; kupić wino" << QStringList{"Kupić wino"};
        QTest::newRow("blank") << "   " << QStringList{};
    }
    void splits()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, titles);
        QStringList got;
        for (const AgentTask &t : AgentTaskParser::parseTasks(text, wednesday))
            got << t.title;
        QCOMPARE(got, titles);
    }

    // A title that would be too long ends before the comma, at the end of a phrase. The full
    // segment goes into the description, so nothing the user wrote is lost.
    void longTitleCutAtComma()
    {
        const QString segment = QStringLiteral("Przygotować dokumenty do wizytacji biskupiej, w tym sprawozdania z "
                                               "ostatnich pięciu lat i spis inwentarza kościoła");
        const AgentTask t = AgentTaskParser::parseTasks(segment, wednesday).first();
        QCOMPARE(t.title, QStringLiteral("Przygotować dokumenty do wizytacji biskupiej"));
        QCOMPARE(t.description, segment);
    }

    // Enums travel through the table as int, so they need no metatype of their own.
    void categories_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<int>("category");
        // "faktury" contains the letters "akt". The expected category is the office one, which the
        // substring leads to.
        QTest::newRow("invoice holds akt") << "zapłacić faktury" << int(AgentTaskCategory::kancelaria);
        QTest::newRow("liturgy") << "próba z ministrantami" << int(AgentTaskCategory::liturgia);
        QTest::newRow("pastoral") << "odwiedzić chorych" << int(AgentTaskCategory::duszpasterstwo);
        QTest::newRow("upkeep") << "kupić świece" << int(AgentTaskCategory::gospodarcze);
        QTest::newRow("general") << "odpisać na list" << int(AgentTaskCategory::ogolne);
    }
    void categories()
    {
        QFETCH(QString, segment);
        QFETCH(int, category);
        QCOMPARE(int(AgentTaskParser::detectCategory(segment)), category);
    }

    // An invalid QDateTime in the last column stands for "no due date".
    void prioritiesAndDueDates_data()
    {
        QTest::addColumn<QString>("segment");
        QTest::addColumn<int>("priority");
        QTest::addColumn<QDateTime>("due");
        // "Today" is due at 18:00, also when it is written at 19:30 as here: the hour is fixed and
        // not adjusted to the current time. Other days use noon.
        QTest::newRow("today after 18") << "dzisiaj oddzwonić" << int(AgentTaskPriority::p1Pilne)
                                        << QDateTime(QDate(2026, 3, 4), QTime(18, 0));
        QTest::newRow("tomorrow") << "jutro kupić wino" << int(AgentTaskPriority::p2Wazne)
                                  << QDateTime(QDate(2026, 3, 5), QTime(12, 0));
        QTest::newRow("day after tomorrow") << "pojutrze kupić wino" << int(AgentTaskPriority::p3Standard)
                                            << QDateTime(QDate(2026, 3, 6), QTime(12, 0));
        // The fixed day is itself a Wednesday, and naming that weekday means the next one, 11
        // March, not today.
        QTest::newRow("same weekday a week on") << "w środę zebranie" << int(AgentTaskPriority::p2Wazne)
                                                << QDateTime(QDate(2026, 3, 11), QTime(12, 0));
        QTest::newRow("sunday") << "w niedzielę ogłosić" << int(AgentTaskPriority::p2Wazne)
                                << QDateTime(QDate(2026, 3, 8), QTime(12, 0));
        QTest::newRow("do with a space") << "zadzwonić do organisty" << int(AgentTaskPriority::p2Wazne) << QDateTime();
        QTest::newRow("note") << "pomysł na festyn" << int(AgentTaskPriority::p4Notatka) << QDateTime();
        QTest::newRow("standard") << "kupić wino" << int(AgentTaskPriority::p3Standard) << QDateTime();
    }
    void prioritiesAndDueDates()
    {
        QFETCH(QString, segment);
        QFETCH(int, priority);
        QFETCH(QDateTime, due);
        QCOMPARE(int(AgentTaskParser::detectPriority(segment)), priority);
        // An empty optional becomes an invalid QDateTime, which compares equal to the one in the
        // table.
        QCOMPARE(AgentTaskParser::detectDueDate(segment, wednesday).value_or(QDateTime()), due);
    }
};

// Checks reading a single task, then the sorting, filtering and counting done by AgentTaskState.
class TaskListTest : public QObject {
    Q_OBJECT
    static AgentTask task(const QString &id, AgentTaskPriority p, std::optional<QDateTime> due, int createdMinute,
                          bool done = false)
    {
        // The id is reused as the title so that a failed comparison names the task. A larger
        // createdMinute means a newer task; it is a minute of 08:00 on 1 March and has to stay
        // below 60.
        AgentTask t;
        t.id = id;
        t.title = id;
        t.priority = p;
        t.dueDate = due;
        t.isCompleted = done;
        t.createdAt = QDateTime(QDate(2026, 3, 1), QTime(8, createdMinute));
        return t;
    }
private slots:
    void readingDefaults()
    {
        // Unknown words for category and priority fall back to the general and the standard one.
        // The unreadable creation date becomes the moment passed as the second argument, so a
        // damaged task is still shown.
        const AgentTask t = AgentTask::fromJson(
            {{"id", "a"}, {"title", "T"}, {"category", "nieznana"}, {"priority", "p9"}, {"createdAt", "zła data"}}, wednesday);
        QCOMPARE(t.category, AgentTaskCategory::ogolne);
        QCOMPARE(t.priority, AgentTaskPriority::p3Standard);
        QVERIFY(!t.isCompleted);
        QCOMPARE(t.createdAt, wednesday);
        // The leniency ends at the id: a number in its place throws, for a task without a usable
        // id could not be found again.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, AgentTask::fromJson({{"id", 5}, {"title", "T"}}));
        AgentTask full = task("b", AgentTaskPriority::p1Pilne, QDateTime(QDate(2026, 3, 5), QTime(12, 0)), 3);
        full.description = "opis";
        full.actionTarget = "/baptisms";
        // Pins the number of keys written for a task with description, due date and target; the
        // next line then proves that they suffice to restore it.
        QCOMPARE(full.toJson().keys().size(), 9);
        QCOMPARE(AgentTask::fromJson(full.toJson()), full);
    }

    void displayedOrder()
    {
        AgentTaskState s;
        const QDateTime d1(QDate(2026, 3, 5), QTime(12, 0)), d2(QDate(2026, 3, 6), QTime(12, 0));
        // Entered out of order on purpose. Priority decides first, then a due date: dated before
        // undated, the earlier first. Among undated tasks the newer comes first, so p1-new from
        // minute 5 stands before p1-old from minute 1.
        s.tasks = {task("p2-undated", AgentTaskPriority::p2Wazne, std::nullopt, 9),
                   task("p1-old", AgentTaskPriority::p1Pilne, std::nullopt, 1),
                   task("p1-late", AgentTaskPriority::p1Pilne, d2, 2),
                   task("p1-new", AgentTaskPriority::p1Pilne, std::nullopt, 5),
                   task("p1-early", AgentTaskPriority::p1Pilne, d1, 3),
                   task("done", AgentTaskPriority::p1Pilne, d1, 4, true)};
        QStringList ids;
        for (const AgentTask &t : s.filteredTasks())
            ids << t.id;
        QCOMPARE(ids, (QStringList{"p1-early", "p1-late", "p1-new", "p1-old", "p2-undated"}));
        QCOMPARE(s.completedCount(), 1);
        // Five tasks have the top priority, but the finished one is not counted, which leaves 4.
        QCOMPARE(s.p1Count(), 4);
        // None of the tasks is in this category, so the list is empty, while the pending count of
        // 5 is taken from all tasks regardless of the filter.
        s.categoryFilter = AgentTaskCategory::kancelaria;
        QVERIFY(s.filteredTasks().isEmpty());
        QCOMPARE(s.pendingCount(), 5);
        s.categoryFilter.reset();
        // The category filter had to be cleared first; both conditions apply together, and the
        // finished task would otherwise be hidden as well.
        s.showCompletedOnly = true;
        QCOMPARE(s.filteredTasks().size(), 1);
    }
};

// Covers the small markup of the answers: spans of bold and italic inside a line, then the kind of
// each line. Text that merely contains stars or hashes has to come through as written.
class MarkupTest : public QObject {
    Q_OBJECT
private slots:
    // A run is its text followed by two flags, bold and then italic.
    void spans_data()
    {
        using agent_markup::Run;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<Run>>("runs");
        QTest::newRow("bold then plain") << "**a** b" << QList<Run>{{"a", true, false}, {" b", false, false}};
        QTest::newRow("italic") << "*a*" << QList<Run>{{"a", false, true}};
        QTest::newRow("emphasis inside a run") << "zgodnie z *§ 2* statutu"
                                               << QList<Run>{{"zgodnie z ", false, false}, {"§ 2", false, true}, {" statutu", false, false}};
        // The inner emphasis adds to the bold around it, so "b" has both flags and the bold goes
        // on after it.
        QTest::newRow("emphasis inside bold") << "**a *b* c**"
                                              << QList<Run>{{"a ", true, false}, {"b", true, true}, {" c", true, false}};
        // A star with spaces on both sides, or between two letters as in the next row, is an
        // ordinary character and starts no emphasis.
        QTest::newRow("stars of arithmetic stay") << "2 * 3 * 4" << QList<Run>{{"2 * 3 * 4", false, false}};
        QTest::newRow("stars inside a word stay") << "a*b*c" << QList<Run>{{"a*b*c", false, false}};
        // An opening pair without its partner makes the rest of the text bold, and the stars are
        // not shown.
        QTest::newRow("unpaired") << "x **y" << QList<Run>{{"x ", false, false}, {"y", true, false}};
        // Stars are taken in twos from the left: the first two open bold, "*x" is its text, the
        // next two close it. The star left over opens italic with nothing in it, hence the empty
        // last run.
        QTest::newRow("triple") << "***x***" << QList<Run>{{"*x", true, false}, {"", false, true}};
        QTest::newRow("no stars") << "zwykły tekst" << QList<Run>{{"zwykły tekst", false, false}};
    }
    void spans()
    {
        QFETCH(QString, text);
        QFETCH(QList<agent_markup::Run>, runs);
        QCOMPARE(agent_markup::parseSpans(text), runs);
    }

    // A line that is no table row has 0 cells, and the header flag is true for one row of the
    // table below.
    void lines_data()
    {
        using agent_markup::LineKind;
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("cells");
        QTest::addColumn<bool>("header");
        QTest::newRow("h3") << "### Tytuł **x**" << int(LineKind::Heading3) << 0 << false;
        QTest::newRow("h2") << "## Tytuł" << int(LineKind::Heading2) << 0 << false;
        // Two and three hashes make a heading; one or four leave the line an ordinary paragraph.
        QTest::newRow("h1 is text") << "# Tytuł" << int(LineKind::Paragraph) << 0 << false;
        QTest::newRow("h4 is text") << "#### Tytuł" << int(LineKind::Paragraph) << 0 << false;
        QTest::newRow("quote") << "> cytat" << int(LineKind::Quote) << 0 << false;
        // Recognised as a header from the line itself, for no separator row follows it in the
        // parsed text.
        QTest::newRow("table header") << "| Lp. | Termin |" << int(LineKind::TableRow) << 2 << true;
        // The separator and a row of blank cells both become a gap without cells, so neither is
        // drawn as an empty table row.
        QTest::newRow("separator") << "|---|:---:|" << int(LineKind::TableGap) << 0 << false;
        QTest::newRow("empty row") << "|  |  |" << int(LineKind::TableGap) << 0 << false;
        QTest::newRow("table row") << "| 1 | *Za śp.* |" << int(LineKind::TableRow) << 2 << false;
        QTest::newRow("numbered") << "10. Koniec" << int(LineKind::Numbered) << 0 << false;
        // The space after the dot is what makes a numbered item, so a number such as "10.5" at the
        // start of a line is not mistaken for one.
        QTest::newRow("no space after dot") << "10.Koniec" << int(LineKind::Paragraph) << 0 << false;
        QTest::newRow("bullet") << "* punkt" << int(LineKind::Bullet) << 0 << false;
        // A marker with nothing behind it is no bullet.
        QTest::newRow("lone dash") << "- " << int(LineKind::Paragraph) << 0 << false;
        QTest::newRow("gap") << "   " << int(LineKind::Gap) << 0 << false;
    }
    void lines()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(int, cells);
        QFETCH(bool, header);
        // The line under test comes second, after a plain "x", so it is also shown to be
        // recognised when it is not at the start of the text.
        const QList<agent_markup::Line> parsed = agent_markup::parse(QStringLiteral("x\n") + line);
        QCOMPARE(parsed.size(), 2);
        QCOMPARE(int(parsed.at(1).kind), kind);
        QCOMPARE(int(parsed.at(1).cells.size()), cells);
        QCOMPARE(parsed.at(1).header, header);
        // Header cells come out bold although the source has no stars around them.
        if (header)
            QVERIFY(parsed.at(1).cells.first().first().bold);
    }

    void numberedAndEmpty()
    {
        const auto numbered = agent_markup::parse(QStringLiteral("10. Koniec")).first();
        // The number is kept apart from the text, without its dot, so it can be drawn on its own.
        QCOMPARE(numbered.badge, QStringLiteral("10"));
        QCOMPARE(numbered.runs.first().text, QStringLiteral("Koniec"));
        // An empty text still gives one line, with "..." as its content, so a caller can take the
        // first line and its first run without checking.
        QCOMPARE(agent_markup::parse(QString()).first().runs.first().text, QStringLiteral("..."));
    }
};

// The classes with Q_OBJECT are defined in a .cpp, so their generated code is included after them
// at the very end; it needs the full definitions.
SORVIA_TEST(AssistantRecordsTest)
SORVIA_TEST(LocalEngineTest)
SORVIA_TEST(TaskParserTest)
SORVIA_TEST(TaskListTest)
SORVIA_TEST(MarkupTest)
#include "test_assistant_domain.moc"
