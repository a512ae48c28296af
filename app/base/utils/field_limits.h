#pragma once

#include <QString>

#include <optional>

// How much a text the office types may hold: what the book's paper column holds. The forms
// refuse a longer value with `tooLong`, the imports refuse its row with `cellTooLong`; both read
// the limits here, so a form and its import hold the same.
namespace field_limits {

enum class Kind {
    name,     // first, last and maiden names, a family's name
    place,    // places of birth, of a sacrament, a town
    address,  // an address written on one line of the act
    number,   // act, document and house numbers, postal codes
    religion, // a confession
    line,     // any other one-line text
    note,     // notes and remarks
    entries,  // several lines of annotations
    document, // a newsletter's or an announcement's body
};

int maxLength(Kind kind);

// The kind of an import's column: the fields the forms limit under their own column names, the
// export's headers and the field keys alike ("Ulica", "addressStreet", "Ofiarodawca"), then
// from the words of any other header ("Imię Ojca", "Miejsce Urodzenia", "Numer Chrztu", …).
Kind kindOfColumn(const QString &header);

// "<field> może mieć najwyżej N znaków (wpisano M)" when the text is longer than the limit.
std::optional<QString> tooLong(const QString &fieldName, const QString &text, int max);
std::optional<QString> tooLong(const QString &fieldName, const QString &text, Kind kind);

// The row's refusal of an import: "Kolumna „<header>” może mieć najwyżej N znaków (jest M)".
std::optional<QString> cellTooLong(const QString &header, const QString &cell);

} // namespace field_limits
