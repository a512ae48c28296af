/*
 * Answers a parish-office question from phrase matching: the query is lower-cased once, then
 * offered to a fixed sequence of matchers, and the first one that returns a value supplies the
 * reply. Off-topic phrases are tested first and booking requests second; the topic matchers
 * follow, and a general help text closes the chain. The booking branch ends in one of three
 * replies: a proposal asking for details, a draft to confirm, or a report of saved records. It is
 * handed nothing from earlier messages, so a follow-up has to carry everything the booking needs.
 * The helpers at the top build the buttons and the reply structure used by all these paths.
 */
#include "features/assistant/domain/local_assistant_engine.h"
#include "features/assistant/domain/intention_booking.h"
#include "features/assistant/domain/query_text.h"

#include "base/config/environment.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace agent_actions {

// Only this kind of action fills `target`, the in-app route such as "/intentions"; `params` stays
// at its default.
AgentAction navigate(const QString &id, const QString &label, const QString &target, const QString &icon)
{
    AgentAction a;
    a.id = id;
    a.label = label;
    a.type = QStringLiteral("navigate");
    a.target = target;
    a.icon = icon;
    return a;
}

// Carries neither a target nor the text to copy, so whoever handles the action has to find that
// text itself.
AgentAction copy(const QString &id, const QString &label, const QString &icon)
{
    AgentAction a;
    a.id = id;
    a.label = label;
    a.type = QStringLiteral("copy");
    a.icon = icon;
    return a;
}

// The visible `label` may be shorter than `text`: the full wording travels under the "prompt" key
// of `params`, and that key has to match what the handler of the action reads.
AgentAction prompt(const QString &id, const QString &label, const QString &text, const QString &icon)
{
    AgentAction a;
    a.id = id;
    a.label = label;
    a.type = QStringLiteral("prompt");
    a.params = QJsonObject{{"prompt", text}};
    a.icon = icon;
    return a;
}

} // namespace agent_actions

