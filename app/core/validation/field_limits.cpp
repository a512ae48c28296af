/*
 * Limits how long a text may be, in UTF-16 code units, by the kind of field it belongs to. A form
 * can name the kind directly, while a table column has it inferred from words in its header; both
 * look up the same limits and get back a Polish message, or nothing when the text fits.
 */
#include "core/validation/field_limits.h"

#include <QStringList>

namespace field_limits {

int maxLength(Kind kind)
{
    switch (kind) {
    case Kind::name:
    case Kind::place:
        return 200;
    case Kind::address:
        return 300;
    case Kind::number:
        return 50;
    case Kind::religion:
        return 100;
    case Kind::line:
        return 200;
    case Kind::note:
        return 1000;
    case Kind::entries:
        return 2000;
    }
    return 200;
}

Kind kindOfColumn(const QString &header)
{
    const QString h = header.toLower();
    // Finds fragments anywhere in the lower-cased header, so one stem covers several inflected
    // forms. The order of the tests below decides a header that fits more than one kind.
    auto has = [&h](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (h.contains(QString::fromUtf8(w)))
                return true;
        return false;
    };
    // Notes first: "Uwagi o adresie" is a note, not an address.
    if (has({"notat", "uwagi", "adnotac", "opis"}))
        return Kind::note;
    if (has({"wpisy"}))
        return Kind::entries;
    if (has({"adres", "ulica"}))
        return Kind::address;
    if (has({"imię", "imie", "nazwisk", "rodzin", "name"}))
        return Kind::name;
    if (has({"miejsc", "miasto", "parafia", "place", "city"}))
        return Kind::place;
    if (has({"wyznanie", "religi"}))
        return Kind::religion;
    // Tested after the address words: "Ulica i numer" is an address with room for 300, not a
    // number with 50.
    if (has({"numer", "nr ", "nr.", "kod", "pesel"}))
        return Kind::number;
    return Kind::line;
}

std::optional<QString> tooLong(const QString &fieldName, const QString &text, int max)
{
    // The forms store the trimmed text: blanks around it take no room in the register.
    const qsizetype length = text.trimmed().size();
    if (length <= max)
        return std::nullopt;
    return QStringLiteral("%1 może mieć najwyżej %2 znaków (wpisano %3)").arg(fieldName).arg(max).arg(length);
}

std::optional<QString> tooLong(const QString &fieldName, const QString &text, Kind kind)
{
    return tooLong(fieldName, text, maxLength(kind));
}

std::optional<QString> cellTooLong(const QString &header, const QString &cell)
{
    // The cell is measured untrimmed, unlike in tooLong: 200 letters and a trailing blank under
    // "Miasto" count as 201.
    const int max = maxLength(kindOfColumn(header));
    if (cell.size() <= max)
        return std::nullopt;
    return QStringLiteral("Kolumna „%1” może mieć najwyżej %2 znaków (jest %3)").arg(header).arg(max).arg(cell.size());
}

} // namespace field_limits
