/*
 * Formats dates as Polish text from a fixed Polish locale, so the wording does not change with the
 * system language.
 */
#include "features/intentions/presentation/services/intention_date_texts.h"

#include <QLocale>

namespace intentions {

namespace {
const QLocale &polish()
{
    static const QLocale locale(QLocale::Polish, QLocale::Poland);
    return locale;
}
} // namespace

QString polishLongDate(const QDate &date)
{
    // Qt's "MMMM" inside a date is the genitive form ("grudnia").
    return polish().toString(date, QStringLiteral("dddd, d MMMM yyyy"));
}

QString polishShortDate(const QDate &date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

// dayOfWeek counts from 1 for Monday, so 19 December 2026 asks for day 6 and gives "sobota".
QString polishWeekday(const QDate &date) { return polish().dayName(date.dayOfWeek(), QLocale::LongFormat); }

QString polishDateWithWeekday(const QDate &date)
{
    return polishShortDate(date) + QStringLiteral(" (") + polishWeekday(date) + QLatin1Char(')');
}

} // namespace intentions
