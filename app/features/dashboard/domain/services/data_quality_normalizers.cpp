/*
 * Brings stored texts such as names, streets, towns, phone numbers, postal codes and times into
 * one standard form. Most methods first trim, and where needed collapse, the white space, then
 * apply their own rule, and hand back a tidied input when no rule fits. Word casing goes through
 * capitalizeWord(), with a quick check ahead of it that avoids copying text already in form. Town
 * matching rests on tables built once from townTable() and kept for the life of the program.
 */
#include "features/dashboard/domain/services/data_quality_normalizers.h"

#include "base/utils/polish_letters.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Narrower than QChar::isDigit(), which also accepts the digits of other scripts.
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// True for an empty view too, so callers check the length first.
bool allDigits(QStringView s)
{
    return std::all_of(s.begin(), s.end(), isAsciiDigit);
}

QString removeWhiteSpace(const QString &value, QStringView alsoRemove = {})
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value)
        if (!DataQualityNormalizers::isWhiteSpace(c) && !alsoRemove.contains(c))
            out.append(c);
    return out;
}

// Diacritic-free, lower-case forms of the towns, made once.
struct TownForms {
    QStringList plain;
};

// The list keeps the order of townTable(): normalizeCity() finds an index here and reads the
// proper spelling at the same index there.
const TownForms &townForms()
{
    static const TownForms forms = [] {
        TownForms f;
        for (const QString &town : DataQualityNormalizers::townTable())
            f.plain << DataQualityNormalizers::stripPolishDiacritics(town.toLower());
        return f;
    }();
    return forms;
}

bool isNumeralLetter(QChar c)
{
    switch (c.toUpper().unicode()) {
    case u'I': case u'V': case u'X': case u'L': case u'C': case u'D': case u'M': return true;
    default: return false;
    }
}

// Whether capitalizeWord gives `word` back unchanged, told without a copy. False also where
// only the full rules can tell: a word of numeral letters, a UTF-16 pair, and U+0130, whose
// lower case is two units long.
bool keptByCapitalize(QStringView word)
{
    // The same edges are cut as in capitalizeWord(), and the two have to stay in step, or this
    // check would pass words that the full rules change.
    qsizetype from = 0;
    qsizetype to = word.size();
    while (from < to && !word.at(from).isLetterOrNumber())
        ++from;
    while (to > from && !word.at(to - 1).isLetterOrNumber())
        --to;
    bool numeralLetters = true;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = word.at(i);
        if (c.isSurrogate() || c.unicode() == 0x130)
            return false;
        if (i == from ? c.toUpper() != c : c.toLower() != c)
            return false;
        numeralLetters = numeralLetters && isNumeralLetter(c);
    }
    // A word without letters or digits is kept as it is. "Dim" has numeral letters only, so it
    // gets false although the full rules leave it alone; that costs just a copy.
    return from == to || !numeralLetters;
}

// Whether every word between blanks (and hyphens, with `hyphens`) is kept by capitalizeWord.
bool wordsKept(QStringView text, bool hyphens)
{
    qsizetype start = 0;
    // Runs one step past the end, so the last word is tested as well: in "Anna Maria" the words
    // end at 4 and at 10.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != u' ' && !(hyphens && text.at(i) == u'-'))
            continue;
        if (!keptByCapitalize(text.sliced(start, i - start)))
            return false;
        start = i + 1;
    }
    return true;
}

// A name normalizeName gives back as it is: trimmed, single plain spaces, every word capitalised.
bool isNormalName(QStringView t)
{
    if (t.isEmpty() || t.front() == u' ' || t.back() == u' ')
        return false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // Reading i + 1 stays in range, because the last character was found above not to be a
        // space.
        if (c == u' ' ? t.at(i + 1) == u' ' : DataQualityNormalizers::isWhiteSpace(c))
            return false;
    }
    return wordsKept(t, true);
}

} // namespace

// U+FEFF, the byte order mark, is not a space to QChar, so it is named separately.
bool DataQualityNormalizers::isWhiteSpace(QChar c) { return c.isSpace() || c == QChar(0xFEFF); }

