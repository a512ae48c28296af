/*
 * Turns dictated Polish text about parish records into a map of form fields. clientSideParse
 * gathers the dates, the place and the fields shared by several record kinds, lets one parser
 * chosen from the document type add its own fields to the same map, and finally copies values
 * between alias keys. A later write replaces an earlier one unless it goes through setWhenMissing
 * or fill, so the order of steps decides which value wins. Parsers read the date list by position,
 * and the meaning of a position differs from one record kind to another. The patterns are const
 * statics, compiled on first use, and nothing else is kept between calls.
 */
#include "features/dictation/domain/dictation_rules.h"

#include "base/utils/ecma_regex.h"
#include "features/dictation/domain/polish_names.h"

#include <QVariantList>

using namespace PolishNames;
using Map = DictationFieldMap;

namespace {

// Leaves the case mode to compile's default, while cs asks for case-sensitive matching. Use cs
// where a capital letter is the only sign of a proper name, as in placeRe and nameAtStart. The
// patterns hold Polish letters as UTF-8 bytes, hence fromUtf8 in both helpers.
QRegularExpression ci(const char *pattern) { return EcmaRegex::compile(QString::fromUtf8(pattern)); }
QRegularExpression cs(const char *pattern)
{
    return EcmaRegex::compile(QString::fromUtf8(pattern), EcmaRegex::Case::Sensitive);
}

// Group n of the first match, when the pattern matches and the group took part.
std::optional<QString> group(const QRegularExpression &re, const QString &text, int n = 1)
{
    // Looks at the first match only; a caller that must pass over an unsuitable match has to
    // iterate with globalMatch, as parseBaptism does for the child. Group 0 gives the whole
    // matched phrase, leading keyword included.
    const QRegularExpressionMatch m = re.match(text);
    // captured(n) returns an empty string for a group that took no part, which looks the same as a
    // group that matched nothing. capturedStart is -1 only in the first case, so callers can tell
    // absent from empty.
    if (!m.hasMatch() || m.capturedStart(n) < 0)
        return std::nullopt;
    return m.captured(n);
}

bool present(const Map &m, const QString &key) { return DictationRules::isPresent(m, key); }

// Writes one value under several keys and replaces what they held. The parsers rely on this to let
// their more specific phrases override the provisional values from clientSideParse.
void put(Map &m, const QStringList &keys, const QVariant &value)
{
    for (const QString &key : keys)
        m.insert(key, value);
}

// A key that exists with a null value counts as missing and is overwritten; an empty but non-null
// string counts as present and stays.
void setWhenMissing(Map &m, const QString &key, const QVariant &value)
{
    if (!present(m, key))
        m.insert(key, value);
}

// B takes A's value when B is absent and A is present.
void fill(Map &m, const QString &to, const QString &from)
{
    // Copies once, at the moment of the call. If the source is itself filled later, the target
    // stays absent, so in a chain of fills the calls must run from the source outwards.
    if (!present(m, to) && present(m, from))
        m.insert(to, m.value(from));
}

QString textOf(const Map &m, const QString &key) { return DictationFieldMap::text(m.value(key)); }

// Shared by the word splitting and by the whitespace clean-up of the intention text. The static is
// built on the first call, so the returned reference stays valid for the rest of the run.
const QRegularExpression &blanks()
{
    static const QRegularExpression re = cs("\\s+");
    return re;
}

// A single-word name leaves last empty and makes full equal to first. Callers test last before
// writing a surname, so that the surname key stays absent instead of holding an empty string.
struct PersonName {
    QString first;
    QString last;
    QString full;
};

// A run of words: reserved words dropped, the first and the last word kept in the nominative.
std::optional<PersonName> nameRun(const QString &captured, bool dropEmpty = false)
{
    QStringList words;
    // Splitting an empty string yields one empty word, not an empty list. A capture made only of
    // blanks therefore gives one empty word here, which dropEmpty removes so that the run counts
    // as no name.
    for (const QString &word : captured.trimmed().split(blanks())) {
        if (dropEmpty && word.isEmpty())
            continue;
        // The word is tested as it was spoken, before toNominative; wordPair tests the converted
        // form instead.
        if (isReservedName(word))
            continue;
        words << word;
    }
    if (words.isEmpty())
        return std::nullopt;
    PersonName name;
    name.first = toNominative(words.first());
    // Middle words are dropped from full as well: three words such as "Jan Maria Nowak" keep the
    // first and the third, and full is built from those two only.
    if (words.size() >= 2)
        name.last = toNominative(words.last());
    name.full = name.last.isEmpty() ? name.first : name.first + QLatin1Char(' ') + name.last;
    return name;
}

// Two words in the nominative; none when either is a reserved word.
std::optional<std::pair<QString, QString>> wordPair(const QString &a, const QString &b)
{
    // Both words are converted before the test, so the reserved list is consulted with the
    // nominative form. One reserved word rejects the whole pair, which lets the caller try another
    // match instead of storing half a name.
    const QString first = toNominative(a);
    const QString last = toNominative(b);
    if (isReservedName(first) || isReservedName(last))
        return std::nullopt;
    return std::make_pair(first, last);
}

// Pads on the left with zeros: "5" becomes "05", while "12" and longer parts come back unchanged.
// It is used for days, months and hours, never for years or minutes.
QString padTwo(const QString &part) { return part.size() >= 2 ? part : QString(part).rightJustified(2, QLatin1Char('0')); }

// Expects a match whose group 1 is a date and group 2 a time, both optional. With "12.05.2024" and
// "17.30" the result is "12.05.2024 17:30"; with one of them, that one alone; with neither, an
// empty string, which callers take as nothing to store.
QString joinDateTime(const QRegularExpressionMatch &m)
{
    const bool hasDate = m.capturedStart(1) >= 0;
    const bool hasTime = m.capturedStart(2) >= 0;
    QString time = m.captured(2);
    // Only the time has its dot turned into a colon. The date keeps the separators that were
    // spoken.
    time.replace(QLatin1Char('.'), QLatin1Char(':'));
    if (hasDate && hasTime)
        return m.captured(1) + QLatin1Char(' ') + time;
    if (hasDate)
        return m.captured(1);
    if (hasTime)
        return time;
    return {};
}

} // namespace

bool DictationRules::isPresent(const DictationFieldMap &m, const QString &key)
{
    // Tested first so that a key which is not in the map is answered without reading a value.
    if (!m.contains(key))
        return false;
    const QVariant v = m.value(key);
    // An invalid or null value means the field is not there, even though the key exists. This is
    // the test behind setWhenMissing, fill and the positional date fallbacks, so changing it
    // changes which values those may overwrite.
    return v.isValid() && !v.isNull();
}

// Returns dates as DD.MM.YYYY. Dates written in digits come first, in text order, followed by
// dates with a month name, also in text order. The parsers use positions in this list, so
// reordering or sorting it would change which date lands in which field.
QStringList DictationRules::extractAllDates(const QString &text)
{
    static const QRegularExpression numeric = cs(R"((\b\d{1,2}[\.\/-]\d{1,2}[\.\/-]\d{4}\b))");
    static const QRegularExpression named = ci(R"((\b\d{1,2})\s+([a-ząćęłńóśźż]+)\s+(\d{4})(?:\s*r(?:oku|\.)?)?)");
    // Keys are lower-case and in the form a month takes after a day number, as in "5 marca 2024".
    // A month spoken in another form is not found and its date is left out.
    static const QHash<QString, QString> months{
        {QStringLiteral("stycznia"), QStringLiteral("01")},     {QStringLiteral("lutego"), QStringLiteral("02")},
        {QStringLiteral("marca"), QStringLiteral("03")},        {QStringLiteral("kwietnia"), QStringLiteral("04")},
        {QStringLiteral("maja"), QStringLiteral("05")},         {QStringLiteral("czerwca"), QStringLiteral("06")},
        {QStringLiteral("lipca"), QStringLiteral("07")},        {QStringLiteral("sierpnia"), QStringLiteral("08")},
        {QStringLiteral("września"), QStringLiteral("09")},     {QStringLiteral("października"), QStringLiteral("10")},
        {QStringLiteral("listopada"), QStringLiteral("11")},    {QStringLiteral("grudnia"), QStringLiteral("12")},
    };
    QStringList dates;
    for (auto it = numeric.globalMatch(text); it.hasNext();) {
        QString date = it.next().captured(1);
        // Brings the three accepted separators to a dot so that one split serves them all:
        // "5/3/2024" becomes "5.3.2024" and then, with padding, "05.03.2024".
        date.replace(QLatin1Char('/'), QLatin1Char('.')).replace(QLatin1Char('-'), QLatin1Char('.'));
        const QStringList parts = date.split(QLatin1Char('.'));
        if (parts.size() == 3)
            dates << padTwo(parts[0]) + QLatin1Char('.') + padTwo(parts[1]) + QLatin1Char('.') + parts[2];
    }
    for (auto it = named.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The pattern accepts any word between a day number and a year, so this lookup is what
        // decides whether it is a date at all. The word is lowered first because the table has
        // lower-case keys.
        const auto month = months.constFind(m.captured(2).toLower());
        if (month == months.cend())
            continue;
        const QString date = padTwo(m.captured(1)) + QLatin1Char('.') + *month + QLatin1Char('.') + m.captured(3);
        // The same day may be said once in digits and once in words. Both end up in the same form,
        // so the comparison works and the spoken form does not take up a second position in the
        // list.
        if (!dates.contains(date))
            dates << date;
    }
    return dates;
}

// Gives a date from a phrase the same shape as the entries of extractAllDates, so the two can be
// compared as strings. The year is passed through as it is: "5-3-24" becomes "05.03.24".
QString DictationRules::formatDateStr(const QString &date)
{
    QString d = date;
    d.replace(QLatin1Char('/'), QLatin1Char('.')).replace(QLatin1Char('-'), QLatin1Char('.'));
    const QStringList parts = d.trimmed().split(QLatin1Char('.'));
    // Text that does not fall into exactly three parts is returned as it came, with its original
    // separators.
    if (parts.size() != 3)
        return date;
    return padTwo(parts[0]) + QLatin1Char('.') + padTwo(parts[1]) + QLatin1Char('.') + parts[2];
}

