#include "base/utils/act_number_sort_utils.h"

#include <limits>

namespace {

// The act number read once: its whole-word years (four ASCII digits from 1800 to 2099 with no
// ASCII letter, digit or "_" around them) and its runs of digits. A scan, not a regular
// expression: the lists sort 100 000 acts at a time.
bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

struct Scan {
    int firstYear = 0;          // 0: no year token
    bool hasOtherRun = false;   // a digit run that is not a year token
    qint64 otherRun = 0;
    bool hasAnyRun = false;
    qint64 anyRun = 0;
};

// A run of ASCII digits as a number; 0 when it does not fit. By hand: the locale-aware
// conversion costs more than the rest of the scan.
qint64 runValue(QStringView run)
{
    qint64 n = 0;
    for (QChar c : run) {
        const int digit = c.unicode() - u'0';
        if (n > (std::numeric_limits<qint64>::max() - digit) / 10)
            return 0;
        n = n * 10 + digit;
    }
    return n;
}

Scan scan(QStringView text)
{
    Scan out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isDigit(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && isDigit(text[end]))
            ++end;
        const QStringView run = text.mid(i, end - i);
        const bool token = run.size() == 4 && (i == 0 || !isWordChar(text[i - 1])) && (end == n || !isWordChar(text[end]))
                           && (run.startsWith(u"18") || run.startsWith(u"19") || run.startsWith(u"20"));
        if (!out.hasAnyRun) {
            out.hasAnyRun = true;
            out.anyRun = runValue(run);
        }
        if (token) {
            if (out.firstYear == 0)
                out.firstYear = int(runValue(run));
        } else if (!out.hasOtherRun) {
            out.hasOtherRun = true;
            out.otherRun = runValue(run);
        }
        i = end;
    }
    return out;
}

// Higher first; 0 (unknown) after every known value.
template <typename N>
int descendingUnknownLast(N a, N b)
{
    if (a == b)
        return 0;
    if (a == 0)
        return 1;
    if (b == 0)
        return -1;
    return a > b ? -1 : 1;
}

bool isBlank(const std::optional<QString> &s) { return !s || QStringView(*s).trimmed().isEmpty(); }

int yearOf(const Scan &s, const std::optional<QDateTime> &date)
{
    if (s.firstYear > 1800)
        return s.firstYear;
    if (date && date->isValid() && date->date().year() > 1800)
        return date->date().year();
    return 0;
}

qint64 numberOf(const Scan &s)
{
    // The first number once the years are taken out; else the first digits at all.
    if (s.hasOtherRun)
        return s.otherRun;
    return s.hasAnyRun ? s.anyRun : 0;
}

} // namespace

int ActNumberSortUtils::extractYear(const std::optional<QString> &actNumber, const std::optional<QDateTime> &date)
{
    return yearOf(isBlank(actNumber) ? Scan() : scan(*actNumber), date);
}

qint64 ActNumberSortUtils::extractNumber(const std::optional<QString> &actNumber)
{
    return isBlank(actNumber) ? 0 : numberOf(scan(*actNumber));
}

ActNumberSortUtils::SortKey ActNumberSortUtils::keyOf(const std::optional<QString> &actNumber,
                                                      const std::optional<QDateTime> &date)
{
    const Scan s = isBlank(actNumber) ? Scan() : scan(*actNumber);
    const bool dated = date && date->isValid();
    return {yearOf(s, date), isBlank(actNumber) ? 0 : numberOf(s),
            dated ? std::optional<qint64>(date->toMSecsSinceEpoch()) : std::nullopt, actNumber.value_or(QString())};
}

ActNumberSortUtils::SortKey ActNumberSortUtils::keyOf(const std::optional<QString> &actNumber, qint64 msecsSinceEpoch,
                                                      const std::function<int()> &yearOfDate)
{
    const bool blank = isBlank(actNumber);
    const Scan s = blank ? Scan() : scan(*actNumber);
    int year = s.firstYear;
    if (year <= 1800) {
        year = yearOfDate();
        if (year <= 1800)
            year = 0;
    }
    return {year, blank ? 0 : numberOf(s), msecsSinceEpoch, actNumber.value_or(QString())};
}

int ActNumberSortUtils::compareKeys(const SortKey &a, const SortKey &b)
{
    if (int byYear = descendingUnknownLast(a.year, b.year))
        return byYear;
    if (int byNumber = descendingUnknownLast(a.number, b.number))
        return byNumber;
    if (a.at && b.at && *a.at != *b.at)
        return *a.at > *b.at ? -1 : 1;
    const int byText = QString::compare(a.text, b.text, Qt::CaseSensitive);
    return byText == 0 ? 0 : (byText > 0 ? -1 : 1);
}

int ActNumberSortUtils::compareRecords(const std::optional<QString> &actNumberA,
                                       const std::optional<QString> &actNumberB,
                                       const std::optional<QDateTime> &dateA, const std::optional<QDateTime> &dateB)
{
    return compareKeys(keyOf(actNumberA, dateA), keyOf(actNumberB, dateB));
}