namespace {

using namespace agent_actions;

using query_text::has;
using query_text::hasAny;

// Common end of the reply builders here. The token counts and the latency are constants chosen by
// each caller, not measurements, so they must not be read as real usage. `actions` is taken by
// value and moved into the response, which lets callers pass a braced list.
AgentResponse answer(const QString &content, QList<AgentAction> actions, qint64 in, qint64 out, qint64 ms)
{
    AgentResponse r;
    r.content = content;
    r.actions = std::move(actions);
    r.usage.inputTokens = in;
    r.usage.outputTokens = out;
    r.usage.totalLatencyMs = ms;
    return r;
}

// Two decimals with a dot and no currency, so 100 becomes "100.00"; the templates add "zł"
// themselves.
QString money(double amount) { return QString::number(amount, 'f', 2); }
// An invalid date gives an empty string, not an error.
QString dayText(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// The placeholder persons of the sample prompts.
const QString sampleFirstName = QStringLiteral("Jana");
// The names are in the genitive because the templates set them after "Za śp." and "Rodzina"; a
// replacement has to be declined the same way.
const QString sampleFullName = QStringLiteral("Jana Kowalskiego");
const QString sampleFamily = QStringLiteral("Kowalskich");
const QString secondFamily = QStringLiteral("Nowaków");

// Number of intentions named in the lower-cased query, used only for the wording of the proposal;
// the records of a booking come from the parsed request. Digits are tried first, then number
// words, then the Gregorian series, so "trzy intencje gregoriańskie" gives 3 while "msza
// gregoriańska" alone gives 30. With no hint the result is 1.
int countOf(const QString &q)
{
    // The number has to stand directly before the noun, with at most whitespace between: "3
    // intencje" gives 3, while "3 nowe intencje" does not match and goes on to the checks below.
    static const QRegularExpression counted(QStringLiteral("(\\d+)\\s*(?:intencj|msz|intencje|intencji)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = counted.match(q);
    if (m.hasMatch()) {
        bool ok = false;
        const int n = m.captured(1).toInt(&ok);
        // The pattern admits digits only, so the conversion fails only when the number does not
        // fit an int; one intention is then assumed.
        return ok ? n : 1;
    }
    if (hasAny(q, {"trzy intencj", "trzy msze"}))
        return 3;
    if (hasAny(q, {"dwie intencj", "dwie msze"}))
        return 2;
    if (has(q, "cztery intencj"))
        return 4;
    if (hasAny(q, {"pięć intencj", "piec intencj"}))
        return 5;
    if (has(q, "dziesięć intencj"))
        return 10;
    // A Gregorian series is thirty Masses. This check has to stay below the explicit counts,
    // otherwise it would override a number the user wrote.
    if (hasAny(q, {"gregoriań", "gregorian"}))
        return 30;
    return 1;
}

// Offering per intention quoted in the proposal. An amount with a currency wins over a bare "po
// 100", and 100.0 is the default when neither is found. Like the count, it does not enter the
// booked records.
double offeringOf(const QString &q)
{
    // The leading words are optional, so the first number followed by "zł" or "pln" is taken
    // whatever precedes it: both "ofiara 50,50 zł" and "50,50 zł" capture "50,50".
    static const QRegularExpression stated(
        QStringLiteral("(?:po\\s*|każda po\\s*|kada po\\s*|ofiara\\s*|kwota\\s*|stypendium\\s*)?(\\d+(?:[.,]\\d+)?)\\s*"
                       "(?:zł|pln)"),
        QRegularExpression::CaseInsensitiveOption);
    // Covers amounts written without a currency, as in "każda po 100". Whole numbers only, and
    // "po" is required, since a bare number could just as well be a count or a date.
    static const QRegularExpression each(QStringLiteral("(?:po|każda po|kada po)\\s*(\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString number;
    if (const auto m = stated.match(q); m.hasMatch())
        number = m.captured(1).replace(QLatin1Char(','), QLatin1Char('.'));
    else if (const auto e = each.match(q); e.hasMatch())
        number = e.captured(1);
    // When neither pattern matched, `number` is still empty, the conversion reports failure and
    // the default of 100.0 applies.
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 100.0;
}

// The booking as read, reported as saved: the user accepted its dates and hours in the request.
AgentResponse savedIntentions(const QJsonArray &records, const QDateTime &now)
{
    // The caller comes here only with an accepted request whose records have nothing missing, so
    // the fields are read without further checks. This function builds the reply and puts the
    // records into an action; it writes nothing itself.
    const int n = int(records.size());
    QStringList rows;
    double total = 0;
    // Starting from n > 0 keeps an empty list from counting as paid; after that a single unpaid
    // record turns the whole summary to "do opłacenia".
    bool allPaid = n > 0;
    for (int i = 0; i < n; ++i) {
        const QJsonObject o = records.at(i).toObject();
        // A record without an amount yields 0 here, which leaves the total unchanged and prints as
        // "0.00".
        const double amount = o.value("amount").toDouble();
        total += amount;
        allPaid = allPaid && o.value("is_paid").toBool();
        // The row number is filled in first and the five texts in one multi-argument call. That
        // call replaces all its markers in a single pass, so a "%3" typed inside a description
        // stays as it is; chained single calls would substitute into it.
        rows << QStringLiteral("| %1 | %2, %3 | *%4* | %5 zł | %6 | ✅ Zapisana w księdze |")
                    .arg(i + 1)
                    .arg(dayText(QDate::fromString(o.value("date").toString(), Qt::ISODate)), o.value("time").toString(),
                         o.value("description").toString(), money(amount), o.value("ordered_by").toString());
    }
    // Polish noun forms by count: 1 takes the singular, 2 to 4 "intencje mszalne", 5 and more
    // "intencji mszalnych".
    const QString form = n == 1 ? QStringLiteral("intencję mszalną")
                                : (n >= 5 ? QStringLiteral("intencji mszalnych") : QStringLiteral("intencje mszalne"));
    // The rows are joined on with + after the placeholders of the heading are filled, so user text
    // never passes through a later arg() call.
    const QString content =
        QStringLiteral("### ✅ Pomyślnie zarejestrowano %1 %2 w systemie Sorvia\n\n").arg(n).arg(form)
        + QStringLiteral("Wszystkie intencje zostały pomyślnie zapisane w **Księdze Intencji Mszalnych** i dołączone "
                         "do oficjalnego grafiku parafii:\n\n| Lp. | Termin Mszy św. | Treść intencji | Ofiara | "
                         "Zamawiający | Status |\n|:---:|:---|:---|:---:|:---|:---:|\n")
        + rows.join(QLatin1Char('\n'))
        + QStringLiteral("\n\n**Podsumowanie finansowe i status:**\n- Łączna suma złożonych ofiar: **") + money(total)
        + (allPaid ? QStringLiteral(" zł** (Status: Opłacona)") : QStringLiteral(" zł** (Status: do opłacenia)"))
        + QStringLiteral("\n- Rekordy zostały trwale zapisane w lokalnej bazie danych i "
                         "przygotowane do synchronizacji.\n- Grafik mszy jest gotowy do wydruku w biuletynie "
                         "parafialnym lub wygenerowania potwierdzenia A4 dla parafianina.\n");
    // The whole record array travels in the action's params, so its handler needs no second parse
    // of the query. The id ends in the milliseconds of `now`, which tells apart bookings made at
    // different moments.
    AgentAction save;
    save.id = QStringLiteral("execute_save_intentions_%1").arg(now.toMSecsSinceEpoch());
    save.label = QStringLiteral("Zapisano %1 intencji w bazie").arg(n);
    save.type = QStringLiteral("create_intentions");
    save.params = QJsonObject{{"intentions", records}};
    save.icon = QStringLiteral("calendar");
    AgentResponse r = answer(content,
                             {save,
                              navigate("nav_intentions", "Otwórz Księgę Intencji", "/intentions", "calendar"),
                              navigate("nav_printouts", "Drukuj Potwierdzenie A4", "/printouts", "print"),
                              copy("copy_report", "Kopiuj Raport")},
                             35, 280, 45);
    // Reports the booking as a tool execution next to the text, with the count and total computed
    // above; the latency is a fixed figure.
    AgentToolExecution tool;
    tool.name = QStringLiteral("create_intentions");
    tool.latencyMs = 18;
    tool.resultPreview = QJsonObject{{"count", n}, {"total_amount", total}, {"status", "recorded_successfully"}};
    r.toolExecutions << tool;
    return r;
}

// Reply for a booking wish that cannot be turned into records: it asks for the texts and the
// ordering person and suggests dates. Those dates are counted from `now` alone, one per day at
// 18:00.
AgentResponse proposal(int n, double amount, const QDateTime &now)
{
    QStringList lines;
    // The list of dates stops at the limit for one command, while the heading still shows the full
    // requested count; the note further down explains the difference.
    const int listed = qMin(n, LocalAssistantEngine::maxIntentionsPerCommand);
    for (int i = 0; i < listed; ++i) {
        // The index starts at 0 and the first day offered is tomorrow, hence i + 1: i = 2 reads
        // "Za 3 dni".
        const QString word = i == 0 ? QStringLiteral("Jutro")
                                    : (i == 1 ? QStringLiteral("Pojutrze") : QStringLiteral("Za %1 dni").arg(i + 1));
        // With `now` on 30.12.2024 at 10:00, i = 2 adds 72 hours and shows 02.01.2025, matching
        // the "Za 3 dni" beside it.
        lines << QStringLiteral("- **Msza %1**: %2 (%3) o godz. **18:00**")
                     .arg(i + 1)
                     .arg(word, dayText(now.addSecs(qint64(i + 1) * 24 * 3600).date()));
    }
    const QString masses = n == 1 ? QStringLiteral("msza św.")
                                  : (n >= 5 ? QStringLiteral("mszy św.") : QStringLiteral("msze św."));
    QString content =
        QStringLiteral("### ✍️ Rejestracja Intencji Mszalnych (%1 %2 · %3 zł / intencja)\n\n").arg(n).arg(masses, money(amount))
        + QStringLiteral("Szczęść Boże! Z przyjemnością przygotuję rejestrację **%1 %2** o stypendium **%3 zł** "
                         "każda w najbliższym dostępnym grafiku mszy.\n\n")
              .arg(n)
              .arg(n == 1 ? QStringLiteral("intencji mszalnej") : QStringLiteral("intencji mszalnych"), money(amount))
        + QStringLiteral("Aby poprawnie i kompletnie zarejestrować je w **Księdze Intencji Sorvia**, uprzejmie proszę o "
                         "doprecyzowanie:\n\n1. 📝 **Treść poszczególnych intencji**: Za kogo lub w jakiej intencji mają "
                         "zostać odprawione msze święte (np. za śp. zmarłych, w intencji jubileuszu, dziękczynna, o "
                         "zdrowie)?\n2. 👤 **Zamawiający**: Kto zamawia intencję / składa ofiarę (imię i nazwisko lub "
                         "rodzina ofiarodawców)?\n3. 🗓️ **Proponowane najbliższe wolne terminy w grafiku**:\n")
        + lines.join(QLatin1Char('\n'));
    // Compares the requested count, not the number of lines listed, since `listed` can never
    // exceed the limit.
    if (n > LocalAssistantEngine::maxIntentionsPerCommand)
        content += QStringLiteral("\n\n*Jedno polecenie obejmuje najwyżej %1 intencji (dwie serie gregoriańskie). "
                                  "Proszę podzielić rezerwację na mniejsze części.*")
                       .arg(LocalAssistantEngine::maxIntentionsPerCommand);
    content += QStringLiteral("\n\n*Czy powyższe terminy i godziny 18:00 odpowiadają? Proszę podać treści intencji "
                              "(np. „1. Za śp. %1, 2. O zdrowie dla rodziny, 3. Dziękczynna”) lub wybrać jedną z "
                              "gotowych propozycji poniżej:*\n")
                   .arg(sampleFullName);
    // Both sample prompts are complete requests: they name the texts and the ordering family and
    // end with "terminy pasują", so they are recognised as bookings when sent back without this
    // proposal as context. The first always holds three intentions; the second repeats `n`. In its
    // template arg(n) takes %1, and the two-argument call then fills both %2 markers and %3.
    return answer(
        content,
        {prompt("prompt_intentions_sample_1",
                QStringLiteral("1. Za śp. %1, 2. O zdrowie, 3. Dziękczynna").arg(sampleFirstName),
                QStringLiteral("1. Za śp. %1, 2. O zdrowie i Boże błogosławieństwo dla rodziny, 3. Dziękczynna za "
                               "odebrane łaski. Zamawia Rodzina %2, terminy pasują.")
                    .arg(sampleFullName, sampleFamily),
                "calendar"),
         prompt("prompt_intentions_sample_2", QStringLiteral("%1 intencje za zmarłych z rodziny").arg(n),
                QStringLiteral("Wszystkie %1 intencje: Za zmarłych z rodziny %2 i %3. Zamawia Rodzina %2. Terminy "
                               "pasują.")
                    .arg(n)
                    .arg(sampleFamily, secondFamily),
                "calendar"),
         navigate("nav_intentions", "Zobacz grafik mszy", "/intentions", "calendar")},
        25, 240, 40);
}

} // namespace

// Returns nullopt when no listed phrase occurs. As this runs before every other matcher, a phrase
// added to the list also turns away parish questions that happen to contain it, so entries should
// be specific.
std::optional<AgentResponse> LocalAssistantEngine::matchOffTopic(const QString &q)
{
    if (!hasAny(q, {"przepis na", "ciasto", "gotowanie", "kuchnia", "naleśnik", "obiad", "zupa", "pizza",
                    "kod w python", "programowanie", "javascript", "napisz kod", "funkcj", "html", "css", "pogoda w",
                    "samochód", "mechanik", "olej silnik", "opon", "kino", "film", "mecz", "piłka nożna",
                    "liga mistrzów", "gra komputerowa", "gry", "playstation", "kryptowalut", "bitcoin", "giełda",
                    "akcje spółki", "horoskop", "żart o", "kawał o", "stolica francji", "ile to jest 2+2",
                    "stolica niemiec", "stolica włoch", "prezydent usa"}))
        return std::nullopt;
    const QString content =
        QStringLiteral("Szczęść Boże! Jako **Doradca Wsparcia i Asystent Kancelarii Sorvia** specjalizuję się wyłącznie "
                       "w sprawach kancelarii parafialnej, prawie kanonicznym (KPK) oraz obsłudze systemu **Sorvia** (")
        + Environment::productWebAddress()
        + QStringLiteral(").\n\nChętnie pomogę w każdym zadaniu związanym z parafią:\n- ✍️ **Intencje mszalne**: "
                         "dodawanie intencji, rezerwacja terminów, serie mszy i stypendia\n- 📜 **Prawo kanoniczne**: "
                         "chrzty (kan. 874), śluby, przeszkody, zapowiedzi, pogrzeby\n- 📖 **Łacina metrykalna**: "
                         "objaśnianie i tłumaczenie dawnych formuł metrykalnych\n- 📋 **Kancelaria**: sporządzanie "
                         "dokumentów, kartoteka parafian, protokoły przedślubne\n- 🖨️ **Wydruki A4**: oficjalne "
                         "świadectwa, formularze i potwierdzenia\n\nW czym mogę dzisiaj pomóc w kancelarii "
                         "parafialnej?\n");
    // The first prompt leads back into the booking branch: it has "dodaj" and "intencj", reads as
    // 3 intentions at 100 zł, and ends in the proposal when no intention text is found in it.
    return answer(content,
                  {prompt("prompt_intentions_help", "Dodaj intencje mszalne",
                          "Dodaj mi 3 intencje mszalne każda po 100 zł w najbliższym terminie.", "calendar"),
                   prompt("prompt_kpk_godparents", "Wymogi dla chrzestnych",
                          "Jakie są wymogi prawa kanonicznego dla rodziców chrzestnych?", "gavel"),
                   navigate("nav_intentions", "Księga Intencji", "/intentions", "calendar")},
                  15, 140, 30);
}

// Takes the query twice: `q`, lower-cased, for the phrase tests and `query`, as typed, for reading
// the booking, so that names keep their capitals. Returns nullopt when the message is no booking,
// which lets the later matchers try it.
std::optional<AgentResponse> LocalAssistantEngine::matchIntentionActionCommand(const QString &q, const QString &query,
                                                                               const QDateTime &now)
{
    // A verb alone is not enough: "zapisz" has to come with "intencj" or "msz", otherwise requests
    // to save something else would be taken for bookings.
    const bool booking = hasAny(q, {"dodaj", "wpisz", "zarejestruj", "zapisz", "nowe intencje", "nowa intencja",
                                    "zamów intencj", "przyjmij intencj"})
                         && hasAny(q, {"intencj", "msz"});
    // Recognises an answer to the proposal, which usually has no verb such as "dodaj". "1. Za śp.
    // Jana, 2. O zdrowie" passes through the first test, and "Wszystkie 3 intencje: za zmarłych"
    // through the last.
    const bool details = (has(q, "1.") && hasAny(q, {"2.", "za śp", "o zdrowie"}))
                         || (has(q, "za śp") && hasAny(q, {"terminy", "zamawia", "godz", "ofiara"}))
                         || (has(q, "wszystkie") && hasAny(q, {"intencje", "msze"})
                             && hasAny(q, {"za zmarłych", "za parafian"}));
    // An intention's text with the day, the hour or the offering it is ordered for
    // ("2.01 o 18:00, za śp. Jana (Teresa Wójcik, 50 zł)") asks for a booking as well.
    static const QRegularExpression dayHourOrOffering(QStringLiteral("\\d{1,2}\\.\\d{1,2}|\\d{1,2}:\\d{2}|\\d\\s*zł"));
    const bool ordered = hasAny(q, {"za śp", "w intencji", "o zdrowie", "dziękczynn", "za zmarł", "za dusz"})
                         && q.contains(dayHourOrOffering);
    if (!booking && !details && !ordered)
        return std::nullopt;
    // These two rough readings serve only the proposal below; a draft or a saved booking relies on
    // `request`.
    const int n = countOf(q);
    const double amount = offeringOf(q);
    intention_booking::Request request = intention_booking::read(query, now.date());
    const bool gregorian = hasAny(q, {"gregoriań", "gregorian"});
    // Only a single item is expanded. A Gregorian request that already lists several items keeps
    // them as they are, though records() is still told that it is Gregorian.
    if (gregorian && request.items.size() == 1) {
        // One Gregorian intention is thirty Masses on consecutive days.
        const intention_booking::Item one = request.items.first();
        // An amount beside the single intention is meant for the series, so it moves to the shared
        // amount and is marked as a total; 1500 zł shared over thirty Masses makes 50 zł each.
        // Copied into every item instead, it would be charged thirty times. A shared amount
        // already stated is kept.
        if (one.amount && !request.sharedAmount) {
            request.sharedAmount = one.amount; // the offering for the whole series
            request.amountIsEach = false;
        }
        // The text continues a phrase, so its first letter is lowered: "Za śp. Jana" becomes "1/30
        // Msza gregoriańska za śp. Jana". The empty check is needed because text[0] must not be
        // accessed on an empty string.
        QString text = one.description;
        if (!text.isEmpty())
            text[0] = text[0].toLower();
        // `one` is a copy, not a reference, and so stays valid after the list it came from is
        // cleared.
        request.items.clear();
        // The text is inserted last, so a percent marker inside it is not replaced. The items
        // carry no amount of their own, leaving the shared one to apply.
        for (int day = 1; day <= 30; ++day)
            request.items << intention_booking::Item{QStringLiteral("%1/30 Msza gregoriańska %2").arg(day).arg(text),
                                                     one.orderedBy, std::nullopt};
    }
    // Nothing read to book (no intention's text): the proposal asks for it.
    if (request.items.isEmpty() || request.items.size() > maxIntentionsPerCommand)
        return proposal(n, amount, now);
    const QJsonArray records = intention_booking::records(request, now, gregorian);
    // Acceptance alone does not suffice: if a piece is still missing, an accepted request also
    // goes to the draft, which can ask for it.
    if (request.accepted && intention_booking::missing(records).isEmpty())
        return savedIntentions(records, now);
    return intention_booking::draft(records, {}, now);
}

// Last resort of processQuery, so it takes no query and always gives the same text. Its prompts
// are sent as ordinary questions and pass through the same matcher chain.
AgentResponse LocalAssistantEngine::buildGeneralAssistantResponse()
{
    return answer(
        QStringLiteral(
            "Jestem **Inteligentnym Asystentem Kancelarii Sorvia**. Służę pomocą w bieżącej obsłudze aplikacji, "
            "procedurach kancelaryjnych oraz pracy duszpasterskiej.\n\nMożesz mnie zapytać o:\n- 💻 **Obsługę Aplikacji "
            "Sorvia**: wyszukiwarka Spotlight (⌘+K), praca offline i synchronizacja, tworzenie kopii zapasowej, "
            "generowanie wydruków A4, skanowanie i OCR starych ksiąg.\n- ⚡ **Szybkie Akcje i Nawigację**: bezpośrednie "
            "otwieranie ksiąg intencji, chrztów, ślubów, bierzmowań, zgonów oraz kartoteki rodzin.\n- 📂 **Księgi i "
            "Kartoteki**: procedury sporządzania aktów metrykalnych, protokoły przedślubne, ochrona danych "
            "KIODO/RODO.\n- ✍️ **Duszpasterstwo**: przygotowywanie ogłoszeń parafialnych, apeli, listów "
            "duszpasterskich i harmonogramu kolędy.\n- 📜 **Prawo Kanoniczne (KPK)**: wymogi dla chrzestnych, przeszkody "
            "małżeńskie, zapowiedzi, dyspensy, pogrzeby.\n- 📖 **Łacinę Metrykalną**: tłumaczenie dawnych formuł "
            "metrykalnych (*Copulati sunt*, *Filius legitimus*, *Patrini* itd.).\n\n*Wybierz jedno z poniższych poleceń "
            "lub wpisz swoje zapytanie:*\n"),
        {prompt("prompt_app_guide_main", "Obsługa aplikacji Sorvia",
                "Jak zarejestrować nowy chrzest lub ślub w aplikacji Sorvia?", "help_outline"),
         prompt("prompt_spotlight_help", "Wyszukiwarka Spotlight ⌘+K",
                "Jak działa globalne wyszukiwanie Spotlight (Cmd+K / Ctrl+K)?", "search"),
         prompt("prompt_offline_help", "Praca offline i sync", "Jak działa tryb offline i synchronizacja danych w Sorvia?",
                "cloud_off"),
         navigate("nav_intentions", "Księga Intencji", "/intentions", "calendar")},
        20, 200, 40);
}

// The order of the calls decides the answer when a question fits several topics. `now` is passed
// in, not read from the clock, so a given query and time determine the dates that are proposed.
AgentResponse LocalAssistantEngine::processQuery(const QString &query, const QDateTime &now)
{
    // The phrase lists are written in lower case, so the matchers rely on this conversion; a new
    // matcher should be given `q`, not `query`.
    const QString q = query.trimmed().toLower();
    if (auto r = matchOffTopic(q))
        return *r;
    if (auto r = matchIntentionActionCommand(q, query, now))
        return *r;
    // The matchers are called without an object and must share one signature for the braced list
    // to compile. The first reply wins, so a narrower topic belongs before a broader one that
    // shares its words.
    for (auto matcher : {&matchNavigationShortcuts, &matchAppGuide, &matchRegistryProcedures, &matchPastoralContent,
                         &matchCanonicalLaw, &matchLatinGlossary})
        if (auto r = matcher(q))
            return *r;
    return buildGeneralAssistantResponse();
}