QString DataQualityNormalizers::trimmed(const QString &value)
{
    qsizetype start = 0;
    qsizetype end = value.size();
    while (start < end && isWhiteSpace(value.at(start)))
        ++start;
    while (end > start && isWhiteSpace(value.at(end - 1)))
        --end;
    return value.mid(start, end - start);
}

// The first blank of a run writes one plain space and the others write nothing: " Jan \t Nowak "
// becomes "Jan Nowak".
QString DataQualityNormalizers::trimmedCollapsed(const QString &value)
{
    const QString t = trimmed(value);
    QString out;
    out.reserve(t.size());
    bool inSpace = false;
    for (QChar c : t) {
        if (isWhiteSpace(c)) {
            if (!inSpace)
                out.append(u' ');
            inSpace = true;
        } else {
            out.append(c);
            inSpace = false;
        }
    }
    return out;
}

// Drops blanks, hyphens and brackets, then adds the Polish prefix where the length shows it is
// missing. "(12) 345 67 89" has 9 digits and becomes "+48123456789"; so do "0123456789" and
// "48123456789". Anything else comes back merely stripped.
QString DataQualityNormalizers::normalizePhone(const QString &value)
{
    const QString d = removeWhiteSpace(trimmed(value), u"-()");
    if (d.isEmpty())
        return {};
    if (d.startsWith(u'+'))
        return d;
    if (d.size() == 9 && allDigits(d))
        return u"+48"_s + d;
    if (d.size() == 10 && d.startsWith(u'0') && allDigits(d))
        return u"+48"_s + d.mid(1);
    if (d.size() == 11 && d.startsWith(u"48") && allDigits(d))
        return u"+"_s + d;
    return d;
}

// "34 500" becomes "34-500". A code that already has its hyphen is 6 characters long and passes
// through; other lengths only lose their blanks.
QString DataQualityNormalizers::normalizePostalCode(const QString &value)
{
    const QString d = removeWhiteSpace(trimmed(value));
    if (d.size() == 5 && allDigits(d))
        return d.left(2) + u'-' + d.mid(2);
    return d;
}

bool DataQualityNormalizers::isRomanNumeral(const QString &word)
{
    const QString t = trimmed(word);
    // Needed because every part of the pattern below is optional, so it would match empty text.
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!QStringView(u"IVXLCDMivxlcdm").contains(c))
            return false;
    // Thousands, hundreds, tens and units in that order: "xiv" matches, while "Dim" has the right
    // letters but the wrong order.
    static const QRegularExpression strict(u"^(M{0,4}(CM|CD|D?C{0,3})(XC|XL|L?X{0,3})(IX|IV|V?I{0,3}))$"_s,
                                           QRegularExpression::CaseInsensitiveOption);
    return strict.match(t).hasMatch();
}

// Works on the core between the outer signs and puts them back: "(JÓZEF)" becomes "(Józef)". A
// hyphen inside does not start a new word, which is why normalizeName() splits at hyphens first.
QString DataQualityNormalizers::capitalizeWord(const QString &word)
{
    if (word.isEmpty())
        return {};
    qsizetype prefix = 0;
    while (prefix < word.size() && !word.at(prefix).isLetterOrNumber())
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < word.size() - prefix && !word.at(word.size() - 1 - suffix).isLetterOrNumber())
        ++suffix;
    if (prefix + suffix >= word.size())
        return word;
    const QString core = word.mid(prefix, word.size() - prefix - suffix);
    const QString head = word.left(prefix);
    const QString tail = word.right(suffix);
    // Numerals go to capitals, "iii" to "III", but a lone small "i" stays, being also the Polish
    // word for "and".
    if (isRomanNumeral(core))
        return head + (core == u"i" ? core : core.toUpper()) + tail;
    // One unit at a time, so that no letter changes the length of the word.
    QString out = core.toLower();
    out[0] = core.at(0).toUpper();
    return head + out + tail;
}