// Runs in three stages on one map: shared fields, one record parser, alias filling. The shared
// stage writes provisional values under keys that the record parser may replace, so it has to come
// first. Text that matches nothing still gives a valid map, possibly empty.
DictationFieldMap DictationRules::clientSideParse(const QString &text, const QString &docType)
{
    Map m;
    const QString type = docType.toLower();
    const QStringList dates = extractAllDates(text);

    // The captured part may begin with a title: in "udzielił ks. Jan Nowak" the keyword is
    // "udzielił" and the capture is "ks. Jan Nowak". That is why the value goes through
    // cleanPriestName before it is stored. At most two words follow the title.
    static const QRegularExpression minister = ci(
        R"((?:szafarz[a]?|ks\.|ksiądz|proboszcz|biskup[a]?|bp|udzielił|odprawił|bierzmował|błogosławił|pobłogosławił|asystował|kapłan|asystujący)[:\s]+((?:(?:ks\.|bp|biskup|św\.|ojciec|o\.)\s*)?[A-ZĄĆĘŁŃÓŚŹŻa-ząćęłńóśźż]+(?:\s+[A-ZĄĆĘŁŃÓŚŹŻa-ząćęłńóśźż]+)?))");
    // Case-sensitive on purpose: "w" is an ordinary preposition, and only the capital letter
    // separates "w Krakowie" from "w kościele". Just one word is taken, so a place name of several
    // words yields its first word.
    static const QRegularExpression placeRe =
        cs(R"(\b(?:w|we|miejscowości|miejscowość|mieście|miasto)\b\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    // The number may carry a second part after a slash or a hyphen: "akt chrztu nr 12/2024" gives
    // "12/2024". The kind of act and the "nr" are optional, so "akt 12" matches too.
    static const QRegularExpression actNumber = ci(
        R"((?:akt[u]?\s+(?:chrztu|zgonu|małżeństwa|ślubu|bierzmowania)?\s*(?:nr|numer)?|numer\s+aktu|świadectwo\s+nr|świadectwa\s+nr)[:\s]*([0-9]+(?:[\/\-][0-9]+)?))");
    static const QRegularExpression usc =
        ci(R"((?:usc|akt\s+urodzenia\s+usc|usc\s+nr|akt\s+usc)[:\s]*([0-9]+(?:[\/\-][0-9]+)?))");
    static const QRegularExpression book = ci(R"((?:księg[aię]|tom[u]?|księga\s+nr)[:\s]*([0-9A-Za-z\/\-]+))");
    static const QRegularExpression page = ci(R"((?:stron[aęy]|str\.|strona\s+nr)[:\s]*([0-9]+))");
    static const QRegularExpression entry = ci(R"((?:pozycj[aęi]|poz\.|pozycja\s+nr|wpis\s+nr)[:\s]*([0-9]+))");
    // Runs to a semicolon or the end of the line. Dots and commas stay inside, unlike in the
    // address patterns, because a note may consist of several sentences.
    static const QRegularExpression notes = ci(R"((?:uwagi|uwaga|w uwagach|dodatkowo|notatka)[:\s]+([^;\n]+))");
    static const QRegularExpression annotations =
        ci(R"((?:adnotacje|adnotacja|przypisy|przypis|adnotacje\s+proboszcza)[:\s]+([^;\n]+))");

    if (auto g = group(minister, text))
        put(m, {"priest", "priest_full_name", "bishop"}, cleanPriestName(g->trimmed()));
    // Stays empty when no place was heard. It is handed to the record parsers as a separate value
    // because by then the map alone no longer tells a general place from a birth or death place.
    Place place;
    if (auto g = group(placeRe, text)) {
        place = toNominative(*g);
        // A provisional guess for each kind of place. The record parsers overwrite single keys
        // once they find a phrase that names the birth, death or ceremony place explicitly.
        put(m, {"city", "birth_place", "death_place", "place"}, *place);
    }
    if (auto g = group(actNumber, text))
        put(m, {"act_number", "baptism_number", "certificate_number", "funeral_act_number"}, g->trimmed());
    if (auto g = group(usc, text))
        put(m, {"birth_certificate_number", "usc_act_number"}, g->trimmed());
    if (auto g = group(book, text))
        m.insert(QStringLiteral("book_number"), g->trimmed());
    if (auto g = group(page, text))
        m.insert(QStringLiteral("page_number"), *g);
    if (auto g = group(entry, text))
        m.insert(QStringLiteral("entry_number"), *g);
    if (auto g = group(notes, text))
        m.insert(QStringLiteral("notes"), g->trimmed());
    if (auto g = group(annotations, text))
        put(m, {"priest_entries", "annotations"}, g->trimmed());

    // Tests for substrings of the lowered document type, so Polish word stems and compound names
    // match as well: "pogrzeb" is found in "pogrzebowy".
    const auto has = [&type](std::initializer_list<const char *> words) {
        for (const char *word : words)
            if (type.contains(QString::fromUtf8(word)))
                return true;
        return false;
    };
    // The first matching branch wins, so the order matters when a type contains words from two of
    // them. "family_member" holds both "member" and "family" and goes to parsePerson because that
    // test comes before the one for families. A type that matches nothing, including an empty one,
    // is read as a baptism.
    if (has({"funeral", "pogrzeb", "zgon"}))
        parseFuneral(text, m, dates, place);
    else if (has({"confirmation", "bierzmowani"}))
        parseConfirmation(text, m, dates, place);
    else if (has({"marriage", "małżeństw", "ślub", "couple"}))
        parseMarriage(text, m, dates, place);
    else if (has({"member", "person", "parishioner", "członek", "osob"}))
        parsePerson(text, m, dates, place);
    else if (has({"family", "kartotek", "rodzin"}))
        parseFamily(text, m, place);
    else if (has({"intention", "intencj", "mszaln"}))
        parseMassIntention(text, m, dates);
    else if (has({"communion", "komuni"}))
        parseFirstCommunion(text, m, dates, place);
    else
        parseBaptism(text, m, dates, place);

    // Has to run last: it copies what the parsers found to keys that are still absent, and a value
    // written afterwards would not reach its aliases.
    normalizeParsedAliases(m);
    return m;
}

// Overwrites the provisional place and fills child, parents, godparents and dates. The numbered
// steps depend on each other: the parents take their surname from the child found in step 1, and
// the dates come last because that step may return early.
void DictationRules::parseBaptism(const QString &text, Map &m, const QStringList &dates, const Place &place)
{
    // Tried from the most explicit phrase to the loosest. The first needs a keyword such as
    // "dziecko", the second an adjective before the name, and the third accepts two words at the
    // start of a sentence if a comma or a word about birth or descent follows.
    static const QList<QRegularExpression> childPatterns{
        ci(R"((?:chrzest(?:\s+dziecka)?|dziecko|dziecka|ochrzczon[aeygoej]*|imię\s+dziecka|nowonarodzon[egoaąyej]*)\s*[:\s]+(?:\b(?:mał[egoaąyej]*|święt[egoaąyej]*|nowonarodzon[egoaąyej]*)\b\s+)?([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))"),
        ci(R"((?:\b(?:mał[egoaąyej]*|nowonarodzon[egoaąyej]*)\b\s+)([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))"),
        ci(R"((?:^|[;\.\n])\s*(?:chrzest(?:\s+dziecka)?\s+)?([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)(?:\s*,|\s+urodzon|\s+syn\b|\s+córk\b))"),
    };
    static const QRegularExpression birthPlace = ci(
        R"((?:urodzon[egoaąyej]*\s+(?:dnia\s+[0-9\.\/\-]+\s+)?w|miejsce\s+urodzenia|w\s+szpitalu\s+w|w\s+miejscowości)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    // Group 1 is the father's first name, group 2 the mother's, group 3 her maiden name. A surname
    // after the father's name is matched but not captured. "syn Jana i Anny z domu Nowak" gives
    // "Jana", "Anny" and "Nowak", each then passed to toNominative.
    static const QRegularExpression parents = ci(
        R"((?:syn(?:a)?|córk[aię]|rodzice|rodziców|ojciec|matka)(?:\s+\bto\b)?\s+(?:\b(?:inżynier|pan|doktor|lekarka|lek|mgr|pani)\b\s+)?([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)(?:\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)?\s+(?:i|oraz)\s+(?:\b(?:inżynier|pan|doktor|lekarka|lek|mgr|pani)\b\s+)?([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)(?:\s+z\s+domu\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))?)");
    static const QRegularExpression fatherAge = ci(R"((?:ojciec|ojca)\s+(?:lat|w\s+wieku)\s*(\d+))");
    static const QRegularExpression motherAge = ci(R"((?:matka|matki)\s+(?:lat|w\s+wieku)\s*(\d+))");
    static const QRegularExpression fatherAddress =
        ci(R"((?:ojciec\s+zamieszkały\s+w|ojca\s+zamieszkałego\s+w|adres\s+ojca)[:\s]+([^,;\.\n]+))");
    static const QRegularExpression motherAddress =
        ci(R"((?:matka\s+zamieszkała\s+w|matki\s+zamieszkałej\s+w|adres\s+matki)[:\s]+([^,;\.\n]+))");
    static const QRegularExpression godparents = ci(
        R"((?:chrzestni|rodzice\s+chrzestni|świadkami\s+chrztu|świadkowie\s+chrztu)[:\s]+(?:\b(?:zostali|to)\b\s+)?(?:\b(?:pan|pani)\b\s+)?([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+(?:i|oraz)\s+(?:\b(?:pan|pani)\b\s+)?([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression godfatherAddress = ci(
        R"((?:chrzestny\s+z\s+parafii|chrzestny\s+zamieszkały\s+w|ojciec\s+chrzestny\s+z)[:\s]+([^,;\.\n]+))");
    static const QRegularExpression godmotherAddress = ci(
        R"((?:chrzestna\s+z\s+parafii|chrzestna\s+zamieszkała\s+w|matka\s+chrzestna\s+z)[:\s]+([^,;\.\n]+))");
    static const QRegularExpression birthDatePhrase =
        ci(R"((?:urodzon[egoaąyej]*|ur\.)\s*[:\s]+(\d{1,2}[\.\/\-]\d{1,2}[\.\/\-]\d{4}))");

    // 1. The child: the first match of the first pattern that gives a pair of ordinary words.
    for (const QRegularExpression &re : childPatterns) {
        // Needed because a break in the inner loop leaves only the matches of this pattern.
        // Without the flag a looser pattern would run next and overwrite the name that was just
        // stored.
        bool found = false;
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // A pair with a reserved word is passed over and the search goes on with the next
            // match of the same pattern, then with the next pattern.
            if (auto pair = wordPair(match.captured(1), match.captured(2))) {
                m.insert(QStringLiteral("first_name"), pair->first);
                m.insert(QStringLiteral("last_name"), pair->second);
                found = true;
                break;
            }
        }
        if (found)
            break;
    }
    // 2. Birth place.
    if (auto g = group(birthPlace, text))
        m.insert(QStringLiteral("birth_place"), toNominative(*g).trimmed());
    else if (place)
        m.insert(QStringLiteral("birth_place"), *place);
    // 3. Parents.
    if (const QRegularExpressionMatch p = parents.match(text); p.hasMatch()) {
        m.insert(QStringLiteral("father_first_name"), toNominative(p.captured(1)));
        // The surname is not read from the parents phrase; father and mother both get the child's
        // surname. When step 1 found no child, neither key is written.
        if (present(m, QStringLiteral("last_name")))
            m.insert(QStringLiteral("father_last_name"), m.value(QStringLiteral("last_name")));
        m.insert(QStringLiteral("mother_first_name"), toNominative(p.captured(2)));
        if (present(m, QStringLiteral("last_name")))
            m.insert(QStringLiteral("mother_last_name"), m.value(QStringLiteral("last_name")));
        // The maiden name part of the phrase is optional, so its group may not have taken part.
        // The check keeps an empty maiden name out of the map.
        if (p.capturedStart(3) >= 0)
            m.insert(QStringLiteral("mother_maiden_name"), toNominative(p.captured(3)));
    }
    // 4. Ages, 5. religion, 6. addresses.
    if (auto g = group(fatherAge, text))
        m.insert(QStringLiteral("father_age"), *g);
    if (auto g = group(motherAge, text))
        m.insert(QStringLiteral("mother_age"), *g);
    // One mention of the religion anywhere in the text counts for both parents. A value already in
    // the map is kept.
    const QString lower = text.toLower();
    if (lower.contains(QStringLiteral("rzymskokatolickie")) || lower.contains(QStringLiteral("katolicy"))) {
        setWhenMissing(m, QStringLiteral("father_religion"), QStringLiteral("rzymskokatolickie"));
        setWhenMissing(m, QStringLiteral("mother_religion"), QStringLiteral("rzymskokatolickie"));
    }
    if (auto g = group(fatherAddress, text))
        m.insert(QStringLiteral("father_address"), g->trimmed());
    if (auto g = group(motherAddress, text))
        m.insert(QStringLiteral("mother_address"), g->trimmed());
    // 7. Godparents.
    if (const QRegularExpressionMatch g = godparents.match(text); g.hasMatch()) {
        // The order of speaking decides: the first person named becomes the godfather and the
        // second the godmother. The first comes as one group with both words, the second as two
        // groups joined here.
        const QString godfather = toNominativeFullName(g.captured(1));
        const QString godmother = toNominativeFullName(g.captured(2) + QLatin1Char(' ') + g.captured(3));
        const auto split = [&m](const QString &name, const QString &prefix) {
            // split returns at least one part even for an empty string, so parts.first() is valid.
            // Everything after the first word becomes the surname.
            const QStringList parts = name.split(QLatin1Char(' '));
            m.insert(prefix + QStringLiteral("_first_name"), parts.first());
            if (parts.size() > 1)
                m.insert(prefix + QStringLiteral("_last_name"), parts.mid(1).join(QLatin1Char(' ')));
        };
        split(godfather, QStringLiteral("godfather"));
        split(godmother, QStringLiteral("godmother"));
        m.insert(QStringLiteral("godparents"), godfather + QStringLiteral(", ") + godmother);
    }
    // 8. Godparents' addresses.
    if (auto g = group(godfatherAddress, text))
        m.insert(QStringLiteral("godfather_address"), g->trimmed());
    if (auto g = group(godmotherAddress, text))
        m.insert(QStringLiteral("godmother_address"), g->trimmed());
    // 9. Dates. The birth date is compared in the list's own form, so "5.3.2024" is recognised as
    // the list's "05.03.2024" and not taken for the baptism date.
    if (dates.isEmpty())
        return;
    // The phrase is recognised only with a date in digits. A birth date with the month as a word
    // falls through to the branches below, where the position in the list decides.
    if (auto birth = group(birthDatePhrase, text)) {
        // Kept as it was spoken, for example "5.3.2024", while event_date is taken from the list
        // and is therefore always padded.
        m.insert(QStringLiteral("birth_date"), *birth);
        const QString birthInList = formatDateStr(*birth);
        // Starting from the first date covers a text whose only date is the birth date: the loop
        // finds no other one and the event gets that same date. With "05.03.2024" as birth and
        // "12.04.2024" after it, the loop skips the first and takes the second.
        QString event = dates.first();
        for (const QString &date : dates)
            if (date != birthInList) {
                event = date;
                break;
            }
        m.insert(QStringLiteral("event_date"), event);
    } else if (dates.size() == 1) {
        put(m, {"event_date", "birth_date"}, dates.first());
    } else {
        // Without a birth phrase the first date is read as the birth and the second as the
        // baptism; further dates are not used.
        m.insert(QStringLiteral("birth_date"), dates.at(0));
        m.insert(QStringLiteral("event_date"), dates.at(1));
    }
}

void DictationRules::parseFirstCommunion(const QString &text, Map &m, const QStringList &dates, const Place &place)
{
    // The name run is matched lazily and must be followed by a comma, a known keyword or the end,
    // so it grows only as far as needed. In "komunia Anna Nowak, klasa 3 b" it stops at the comma
    // with "Anna Nowak".
    static const QRegularExpression candidate = ci(
        R"((?:komunia(?:\s+święta)?|dziecko|dziecka|kandydat(?:ka)?|pierwsza\s+komunia(?:\s+święta)?|przyj[ąę][łał]*\s+komuni[ęe]|do\s+komunii\s+przyst[ąa]pi[łla]*)\s*[:\s]*([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+(?:\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)*?)(?:,|\bsyn\b|\bcórk\b|\burodzon|\bchrzest|\bszkoł|\bklas|\bdata|$))");
    static const QRegularExpression candidateAtStart = ci(
        R"((?:^|[;\.\n])\s*([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)(?:\s*,|\s+urodzon|\s+syn\b|\s+córk\b|\s+klas|\s+szkoł))");
    static const QRegularExpression father = ci(
        R"((?:ojciec|ojca|syn\s+ojca|córka\s+ojca|rodzice|ojciec\s+dziecka)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+(?:\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)?))");
    static const QRegularExpression mother = ci(
        R"((?:matka|matki|i\s+matki|oraz\s+matki|matka\s+dziecka)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+(?:\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)?))");
    static const QRegularExpression maiden =
        ci(R"((?:z\s+domu|nazwisko\s+panieńskie|panieńskie|de\s+domo)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression klass = ci(R"((?:klas[ayię]|oddział[u]?)\s*[:\s]*([0-9][\s]*[A-Za-z]?))");
    static const QRegularExpression school =
        ci(R"((?:szkoł[ayię](?:\s+podstawow[ayej])?|sp(?:\s+nr)?|szkoła\s+nr)\s*[:\s]*([^,;\.\n]+))");
    static const QRegularExpression baptismParish =
        ci(R"((?:chrzest\s+w|ochrzczon[aey]\s+w|parafia\s+chrztu)[:\s]+([^,;\.\n]+))");
    static const QRegularExpression baptismAct =
        ci(R"((?:akt\s+chrztu(?:\s+nr)?|nr\s+aktu\s+chrztu)[:\s]*([0-9]+(?:[\/\-][0-9]+)?))");
    static const QRegularExpression birthPlace = ci(
        R"((?:urodzon[egoaąyej]*\s+(?:dnia\s+[0-9\.\/\-]+\s+)?w|miejsce\s+urodzenia)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");

    m.insert(QStringLiteral("sacrament_type"), QStringLiteral("first_communion"));
    auto g = group(candidate, text);
    // The second pattern has no keyword in front and is looser, so it is used only when the first
    // gives nothing. It is not tried when the first matched but consisted of reserved words.
    if (!g)
        g = group(candidateAtStart, text);
    if (g)
        if (auto name = nameRun(*g)) {
            // A lone first name is stored without a surname key, and candidate_name then equals
            // the first name.
            m.insert(QStringLiteral("first_name"), name->first);
            if (!name->last.isEmpty())
                m.insert(QStringLiteral("last_name"), name->last);
            m.insert(QStringLiteral("candidate_name"), name->full);
        }
    if (auto f = group(father, text)) {
        const QString full = toNominativeFullName(*f);
        // The test is on the whole converted string, not word by word, so it rejects a capture
        // that is itself a reserved word.
        if (!isReservedName(full))
            m.insert(QStringLiteral("father_name"), full);
    }
    if (auto f = group(mother, text)) {
        const QString full = toNominativeFullName(*f);
        if (!isReservedName(full))
            m.insert(QStringLiteral("mother_name"), full);
    }
    if (auto f = group(maiden, text))
        m.insert(QStringLiteral("mother_maiden_name"), toNominative(*f));
    if (auto f = group(klass, text)) {
        QString name = *f;
        // The pattern allows blanks between the digit and the letter, so "3 b" and "3b" both end
        // as "3B".
        name.remove(QLatin1Char(' '));
        m.insert(QStringLiteral("class_name"), name.toUpper());
    }
    if (auto f = group(school, text))
        m.insert(QStringLiteral("school_name"), f->trimmed());
    if (auto f = group(baptismParish, text))
        m.insert(QStringLiteral("baptism_parish"), f->trimmed());
    if (auto f = group(baptismAct, text))
        m.insert(QStringLiteral("baptism_act_number"), f->trimmed());
    if (!dates.isEmpty()) {
        // Here the first date is the communion itself, then birth, then baptism. That differs from
        // parseBaptism, which reads the first of two dates as the birth.
        setWhenMissing(m, QStringLiteral("communion_date"), dates.at(0));
        setWhenMissing(m, QStringLiteral("event_date"), dates.at(0));
        if (dates.size() >= 2)
            setWhenMissing(m, QStringLiteral("birth_date"), dates.at(1));
        if (dates.size() >= 3)
            setWhenMissing(m, QStringLiteral("baptism_date"), dates.at(2));
    }
    if (auto f = group(birthPlace, text))
        m.insert(QStringLiteral("birth_place"), toNominative(*f).trimmed());
    else if (place)
        m.insert(QStringLiteral("birth_place"), *place);
    // Written from the general place even when a separate birth place was recognised just before;
    // the two keys are independent.
    if (place)
        m.insert(QStringLiteral("place_of_communion"), *place);
}

void DictationRules::parseConfirmation(const QString &text, Map &m, const QStringList &dates, const Place &place)
{
    static const QRegularExpression candidate = ci(
        R"((?:sakrament\s+(?:bierzmowania\s+)?przyj[ąę][łał]*|przyj[ąę][łał]*\s+sakrament|kandydat(?:ka)?|akt\s+bierzmowania|bierzmowan(?:y|a))\s*[:\s]*([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+(?:\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)*?)(?:,|\bjako\b|\bpatron|\burz?\b|\bświadk|\bdata|\bparafi|$))");
    static const QRegularExpression candidateAfterWord = ci(
        R"((?:bierzmowan(?:ie|y|a))\s*[:\s]*([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+(?:\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)*?)(?:,|\bjako\b|\bpatron|\burz?\b|\bświadk|\bdata|\bparafi|$))");
    // Allows a patron's name to continue with "z" or "od" plus a word, or with "II". From "patron:
    // św. Franciszek z Asyżu," the capture is "Franciszek z Asyżu": the abbreviation is skipped
    // and the comma ends it.
    static const QRegularExpression patron = ci(
        R"((?:patron[a]?|patronka|imię\s+bierzmowania|obrał[a]?\s+św\.|obrał[a]?|jako\s+patrona\s+obrał[a]?|patronem\s+został|imię\s+patrona)\s*(?:chrześcijańskiego\s+obrał[a]?\s*)?[:\s]*(?:św\.\s*|święt[yegoaą]*\s*)?([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+(?:\s+(?:od\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+|z\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+|[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+|II))*)(?:,|$|\.|\bświadek\b|\budzielił\b|\bświadk))");
    static const QRegularExpression witness = ci(
        R"((?:świadkiem\s+bierzmowania\s+był[a]?|świadkiem\s+był[a]?|świadkiem|świadek|świadkowie|świadek\s+bierzmowania)[:\s]+(?:(?:jej|jego)\s+)?(?:(?:matka|ojciec|brat|siostra)\s+)?(?:chrzestn[ya]\s+)?([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression witnessParish = ci(
        R"((?:parafia\s+świadka|świadek\s+z\s+parafii|z\s+parafii|parafii)[:\s]+([^,;]+?)(?:,|$|;|\budzielił\b|\bszafarz\b|\bbiskup\b|\buwagi\b|\bdata\b))");
    static const QRegularExpression minister = ci(
        R"((?:udzielił|biskup\s+udzielający|biskup|szafarz|sakramentu\s+udzielił)[:\s]+(?:Jego\s+Ekscelencja\s+)?(?:ks\.\s+biskup\s+|ks\.\s+bp\s+|biskup\s+|bp\s+)?([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+(?:\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)?))");
    static const QRegularExpression birthPlace = ci(
        R"((?:urodzon[ya]\s+w|urodzenia|miejsce\s+urodzenia)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+(?:\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)?))");
    static const QRegularExpression confirmationPlace = ci(
        R"((?:miejsce\s+bierzmowania|bierzmowan[yaie]\s+w|w\s+kościele\s+w|w\s+parafii\s+w)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+(?:\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)?))");
    // Unlike the dates from extractAllDates, a year of two to four digits is accepted here, so a
    // short year can reach the map through this phrase although the list does not contain it.
    static const QRegularExpression birthDate =
        ci(R"((?:urodzon[ya]|ur\.|data\s+urodzenia)[:\s]*([0-9]{1,2}[\.\/\-][0-9]{1,2}[\.\/\-][0-9]{2,4}))");
    static const QRegularExpression confirmationDate = ci(
        R"((?:bierzmowan[ya]|data\s+bierzmowania|w\s+dniu|dnia)[:\s]*([0-9]{1,2}[\.\/\-][0-9]{1,2}[\.\/\-][0-9]{2,4}))");

    // normalizeParsedAliases reads this value to recognise a confirmation and to reduce the
    // minister to the bishop's keys.
    m.insert(QStringLiteral("sacrament_type"), QStringLiteral("confirmation"));
    auto g = group(candidate, text);
    // The second pattern accepts the same endings but also starts from "bierzmowanie", which the
    // first does not know. It therefore serves only as a fallback.
    if (!g)
        g = group(candidateAfterWord, text);
    if (g)
        if (auto name = nameRun(g->trimmed())) {
            m.insert(QStringLiteral("first_name"), name->first);
            if (!name->last.isEmpty())
                m.insert(QStringLiteral("last_name"), name->last);
            m.insert(QStringLiteral("candidate_name"), name->full);
        }
    if (auto p = group(patron, text))
        put(m, {"patron_name", "confirmation_name", "patron"}, toNominativeFullName(*p));
    if (auto w = group(witness, text))
        put(m, {"witness_name", "witness"}, toNominativeFullName(*w));
    if (auto w = group(witnessParish, text))
        put(m, {"witness_parish", "witness_origin_parish"}, w->trimmed());
    // Replaces the bishop that the shared stage may have written. If this phrase is missing, the
    // earlier value stays and the alias step spreads it to the other bishop keys.
    if (auto b = group(minister, text))
        put(m, {"bishop", "bishop_performing", "given_by"}, cleanPriestName(*b));
    if (auto b = group(birthPlace, text))
        m.insert(QStringLiteral("birth_place"), toNominative(b->trimmed()));
    // An explicit phrase wins. Otherwise the general place is used only if it differs from the
    // birth place. The shared stage already wrote that place to birth_place, so the two differ
    // only when a birth phrase named another town.
    if (auto c = group(confirmationPlace, text)) {
        put(m, {"confirmation_place", "place_of_confirmation", "place"}, toNominative(c->trimmed()));
    } else if (place && !place->isEmpty() && *place != textOf(m, QStringLiteral("birth_place"))) {
        setWhenMissing(m, QStringLiteral("confirmation_place"), *place);
        setWhenMissing(m, QStringLiteral("place_of_confirmation"), *place);
        setWhenMissing(m, QStringLiteral("place"), *place);
    }
    // Stored as spoken, without padding or a change of separators; the same holds for the
    // confirmation date below.
    if (auto d = group(birthDate, text))
        m.insert(QStringLiteral("birth_date"), *d);
    if (auto d = group(confirmationDate, text))
        put(m, {"confirmation_date", "date_of_confirmation", "event_date"}, *d);
    // Reached only when no phrase named the confirmation date. The last date is then taken as the
    // ceremony and, with two or more, the first as the birth, since a birth comes before the
    // confirmation.
    if (!dates.isEmpty() && !present(m, QStringLiteral("confirmation_date")) && !present(m, QStringLiteral("event_date"))) {
        put(m, {"event_date", "confirmation_date", "date_of_confirmation"}, dates.last());
        // Keeps a birth date that the phrase above already supplied.
        if (dates.size() >= 2)
            setWhenMissing(m, QStringLiteral("birth_date"), dates.first());
    }
}

namespace {

// Writes each person under two sets of keys, groom with husband and bride with wife, so that both
// sets hold the same names. parseMarriage calls it at most once per text, which keeps the couple
// from being mixed from different patterns.
void writeCouple(Map &m, const QString &groomFirst, const QString &groomLast, const QString &brideFirst,
                 const QString &brideLast)
{
    const QString groomFull = groomLast.isEmpty() ? groomFirst : groomFirst + QLatin1Char(' ') + groomLast;
    const QString brideFull = brideLast.isEmpty() ? brideFirst : brideFirst + QLatin1Char(' ') + brideLast;
    m.insert(QStringLiteral("groom_first_name"), groomFirst);
    // An empty surname is not written, so the key stays absent and still counts as missing for
    // later steps. The full name then consists of the first name alone.
    if (!groomLast.isEmpty())
        m.insert(QStringLiteral("groom_last_name"), groomLast);
    m.insert(QStringLiteral("groom_name"), groomFull);
    m.insert(QStringLiteral("husband_name"), groomFull);
    m.insert(QStringLiteral("husband_first_name"), groomFirst);
    if (!groomLast.isEmpty())
        m.insert(QStringLiteral("husband_last_name"), groomLast);
    m.insert(QStringLiteral("bride_first_name"), brideFirst);
    if (!brideLast.isEmpty())
        m.insert(QStringLiteral("bride_last_name"), brideLast);
    m.insert(QStringLiteral("bride_name"), brideFull);
    m.insert(QStringLiteral("wife_name"), brideFull);
    m.insert(QStringLiteral("wife_first_name"), brideFirst);
    if (!brideLast.isEmpty())
        m.insert(QStringLiteral("wife_last_name"), brideLast);
}

} // namespace

// Phrases come first in each step and the general place or the date list only fills what they left
// open. The couple is an exception: one pattern family must supply both people.
void DictationRules::parseMarriage(const QString &text, Map &m, const QStringList &dates, const Place &place)
{
    static const QRegularExpression groomA = ci(
        R"((?:narzeczony|pan\s+młody|mąż|małżonek)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression brideA = ci(
        R"((?:narzeczona|panna\s+młoda|żona|małżonka)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    // Captures lazily up to a comma or a joining word. In "ślub pomiędzy Janem Nowakiem a Anną
    // Lis" it gives "Janem Nowakiem" with a trailing blank, which nameRun trims, and brideB gives
    // "Anną Lis".
    static const QRegularExpression groomB = ci(
        R"(\b(?:pomiędzy|między|panem\s+młodym|narzeczonym|panem|mąż|mężczyzną)\b\s+([A-ZĄĆĘŁŃÓŚŹŻa-ząćęłńóśźż\s]+?)(?:,|\bzamieszkał|\ba\s+pann|\ba\s+narzeczon|\ba\b|\boraz\b|\bi\b|$))");
    static const QRegularExpression brideB = ci(
        R"(\b(?:a|oraz|i)\b\s+(?:panną\s+młodą|panną|narzeczoną|panią|żona|kobietą)?\s*([A-ZĄĆĘŁŃÓŚŹŻa-ząćęłńóśźż\s]+?)(?:,|\bzamieszkał|\bz\s+[A-ZĄĆĘŁŃÓŚŹŻ]|\bświadk|\bdata|$))");
    static const QRegularExpression coupleC = ci(
        R"((?:ślub|małżeństwo|związek\s+małżeński)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)(?:\s+z\s+[A-ZĄĆĘŁŃÓŚŹŻa-ząćęłńóśźż]+)?\s+i\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression groomBirthPlace = ci(
        R"((?:pan\s+młody|narzeczony|mąż).*?urodzon[aeygoej]*.*?\s+w\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression brideBirthPlace = ci(
        R"((?:panna\s+młoda|narzeczona|żona).*?urodzon[aeygoej]*.*?\s+w\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression weddingPlace = ci(
        R"((?:miejsce\s+ślubu|ślub\s+w|małżeństwo\s+zawarte\s+w|w\s+kościele(?:\s+parafialnym)?\s+w|w\s+parafii(?:\s+pw\.[^,;\n]+)?\s+w|miejsce)[:\s]+([^,;\.\n]+))");
    static const QRegularExpression groomReligion = ci(
        R"((?:wyznanie\s+(?:pana\s+młodego|męża|narzeczonego)|pan\s+młody\s+wyznani[aeu]|narzeczony\s+wyznani[aeu])[:\s]+([a-ząćęłńóśźż]+))");
    static const QRegularExpression brideReligion = ci(
        R"((?:wyznanie\s+(?:panny\s+młodej|żony|narzeczonej)|panna\s+młoda\s+wyznani[aeu]|narzeczona\s+wyznani[aeu])[:\s]+([a-ząćęłńóśźż]+))");
    static const QRegularExpression husbandWitness = ci(
        R"((?:świadek\s+(?:pana\s+młodego|męża|narzeczonego|pierwszy|1)|pierwszy\s+świadek)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression wifeWitness = ci(
        R"((?:świadek\s+(?:panny\s+młodej|żony|narzeczonej|drugi|2)|drugi\s+świadek)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression bothWitnesses = ci(
        R"((?:świadkowie|świadkami|świadkowie\s+obecni[^:]*:)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+(?:i|oraz)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression weddingDate = ci(
        R"((?:ślub\s+zawarty(?:\s+dnia)?|ślub\s+w\s+dniu|data\s+ślubu|dnia|ślub)\s*[:\s]*(\d{1,2}[\.\/\-]\d{1,2}[\.\/\-]\d{4}))");
    static const QRegularExpression groomBirthDate = ci(
        R"((?:pan\s+młody|narzeczony|mąż)[^:]*?(?:urodzony|ur\.)\s*[:\s]*(\d{1,2}[\.\/\-]\d{1,2}[\.\/\-]\d{4}))");
    static const QRegularExpression brideBirthDate = ci(
        R"((?:panna\s+młoda|narzeczona|żona)[^:]*?(?:urodzona|ur\.)\s*[:\s]*(\d{1,2}[\.\/\-]\d{1,2}[\.\/\-]\d{4}))");

    // 1. The couple, wholly from one of three ways.
    const QRegularExpressionMatch ga = groomA.match(text);
    const QRegularExpressionMatch ba = brideA.match(text);
    // Labels such as "narzeczony" and "narzeczona" must both be followed by two words. Once both
    // match, the other ways are not tried, even if a reserved first name stops the write. Only the
    // first names are tested, not the surnames.
    if (ga.hasMatch() && ba.hasMatch()) {
        const QString gFirst = toNominative(ga.captured(1));
        const QString bFirst = toNominative(ba.captured(1));
        if (!isReservedName(gFirst) && !isReservedName(bFirst))
            writeCouple(m, gFirst, toNominative(ga.captured(2)), bFirst, toNominative(ba.captured(2)));
    } else {
        const auto gb = group(groomB, text);
        const auto bb = group(brideB, text);
        // The third way is for texts in which at least one of the two looser phrases is missing,
        // such as "ślub Jan Nowak i Anna Lis", where no word like "pomiędzy" introduces the groom.
        bool tryC = true;
        if (gb && bb) {
            // Cleared as soon as both phrases match, before the names are examined. If one run
            // then holds reserved words only, no couple is written.
            tryC = false;
            // The character class of these patterns includes blanks, so a capture can consist of
            // blanks alone. Passing true makes such a run give no name.
            const auto groom = nameRun(*gb, true);
            const auto bride = nameRun(*bb, true);
            if (groom && bride)
                writeCouple(m, groom->first, groom->last, bride->first, bride->last);
        }
        if (tryC)
            if (const QRegularExpressionMatch c = coupleC.match(text); c.hasMatch()) {
                const QString gFirst = toNominative(c.captured(1));
                const QString bFirst = toNominative(c.captured(3));
                if (!isReservedName(gFirst) && !isReservedName(bFirst))
                    writeCouple(m, gFirst, toNominative(c.captured(2)), bFirst, toNominative(c.captured(4)));
            }
    }
    // 2. Birth places.
    if (auto g = group(groomBirthPlace, text))
        put(m, {"groom_birth_place", "husband_birth_place"}, toNominative(*g));
    if (auto g = group(brideBirthPlace, text))
        put(m, {"bride_birth_place", "wife_birth_place"}, toNominative(*g));
    // 3. Place of the marriage.
    if (auto g = group(weddingPlace, text))
        put(m, {"wedding_place", "event_place", "place", "marriage_place"}, toNominative(g->trimmed()));
    else if (place)
        put(m, {"wedding_place", "event_place", "place", "marriage_place"}, *place);
    // 4. Religions.
    if (auto g = group(groomReligion, text))
        put(m, {"groom_religion", "husband_religion"}, g->trimmed().toLower());
    if (auto g = group(brideReligion, text))
        put(m, {"bride_religion", "wife_religion"}, g->trimmed().toLower());
    // A general mention fills just the keys still open, so a religion stated for one person
    // survives: with "wyznanie męża: prawosławne" the groom keeps "prawosławne" and the bride gets
    // the general value.
    const QString lower = text.toLower();
    if (lower.contains(QStringLiteral("rzymskokatolickie")) || lower.contains(QStringLiteral("katolik"))
        || lower.contains(QStringLiteral("katolickie")))
        for (const char *key : {"groom_religion", "husband_religion", "bride_religion", "wife_religion"})
            setWhenMissing(m, QString::fromUtf8(key), QStringLiteral("rzymskokatolickie"));
    // 5. Witnesses.
    if (auto g = group(husbandWitness, text))
        m.insert(QStringLiteral("husband_witness"), toNominativeFullName(*g));
    if (auto g = group(wifeWitness, text))
        m.insert(QStringLiteral("wife_witness"), toNominativeFullName(*g));
    if (const QRegularExpressionMatch w = bothWitnesses.match(text); w.hasMatch()) {
        // This phrase captures the first witness as one group and the second as two, which is why
        // they are converted by different calls.
        const QString first = toNominativeFullName(w.captured(1));
        const QString second = toNominative(w.captured(2)) + QLatin1Char(' ') + toNominative(w.captured(3));
        // Witnesses named separately for the husband or the wife have priority; the joint phrase
        // only fills gaps, in the order of speaking.
        setWhenMissing(m, QStringLiteral("husband_witness"), first);
        setWhenMissing(m, QStringLiteral("wife_witness"), second);
        // Holds the joint phrase's pair as one string, not a list, and is written even when the
        // two single keys kept other names. The list handling in normalizeParsedAliases does not
        // split a string.
        m.insert(QStringLiteral("witnesses"), first + QStringLiteral(", ") + second);
    }
    // 6. Dates from phrases.
    const auto wedding = group(weddingDate, text);
    const auto groomBirth = group(groomBirthDate, text);
    const auto brideBirth = group(brideBirthDate, text);
    // Dates from phrases are normalised here, so event_date has the same form whether it comes
    // from a phrase or from the list.
    if (wedding)
        put(m, {"event_date", "wedding_date", "marriage_date"}, formatDateStr(*wedding));
    if (groomBirth)
        put(m, {"groom_birth_date", "husband_dob", "husband_birth_date"}, formatDateStr(*groomBirth));
    if (brideBirth)
        put(m, {"bride_birth_date", "wife_dob", "wife_birth_date"}, formatDateStr(*brideBirth));
    // 7. Dates from the list.
    if (dates.isEmpty())
        return;
    // Positions are fixed for this record: wedding first, then the groom's birth, then the
    // bride's. They are not shifted when a phrase has already supplied one of the dates.
    if (!present(m, QStringLiteral("event_date")))
        put(m, {"event_date", "wedding_date", "marriage_date"}, dates.at(0));
    // Writes two keys where the phrase branch writes three. The missing husband_dob is filled from
    // groom_birth_date by normalizeParsedAliases, and wife_dob likewise from the bride's date.
    if (!present(m, QStringLiteral("groom_birth_date")) && dates.size() >= 2)
        put(m, {"groom_birth_date", "husband_birth_date"}, dates.at(1));
    if (!present(m, QStringLiteral("bride_birth_date")) && dates.size() >= 3)
        put(m, {"bride_birth_date", "wife_birth_date"}, dates.at(2));
}

// Looks for names, places and dates by phrase first and falls back to the sentence start, the
// general place or the date list. Details without a field of their own are added to the notes.
void DictationRules::parseFuneral(const QString &text, Map &m, const QStringList &dates, const Place &place)
{
    static const QRegularExpression deceased = ci(
        R"((?:pogrzeb|zgon|akt\s+zgonu|księg[aię]\s+zmarłych|świętej\s+pamięci|ś\.?\s*p\.?)\s*[:\s]*(?:ś\.?\s*p\.?\s+)?([A-ZĄĆĘŁŃÓŚŹŻa-ząćęłńóśźż]+(?:\s+[A-ZĄĆĘŁŃÓŚŹŻa-ząćęłńóśźż]+)?)\s*(?:,|\s+(?:urodzon|zmarł|pochowan|spoczął|w\s+wieku|przyczyn|akt|dnia|data)|$))");
    static const QRegularExpression deceasedAtStart = ci(
        R"((?:^|[;\.\n])\s*(?:ś\.?\s*p\.?\s+)?([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)(?:\s*,|\s+urodzon|\s+zmarł|\s+przeżywszy))");
    static const QRegularExpression birthPlace = ci(
        R"((?:urodzon[a-z]*(?:\s+dnia|\s+[0-9\.\/\-]+)?\s+w|miejsce\s+urodzenia)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+(?:\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)?))");
    static const QRegularExpression deathPlace = ci(
        R"((?:zmarł[a-z]*(?:\s+dnia|\s+[0-9\.\/\-]+)?\s+w|zgon\s+w|miejsce\s+zgonu|miejsce\s+śmierci)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+(?:\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)?))");
    static const QRegularExpression cause = ci(
        R"((?:przyczyna\s+zgonu|przyczyna\s+śmierci|zmarł\s+na|zmarła\s+na|z\s+powodu|z\s+przyczyny)[:\s]+([^,;\.\n]+))");
    static const QRegularExpression age = ci(R"((?:w\s+wieku|przeżywszy)\s+(\d+)\s*lat)");
    static const QRegularExpression sacraments = ci(R"(zaopatrzon[ya]\s+(?:świętymi\s+)?sakramentami)");
    static const QRegularExpression leftBehind = ci(R"((?:pozostawił[a]?|pozostawiając)[:\s]+([^;\.\n]+))");
    static const QRegularExpression cemetery = ci(
        R"((?:cmentarz[a]?|nazwa\s+cmentarza|pochowan[ya]\s+na\s+cmentarzu|spoczął\s+na\s+cmentarzu|miejsce\s+pochówku)[:\s]+([^,;\.\n]+))");
    static const QRegularExpression grave =
        ci(R"((?:kwater[aęi]|kwatera|rząd|sektor|grób|nr\s+grobu|miejsce\s+na\s+cmentarzu)[:\s]+([^,;\.\n]+))");
    static const QRegularExpression rosary = ci(
        R"((?:różaniec|modlitwa\s+różańcowa|różańca)[:\s]*(?:w\s+dniu\s+)?(\d{1,2}[\.\/\-]\d{1,2}[\.\/\-]\d{2,4})?(?:\s*(?:o\s+godz(?:inie|\.)?|godz(?:inie|\.)?|o)\s*|\s+)?(\d{1,2}[:\.]\d{2})?)");
    static const QRegularExpression ceremony = ci(
        R"((?:msza(?:\s+święta|\s+św\.|\s+pogrzebowa)?\s+w\s+kościele|msza\s+w\s+kościele|ceremonia\s+w\s+kościele|nabożeństwo\s+w\s+kościele)[:\s]*(?:w\s+dniu\s+)?(\d{1,2}[\.\/\-]\d{1,2}[\.\/\-]\d{2,4})?(?:\s*(?:o\s+godz(?:inie|\.)?|godz(?:inie|\.)?|o)\s*|\s+)?(\d{1,2}[:\.]\d{2})?)");
    static const QRegularExpression celebrant = ci(
        R"((?:przewodniczył|odprawił|pochował|kapłan|celebrans|ksiądz|ks\.)[:\s]+(?:ks\.\s+)?((?:proboszcz|wikariusz|prałat|kanonik|dziekan)?\s*[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+\s+[A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression birthDate =
        ci(R"((?:urodzon[a-z]*|ur\.|data\s+urodzenia)[:\s]*([0-9]{1,2}[\.\/\-][0-9]{1,2}[\.\/\-][0-9]{2,4}))");
    static const QRegularExpression deathDate = ci(
        R"((?:zmarł[a-z]*|data\s+zgonu|data\s+śmierci|zgon\s+dnia|zmarł\s+dnia)[:\s]*([0-9]{1,2}[\.\/\-][0-9]{1,2}[\.\/\-][0-9]{2,4}))");
    static const QRegularExpression funeralDate = ci(
        R"((?:pogrzeb(?:\s+odbędzie\s+się)?|data\s+pogrzebu|pochówek\s+dnia|pogrzeb\s+dnia|data\s+pochówku)[:\s]*([0-9]{1,2}[\.\/\-][0-9]{1,2}[\.\/\-][0-9]{2,4}))");

    // Identifies the record kind for readers of the map. Since it is not "confirmation", the alias
    // step keeps the priest keys unless patron or confirmation name keys are in the map.
    m.insert(QStringLiteral("sacrament_type"), QStringLiteral("funeral"));
    if (auto g = group(deceased, text))
        if (auto name = nameRun(g->trimmed())) {
            // The plain name keys are written together with the deceased ones, so forms that use
            // either set see the same person.
            put(m, {"deceased_first_name", "first_name"}, name->first);
            if (!name->last.isEmpty())
                put(m, {"deceased_last_name", "last_name"}, name->last);
        }
    // Also reached when the first pattern matched but contained nothing except reserved words.
    // This second attempt needs two usable words, whereas the first accepts a single name.
    if (!present(m, QStringLiteral("deceased_first_name")))
        if (const QRegularExpressionMatch d = deceasedAtStart.match(text); d.hasMatch())
            if (auto pair = wordPair(d.captured(1), d.captured(2))) {
                put(m, {"deceased_first_name", "first_name"}, pair->first);
                put(m, {"deceased_last_name", "last_name"}, pair->second);
            }
    if (auto g = group(birthPlace, text))
        m.insert(QStringLiteral("birth_place"), toNominative(g->trimmed()));
    if (auto g = group(deathPlace, text))
        m.insert(QStringLiteral("death_place"), toNominative(g->trimmed()));
    else if (place && *place != textOf(m, QStringLiteral("birth_place")))
        setWhenMissing(m, QStringLiteral("death_place"), *place);
    if (auto g = group(cause, text))
        m.insert(QStringLiteral("cause_of_death"), g->trimmed());

    // Collects details in a fixed order (age, sacraments, survivors) and joins them at the end, so
    // the result does not depend on the order of speaking.
    QStringList items;
    if (auto g = group(age, text))
        items << QStringLiteral("Wiek: ") + *g + QStringLiteral(" lat");
    if (sacraments.match(text).hasMatch()) {
        items << QStringLiteral("Zaopatrzony świętymi sakramentami");
        m.insert(QStringLiteral("sacraments_received"), QStringLiteral("Zaopatrzony św. sakramentami"));
    }
    if (auto g = group(leftBehind, text))
        items << QStringLiteral("Pozostawił(a): ") + g->trimmed();
    if (!items.isEmpty()) {
        // Notes dictated explicitly were stored by the shared stage and must be kept. With "msza
        // bez kazania" there and an age of 81, the result is "msza bez kazania. Wiek: 81 lat";
        // without earlier notes there is no leading separator.
        const QString before = textOf(m, QStringLiteral("notes"));
        m.insert(QStringLiteral("notes"), (before.isEmpty() ? QString() : before + QStringLiteral(". "))
                                              + items.join(QStringLiteral(". ")));
    }
    // Without a cemetery phrase, a parish cemetery in the general place is assumed, provided a
    // place was heard and no burial place is known yet.
    if (auto g = group(cemetery, text))
        put(m, {"cemetery_name", "cemetery", "burial_place"}, g->trimmed());
    else if (place && !present(m, QStringLiteral("burial_place")))
        put(m, {"burial_place", "cemetery_name"}, QStringLiteral("Cmentarz parafialny w ") + *place);
    // Group 0 keeps the keyword, because the kind of location is part of the information: "sektor
    // B rząd 3" is stored whole, where group 1 would start at "B".
    if (auto g = group(grave, text, 0))
        put(m, {"cemetery_plot", "plot"}, g->trimmed());
    if (const QRegularExpressionMatch r = rosary.match(text); r.hasMatch()) {
        const QString value = joinDateTime(r);
        // Date and time are both optional in the pattern, so the bare word "różaniec" already
        // matches. The check keeps an empty value out of the map; the ceremony below works the
        // same way.
        if (!value.isEmpty())
            m.insert(QStringLiteral("rosary_date_time"), value);
    }
    if (const QRegularExpressionMatch c = ceremony.match(text); c.hasMatch()) {
        const QString value = joinDateTime(c);
        if (!value.isEmpty())
            m.insert(QStringLiteral("church_ceremony_date_time"), value);
    }
    // Overrides the priest from the shared stage when a celebrant with two names follows one of
    // these keywords.
    if (auto g = group(celebrant, text))
        put(m, {"priest", "priest_performing"}, cleanPriestName(g->trimmed()));
    // The three dates taken from phrases are stored as spoken, while those taken from the list
    // further down are padded.
    if (auto g = group(birthDate, text))
        m.insert(QStringLiteral("birth_date"), *g);
    if (auto g = group(deathDate, text))
        m.insert(QStringLiteral("death_date"), *g);
    if (auto g = group(funeralDate, text))
        put(m, {"funeral_date", "event_date"}, *g);
    // Positions are trusted only when neither the death nor the funeral was named by a phrase. As
    // soon as one of them is known, the list is not used at all, since its positions would no
    // longer be certain.
    if (dates.isEmpty() || present(m, QStringLiteral("death_date")) || present(m, QStringLiteral("funeral_date")))
        return;
    if (dates.size() >= 3) {
        // With three dates the order is birth, death, funeral. A birth date found by phrase is
        // kept.
        setWhenMissing(m, QStringLiteral("birth_date"), dates.at(0));
        setWhenMissing(m, QStringLiteral("death_date"), dates.at(1));
        setWhenMissing(m, QStringLiteral("funeral_date"), dates.at(2));
    } else if (dates.size() == 2) {
        // Two dates are read as death and funeral, without a birth.
        m.insert(QStringLiteral("death_date"), dates.at(0));
        m.insert(QStringLiteral("funeral_date"), dates.at(1));
    } else {
        // A single date serves for both events, as nothing in the text tells them apart.
        put(m, {"funeral_date", "death_date"}, dates.at(0));
    }
}

// Extracts time, date, amount and orderer first, because the description falls back to the full
// text with exactly these found parts cut out.
void DictationRules::parseMassIntention(const QString &text, Map &m, const QStringList &dates)
{
    static const QRegularExpression time =
        ci(R"((?:o\s+godz(?:in[aeyąie]|\.)?|godz(?:in[aeyąie]|\.)?|o)\s*(\d{1,2}[:\.]\d{2}))");
    // Without a leading word only the colon form is accepted. A dot would also match the first
    // half of a date such as "12.05.2024".
    static const QRegularExpression bareTime = cs(R"(\b(\d{1,2}:\d{2})\b)");
    static const QRegularExpression offering =
        ci(R"((?:ofiara|ofiary|stypendium|kwota|opłata|za\s+kwotę)[:\s]*(\d+)(?:\s*(?:zł|złotych|pln))?)");
    // Without a keyword such as "ofiara" the currency is required; otherwise an hour or a day
    // number could be taken for an amount.
    static const QRegularExpression bareAmount = ci(R"((\d+)\s*(?:zł|złotych|pln)\b)");
    static const QRegularExpression orderedBy = ci(
        R"((?:zamawiający|zamawia|zamówion[ya]\s+przez|od|ofiara\s+od)[:\s]+([^,;\.\n]+?)(?:,|\.|\bofiara\b|\bkwota\b|\bgodz\b|\bo\b\s+\d|\bdata\b|$))");
    static const QRegularExpression paid = ci(R"(\b(opłacon[ae]|zapłacon[ae]|przyjęt[ao]\s+ofiar[aę]|płatne\s+z\s+góry)\b)");
    static const QRegularExpression description = ci(
        R"((?:intencja|w\s+intencji|za\s+śp\.?|za\s+świętej\s+pamięci|za\s+dusz[ęe]|o\s+zdrowie|o\s+błogosławieństwo|dziękczynn[a-z]*)\s*[:\s]*([^;\.\n]+))");
    static const QRegularExpression descriptionTail =
        ci(R"(\s*(?:ofiara.*|od\s+[A-ZĄĆĘŁŃÓŚŹŻa-ząćęłńóśźż\s]+|godz\..*|\d+\s*zł).*$)");
    static const QRegularExpression timePhrase = ci(R"(\b(?:o\s+)?godz(?:inie|\.)?\s*\d{1,2}[:\.]\d{2}\b)");
    static const QRegularExpression amountPhrase = ci(R"(\b(?:ofiara\s+)?\d+\s*(?:zł|złotych|pln)?\b)");
    static const QRegularExpression ordererPhrase = ci(R"(\b(?:od|zamawia)\s+[^,\.\n]+\b)");

    m.insert(QStringLiteral("sacrament_type"), QStringLiteral("intention"));
    auto t = group(time, text);
    if (!t)
        t = group(bareTime, text);
    if (t) {
        QString value = *t;
        value.replace(QLatin1Char('.'), QLatin1Char(':'));
        const QStringList parts = value.split(QLatin1Char(':'));
        // The hour is padded so that times have a uniform shape: "o godz. 7.30" gives "7.30", then
        // "7:30", then "07:30".
        if (parts.size() == 2)
            put(m, {"mass_time", "time"}, padTwo(parts[0]) + QLatin1Char(':') + parts[1]);
    }
    if (!dates.isEmpty())
        put(m, {"mass_date", "event_date"}, dates.first());
    auto amount = group(offering, text);
    if (!amount)
        amount = group(bareAmount, text);
    if (amount)
        m.insert(QStringLiteral("amount"), *amount);
    if (auto g = group(orderedBy, text)) {
        const QString who = g->trimmed();
        // The word "od" can be followed by a deceased person instead of the one who ordered the
        // Mass, so a name that begins with "śp" is not stored as the orderer.
        if (!who.isEmpty() && !who.toLower().startsWith(QStringLiteral("śp")))
            m.insert(QStringLiteral("ordered_by"), toTitleCase(who));
    }
    // Written only as true. If nothing was said about payment the key stays absent, which readers
    // can tell apart from an explicit no.
    if (paid.match(text).hasMatch())
        m.insert(QStringLiteral("is_paid"), true);
    QString result;
    // Takes the whole phrase, because the opening words carry the meaning: "za śp. Jana Nowaka od
    // rodziny" keeps "za śp." and loses "od rodziny" through descriptionTail.
    if (auto g = group(description, text, 0)) {
        result = EcmaRegex::replace(g->trimmed(), descriptionTail, QString()).trimmed();
    } else {
        result = text;
        // A phrase is cut only if its field was found, so words that merely resemble one remain in
        // the description when nothing was extracted from them.
        if (present(m, QStringLiteral("mass_time")))
            result = EcmaRegex::replace(result, timePhrase, QString());
        // Must come after the time. In amountPhrase the currency is optional, so it also matches
        // bare numbers and could remove the digits that timePhrase needs to recognise the hour.
        if (present(m, QStringLiteral("amount")))
            result = EcmaRegex::replace(result, amountPhrase, QString());
        if (present(m, QStringLiteral("ordered_by")))
            result = EcmaRegex::replace(result, ordererPhrase, QString());
        // The removals leave gaps in the text; runs of whitespace, line breaks included, shrink to
        // one blank.
        result = EcmaRegex::replace(result, blanks(), QStringLiteral(" ")).trimmed();
    }
    // Nothing is stored when the text consisted solely of the extracted parts.
    if (!result.isEmpty())
        put(m, {"description", "intention_desc"}, result);
}

void DictationRules::parseFamily(const QString &text, Map &m, const Place &place)
{
    static const QRegularExpression family = ci(R"((?:rodzina|rodziny|państwo)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    // The street name is matched lazily up to the first number, which becomes the house number
    // with an optional letter, as in "12a". Both must be present, so a street without a number
    // sets neither field.
    static const QRegularExpression street =
        ci(R"((?:ul\.|ulica|zamieszkali\s+przy\s+ul\.|ulicy)\s+([A-ZĄĆĘŁŃÓŚŹŻa-ząćęłńóśźż\s]+?)\s+(\d+[a-zA-Z]?))");
    static const QRegularExpression apartment = ci(R"((?:m\.|lokal|mieszkania)\s*(\d+))");
    static const QRegularExpression postalCode = cs(R"((\d{2}-\d{3}))");
    // Accepts nine to fifteen digits, blanks, hyphens or plus signs in a row, so the spoken
    // grouping is stored unchanged apart from the outer blanks.
    static const QRegularExpression phone = ci(R"((?:tel\.|telefon|nr\s+tel\.)[:\s]*([0-9\s\-+]{9,15}))");
    static const QRegularExpression email = cs(R"(([a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}))");

    if (auto g = group(family, text))
        m.insert(QStringLiteral("family_name"), toNominative(*g));
    if (const QRegularExpressionMatch s = street.match(text); s.hasMatch()) {
        // The prefix is written uniformly, whichever of the accepted words introduced the street.
        m.insert(QStringLiteral("street"), QStringLiteral("ul. ") + s.captured(1).trimmed());
        m.insert(QStringLiteral("house_number"), s.captured(2).trimmed());
    }
    if (auto g = group(apartment, text))
        m.insert(QStringLiteral("apartment_number"), g->trimmed());
    if (auto g = group(postalCode, text))
        m.insert(QStringLiteral("postal_code"), *g);
    if (place)
        m.insert(QStringLiteral("city"), *place);
    if (auto g = group(phone, text))
        m.insert(QStringLiteral("phone"), g->trimmed());
    if (auto g = group(email, text))
        m.insert(QStringLiteral("email"), g->trimmed());
}

// Unlike several other parsers it normalises the dates taken from phrases, so its date fields
// share one form. The date list serves birth and wedding only.
void DictationRules::parsePerson(const QString &text, Map &m, const QStringList &dates, const Place &place)
{
    static const QRegularExpression name = ci(
        R"((?:osoba|parafianin|członek(?:\s+rodziny)?|imię\s+i\s+nazwisko|pan|pani)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    // No keyword introduces the name here, so the two capital letters at the very start are the
    // sole evidence; hence the case-sensitive match.
    static const QRegularExpression nameAtStart =
        cs(R"(^([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+)\s+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression birthDate =
        ci(R"((?:urodzon[aeygoej]*|ur\.|data\s+urodzenia)[:\s]*(\d{1,2}[\.\/\-]\d{1,2}[\.\/\-]\d{4}))");
    static const QRegularExpression weddingDate =
        ci(R"((?:data\s+ślubu|ślub|małżeństwo|zawarcie\s+małżeństwa)[:\s]*(\d{1,2}[\.\/\-]\d{1,2}[\.\/\-]\d{4}))");
    static const QRegularExpression deathDate =
        ci(R"((?:zmarł[aeygoej]*|data\s+zgonu|śmierć)[:\s]*(\d{1,2}[\.\/\-]\d{1,2}[\.\/\-]\d{4}))");
    static const QRegularExpression birthPlace =
        ci(R"((?:urodzon[aeygoej]*\s+w|miejsce\s+urodzenia)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻ][a-ząćęłńóśźż]+))");
    static const QRegularExpression role = ci(R"(\b(?:rola|grupa)[:\s]+([a-ząćęłńóśźż]+))");
    static const QRegularExpression function = ci(R"(\b(?:funkcja|zawód)[:\s]+([A-ZĄĆĘŁŃÓŚŹŻa-ząćęłńóśźż]+))");
    static const QRegularExpression contact = ci(R"((?:tel\.|telefon|nr\s+tel\.|kontakt)[:\s]*([0-9\s\-+]{9,15}))");

    QRegularExpressionMatch n = name.match(text);
    // The anchor needs the first word at position zero, so leading blanks are removed first. The
    // match object keeps its own copy of the string, so the temporary may disappear.
    if (!n.hasMatch())
        n = nameAtStart.match(text.trimmed());
    // If the keyword pattern matched but the pair holds a reserved word, the start of the text is
    // not tried and the name stays empty.
    if (n.hasMatch())
        if (auto pair = wordPair(n.captured(1), n.captured(2))) {
            m.insert(QStringLiteral("first_name"), pair->first);
            m.insert(QStringLiteral("last_name"), pair->second);
        }
    if (auto g = group(birthDate, text))
        m.insert(QStringLiteral("birth_date"), formatDateStr(*g));
    else if (!dates.isEmpty())
        m.insert(QStringLiteral("birth_date"), dates.first());
    // The second listed date is taken as the wedding. A date of death, in contrast, is stored only
    // when a phrase names it, never by position.
    if (auto g = group(weddingDate, text))
        m.insert(QStringLiteral("wedding_date"), formatDateStr(*g));
    else if (dates.size() >= 2)
        m.insert(QStringLiteral("wedding_date"), dates.at(1));
    if (auto g = group(deathDate, text))
        m.insert(QStringLiteral("death_date"), formatDateStr(*g));
    if (auto g = group(birthPlace, text))
        m.insert(QStringLiteral("birth_place"), toNominative(*g));
    else if (place)
        m.insert(QStringLiteral("birth_place"), *place);
    if (auto g = group(role, text)) {
        m.insert(QStringLiteral("role"), g->trimmed().toLower());
    } else {
        // Each row holds a word to search for, the role and the function label. Rows are tried in
        // this order, not in the order of the text: a text with both "matka" and "syn" gives the
        // role "parent" and the function "Matka".
        static const QList<std::tuple<QString, QString, QString>> kinship{
            {QStringLiteral("ojciec"), QStringLiteral("parent"), QStringLiteral("Ojciec")},
            {QStringLiteral("tata"), QStringLiteral("parent"), QStringLiteral("Ojciec")},
            {QStringLiteral("matka"), QStringLiteral("parent"), QStringLiteral("Matka")},
            {QStringLiteral("mama"), QStringLiteral("parent"), QStringLiteral("Matka")},
            {QStringLiteral("syn"), QStringLiteral("child"), QStringLiteral("Syn")},
            {QStringLiteral("córka"), QStringLiteral("child"), QStringLiteral("Córka")},
            {QStringLiteral("dziadek"), QStringLiteral("grandparent"), QStringLiteral("Dziadek")},
            {QStringLiteral("babcia"), QStringLiteral("grandparent"), QStringLiteral("Babcia")},
        };
        const QString lower = text.toLower();
        // Searches for substrings, so longer words that contain a fragment count as well. The loop
        // ends at the first hit to keep role and function from the same row.
        for (const auto &[fragment, roleName, functionName] : kinship)
            if (lower.contains(fragment)) {
                m.insert(QStringLiteral("role"), roleName);
                m.insert(QStringLiteral("function"), functionName);
                break;
            }
    }
    // Comes after the kinship search so that an explicitly stated function replaces the label
    // derived from a family word.
    if (auto g = group(function, text))
        m.insert(QStringLiteral("function"), g->trimmed());
    if (auto g = group(contact, text))
        put(m, {"contact_info", "phone"}, g->trimmed());
}

// Fills absent alias keys from present ones and, apart from the payment flag and the minister,
// leaves existing values alone. Each fill sees the results of earlier ones but not of later ones,
// so the sequence matters. Only the minister block looks at the record kind; the other fills run
// for every map, so a baptism with an event_date gets a wedding_date as well.
void DictationRules::normalizeParsedAliases(DictationFieldMap &f)
{
    const auto has = [&f](const char *key) { return present(f, QString::fromUtf8(key)); };
    const auto fillKey = [&f](const char *to, const char *from) {
        fill(f, QString::fromUtf8(to), QString::fromUtf8(from));
    };
    // Every target that is absent takes the source's value (when the source is present).
    const auto spread = [&fillKey](const char *from, std::initializer_list<const char *> targets) {
        for (const char *to : targets)
            fillKey(to, from);
    };
    const auto words = [](const QVariant &value) {
        return DictationFieldMap::text(value).trimmed().split(blanks(), Qt::SkipEmptyParts);
    };
    // Splits a full name into first name and, when absent, the rest as the surname.
    const auto splitName = [&](const char *firstKey, const char *lastKey, const char *fullKey) {
        // Does nothing when a first name exists, so a name that was stored in parts is never
        // replaced by a split one.
        if (has(firstKey) || !has(fullKey))
            return;
        const QStringList parts = words(f.value(QString::fromUtf8(fullKey)));
        // A full name of blanks only gives an empty first name. "Jan Maria Nowak" gives "Jan" and
        // "Maria Nowak": the whole remainder becomes the surname, whereas nameRun would keep the
        // last word alone.
        f.insert(QString::fromUtf8(firstKey), parts.isEmpty() ? QString() : parts.first());
        if (parts.size() >= 2 && !has(lastKey))
            f.insert(QString::fromUtf8(lastKey), parts.mid(1).join(QLatin1Char(' ')));
    };

    // Main person.
    spread("first_name", {"baptized_first_name", "deceased_first_name"});
    spread("last_name", {"baptized_last_name", "deceased_last_name"});
    // The way back, for maps that arrive with only the specific keys. The baptized keys are
    // consulted before the deceased ones and therefore win if both are present.
    fillKey("first_name", "baptized_first_name");
    fillKey("last_name", "baptized_last_name");
    fillKey("first_name", "deceased_first_name");
    fillKey("last_name", "deceased_last_name");
    splitName("first_name", "last_name", "candidate_name");
    // Runs after the split and the fills above, so it sees the final first and last name. Together
    // with splitName it works in both directions without undoing a name that was given.
    if (!has("candidate_name") && has("first_name")) {
        QString candidate = textOf(f, QStringLiteral("first_name"));
        if (has("last_name"))
            candidate += QLatin1Char(' ') + textOf(f, QStringLiteral("last_name"));
        f.insert(QStringLiteral("candidate_name"), candidate);
    }
    // Confirmation.
    spread("patron_name", {"confirmation_name", "patron"});
    // Paired with the line before so that either key can supply the other. "patron" only receives
    // a value here and is never used as a source.
    spread("confirmation_name", {"patron_name", "patron"});
    fillKey("witness", "witness_name");
    fillKey("witness_name", "witness");
    fillKey("witness_origin_parish", "witness_parish");
    fillKey("witness_parish", "witness_origin_parish");
    spread("confirmation_date", {"event_date", "date_of_confirmation"});
    // The same two-way filling for the date. event_date only receives, so an event date alone does
    // not become a confirmation date.
    spread("date_of_confirmation", {"confirmation_date", "event_date"});
    spread("confirmation_place", {"place_of_confirmation", "place"});
    spread("place_of_confirmation", {"confirmation_place", "place"});
    // Book references.
    fillKey("entry_number_in_book", "entry_number");
    fillKey("entry_number", "entry_number_in_book");
    // One source is chosen for the three numbers: act_number if present, otherwise the generic
    // "number". They are not combined.
    const char *number = has("act_number") ? "act_number" : "number";
    spread(number, {"baptism_number", "certificate_number", "funeral_act_number"});
    spread("usc_act_number", {"birth_certificate_number", "usc_number"});
    // Couple.
    splitName("groom_first_name", "groom_last_name", "groom_name");
    // The splits come before the husband and wife fills, so that name parts obtained here reach
    // those keys too.
    splitName("bride_first_name", "bride_last_name", "bride_name");
    fillKey("husband_name", "groom_name");
    fillKey("wife_name", "bride_name");
    fillKey("husband_first_name", "groom_first_name");
    fillKey("husband_last_name", "groom_last_name");
    fillKey("wife_first_name", "bride_first_name");
    fillKey("wife_last_name", "bride_last_name");
    // Supplies the short keys when a birth date came from the date list, where parseMarriage
    // writes only the longer ones.
    fillKey("husband_dob", "groom_birth_date");
    fillKey("wife_dob", "bride_birth_date");
    fillKey("wedding_date", "event_date");
    // Tries the alternative spellings in order and uses the first one present. A list under
    // "witnesses" comes last and is read by position.
    if (!has("husband_witness")) {
        if (has("witness1"))
            fillKey("husband_witness", "witness1");
        else if (has("witness_1"))
            fillKey("husband_witness", "witness_1");
        else if (has("first_witness"))
            fillKey("husband_witness", "first_witness");
        else if (const QVariant list = f.value(QStringLiteral("witnesses"));
                 list.typeId() == QMetaType::QVariantList || list.typeId() == QMetaType::QStringList) {
            // Both accepted list types convert to QVariantList, so one piece of code reads them. A
            // plain string under this key fails the type test and is left as it is.
            const QVariantList items = list.toList();
            if (!items.isEmpty()) {
                f.insert(QStringLiteral("husband_witness"), items.at(0));
                if (items.size() >= 2 && !has("wife_witness"))
                    f.insert(QStringLiteral("wife_witness"), items.at(1));
            }
        }
    }
    // Checked after the husband's block because that block may already have set this key from the
    // second list item.
    if (!has("wife_witness")) {
        if (has("witness2"))
            fillKey("wife_witness", "witness2");
        else if (has("witness_2"))
            fillKey("wife_witness", "witness_2");
        else
            fillKey("wife_witness", "second_witness");
    }
    // Minister: a confirmation names its bishop only.
    const bool confirmation = textOf(f, QStringLiteral("sacrament_type")) == QStringLiteral("confirmation")
        || f.contains(QStringLiteral("confirmation_name")) || f.contains(QStringLiteral("patron_name"))
        || f.contains(QStringLiteral("patron"));
    // The test above accepts the sacrament type or the mere existence of a patron or confirmation
    // name key, so a map without a type is recognised too.
    if (confirmation) {
        // The order is the priority: keys that name a bishop come before the general priest keys.
        // The first value found replaces the contents of all three bishop keys, so they cannot
        // disagree.
        for (const char *key : {"bishop_performing", "bishop", "given_by", "priest", "celebrant", "priest_full_name"})
            if (has(key)) {
                const QVariant bishop = f.value(QString::fromUtf8(key));
                put(f, {"bishop_performing", "bishop", "given_by"}, bishop);
                break;
            }
        // Has to follow the loop, because "priest", "priest_full_name" or "celebrant" may have
        // been the source of the bishop's name. Removing them first would lose it.
        f.remove(QStringLiteral("priest"));
        f.remove(QStringLiteral("priest_full_name"));
        f.remove(QStringLiteral("celebrant"));
    } else if (has("priest")) {
        fillKey("priest_full_name", "priest");
        fillKey("bishop", "priest");
        fillKey("celebrant", "priest");
    } else if (has("priest_full_name")) {
        // The general key was found absent by the branch above, so a direct insert cannot replace
        // a real value.
        f.insert(QStringLiteral("priest"), f.value(QStringLiteral("priest_full_name")));
        fillKey("bishop", "priest_full_name");
    } else if (has("bishop")) {
        f.insert(QStringLiteral("priest"), f.value(QStringLiteral("bishop")));
    }
    fillKey("priest_entries", "annotations");
    // Funeral.
    fillKey("cemetery_name", "cemetery");
    // Filled in both directions so that either key is enough; when both are present they keep
    // their own values. The plot keys below follow the same pattern.
    fillKey("cemetery", "cemetery_name");
    fillKey("cemetery_plot", "plot");
    fillKey("plot", "cemetery_plot");
    fillKey("rosary_date_time", "rosary");
    // Intention.
    spread("description", {"intention_desc", "intention_text"});
    // Two-way with the line before. "intention_text" is only a target, so a value found there
    // alone is not copied back.
    spread("intention_desc", {"description", "intention_text"});
    spread("ordered_by", {"intentions_ordered_by", "orderedBy"});
    fillKey("ordered_by", "intentions_ordered_by");
    spread("mass_date", {"event_date", "date"});
    fillKey("time", "mass_time");
    spread("amount", {"stipend", "offering"});
    // Brings the payment flag to a real boolean under both spellings. A value that is neither
    // boolean nor string is left alone and not copied to "isPaid".
    if (has("is_paid")) {
        const QVariant paid = f.value(QStringLiteral("is_paid"));
        if (paid.typeId() == QMetaType::Bool) {
            f.insert(QStringLiteral("isPaid"), paid);
        } else if (paid.typeId() == QMetaType::QString) {
            const QString lower = paid.toString().toLower();
            // Only these four words, in any case, mean paid; other text, including an empty
            // string, counts as not paid.
            const bool yes = lower == QStringLiteral("true") || lower == QStringLiteral("tak")
                || lower == QStringLiteral("opłacone") || lower == QStringLiteral("opłacona");
            f.insert(QStringLiteral("isPaid"), yes);
            // The text itself is replaced, so later readers find a boolean under either key.
            f.insert(QStringLiteral("is_paid"), yes);
        }
    }
    // Covers a map that brought only "isPaid". It copies that value without the conversion above.
    fillKey("is_paid", "isPaid");
}
