#pragma once

#include <QDate>
#include <QString>

// Polish long dates, spelled out from our own tables so they do not depend on the system's
// locale data: months in the genitive after a day number, in the nominative alone.
namespace polish_dates {

// "poniedziałek", …, "niedziela".
QString weekdayName(const QDate &date);
// "stycznia", …, "grudnia".
QString monthGenitive(int month);
// "styczeń", …, "grudzień".
QString monthNominative(int month);

// "poniedziałek, 6 maja 2024" (also the long weekday date of the calendar's day view).
QString longDate(const QDate &date);
// The same with the first letter upper-cased: "Poniedziałek, 6 maja 2024".
QString longDateCapitalised(const QDate &date);
// "Maj 2024".
QString monthYearCapitalised(const QDate &date);
// "6 maj 2024", "15 paź 2024".
QString shortDate(const QDate &date);

QString capitalised(const QString &text);

} // namespace polish_dates