QString DataQualityNormalizers::capitalizeWords(const QString &text)
{
    // Most stored texts are in form already: no copy is made of them.
    if (wordsKept(text, false))
        return text;
    // Splitting keeps empty parts, so a double space survives the join.
    QStringList words = text.split(u' ');
    for (QString &w : words)
        w = capitalizeWord(w);
    return words.join(u' ');
}

QString DataQualityNormalizers::normalizeName(const QString &value)
{
    if (isNormalName(value))
        return value;
    const QString t = trimmedCollapsed(value);
    if (t.isEmpty())
        return {};
    if (!t.contains(u'-'))
        return capitalizeWords(t);
    // Each side of a hyphen is cased by itself: "anna NOWAK-kowalska" becomes "Anna
    // Nowak-Kowalska".
    QStringList pieces = t.split(u'-');
    for (QString &p : pieces)
        p = capitalizeWords(p);
    return pieces.join(u'-');
}

QString DataQualityNormalizers::normalizeStreet(const QString &value)
{
    QString t = trimmedCollapsed(value);
    if (t.isEmpty())
        return {};
    const QString lower = t.toLower();
    // The space in the prefix makes sure that a whole word is replaced: "ulica długa 5" becomes
    // "ul. Długa 5", and a name that merely starts with "ul" is left alone.
    if (lower.startsWith(u"ulica "))
        t = u"ul. "_s + t.mid(6);
    else if (lower.startsWith(u"ul "))
        t = u"ul. "_s + t.mid(3);
    QStringList words = t.split(u' ');
    for (QString &w : words) {
        const QString l = w.toLower();
        if (l == u"ul." || l == u"al." || l == u"pl." || l == u"os.")
            w = l;
        else
            w = capitalizeWord(w);
    }
    return words.join(u' ');
}

QString DataQualityNormalizers::stripPolishDiacritics(const QString &text)
{
    return withoutPolishDiacritics(text);
}

// Counts the single-character inserts, deletes and replacements between two texts, keeping two
// rows of the table instead of all: "warszwa" to "warszawa" is 1.
int DataQualityNormalizers::levenshteinDistance(const QString &a, const QString &b)
{
    if (a == b)
        return 0;
    if (a.isEmpty())
        return int(b.size());
    if (b.isEmpty())
        return int(a.size());
    std::vector<int> previous(b.size() + 1);
    std::vector<int> current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 0; j < b.size(); ++j) {
            const int cost = a.at(i - 1) == b.at(j) ? 0 : 1;
            current[j + 1] = std::min({current[j] + 1, previous[j + 1] + 1, previous[j] + cost});
        }
        // The row just filled becomes the previous one, so the result is read from `previous`
        // after the loop.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

const QStringList &DataQualityNormalizers::townTable()
{
    static const QStringList towns = {
#include "features/dashboard/domain/services/polish_towns.inc"
    };
    return towns;
}

// Maps lower-case spellings, with and without diacritics, blanks and hyphens, to the town's proper
// name. insert() replaces an existing key, so when two towns share a spelling the later one wins.
QHash<QString, QString> DataQualityNormalizers::buildCityLookupMap()
{
    QHash<QString, QString> map;
    for (const QString &town : townTable()) {
        const QString l = town.toLower();
        const QString n = stripPolishDiacritics(l);
        map.insert(l, town);
        map.insert(n, town);
        map.insert(removeWhiteSpace(n, u"-"), town);
        map.insert(removeWhiteSpace(l, u"-"), town);
        // Covers ą written as it sounds: "dąbrowa" is also found as "donbrowa" and "dombrowa".
        if (l.contains(u'ą')) {
            map.insert(QString(l).replace(u'ą', u"on"_s), town);
            map.insert(QString(l).replace(u'ą', u"om"_s), town);
            map.insert(QString(n).replace(u'a', u"on"_s), town);
        }
        if (l.contains(u'ę')) {
            map.insert(QString(l).replace(u'ę', u"en"_s), town);
            map.insert(QString(l).replace(u'ę', u"em"_s), town);
        }
    }
    // The fixed entries come after the table, so they override a town that produced the same key.
    for (const char16_t *key : {u"gdunsk", u"gdaonsk", u"gdańsk", u"gdansk"})
        map.insert(QString::fromUtf16(key), u"Gdańsk"_s);
    map.insert(u"warszwa"_s, u"Warszawa"_s);
    map.insert(u"warszaw"_s, u"Warszawa"_s);
    map.insert(u"chelmo"_s, u"Chełm"_s);
    map.insert(u"krolewiec"_s, u"Królewiec"_s);
    return map;
}

