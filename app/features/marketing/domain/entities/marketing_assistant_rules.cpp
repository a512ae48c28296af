/*
 * Answers an assistant prompt with a changed campaign draft by trying fixed Polish keyword rules
 * in order, the first match winning. Twelve table rows come first; a hit fills title, subject,
 * content and type from the row and its curated template through MarketingCampaign::copyWith. Two
 * later checks add text around the existing content instead, and a prompt that matches nothing is
 * itself appended. The draft passed in stays unaltered, and each path returns the new one with a
 * reply and the rule's number.
 */
#include "features/marketing/domain/entities/marketing_assistant_rules.h"

#include "features/marketing/domain/entities/marketing_template.h"

#include <QStringList>

namespace marketing {

namespace {

// What a row does to the draft's goal: set writes name and amount, remove clears the name and
// leaves the amount, keep touches neither.
enum class Goal { set, remove, keep };

// One table row. Stems have to be written in lower case, because only the prompt is lowered before
// the search. goalName and goalAmount count only with Goal::set.
struct Rule {
    QStringList stems;
    QString templateId;
    QString title;   // empty: the template's name
    QString subject; // empty: the template's subject
    std::optional<MarketingCampaignType> type;
    Goal goal = Goal::keep;
    QString goalName = {};
    std::optional<double> goalAmount = {};
    QString reply = {};
};

const QList<Rule> &rules()
{
    using T = MarketingCampaignType;
    // Row order decides both precedence and the reported number: "Zbiórka na remont organów"
    // contains "remont" (row 2) and "organ" (row 5), so it gets row 2. The goal amount comes from
    // the row, not the template, and is spelled out again in the reply, so a changed sum has to be
    // edited in both.
    static const QList<Rule> list = {
        {{"ogrzewani", "zim"}, "heating_winter", "Zbiórka na Ogrzewanie Kościoła",
         "Wspólna troska o ciepło w naszej świątyni – zbiórka na ogrzewanie", T::fundraising, Goal::set,
         "Ogrzewanie kościoła na zimę", 15000.0,
         "Przygotowano zbiórkę na **Ogrzewanie kościoła** (cel 15 000 zł) z wpłatami online."},
        {{"remont", "dach", "wież"}, "roof_renovation", "Zbiórka na Remont Świątyni",
         "Ratujemy dach naszej świątyni – apel o wsparcie prac konserwatorskich", T::fundraising, Goal::set,
         "Remont dachu i elewacji", 45000.0, "Przygotowano zbiórkę na **Remont dachu i świątyni** (cel 45 000 zł)."},
        {{"foto", "panele", "eko", "prąd"}, "photovoltaics", {}, {}, T::fundraising, Goal::set,
         "Instalacja Paneli Fotowoltaicznych", 28000.0,
         "Przygotowano zbiórkę na **Panele Fotowoltaiczne** (cel 28 000 zł)."},
        {{"malowa", "wnętrz", "farb"}, "interior_painting", {}, {}, T::fundraising, Goal::set,
         "Malowanie Wnętrza Kościoła", 32000.0, "Przygotowano zbiórkę na **Malowanie Wnętrza** (cel 32 000 zł)."},
        {{"organ", "muzyk", "śpiew"}, "organ_renovation", {}, {}, T::fundraising, Goal::set,
         "Renowacja Organów Piszczałkowych", 20000.0, "Przygotowano zbiórkę na **Renowację Organów** (cel 20 000 zł)."},
        {{"komuni", "bierzmow", "katechez"}, "communion_confirmation", {}, {}, T::pastoralEvent, Goal::remove, {}, {},
         "Wygenerowano komunikat dla rodziców dot. **I Komunii i Bierzmowania**."},
        {{"festyn", "odpust", "loteri"}, "parish_fair", {}, {}, T::pastoralEvent, Goal::remove, {}, {},
         "Przygotowano zaproszenie na **Odpust Parafialny i Festyn**."},
        {{"kolęd", "wizyt", "duszpaster"}, "pastoral_visit", {}, {}, T::pastoralEvent, Goal::remove, {}, {},
         "Wygenerowano zapowiedź **Wizyty Duszpasterskiej (Kolędy)**."},
        {{"caritas", "paczka", "ubog", "pomoc"}, "caritas_christmas", {}, {}, T::fundraising, Goal::set,
         "Świąteczna Paczka Caritas", 8000.0,
         "Przygotowano zbiórkę na **Świąteczną Paczkę Caritas** (cel 8 000 zł)."},
        {{"biuletyn", "niedziel", "ogłoszen"}, "sunday_bulletin", "Biuletyn niedzielny i ogłoszenia",
         "Słowo Proboszcza i Ogłoszenia Duszpasterskie", T::newsletter, Goal::remove, {}, {},
         "Wygenerowano **Niedzielny Biuletyn Parafialny** ze słowem duszpasterskim."},
        {{"stał", "dar serca", "miesięczn"}, "recurring_support", "Program Comiesięcznego Daru Serca",
         "Zostań stałym Mecenasem naszej Parafii – Comiesięczny Dar Serca", T::recurringSupport, Goal::keep, {}, {},
         "Przygotowano treść **Comiesięcznego Daru Serca**."},
        {{"dziękuj", "raport", "owoc"}, "gratitude_report", "Podziękowanie za Złożone Ofiary",
         "Dziękujemy! Owoce Waszej ofiarności i podsumowanie prac", T::gratitudeReport, Goal::keep, {}, {},
         "Przygotowano **Podziękowanie i podsumowanie zbiórki**."},
    };
    return list;
}

// A stem counts anywhere in the text, even inside a longer word: "dach" is found in "dachu".
bool matches(const QString &lowered, const QStringList &stems)
{
    for (const QString &stem : stems)
        if (lowered.contains(stem))
            return true;
    return false;
}

} // namespace

AssistantAnswer applyAssistantRule(const QString &prompt, const MarketingCampaign &draft)
{
    const QString lowered = prompt.toLower();
    for (qsizetype i = 0; i < rules().size(); ++i) {
        const Rule &r = rules()[i];
        if (!matches(lowered, r.stems))
            continue;
        // An unknown templateId does not fail here: curatedTemplate answers with its first entry,
        // so a mistyped id would put the heating text under this row's title.
        const MarketingTemplate &t = curatedTemplate(r.templateId);
        MarketingCampaign::Patch p;
        p.title = r.title.isEmpty() ? t.name : r.title;
        p.subject = r.subject.isEmpty() ? t.subject : r.subject;
        p.content = t.content;
        p.type = r.type;
        if (r.goal == Goal::set) {
            p.targetGoalName = r.goalName;
            p.goalAmount = r.goalAmount;
        } else if (r.goal == Goal::remove) {
            p.clearTargetGoalName = true;
        }
        // The numbers 13 to 15 further down are literals that continue after the twelve rows, so a
        // new row means raising them.
        return {draft.copyWith(p), r.reply, int(i) + 1};
    }
    // Reached only when no row matched: "Dodaj cytat o pomocy" already stops at row 9 through
    // "pomoc", which replaces the content and adds no quotation.
    if (matches(lowered, {QStringLiteral("cytat"), QStringLiteral("pismo")})) {
        const QString content = draft.content
            + QStringLiteral("\n\n*„Wszystko, co uczyniliście jednemu z tych braci moich najmniejszych, Mnieście "
                             "uczynili.” (Mt 25,40)*");
        return {draft.copyWith({.content = content}),
                QStringLiteral("Wzbogacono treść o cytat z Ewangelii według św. Mateusza."), 13};
    }
    if (matches(lowered, {QStringLiteral("uroczyst"), QStringLiteral("podniosł")})) {
        const QString content = traditionalGreeting() + QStringLiteral("\n\n") + draft.content
            + QStringLiteral("\n\nZ pasterskim błogosławieństwem i modlitwą,\nWasi Duszpasterze");
        return {draft.copyWith({.content = content}),
                QStringLiteral("Nadano wiadomości uroczysty, duszpasterski charakter."), 14};
    }
    // The prompt goes in with its own capitals, not as the lowered copy. An empty prompt also ends
    // here, since it contains no stem, and adds just the label.
    return {draft.copyWith({.content = draft.content + QStringLiteral("\n\n[Dopisano]: ") + prompt}),
            QStringLiteral("Zaktualizowano treść wiadomości w podglądzie po prawej stronie."), 15};
}

} // namespace marketing
