/*
 * Turns confirmation records into CSV text and back. On import the text passes through
 * register_csv::importMapped to parseCsvString, which has every parsed row built into a record by
 * readRow, looking cells up by the Polish header and its aliases. On export buildCsv writes the
 * header from columns() and then one writeRow line per record, and the file saver takes the
 * finished text. The column set is repeated by hand in columns(), writeRow, readRow, aliases() and
 * optionalColumns(), so a new column has to be entered in them together. Nothing is remembered
 * between calls except the constant tables.
 */
#include "features/confirmations/data/datasources/confirmation_csv_data_source.h"

#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/csv_codec.h"
#include "core/utils/csv_parser_utils.h"
#include "base/utils/csv_sanitizer.h"
#include "base/utils/file_names.h"
#include "base/logging/secure_logger.h"
#include "features/sacraments/common/register_csv_cells.h"

#include <QUuid>

#include <algorithm>

namespace confirmations {

namespace {

// Each constant is both the header written on export and the key into aliases(). The same spelling
// stands again as a literal in optionalColumns(), so renaming an optional column here alone would
// make it a required one.
const QString colId = QStringLiteral("ID");
const QString colParish = QStringLiteral("ID Parafii");
const QString colFirst = QStringLiteral("Imię");
const QString colLast = QStringLiteral("Nazwisko");
const QString colName = QStringLiteral("Imię Bierzmowania");
const QString colBirthDate = QStringLiteral("Data Urodzenia");
const QString colBirthPlace = QStringLiteral("Miejsce Urodzenia");
const QString colDate = QStringLiteral("Data Bierzmowania");
const QString colPlace = QStringLiteral("Miejsce Bierzmowania");
const QString colNumber = QStringLiteral("Numer Świadectwa");
const QString colBook = QStringLiteral("Numer Księgi");
const QString colPage = QStringLiteral("Numer Strony");
const QString colEntry = QStringLiteral("Numer Wpisu w Księdze");
const QString colBishop = QStringLiteral("Biskup Udzielający");
const QString colWitness = QStringLiteral("Świadek");
const QString colWitnessParish = QStringLiteral("Parafia Świadka");
const QString colNotes = QStringLiteral("Notatki");
const QString colSynced = QStringLiteral("Zesynchronizowane");

// The names hold Polish letters such as "ę" and "Ś", so they are decoded as UTF-8; read as
// Latin-1, each of those letters would become two characters and the header would not match.
QStringList list(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromUtf8(n);
    return out;
}

// The alternative headers of each column, tried in this order.
const QHash<QString, QStringList> &aliases()
{
    // Built once, on the first call. A column without an entry here gets an empty list from
    // value(), so it would be looked up with no alternatives.
    static const QHash<QString, QStringList> all{
        {colId, list({"id", "Id"})},
        {colParish, list({"parish_id", "parishId", "ID parafii", "Id parafii"})},
        {colFirst, list({"Imie", "First Name", "FirstName", "imię", "imie", "Name", "Osoba"})},
        {colLast, list({"Last Name", "LastName", "nazwisko", "Surname"})},
        {colName, list({"Imie Bierzmowania", "Imię bierzmowania", "Imie bierzmowania", "Imię do bierzmowania",
                        "Imie do bierzmowania", "Patron", "Drugie imię", "Imię patrona"})},
        {colBirthDate, list({"Data urodzenia", "Urodzony", "Urodzona", "Birth date", "birthDate", "BirthDate"})},
        {colBirthPlace, list({"Miejsce urodzenia", "Urodzony w", "Birth place", "birthPlace"})},
        {colDate, list({"Data bierzmowania", "Data Sakramentu", "Data", "Date", "confirmationDate", "date_of_confirmation"})},
        {colPlace, list({"Miejsce bierzmowania", "Miejsce Sakramentu", "Miejsce", "Place", "place_of_confirmation"})},
        {colNumber, list({"Numer świadectwa", "Nr aktu", "Numer aktu", "Nr świadectwa", "Numer", "Lp", "L.p.", "Lp.",
                          "Akt", "Numer Aktu", "Nr", "certificate_number"})},
        {colBook, list({"Numer księgi", "Nr księgi", "Księga", "Tom", "Ksiega", "book_number"})},
        {colPage, list({"Numer strony", "Nr strony", "Strona", "Karta", "page_number"})},
        {colEntry, list({"Numer wpisu", "Nr wpisu", "Wpis", "Pozycja", "entry_number_in_book"})},
        {colBishop, list({"Biskup udzielający", "Biskup", "Szafarz", "Udzielający", "Udzielone Przez", "Celebrans",
                          "Kapłan", "Minister", "given_by", "bishop_performing"})},
        {colWitness, list({"Swiadek", "Świadek bierzmowania", "Swiadek bierzmowania", "Imię i nazwisko świadka",
                           "witness", "witness_name"})},
        {colWitnessParish, list({"Parafia świadka", "Parafia swiadka", "Miejscowość świadka", "witness_origin_parish"})},
        {colNotes, list({"Uwagi", "Komentarz", "Notes", "Opis", "notes"})},
        {colSynced, list({"is_synced", "isSynced", "Zsynchronizowane"})},
    };
    return all;
}

// Builds one record from one row. `parishId` and `now` are fallbacks for cells the row lacks, and
// `now` also stamps the record. An unreadable confirmation date ends the row by an exception, so
// no half-filled record comes back.
Confirmation readRow(const RegisterCsvCells &row, const QString &parishId, const db::DateTime &now,
                     QStringList &warnings)
{
    auto get = [&](const QString &column) { return row.get(column, aliases().value(column)); };
    Confirmation c;
    static const QStringList yes{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"), QStringLiteral("tak")};
    // A missing cell becomes empty text and so counts as not synced. The comparison ignores case:
    // "TAK" is lowered to "tak" and gives true, while "0" or an unknown word gives false.
    c.isSynced = yes.contains(get(colSynced).value_or(QString()).toLower());
    const auto id = get(colId);
    // An ID from the file is kept, so a record that was exported and read again has the same id.
    // Without one the record gets a fresh UUID of 36 characters, with no braces.
    c.id = id ? *id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The file's own parish cell wins over the parish the caller passed in.
    c.parishId = get(colParish).value_or(parishId);
    c.firstName = get(colFirst).value_or(QString());
    c.lastName = get(colLast).value_or(QString());
    c.confirmationName = get(colName);
    c.birthPlace = get(colBirthPlace);
    c.confirmationPlace = get(colPlace);
    c.bookNumber = get(colBook);
    c.pageNumber = get(colPage);
    c.entryNumberInBook = get(colEntry);
    c.bishopPerforming = get(colBishop);
    c.witnessName = get(colWitness);
    c.witnessOriginParish = get(colWitnessParish);
    if (const auto birth = CsvParserUtils::optionalInstantCell(get(colBirthDate), colBirthDate, &warnings))
        c.birthDate = db::DateTime(*birth);
    // A row without a date takes the time of the import; an unreadable one is refused.
    const auto dateText = get(colDate);
    // The text is parsed only when there is a cell, since the required parser is the strict one.
    // This differs from the birth date above, which may stay unset without costing the row.
    c.confirmationDate = dateText ? CsvParserUtils::requiredInstantCell(dateText, colDate) : now;
    // Books numbered by entry only: the entry number stands for the act number.
    c.certificateNumber = get(colNumber).value_or(c.entryNumberInBook.value_or(QString()));

    // Baptism parish, baptism date and PESEL have no field in Confirmation, so they are kept as
    // labelled text in the notes. They are not part of columns(): an export writes them inside
    // "Notatki", not as columns of their own.
    QStringList parts;
    if (const auto v = row.get(QStringLiteral("Parafia Chrztu"), list({"Parafia chrztu", "Miejsce chrztu"})))
        parts << QStringLiteral("Parafia chrztu: ") + *v;
    if (const auto v = row.get(QStringLiteral("Data Chrztu"), list({"Data chrztu"})))
        parts << QStringLiteral("Data chrztu: ") + *v;
    if (const auto v = row.get(QStringLiteral("PESEL"), list({"pesel", "Pesel"})))
        parts << QStringLiteral("PESEL: ") + *v;
    const std::optional<QString> notes = get(colNotes);
    // Own notes come first and the extras follow in brackets. Notes "Odpis" with a baptism date
    // cell "1990-05-01" give "Odpis (Data chrztu: 1990-05-01)". Without own notes the extras stand
    // alone, joined by " | ", and with neither the field stays unset.
    if (parts.isEmpty())
        c.notes = notes;
    else if (notes)
        c.notes = *notes + QStringLiteral(" (") + parts.join(QStringLiteral(" | ")) + QLatin1Char(')');
    else
        c.notes = parts.join(QStringLiteral(" | "));
    // The file has no columns for these two times, so an imported record counts as created and
    // changed at the moment of the import, even when its ID came from the file.
    c.createdAt = now;
    c.updatedAt = now;
    return c;
}

// The cells must stand in exactly the order of columns(), 18 of them, because nothing ties a cell
// to its header except its position. An unset value and an empty text both become an empty cell,
// so the difference is lost in the file.
QStringList writeRow(const Confirmation &c)
{
    const QString none;
    return {c.id,
            c.parishId,
            c.firstName,
            c.lastName,
            c.confirmationName.value_or(none),
            c.birthDate ? c.birthDate->toIso8601() : none,
            c.birthPlace.value_or(none),
            c.confirmationDate.toIso8601(),
            c.confirmationPlace.value_or(none),
            c.certificateNumber,
            c.bookNumber.value_or(none),
            c.pageNumber.value_or(none),
            c.entryNumberInBook.value_or(none),
            c.bishopPerforming.value_or(none),
            c.witnessName.value_or(none),
            c.witnessOriginParish.value_or(none),
            c.notes.value_or(none),
            c.isSynced ? QStringLiteral("1") : QStringLiteral("0")};
}

} // namespace

// This order is the order of the exported header and of the empty template, and writeRow follows
// it cell by cell.
const QStringList &ConfirmationCsvDataSource::columns()
{
    static const QStringList all{colId,    colParish, colFirst, colLast,   colName,  colBirthDate,
                                 colBirthPlace, colDate, colPlace, colNumber, colBook, colPage,
                                 colEntry, colBishop, colWitness, colWitnessParish, colNotes, colSynced};
    return all;
}

// Holds alternative spellings next to the main headers, as well as the baptism and PESEL columns
// that readRow folds into the notes. The list also goes to the column mapper on import, not just
// to requiredColumns().
const QStringList &ConfirmationCsvDataSource::optionalColumns()
{
    static const QStringList optional = list({
        "ID", "id", "Id", "ID Parafii", "ID parafii", "Id parafii", "parish_id", "parishId",
        "Imię Bierzmowania", "Imie Bierzmowania", "Imię bierzmowania", "Imie bierzmowania", "Imię do bierzmowania",
        "Imie do bierzmowania", "Patron", "Drugie imię", "Data Urodzenia", "Data urodzenia", "Urodzony", "Urodzona",
        "Birth date", "birthDate", "Miejsce Urodzenia", "Miejsce urodzenia", "Birth place", "birthPlace",
        "Miejsce Bierzmowania", "Miejsce bierzmowania", "Numer Świadectwa", "Numer świadectwa", "Nr świadectwa",
        "Nr aktu", "Numer aktu", "Numer", "Lp", "L.p.", "Lp.", "Akt", "Numer Aktu", "Nr", "Numer Księgi",
        "Numer księgi", "Nr księgi", "Księga", "Tom", "Ksiega", "Numer Strony", "Numer strony", "Nr strony", "Strona",
        "Karta", "Numer Wpisu w Księdze", "Numer wpisu", "Nr wpisu", "Pozycja", "Wpis", "Biskup Udzielający",
        "Biskup udzielający", "Biskup", "Udzielone Przez", "Udzielający", "Szafarz", "Celebrans", "Kapłan", "Minister",
        "Świadek", "Swiadek", "Świadek bierzmowania", "Swiadek bierzmowania", "Imię i nazwisko świadka",
        "Parafia Świadka", "Parafia świadka", "Parafia swiadka", "Parafia Chrztu", "Parafia chrztu", "Data Chrztu",
        "Data chrztu", "PESEL", "pesel", "Pesel", "Notatki", "Uwagi", "Komentarz", "Notes", "Opis",
        "Zesynchronizowane", "is_synced", "isSynced"});
    return optional;
}

// Works by exact, case-sensitive comparison: of the 18 columns 15 are found in the optional list,
// which leaves 3. A column added to columns() alone therefore becomes required, and files written
// before it would be refused.
QStringList ConfirmationCsvDataSource::requiredColumns()
{
    QStringList out;
    for (const QString &c : columns())
        if (!optionalColumns().contains(c))
            out << c;
    return out;
}

Result<std::optional<QList<Confirmation>>> ConfirmationCsvDataSource::importConfirmationsFromCsv(const QString &parishId,
                                                                                              const QString &csvText,
                                                                                              CsvMappingPrompt *prompt,
                                                                                              CsvImportReport *report)
{
    // The mapper calls back with the text to parse. The lambda holds its captures by reference,
    // which is enough because the result is returned directly and the call does not outlive this
    // function.
    return register_csv::importMapped<Confirmation>(prompt, csvText, columns(), optionalColumns(),
                                                    [&](const QString &text) { return parseCsvString(text, parishId, report); });
}

QList<Confirmation> ConfirmationCsvDataSource::parseCsvString(const QString &csvText, const QString &parishId,
                                                              CsvImportReport *report)
{
    // Taken once for the whole file, so all records of one import share the same created and
    // updated time, and rows without a date share the same confirmation date.
    const db::DateTime now = db::DateTime::nowLocal();
    return register_csv::parse<Confirmation>(csvText, requiredColumns(), report,
                                             [&](const RegisterCsvCells &row, QStringList &warnings) {
                                                 // An exception from readRow concerns this row alone;
                                                 // the headers have been checked against
                                                 // requiredColumns() separately.
                                                 return readRow(row, parishId, now, warnings);
                                             });
}

// An empty list gives a text with just the header row.
QString ConfirmationCsvDataSource::buildCsv(const QList<Confirmation> &confirmations)
{
    CsvCodec::Writer csv(QLatin1Char(','));
    csv.add(columns());
    for (const Confirmation &c : confirmations) {
        QStringList row = writeRow(c);
        // Data cells are cleaned before the writer sees them, so that quoting is applied to the
        // final text. The header consists of constants and is added as it is.
        for (QString &cell : row)
            cell = CsvSanitizer::sanitizeText(cell);
        csv.add(row);
    }
    return csv.take();
}

// The whole text is built in memory before the save dialog is asked for, so cancelling leaves
// nothing half written.
Result<std::optional<QString>> ConfirmationCsvDataSource::exportConfirmations(const QList<Confirmation> &confirmations,
                                                                              const std::optional<QString> &parishName)
{
    return CrossPlatformFileSaver::saveCsv(buildCsv(confirmations), csvSuggestedName(QStringLiteral("bierzmowania"), parishName));
}

// Uses the same columns() and the same comma as buildCsv, so a filled-in template has the headers
// the import looks for first.
QString ConfirmationCsvDataSource::generateEmptyTemplate() { return CsvCodec::encode({columns()}, QLatin1Char(',')); }

} // namespace confirmations
