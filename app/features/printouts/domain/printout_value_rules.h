#pragma once

#include <QColor>
#include <QDate>
#include <QString>

// The colour and date rules the book and list generators share.
namespace printout_rules {

// "#RRGGBB" (any number of "#" removed): black unless exactly six characters remain;
// six characters that are not hexadecimal throw std::invalid_argument.
QColor hexToColor(const QString &text);

// dd.MM.yyyy, the year without leading zeros.
QString formatDate(const QDate &date);

} // namespace printout_rules
