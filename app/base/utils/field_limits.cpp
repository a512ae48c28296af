/*
 * Holds the length limits and the checks that refuse longer values. A form field passes its Kind
 * or a number to tooLong; an import passes the column header to cellTooLong, which finds the Kind
 * through kindOfColumn. That lookup tries a table of known headers first and falls back to words
 * within the header. Both checks return nothing when the value fits and a ready Polish message
 * when it does not.
 */
#include "base/utils/field_limits.h"

#include <QHash>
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
        // This must remain the smallest limit: cellTooLong skips every cell up to this length, so
        // a kind with a lower limit would go unenforced between the two.
        return 50;
    case Kind::religion:
        return 100;
    case Kind::line:
        return 200;
    case Kind::note:
        return 1000;
    case Kind::entries:
        return 2000;
    case Kind::document:
        return 20000;
    }
    // The switch has no default, which lets compilers warn about a Kind without a case; this
    // return serves values outside the enum.
    return 200;
}

namespace {

// Makes spelling variants of a header meet: "Adres: Ulica" becomes "adresulica" and "postal_code"
// becomes "postalcode". Polish letters are kept, so a header typed without them is a different
// key.
QString folded(const QString &header)
{
    QString out;
    for (const QChar c : header.toLower())
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

// The columns of the imports whose forms limit them, under every name a file carries them by.
const QHash<QString, Kind> &knownColumns()
{
    // Built once, on first use, and then shared; the keys are folded here and must be folded the
    // same way when looked up.
    static const QHash<QString, Kind> all = [] {
        struct Column {
            const char *name;
            Kind kind;
        };
        static const Column table[] = {
            {"familyName", Kind::name}, {"Nazwa Rodziny", Kind::name}, {"Nazwisko Rodziny", Kind::name},
            {"donorName", Kind::name}, {"Ofiarodawca", Kind::name}, {"orderedBy", Kind::name},
            {"Zamówiona Przez", Kind::name}, {"Zamawiający", Kind::name},
            {"addressStreet", Kind::address}, {"Ulica", Kind::address}, {"street", Kind::address},
            {"Adres: Ulica", Kind::address},
            {"addressHouseNumber", Kind::number}, {"Numer Domu", Kind::number}, {"Nr Domu", Kind::number},
            {"house", Kind::number}, {"addressApartmentNumber", Kind::number}, {"Numer Mieszkania", Kind::number},
            {"Nr Lokalu", Kind::number}, {"apartment", Kind::number}, {"addressPostalCode", Kind::number},
            {"Kod Pocztowy", Kind::number}, {"postal_code", Kind::number}, {"paymentReference", Kind::number},
            {"Numer referencyjny", Kind::number},
            {"addressCity", Kind::place}, {"Miejscowość", Kind::place}, {"Miasto", Kind::place}, {"city", Kind::place},
            {"notes", Kind::note}, {"Notatki", Kind::note}, {"Uwagi", Kind::note}, {"attentionNotes", Kind::note},
            {"Notatki Duszpasterskie", Kind::note}, {"financialNotes", Kind::note}, {"Notatki Finansowe", Kind::note},
            {"description", Kind::note}, {"Opis", Kind::note}, {"Treść intencji", Kind::note},
        };
        QHash<QString, Kind> out;
        for (const Column &c : table)
            out.insert(folded(QString::fromUtf8(c.name)), c.kind);
        return out;
    }();
    return all;
}

} // namespace

Kind kindOfColumn(const QString &header)
{
    // The exact name goes first because the words can mislead: "addressHouseNumber" contains
    // "address" and would get 300 characters instead of 50.
    if (const auto known = knownColumns().constFind(folded(header)); known != knownColumns().cend())
        return *known;
    // Only lowered, not folded: "nr " below depends on the space after it.
    const QString h = header.toLower();
    auto has = [&h](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (h.contains(QString::fromUtf8(w)))
                return true;
        return false;
    };
    // Notes first: "Uwagi o adresie" is a note, not an address.
    if (has({"notat", "uwagi", "adnotac", "opis", "note", "remark", "description"}))
        return Kind::note;
    if (has({"wpisy"}))
        return Kind::entries;
    if (has({"adres", "ulica", "address", "street"}))
        return Kind::address;
    // The first group of words that matches decides, so moving these tests changes the limits of
    // headers that contain words from two groups.
    if (has({"imię", "imie", "nazwisk", "rodzin", "name"}))
        return Kind::name;
    if (has({"miejsc", "miasto", "parafia", "place", "city"}))
        return Kind::place;
    if (has({"wyznanie", "religi"}))
        return Kind::religion;
    if (has({"numer", "nr ", "nr.", "kod", "pesel"}))
        return Kind::number;
    return Kind::line;
}

std::optional<QString> tooLong(const QString &fieldName, const QString &text, int max)
{
    // The forms store the trimmed text: blanks around it take no room in the register.
    const qsizetype length = text.trimmed().size();
    // A text exactly at the limit is accepted: 200 characters fit a name, 201 do not.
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
    // No kind allows fewer than a number's signs: a shorter cell, as most are, needs no look at
    // its column (an import asks this of every cell).
    if (cell.size() <= maxLength(Kind::number))
        return std::nullopt;
    // A cell of 60 characters gets this far. Under "Ulica" the limit is 300 and it fits; under "Nr
    // Domu" it is 50 and the cell is refused.
    const int max = maxLength(kindOfColumn(header));
    if (cell.size() <= max)
        return std::nullopt;
    return QStringLiteral("Kolumna „%1” może mieć najwyżej %2 znaków (jest %3)").arg(header).arg(max).arg(cell.size());
}

} // namespace field_limits
