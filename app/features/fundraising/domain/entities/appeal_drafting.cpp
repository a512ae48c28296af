/*
 * Builds a complete appeal proposal from fixed Polish texts, without any outside service. The tone
 * key picks one of three text sets, and the trimmed purpose and the host name are spliced into
 * them. The goal text is parsed to a number that feeds only the three suggested milestones, which
 * are the same for every tone. The caller passes the host in as plain text; productHost can derive
 * it from a full web address.
 */
#include "features/fundraising/domain/entities/appeal_drafting.h"

#include "base/utils/money_format.h"

#include <QUrl>

namespace fundraising {

// The keys are what draftAppeal compares against, so a key renamed here must be renamed there too,
// or its tone falls back to the general text. The list is built once, on the first call, and the
// returned reference stays valid until the program ends.
const QList<AppealTone> &appealTones()
{
    static const QList<AppealTone> tones = {
        {QStringLiteral("pastoral"), QStringLiteral("Ciepły, duszpasterski i życzliwy")},
        {QStringLiteral("urgent_repair"), QStringLiteral("Pilny apel o pomoc (remont / awaria)")},
        {QStringLiteral("gratitude_focused"), QStringLiteral("Dziękczynny, podsumowujący owoce wsparcia")},
        {QStringLiteral("youth_project"), QStringLiteral("Wspólnotowy (młodzież / Caritas / festyn)")},
    };
    return tones;
}

// QUrl finds a host only when the address has a scheme or a leading "//". A bare host name parses
// as a path, host() is then empty, and the trimmed input is returned instead.
QString productHost(const QString &address)
{
    const QUrl url(address.trimmed());
    const QString host = url.host();
    return host.isEmpty() ? address.trimmed() : host;
}

AppealProposal draftAppeal(const QString &toneKey, const QString &purposeText, const QString &title,
                           const QString &goalText, const QString &host)
{
    const QString p = purposeText.trimmed();
    AppealProposal out;
    // The title is trimmed before the test, so one made of spaces counts as blank. A purpose of "
    // dach " without a title gives "Zbiórka parafialna na dach".
    out.titleSuggestion = title.trimmed().isEmpty() ? QStringLiteral("Zbiórka parafialna na ") + p : title.trimmed();
    // The fallback applies only when the text does not parse; a number that does parse is used as
    // it is.
    const double g = parseDecimalAmount(goalText).value_or(10000);

    // Keys are matched exactly, including case. All three texts are set in every branch, so a new
    // tone has to fill announcementScript, description and socialMediaPost, or the missing one
    // stays empty.
    if (toneKey == QLatin1String("urgent_repair")) {
        out.announcementScript =
            QStringLiteral("Drodzy Parafianie! Stajemy przed pilną potrzebą wykonania niezbędnych prac: ") + p
            + QStringLiteral(". Wyrażam głęboką wdzięczność za dotychczasową życzliwość i bardzo proszę o wsparcie tej "
                             "pilnej inicjatywy podczas dzisiejszej tacy oraz w płatnościach online na ")
            + host + QStringLiteral(". Bóg zapłać!");
        out.description = QStringLiteral("Zwracamy się z gorącą prośbą o pomoc w realizacji pilnego celu: ") + p
                          + QStringLiteral(". Niezbędne prace wymagają nakładów finansowych, których parafia nie jest w "
                                           "stanie pokryć z bieżących środków. Zapraszamy do wspólnego podjęcia tego "
                                           "wyzwania za pośrednictwem bezpiecznych płatności elektronicznych.");
        out.socialMediaPost = QStringLiteral("⚠️ Pilna zbiórka parafialna: ") + p
                              + QStringLiteral(". Każda ofiara ma znaczenie. Sprawdź szczegóły i wesprzyj online przez "
                                               "BLIK lub kartę na ")
                              + host + QStringLiteral(". ⛪");
    } else if (toneKey == QLatin1String("gratitude_focused")) {
        // This announcement gives thanks and does not name the host; in this tone only the social
        // media post does.
        out.announcementScript =
            QStringLiteral("Drodzy Siostry i Bracia! Z całego serca dziękuję za Waszą stałą troskę o naszą świątynię i "
                           "wspólnotę. Dzięki Waszemu wsparciu realizujemy cel: ")
            + p + QStringLiteral(". Niech Pan Bóg wynagrodzi Waszą hojność swoim błogosławieństwem. Bóg zapłać!");
        out.description = QStringLiteral("Składamy serdeczne podziękowania wszystkim ofiarodawcom wspierającym cel: ") + p
                          + QStringLiteral(". Dzięki Waszej ofiarności i otwartym sercom to dzieło staje się "
                                           "rzeczywistością.");
        out.socialMediaPost = QStringLiteral("Dziękujemy za każde wsparcie celu: ") + p
                              + QStringLiteral("! Bieżące postępy zbiórki i wskaźnik realizacji dostępne są na ") + host
                              + QStringLiteral(". Bóg zapłać! ✝️");
    } else {
        // The general text serves "pastoral", "youth_project" and any key not matched above, so an
        // unknown key still gives a full proposal.
        out.announcementScript =
            QStringLiteral("Drodzy Siostry i Bracia! Rozpoczynamy nową zbiórkę parafialną z przeznaczeniem na: ") + p
            + QStringLiteral(". Każdy gest otwartego serca buduje naszą wspólnotę. Ofiary można składać do puszek, na "
                             "tacę oraz bezpiecznie przez internet na ")
            + host + QStringLiteral(". Bóg zapłać!");
        out.description = QStringLiteral("Drodzy Parafianie i Przyjaciele naszej parafii! Pragniemy wspólnie zrealizować "
                                         "ważne dzieło dla naszej świątyni: ")
                          + p
                          + QStringLiteral(". Wierzymy, że połączone siły i otwartość serc pozwolą osiągnąć ten cel.");
        out.socialMediaPost = QStringLiteral("Drodzy Parafianie! Rozpoczynamy zbiórkę parafialną na: ") + p
                              + QStringLiteral(". Więcej szczegółów oraz możliwość wsparcia online na ") + host
                              + QStringLiteral(". ✝️");
    }

    // The steps stand at a quarter, a half and the whole of the goal, in rising order: 10000 gives
    // 2500, 5000 and 10000. The amounts are not rounded, so a goal of 1001 starts at 250.25.
    out.suggestedMilestones = {
        {g * 0.25, QStringLiteral("Pierwsza ćwierć celu"), QStringLiteral("Uroczysta msza św. w intencji darczyńców zbiórki")},
        {g * 0.5, QStringLiteral("Półmetek zbiórki"), QStringLiteral("Wieczór uwielbienia i adoracja dziękczynna")},
        {g, QStringLiteral("Pełny sukces zbiórki"), QStringLiteral("Uroczyste poświęcenie dzieła i spotkanie wspólnotowe")},
    };
    return out;
}

} // namespace fundraising