const QHash<QString, QString> &DataQualityNormalizers::cityLookupMap()
{
    static const QHash<QString, QString> map = buildCityLookupMap();
    return map;
}

// Tries the cheapest and surest match first: the lower-case text, then without diacritics, then
// with "on" and "om" read as ą, and at last the nearest town by edit distance. `how` may be null;
// it reports lookup even for a value already spelled properly.
QString DataQualityNormalizers::normalizeCity(const QString &value, CityMatch *how)
{
    if (how)
        *how = CityMatch::none;
    const QString t = trimmedCollapsed(value);
    if (t.isEmpty())
        return {};
    const auto &map = cityLookupMap();
    auto found = [&](const QString &key) -> const QString * {
        auto it = map.constFind(key);
        if (it == map.constEnd())
            return nullptr;
        if (how)
            *how = CityMatch::lookup;
        return &it.value();
    };
    const QString l = t.toLower();
    if (const QString *town = found(l))
        return *town;
    const QString n = stripPolishDiacritics(l);
    if (const QString *town = found(n))
        return *town;
    if (l.contains(u"on") || l.contains(u"om")) {
        const QString r = QString(l).replace(u"on"_s, u"ą"_s).replace(u"om"_s, u"ą"_s);
        if (const QString *town = found(r))
            return *town;
        if (const QString *town = found(stripPolishDiacritics(r)))
            return *town;
    }
    if (l.size() >= 4) {
        // A stripped text of up to 6 characters may differ by 1, a longer one by 2. `best` starts
        // one above that and shrinks with each nearer town, and of equally near towns the first is
        // kept.
        const int allowance = n.size() > 6 ? 2 : 1;
        int best = allowance + 1;
        int candidate = -1;
        const QStringList &plain = townForms().plain;
        for (int i = 0; i < plain.size(); ++i) {
            // Lengths alone rule out most towns before the table is filled.
            if (std::abs(int(plain[i].size()) - int(n.size())) >= best)
                continue;
            const int d = levenshteinDistance(n, plain[i]);
            if (d <= allowance && d < best) {
                best = d;
                candidate = i;
            }
        }
        if (candidate >= 0) {
            if (how)
                *how = CityMatch::editDistance;
            return townTable().at(candidate);
        }
    }
    // No town is near enough: only the casing is tidied and `how` stays none.
    return capitalizeWords(t);
}

// "9.30" becomes "09:30". Text that does not fit is returned trimmed and with its dots turned into
// colons. The minutes are checked only for being digits; isClockTime() is the one that limits
// them.
QString DataQualityNormalizers::normalizeTimeFormat(const QString &value)
{
    const QString t = trimmed(value).replace(u'.', u':');
    // One or two digits, ":", two digits; the hour at most 23 gets two digits.
    const qsizetype n = t.size();
    // The length is tested first, so that n - 3 is a valid position.
    if ((n != 4 && n != 5) || t.at(n - 3) != u':')
        return t;
    const QStringView hours = QStringView(t).first(n - 3);
    if (!allDigits(hours) || !allDigits(QStringView(t).last(2)) || hours.toInt() > 23)
        return t;
    return n == 5 ? t : QChar(u'0') + t;
}

// Accepts only the full form from "00:00" to "23:59"; "9:30" has to go through
// normalizeTimeFormat() first.
bool DataQualityNormalizers::isClockTime(const QString &value)
{
    if (value.size() != 5 || value.at(2) != u':' || !allDigits(QStringView(value).first(2)) ||
        !allDigits(QStringView(value).last(2)))
        return false;
    // Both minute characters are known to be digits here, so a first one up to 5 keeps the minutes
    // below 60.
    return QStringView(value).first(2).toInt() <= 23 && value.at(3) <= u'5';
}
