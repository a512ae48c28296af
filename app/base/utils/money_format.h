#pragma once

#include <QString>

#include <optional>

// Polish złoty amounts as the screens and printouts show them: "1 234,50 zł", grouped by a
// no-break space (U+00A0) and with another one before "zł", whatever the system locale does.
QString formatPln(double amount);
// The number part of the above at any count of decimals: "1 234,50", "12 345" (no-break spaces).
QString formatGroupedDecimal(double amount, int decimals);

// What a typed or imported amount reads as: the amount to the grosz, or why the text is none.
struct AmountReading {
    std::optional<double> amount;
    QString error; // Polish, empty when read or when the text is blank
    bool isBlank() const { return !amount && error.isEmpty(); }
};

// The one reader of amounts the office types or a file carries: an optional sign, digits with
// "," or "." before at most two decimals, thousands grouped by blanks (no-break ones too) or,
// beside the other decimal separator, by "." or "," ("1 234,50", "12,345.67", "1.234,50"), an
// optional "zł" or "PLN". Exponents, "NaN", letters, three decimals ("1,234" may mean either)
// and amounts beyond maxRecordableAmount are no amount and say why.
AmountReading readAmount(const QString &text);

// readAmount's amount; nothing for blank or unreadable text.
std::optional<double> parseDecimalAmount(const QString &text);

// The largest amount whose every grosz a stored number keeps: 2^46 zł. Above it the nearest
// number to ",01" is nearer ",02", and an amount would change on its way in.
constexpr double maxRecordableAmount = 70368744177664.0;
bool isRecordableAmount(double amount);
