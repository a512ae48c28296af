/*
 * Parses a colour text into a QColor and writes a date as dotted text, keeping no state between
 * calls.
 */
#include "features/printouts/domain/printout_value_rules.h"

#include <stdexcept>

namespace printout_rules {

QColor hexToColor(const QString &text)
{
    QString hex = text;
    hex.remove(QLatin1Char('#'));
    if (hex.size() != 6)
        return QColor(Qt::black);
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // Pairs start at 0, 2 and 4 for red, green and blue: "#FF8000" gives 255, 128, 0.
        const QString pair = hex.mid(i * 2, 2);
        parts[i] = pair.toInt(&ok, 16);
        // toInt accepts a sign or blanks: only two hex digits make a component.
        if (!ok || !pair[0].isLetterOrNumber() || !pair[1].isLetterOrNumber())
            throw std::invalid_argument(("niepoprawny kolor: " + text).toStdString());
    }
    return QColor(parts[0], parts[1], parts[2]);
}

QString formatDate(const QDate &date)
{
    // Day and month are padded to two digits: 5 March 2024 becomes 05.03.2024.
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

} // namespace printout_rules
