/*
 * Rewrites dictated Polish through a fixed chain of regular expression passes, each working on the
 * text left by the one before. clean drops the fillers, applies the abbreviations, turns spoken
 * years and then day numbers into digits, and finally evens out the blanks. Years need arithmetic
 * and are rebuilt match by match in replaceYears, while abbreviations and days are plain lists of
 * pattern and replacement run by applyAll. The order of the passes, and of the rules in the day
 * list, is part of the result. The patterns are compiled once and shared by later calls.
 */
#include "features/dictation/domain/polish_speech_sanitizer.h"

#include "base/utils/ecma_regex.h"

#include <QList>

#include <utility>

namespace {

using Rule = std::pair<QRegularExpression, QString>;

// Keeps the order of the table, which applyAll relies on. Patterns and replacements are UTF-8
// literals and are decoded here.
QList<Rule> compileRules(const QList<std::pair<const char *, const char *>> &table)
{
    QList<Rule> rules;
    rules.reserve(table.size());
    for (const auto &[pattern, replacement] : table)
        rules.append({EcmaRegex::compile(QString::fromUtf8(pattern)), QString::fromUtf8(replacement)});
    return rules;
}

// Longer phrases stand before their own beginnings: if "wpisz" came before "wpisz że", the first
// would match and leave "że" in the text.
const QRegularExpression &fillers()
{
    static const QRegularExpression re = EcmaRegex::compile(QStringLiteral(
        "\\b(yyy|eee|hmm|aha|znaczy\\s+się|to\\s+znaczy|proszę\\s+wpisać\\s+że|proszę\\s+wpisać|wpisz\\s+że|wpisz|"
        "dopisz|proszę\\s+o\\s+zapis)\\b"));
    return re;
}

// The replacements bring their own full stops, so "pod wezwaniem" becomes "pw." and "roku" becomes
// "r.".
const QList<Rule> &abbreviationRules()
{
    static const QList<Rule> rules = compileRules({
        {"\\bulic[ayęi]\\b", "ul."},
        {"\\bplac[ue]?\\b", "pl."},
        {"\\bświęt(?:ego|ej|emu|ym|ych|a|y)\\b", "św."},
        {"\\bpod\\s+wezwaniem\\b", "pw."},
        {"\\bksiądz|księdza|księdzu|księdzem\\b", "ks."},
        {"\\burząd\\s+stanu\\s+cywilnego\\b", "USC"},
        {"\\bnumer(?:ze|u)?\\b", "nr"},
        {"\\broku\\b", "r."},
    });
    return rules;
}

// Ordinal stems of the years 2001-2099 after "dwa tysiące", in the case forms the day rules
// accept (genitive and locative, or the bare stem).
struct YearStems {
    QList<std::pair<QString, int>> tens;  // may be followed by a unit
    QList<std::pair<QString, int>> teens; // 10-19, complete on their own
    QList<std::pair<QString, int>> units;
};

// The same lists build the pattern in spokenYear and supply the numbers in replaceYears, so a stem
// added here is both recognised and valued. Stems must be lower-case and free of capturing groups,
// which would shift the group numbers.
const YearStems &yearStems()
{
    static const YearStems stems{
        {{"dwudziest", 20},
         {"trzydziest", 30},
         {"czterdziest", 40},
         {"pięćdziesiąt", 50},
         {"sześćdziesiąt", 60},
         {"siedemdziesiąt", 70},
         {"osiemdziesiąt", 80},
         {"dziewięćdziesiąt", 90}},
        {{"dziesiąt", 10},
         {"jedenast", 11},
         {"dwunast", 12},
         {"trzynast", 13},
         {"czternast", 14},
         {"piętnast", 15},
         {"szesnast", 16},
         {"siedemnast", 17},
         {"osiemnast", 18},
         {"dziewiętnast", 19}},
        {{"pierwsz", 1},
         {"drugi", 2},
         {"trzeci", 3},
         {"czwart", 4},
         {"piąt", 5},
         {"szóst", 6},
         {"siódm", 7},
         {"ósm", 8},
         {"dziewiąt", 9}},
    };
    return stems;
}

QString alternation(const QList<std::pair<QString, int>> &stems)
{
    QStringList words;
    for (const auto &[stem, value] : stems)
        words << stem;
    return words.join(QLatin1Char('|'));
}

// The capture is lowered first because the stems are stored in lower case. An unknown stem counts
// as 0 and so adds nothing to the year.
int valueOf(const QList<std::pair<QString, int>> &stems, const QString &captured)
{
    const QString lower = captured.toLower();
    for (const auto &[stem, value] : stems)
        if (stem == lower)
            return value;
    return 0;
}

// "dwa tysiące" with an optional ordinal: tens (and a unit), a teen, or a unit alone.
const QRegularExpression &spokenYear()
{
    static const QRegularExpression re = [] {
        const YearStems &s = yearStems();
        const QString tensEnding = QStringLiteral("(?:ego|ym)?");
        // The extra "m" serves stems that already end in "i": "drugi" becomes "drugim" and
        // "trzeci" becomes "trzecim".
        const QString unitEnding = QStringLiteral("(?:ego|ym|m)?");
        // Groups are numbered by their place in the pattern, not by the %n markers: 1 is the tens,
        // 2 the unit after them, 3 a teen and 4 a unit alone. The endings use non-capturing groups
        // to keep this so; replaceYears reads by these numbers.
        return EcmaRegex::compile(QStringLiteral("\\bdwa\\s+tysiące(?:\\s+(%1)%4(?:\\s+(%3)%5)?|\\s+(%2)%4|\\s+(%3)%5)?\\b")
                                      .arg(alternation(s.tens), alternation(s.teens), alternation(s.units), tensEnding,
                                           unitEnding));
    }();
    return re;
}

// Compound days come first, then the bare tens, the teens and the units. With 30 ahead of 31,
// "trzydziestego pierwszego" would become "30 pierwszego" and end as "30 1" instead of "31".
const QList<Rule> &spokenDaysRules()
{
    static const QList<Rule> rules = compileRules({
        {"\\btrzy(?:dzieści|dziestego)\\s+pierwsz(?:ego|y)?\\b", "31"},
        {"\\btrzy(?:dzieści|dziestego)\\b", "30"},
        {"\\bdwadzieścia\\s+dziewięć|\\bdwudziest(?:ego|ym)?\\s+dziewiąt(?:ego|y)?\\b", "29"},
        {"\\bdwadzieścia\\s+osiem|\\bdwudziest(?:ego|ym)?\\s+ósm(?:ego|y)?\\b", "28"},
        {"\\bdwadzieścia\\s+siedem|\\bdwudziest(?:ego|ym)?\\s+siódm(?:ego|y)?\\b", "27"},
        {"\\bdwadzieścia\\s+sześć|\\bdwudziest(?:ego|ym)?\\s+szóst(?:ego|y)?\\b", "26"},
        {"\\bdwadzieścia\\s+pięć|\\bdwudziest(?:ego|ym)?\\s+piąt(?:ego|y)?\\b", "25"},
        {"\\bdwadzieścia\\s+cztery|\\bdwudziest(?:ego|ym)?\\s+czwart(?:ego|y)?\\b", "24"},
        {"\\bdwadzieścia\\s+trzy|\\bdwudziest(?:ego|ym)?\\s+trzeci(?:ego|y)?\\b", "23"},
        {"\\bdwadzieścia\\s+dwa|\\bdwudziest(?:ego|ym)?\\s+drugi(?:ego|y)?\\b", "22"},
        {"\\bdwadzieścia\\s+jeden|\\bdwudziest(?:ego|ym)?\\s+pierwsz(?:ego|y)?\\b", "21"},
        {"\\bdwudziest(?:ego|y)?|\\bdwadzieścia\\b", "20"},
        {"\\bdziewiętnast(?:ego|y)?|\\bdziewiętnaście\\b", "19"},
        {"\\bosiemnast(?:ego|y)?|\\bosiemnaście\\b", "18"},
        {"\\bsiedemnast(?:ego|y)?|\\bsiedemnaście\\b", "17"},
        {"\\bszesnast(?:ego|y)?|\\bszesnaście\\b", "16"},
        {"\\bpiętnast(?:ego|y)?|\\bpiętnaście\\b", "15"},
        {"\\bczternast(?:ego|y)?|\\bczternaście\\b", "14"},
        {"\\btrzynast(?:ego|y)?|\\btrzynaście\\b", "13"},
        {"\\bdwunast(?:ego|y)?|\\bdwanaście\\b", "12"},
        {"\\bjedenast(?:ego|y)?|\\bjedenaście\\b", "11"},
        {"\\bdziesiąt(?:ego|y)?|\\bdziesięć\\b", "10"},
        {"\\bdziewiąt(?:ego|y)?|\\bdziewięć\\b", "9"},
        {"\\bósm(?:ego|y)?|\\bosiem\\b", "8"},
        {"\\bsiódm(?:ego|y)?|\\bsiedem\\b", "7"},
        {"\\bszóst(?:ego|y)?|\\bsześć\\b", "6"},
        {"\\bpiąt(?:ego|y)?|\\bpięć\\b", "5"},
        {"\\bczwart(?:ego|y)?|\\bcztery\\b", "4"},
        {"\\btrzeci(?:ego|y)?|\\btrzy\\b", "3"},
        {"\\bdrugi(?:ego|y)?|\\bdwa\\b", "2"},
        {"\\bpierwsz(?:ego|y)?|\\bjeden\\b", "1"},
    });
    return rules;
}

const QRegularExpression &multiSpace()
{
    static const QRegularExpression re = EcmaRegex::compile(QStringLiteral("\\s+"), EcmaRegex::Case::Sensitive);
    return re;
}

QString applyAll(QString text, const QList<Rule> &rules)
{
    for (const auto &[re, replacement] : rules)
        text = EcmaRegex::replace(text, re, replacement);
    return text;
}

// Copies the text between matches and puts digits in place of each spoken year. "dwa tysiące
// dwudziestego trzeciego" has tens 20 and unit 3, so 2000 + 20 + 3 gives "2023"; "dwa tysiące"
// alone stays at 2000.
QString replaceYears(const QString &text)
{
    const YearStems &s = yearStems();
    QString out;
    qsizetype last = 0;
    auto it = spokenYear().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        int year = 2000;
        // capturedStart is -1 for a group that took no part in the match, which tells the three
        // forms apart. At most one of groups 1, 3 and 4 is set.
        if (m.capturedStart(1) >= 0)
            year += valueOf(s.tens, m.captured(1)) + (m.capturedStart(2) >= 0 ? valueOf(s.units, m.captured(2)) : 0);
        else if (m.capturedStart(3) >= 0)
            year += valueOf(s.teens, m.captured(3));
        else if (m.capturedStart(4) >= 0)
            year += valueOf(s.units, m.captured(4));
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += QString::number(year);
        last = m.capturedEnd();
    }
    // Adds what follows the last match, or the whole text when there was none.
    out += QStringView(text).mid(last);
    return out;
}

} // namespace

QString PolishSpeechSanitizer::clean(const QString &text)
{
    if (text.trimmed().isEmpty())
        return text;
    // Fillers go first and leave a space, so neighbouring words do not merge and a phrase
    // interrupted by one is whole again for the later patterns: "dwa yyy tysiące" can still be
    // read as 2000. The last step removes the surplus blanks.
    QString out = EcmaRegex::replace(text, fillers(), QStringLiteral(" "));
    out = applyAll(out, abbreviationRules());
    out = convertSpokenNumbers(out);
    return EcmaRegex::replace(out, multiSpace(), QStringLiteral(" ")).trimmed();
}

// "dwunastego maja dwa tysiące dziesiątego" first becomes "dwunastego maja 2010" and then "12 maja
// 2010". With the days first, "dwa" would turn into "2" and the year pattern would find nothing.
QString PolishSpeechSanitizer::convertSpokenNumbers(const QString &text)
{
    // Years first: the day-like words inside a year belong to the year.
    return applyAll(replaceYears(text), spokenDaysRules());
}
