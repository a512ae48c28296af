/*
 * Spells Polish dates from fixed tables. The name functions turn Qt's numbers, which start at one,
 * into table positions through pick, and the date functions join those names with the day and
 * year. An invalid date or a month out of range gives an empty string.
 */
#include "base/utils/polish_dates.h"

#include <array>

namespace polish_dates {

namespace {
// Monday comes first because QDate::dayOfWeek counts from 1 for Monday to 7 for Sunday.
const std::array<const char16_t *, 7> weekdays{u"poniedziałek", u"wtorek", u"środa", u"czwartek",
                                               u"piątek",       u"sobota", u"niedziela"};
const std::array<const char16_t *, 12> genitive{u"stycznia", u"lutego",   u"marca",    u"kwietnia",
                                                u"maja",     u"czerwca",  u"lipca",    u"sierpnia",
                                                u"września", u"października", u"listopada", u"grudnia"};
const std::array<const char16_t *, 12> nominative{u"styczeń", u"luty",     u"marzec",      u"kwiecień",
                                                  u"maj",     u"czerwiec", u"lipiec",      u"sierpień",
                                                  u"wrzesień", u"październik", u"listopad", u"grudzień"};
const std::array<const char16_t *, 12> abbreviated{u"sty", u"lut", u"mar", u"kwi", u"maj", u"cze",
                                                   u"lip", u"sie", u"wrz", u"paź", u"lis", u"gru"};

QString pick(const auto &table, int index)
{
    // Month 0 arrives here as -1 and month 13 as 12; both give an empty string instead of a read
    // outside the table.
    if (index < 0 || index >= int(table.size()))
        return {};
    return QString::fromUtf16(table[size_t(index)]);
}
} // namespace

QString weekdayName(const QDate &date) { return date.isValid() ? pick(weekdays, date.dayOfWeek() - 1) : QString(); }
QString monthGenitive(int month) { return pick(genitive, month - 1); }
QString monthNominative(int month) { return pick(nominative, month - 1); }

QString capitalised(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.left(1).toUpper() + text.mid(1);
}

QString longDate(const QDate &date)
{
    // Without this test an invalid date would still print its commas, blanks and zeros.
    if (!date.isValid())
        return {};
    // For 6 May 2024 the weekday is 1 and the month 5, so entries 0 and 4 give "poniedziałek, 6
    // maja 2024".
    return weekdayName(date) + QStringLiteral(", ") + QString::number(date.day()) + QLatin1Char(' ') +
           monthGenitive(date.month()) + QLatin1Char(' ') + QString::number(date.year());
}

QString longDateCapitalised(const QDate &date) { return capitalised(longDate(date)); }

QString monthYearCapitalised(const QDate &date)
{
    if (!date.isValid())
        return {};
    return capitalised(monthNominative(date.month())) + QLatin1Char(' ') + QString::number(date.year());
}

QString shortDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QString::number(date.day()) + QLatin1Char(' ') + pick(abbreviated, date.month() - 1) + QLatin1Char(' ') +
           QString::number(date.year());
}

} // namespace polish_dates
