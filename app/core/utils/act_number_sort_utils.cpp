/*
 * Orders records by act number and date, newest and highest first. compareRecords turns each
 * record into a key, then compareKeys goes through year, number, date and text until one differs.
 * A year or number of 0 means unknown and sorts last.
 */
#include "core/utils/act_number_sort_utils.h"

#include <QRegularExpression>

namespace {

// Four digits from 1800 to 2099 standing as a whole word.
const QRegularExpression &yearToken()
{
    static const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_])(?:18|19|20)[0-9]{2}(?![A-Za-z0-9_])"));
    return re;
}

const QRegularExpression &digitRun()
{
    static const QRegularExpression re(QStringLiteral("[0-9]+"));
    return re;
}

// Higher first; 0 (unknown) after every known value.
template <typename N>
int descendingUnknownLast(N a, N b)
{
    // Equality comes first so that two unknowns tie. With 1905 and 0 the result is -1, which puts
    // 1905 in front.
    if (a == b)
        return 0;
    if (a == 0)
        return 1;
    if (b == 0)
        return -1;
    return a > b ? -1 : 1;
}

bool isBlank(const std::optional<QString> &s) { return !s || s->trimmed().isEmpty(); }

qint64 firstNumber(const QString &text, bool *found)
{
    const auto m = digitRun().match(text);
    *found = m.hasMatch();
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qint64 n = m.captured(0).toLongLong(&ok);
    // Digits too long for 64 bits count as unknown, yet found stays true, so extractNumber does
    // not try its fallback.
    return ok ? n : 0;
}

} // namespace

int ActNumberSortUtils::extractYear(const std::optional<QString> &actNumber, const std::optional<QDateTime> &date)
{
    if (!isBlank(actNumber)) {
        const auto m = yearToken().match(*actNumber);
        if (m.hasMatch()) {
            const int year = m.captured(0).toInt();
            // The pattern also matches 1800, but that value is refused here and the date gets its
            // turn.
            if (year > 1800)
                return year;
        }
    }
    if (date && date->isValid() && date->date().year() > 1800)
        return date->date().year();
    return 0;
}

qint64 ActNumberSortUtils::extractNumber(const std::optional<QString> &actNumber)
{
    if (isBlank(actNumber))
        return 0;
    QString withoutYears = *actNumber;
    // Years are removed so they are not taken for the act number: "1905/12" leaves "/12" and gives
    // 12. A bare "1905" leaves no digits, so the fallback below returns 1905.
    withoutYears.remove(yearToken());
    bool found = false;
    const qint64 n = firstNumber(withoutYears, &found);
    if (found)
        return n;
    // Only a year (or nothing numeric) besides: fall back to the first digits at all.
    return firstNumber(*actNumber, &found);
}

ActNumberSortUtils::SortKey ActNumberSortUtils::keyOf(const std::optional<QString> &actNumber,
                                                      const std::optional<QDateTime> &date)
{
    // An invalid date is stored as none, so compareKeys only ever compares valid ones.
    return {extractYear(actNumber, date), extractNumber(actNumber),
            date && date->isValid() ? date : std::nullopt, actNumber.value_or(QString())};
}

int ActNumberSortUtils::compareKeys(const SortKey &a, const SortKey &b)
{
    if (int byYear = descendingUnknownLast(a.year, b.year))
        return byYear;
    if (int byNumber = descendingUnknownLast(a.number, b.number))
        return byNumber;
    if (a.date && b.date && *a.date != *b.date)
        return *a.date > *b.date ? -1 : 1;
    const int byText = QString::compare(a.text, b.text, Qt::CaseSensitive);
    // Text is descending too, and the result is reduced to -1, 0 or 1.
    return byText == 0 ? 0 : (byText > 0 ? -1 : 1);
}

int ActNumberSortUtils::compareRecords(const std::optional<QString> &actNumberA,
                                       const std::optional<QString> &actNumberB,
                                       const std::optional<QDateTime> &dateA, const std::optional<QDateTime> &dateB)
{
    return compareKeys(keyOf(actNumberA, dateA), keyOf(actNumberB, dateB));
}
