#pragma once

#include <QString>

#include <optional>

// Addresses as Polish letters write them: "ul. Żeromskiego 12, 90-001 Łódź", "ul. Piotrkowska 5/3".
// Every part is optional and trimmed; missing parts leave no stray separator.
namespace polish_address {

// "ul. " before a street that names no kind of its own (al., pl., os., Rynek …); a street the
// office wrote with its "ul." keeps one.
QString street(const QString &street);
// The street, then the house number and "/apartment" (no flat without a house number).
QString streetLine(const QString &street, const QString &house = {}, const QString &apartment = {});
// "90-001 Łódź".
QString townLine(const QString &postalCode, const QString &city);
// The street line, ", ", the town line.
QString full(const QString &street, const QString &house, const QString &apartment, const QString &postalCode,
             const QString &city);
QString full(const std::optional<QString> &street, const std::optional<QString> &house,
             const std::optional<QString> &apartment, const std::optional<QString> &postalCode,
             const std::optional<QString> &city);
// "dekanat Łódź-Śródmieście", whether or not the stored name carries the word.
QString deanery(const QString &deanery);
// "Łódź-Śródmieście": the name without the word, for a label that says it already.
QString deaneryName(const QString &deanery);

} // namespace polish_address
