#pragma once

#include <QString>

// Brings dictated names and places (declined in Polish) to the nominative and to the form the
// registers write them in.
namespace PolishNames {

// The nominative of one word or a short phrase, trimmed: first names and cities from their
// tables, surnames and places by their endings; anything else unchanged.
QString toNominative(const QString &text);
// A person's or saint's name: well-known patron saints in their canonical form, other names
// word by word in the nominative and capitalised.
QString toNominativeFullName(const QString &name);
// Each word capitalised, except the small particles ("z", "od", "ul." …).
QString toTitleCase(const QString &text);
// Titles, kinship and register words that are never a person's name.
bool isReservedName(const QString &word);
// "ks. " or "Biskup " followed by the name without its leading title.
QString cleanPriestName(const QString &name);

} // namespace PolishNames
