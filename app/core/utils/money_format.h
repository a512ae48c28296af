#pragma once

#include <QString>

#include <optional>

// Polish złoty amounts as the screens and printouts show them: "1 234,50 zł", grouped by a
// no-break space (U+00A0) and with another one before "zł", whatever the system locale does.
QString formatPln(double amount);
// The number part of the above at any count of decimals: "1 234,50", "12 345" (no-break spaces).
QString formatGroupedDecimal(double amount, int decimals);

// A decimal number typed by a user or read from a file: digits with one "." or "," as the
// decimal separator, an optional sign, surrounding blanks ignored. "NaN", "Infinity", exponents
// and grouped thousands are no number, nor is an amount beyond isRecordableAmount.
std::optional<double> parseDecimalAmount(const QString &text);

// At most 2^53 grosze either way: the amount keeps its two decimals exactly. Anything larger is
// no amount a parish records (a typo of many digits), and is refused where amounts are typed or read.
bool isRecordableAmount(double amount);
