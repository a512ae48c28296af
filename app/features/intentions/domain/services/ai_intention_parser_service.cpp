/*
 * Reads a freely typed Polish sentence into the fields of an intention by pattern matching alone.
 * parse() picks out amount, time, date and orderer one after another from the same trimmed text,
 * so a find does not shorten what the next pattern sees. The description comes last: it is the
 * text with those phrases cut out, and it needs the orderer found before. The patterns for finding
 * and for cutting are written separately, so a new wording has to be added to both.
 */
#include "features/intentions/domain/services/ai_intention_parser_service.h"

#include <QRegularExpression>

namespace intentions {

namespace {

// Case-insensitive; "\b" and "\d" stay ASCII. A currency word ends where no letter or digit
// (Polish letters included) follows.
QRegularExpression rx(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

// Also makes the currency alternatives work in their order: in "50 złotych" the match first tries
// "zł", is refused because "o" follows, and goes on to "złotych".
const QString currencyEnd = QStringLiteral("(?![\\p{L}\\p{N}])");

const QRegularExpression &amountRx()
{
    // Group 1 holds a number after a keyword, where the currency may be missing; group 2 holds a
    // bare number, which needs one. "ofiara: 50" fills the first, "50 zł" the second.
    static const QRegularExpression r = rx(
        QStringLiteral("(?:(?:ofiara|kwota|stypendium)\\s*:?\\s*(\\d+(?:[.,]\\d{1,2})?)\\s*(?:zł|pln|złotych)?|\\b(\\d+(?:[.,]\\d{1,2})?)\\s*(?:zł|pln|złotych)")
        + currencyEnd + QLatin1Char(')'));
    return r;
}

const QRegularExpression &timeRx()
{
    static const QRegularExpression r = rx(QStringLiteral("\\b(?:o\\s+)?([01]?[0-9]|2[0-3])[:.]([0-5][0-9])\\b"));
    return r;
}

const QRegularExpression &bareHourRx()
{
    // Takes whole hours from 6 to 21 after "o". The lookahead leaves "o 18:30" to timeRx() instead
    // of reading it as 18:00.
    static const QRegularExpression r = rx(QStringLiteral("\\bo\\s+([6-9]|1[0-9]|2[0-1])(?!\\d|[:.])\\b"));
    return r;
}

const QRegularExpression &ordererRx()
{
    // The name is matched lazily and ends at the first stop in the lookahead, so "od rodziny,
    // ofiara 50 zł" gives "rodziny". A comma is not part of a name, and it ends one only before an
    // amount word, a digit or "godz".
    static const QRegularExpression r = rx(QStringLiteral(
        "\\b(?:od|zamawia|zamawiający|przez)\\s+([a-zA-ZąćęłńóśźżĄĆĘŁŃÓŚŹŻ\\s\\-\\.]+?)"
        "(?=(?:,\\s*(?:ofiara|kwota|\\d|godz)|;\\s*|\\s+(?:ofiara|kwota)\\b|\\s*\\d+\\s*(?:zł|pln)|$))"));
    return r;
}

const QRegularExpression &numericDateRx()
{
    static const QRegularExpression r = rx(QStringLiteral("\\b(\\d{1,2})[.\\-/](\\d{1,2})(?:[.\\-/](\\d{4}))?\\b"));
    return r;
}

// In calendar order, because extractDate() takes the index plus one as the month number.
const QStringList &monthWords()
{
    static const QStringList words{QStringLiteral("stycznia"),    QStringLiteral("lutego"),   QStringLiteral("marca"),
                                   QStringLiteral("kwietnia"),    QStringLiteral("maja"),     QStringLiteral("czerwca"),
                                   QStringLiteral("lipca"),       QStringLiteral("sierpnia"), QStringLiteral("września"),
                                   QStringLiteral("października"), QStringLiteral("listopada"), QStringLiteral("grudnia")};
    return words;
}

QDateTime midnight(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

QString twoDigits(const QString &n) { return n.rightJustified(2, QLatin1Char('0')); }

} // namespace

// The first kind of date found wins: today and tomorrow words, then weekday names, then numeric
// dates, then a day with a month name. A find comes back as local midnight, and nullopt means
// nothing usable was there.
std::optional<QDateTime> AIIntentionParserService::extractDate(const QString &text, const QDateTime &baseDate)
{
    const QString lower = text.toLower();
    const QDate base = baseDate.date();
    if (lower.contains(QStringLiteral("dzisiaj")) || lower.contains(QStringLiteral("dziś")))
        return midnight(base);
    if (lower.contains(QStringLiteral("pojutrze")))
        return midnight(base.addDays(2));
    if (lower.contains(QStringLiteral("jutro")))
        return midnight(base.addDays(1));

    static const QList<QPair<QString, int>> weekdays{
        {QStringLiteral("poniedziałek"), 1}, {QStringLiteral("wtorek"), 2},   {QStringLiteral("środ"), 3},
        {QStringLiteral("środę"), 3},        {QStringLiteral("środa"), 3},    {QStringLiteral("czwartek"), 4},
        {QStringLiteral("piątek"), 5},       {QStringLiteral("piatek"), 5},   {QStringLiteral("sobotę"), 6},
        {QStringLiteral("sobota"), 6},       {QStringLiteral("niedzielę"), 7}, {QStringLiteral("niedziela"), 7}};
    for (const auto &[key, weekday] : weekdays) {
        if (!lower.contains(key))
            continue;
        // Gives the next such weekday, 1 to 7 days ahead and not the base day itself. From a
        // Wednesday, "piątek" is 5 - 3 = 2 days on, "poniedziałek" 1 - 3 + 7 = 5, and "środa" 7.
        // The two-week phrase adds 7 more, so "piątek za dwa tygodnie" is 9 days on.
        int offset = weekday - base.dayOfWeek();
        if (offset < 1)
            offset += 7;
        if (lower.contains(QStringLiteral("za 2 tygodnie")) || lower.contains(QStringLiteral("za dwa tygodnie")))
            offset += 7;
        return midnight(base.addDays(offset));
    }

    if (const auto m = numericDateRx().match(text); m.hasMatch()) {
        const int day = m.captured(1).toInt();
        const int month = m.captured(2).toInt();
        const int year = m.captured(3).isEmpty() ? base.year() : m.captured(3).toInt();
        // A day past the month's end (31.04) is no date.
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31 && QDate::isValid(year, month, day))
            return midnight(QDate(year, month, day));
    }

    for (int i = 0; i < monthWords().size(); ++i) {
        const auto m = rx(QStringLiteral("\\b(\\d{1,2})\\s+") + monthWords()[i]).match(text);
        if (!m.hasMatch())
            continue;
        const int day = m.captured(1).toInt();
        if (day >= 1 && day <= 31 && QDate::isValid(base.year(), i + 1, day))
            return midnight(QDate(base.year(), i + 1, day));
    }
    return std::nullopt;
}

QString AIIntentionParserService::extractDescription(const QString &text, const std::optional<QString> &orderedBy)
{
    const QString trimmed = text.trimmed();
    QString s = trimmed;
    // The name may contain dots, which the pattern would otherwise read as "any character", so it
    // is escaped.
    if (orderedBy)
        s.remove(rx(QStringLiteral("\\b(?:od|zamawia(?:jący)?|przez)\\s+") + QRegularExpression::escape(*orderedBy)));
    // Amounts go before times: in "12.50 zł" the time pattern would take "12.50" and leave a stray
    // "zł" behind.
    s.remove(rx(QStringLiteral("(?:(?:ofiara|kwota|stypendium)\\s*:?\\s*\\d+(?:[.,]\\d{1,2})?\\s*(?:zł|pln|złotych)?|\\b\\d+(?:[.,]\\d{1,2})?\\s*(?:zł|pln|złotych)")
                + currencyEnd + QLatin1Char(')')));
    s.remove(rx(QStringLiteral("\\b(?:o\\s+godz(?:inie|\\.)?\\s*|o\\s+)?(?:[01]?[0-9]|2[0-3])[:.][0-5][0-9]\\b")));
    s.remove(rx(QStringLiteral("\\bo\\s+(?:[6-9]|1[0-9]|2[0-1])(?!\\d|[:.])\\b")));
    // Separators stand in for "\b", which sees no word edge between a space and the "ś" of
    // "środę". The one in front is consumed, so a space is put back to keep the neighbouring words
    // apart.
    s.replace(rx(QStringLiteral("(?:^|[\\s,;])(?:w\\s+)?(?:najbliższ[ąa]|przyszł[ąa]|t[ęą])?\\s*(?:poniedziałek|wtorek|środ[aę]|"
                                "czwartek|pi[aą]tek|sobot[aę]|niedziel[aę])(?=[\\s,;]|$)")),
              QStringLiteral(" "));
    s.replace(rx(QStringLiteral("(?:^|[\\s,;])(?:dzisiaj|dziś|jutro|pojutrze)(?=[\\s,;]|$)")), QStringLiteral(" "));
    s.replace(rx(QStringLiteral("(?:^|[\\s,;])(?:za\\s+(?:2|dwa)\\s+tygodnie)(?=[\\s,;]|$)")), QStringLiteral(" "));
    s.remove(rx(QStringLiteral("\\b\\d{1,2}\\s+(?:") + monthWords().join(QLatin1Char('|')) + QStringLiteral(")(?:\\s+\\d{4})?\\b")));
    s.remove(rx(QStringLiteral("\\b\\d{1,2}[.\\-/]\\d{1,2}(?:[.\\-/]\\d{4})?\\b")));
    // Clears what the cuts leave at the ends. "za zmarłych rodziców, jutro o 18:00, ofiara 100 zł"
    // is by now the words followed by loose commas and spaces, and ends as "Za zmarłych rodziców".
    s.remove(rx(QStringLiteral("[,;:\\s\\-]+$")));
    s.remove(rx(QStringLiteral("^[,;:\\s\\-]+")));
    s.replace(rx(QStringLiteral("\\s{2,}")), QStringLiteral(" "));
    s = s.trimmed();
    // When nearly everything was cut, as with "jutro o 18:00", the whole input is kept so that the
    // description is not lost.
    if (s.size() < 3)
        return trimmed;
    return s.left(1).toUpper() + s.mid(1);
}

ParsedIntentionResult AIIntentionParserService::parse(const QString &input, const QDateTime &baseDate) const
{
    ParsedIntentionResult r;
    const QString text = input.trimmed();
    if (text.isEmpty())
        return r;

    if (const auto m = amountRx().match(text); m.hasMatch()) {
        QString number = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double value = number.toDouble(&ok);
        // Zero and sums above 50000 are not taken as an offering; the amount then stays unset and
        // amountFound is not raised.
        if (ok && value > 0 && value <= 50000) {
            r.amount = value;
            r.amountFound = true;
        }
    }

    // A full time wins over a bare hour: "9:30" becomes "09:30", and "o 18" becomes "18:00" when
    // no full time is present.
    if (const auto m = timeRx().match(text); m.hasMatch())
        r.time = twoDigits(m.captured(1)) + QLatin1Char(':') + m.captured(2);
    else if (const auto h = bareHourRx().match(text); h.hasMatch())
        r.time = twoDigits(h.captured(1)) + QStringLiteral(":00");

    r.date = extractDate(text, baseDate).value_or(baseDate);

    if (const auto m = ordererRx().match(text); m.hasMatch()) {
        const QString name = m.captured(1).trimmed();
        // A shorter capture is dropped, and its phrase then stays in the description because no
        // orderer is passed on.
        if (name.size() >= 3)
            r.orderedBy = name;
    }

    const QString lower = text.toLower();
    r.isDeceased = lower.contains(QStringLiteral("śp.")) || lower.contains(QStringLiteral("sp."))
                   || lower.contains(QStringLiteral("zmarł")) || lower.contains(QStringLiteral("ś.p."));
    r.description = extractDescription(text, r.orderedBy);
    return r;
}

} // namespace intentions
