/*
 * Converts first communion records to and from CSV text with a fixed set of Polish headers. On
 * import, foreign headers are first mapped to the official ones, then the header row is checked,
 * and then each row becomes an entity; exceptions are turned into failures only at the outer
 * import call. On export, each entity becomes a row in the same column order, its cells are
 * sanitized and the text goes to the file saver. The column list is the shared base: the required
 * columns, the written header and the empty template are all derived from it.
 */
#include "features/first_communions/data/datasources/first_communion_csv_data_source.h"

#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/csv_cell_reader.h"
#include "base/utils/csv_codec.h"
#include "base/utils/csv_dynamic_mapper.h"
#include "base/utils/csv_import_report.h"
#include "core/utils/csv_parser_utils.h"
#include "base/utils/csv_sanitizer.h"
#include "base/utils/file_names.h"
#include "base/logging/secure_logger.h"

#include <QUuid>

#include <algorithm>

namespace first_communions {

namespace {

// These names are both the header that is written and the keys that readRow looks up, so changing
// one alters the format in both directions.
const QString colId = QStringLiteral("ID");
const QString colParish = QStringLiteral("ID Parafii");
const QString colFirst = QStringLiteral("Imię");
const QString colLast = QStringLiteral("Nazwisko");
const QString colBirthDate = QStringLiteral("Data Urodzenia");
const QString colBirthPlace = QStringLiteral("Miejsce Urodzenia");
const QString colDate = QStringLiteral("Data I Komunii");
const QString colPlace = QStringLiteral("Miejsce I Komunii");
const QString colCelebrant = QStringLiteral("Szafarz / Celebrans");
const QString colNumber = QStringLiteral("Numer Świadectwa");
const QString colBook = QStringLiteral("Numer Księgi");
const QString colPage = QStringLiteral("Numer Strony");
const QString colEntry = QStringLiteral("Numer Wpisu w Księdze");
const QString colFather = QStringLiteral("Ojciec");
const QString colMother = QStringLiteral("Matka");
const QString colMaiden = QStringLiteral("Nazwisko Panieńskie Matki");
const QString colBaptismDate = QStringLiteral("Data Chrztu");
const QString colBaptismParish = QStringLiteral("Parafia Chrztu");
const QString colBaptismAct = QStringLiteral("Numer Aktu Chrztu");
const QString colSchool = QStringLiteral("Szkoła");
const QString colClass = QStringLiteral("Klasa");
const QString colNotes = QStringLiteral("Notatki");
const QString colSynced = QStringLiteral("Zesynchronizowane");

// Builds one entity from the reader's current row. The caller has already chosen the parish, and
// passes the same time for all rows of a file.
FirstCommunion readRow(const CsvCellReader &row, const QString &parishId, const db::DateTime &now, QStringList &warnings)
{
    auto dateOf = [&](const QString &column) -> std::optional<db::DateTime> {
        return CsvParserUtils::optionalInstantCell(row.get(column), column, &warnings);
    };
    FirstCommunion c;
    const auto id = row.get(colId);
    // A row without an ID gets a fresh one, so importing the same file without IDs twice yields
    // different ids; a filled ID is kept as it stands.
    c.id = id ? *id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.parishId = parishId;
    // text() fills the plain string fields, while get() keeps "no value" apart for the optional
    // ones.
    c.firstName = row.text(colFirst);
    c.lastName = row.text(colLast);
    c.birthDate = dateOf(colBirthDate);
    c.birthPlace = row.get(colBirthPlace);
    // A row without a communion date takes the time of the import; an unreadable one is refused.
    const auto dateText = row.get(colDate);
    c.communionDate = dateText ? CsvParserUtils::requiredInstantCell(dateText, colDate) : now;
    c.placeOfCommunion = row.get(colPlace);
    c.celebrantName = row.get(colCelebrant);
    c.certificateNumber = row.text(colNumber);
    c.bookNumber = row.get(colBook);
    c.pageNumber = row.get(colPage);
    c.entryNumberInBook = row.get(colEntry);
    c.fatherName = row.get(colFather);
    c.motherName = row.get(colMother);
    c.motherMaidenName = row.get(colMaiden);
    c.baptismDate = dateOf(colBaptismDate);
    c.baptismParish = row.get(colBaptismParish);
    c.baptismActNumber = row.get(colBaptismAct);
    c.schoolName = row.get(colSchool);
    c.className = row.get(colClass);
    c.notes = row.get(colNotes);
    // The file has no columns for these times, so an exported and re-imported record takes the
    // time of the import.
    c.createdAt = now;
    c.updatedAt = now;
    static const QStringList yes{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"), QStringLiteral("tak")};
    // Compared in lower case, so "TAK" and "True" count as yes. Everything else, an empty cell
    // included, means not synchronized. The "1" that writeRow puts out is in the list.
    c.isSynced = yes.contains(row.text(colSynced).toLower());
    return c;
}

QString iso(const std::optional<db::DateTime> &dt) { return dt ? dt->toIso8601() : QString(); }

// The values must stand in exactly the order of columns(), since nothing pairs them by name: the
// communion date is seventh in both lists. A new column needs a place in both, and a line in
// readRow.
QStringList writeRow(const FirstCommunion &c)
{
    // An absent value and an empty string both become an empty cell, so the file cannot tell them
    // apart.
    const auto t = [](const std::optional<QString> &v) { return v.value_or(QString()); };
    return {c.id,
            c.parishId,
            c.firstName,
            c.lastName,
            iso(c.birthDate),
            t(c.birthPlace),
            c.communionDate.toIso8601(),
            t(c.placeOfCommunion),
            t(c.celebrantName),
            c.certificateNumber,
            t(c.bookNumber),
            t(c.pageNumber),
            t(c.entryNumberInBook),
            t(c.fatherName),
            t(c.motherName),
            t(c.motherMaidenName),
            iso(c.baptismDate),
            t(c.baptismParish),
            t(c.baptismActNumber),
            t(c.schoolName),
            t(c.className),
            t(c.notes),
            c.isSynced ? QStringLiteral("1") : QStringLiteral("0")};
}

} // namespace

// The official order of the columns. The static list is built on the first call and shared by
// later ones.
const QStringList &FirstCommunionCsvDataSource::columns()
{
    static const QStringList all{colId,     colParish,  colFirst,         colLast,      colBirthDate,  colBirthPlace,
                                 colDate,   colPlace,   colCelebrant,     colNumber,    colBook,       colPage,
                                 colEntry,  colFather,  colMother,        colMaiden,    colBaptismDate, colBaptismParish,
                                 colBaptismAct, colSchool, colClass,      colNotes,     colSynced};
    return all;
}

// Holds 19 official columns and 6 other spellings of the ID and parish headers. The spellings
// matter to the mapper only; they are not in columns(), so they do not change what is required.
const QStringList &FirstCommunionCsvDataSource::optionalColumns()
{
    static const QStringList optional{colId,
                                      QStringLiteral("id"),
                                      QStringLiteral("Id"),
                                      colParish,
                                      QStringLiteral("ID parafii"),
                                      QStringLiteral("Id parafii"),
                                      QStringLiteral("parish_id"),
                                      QStringLiteral("parishId"),
                                      colBirthDate,
                                      colBirthPlace,
                                      colPlace,
                                      colCelebrant,
                                      colBook,
                                      colPage,
                                      colEntry,
                                      colFather,
                                      colMother,
                                      colMaiden,
                                      colBaptismDate,
                                      colBaptismParish,
                                      colBaptismAct,
                                      colSchool,
                                      colClass,
                                      colNotes,
                                      colSynced};
    return optional;
}

// Computed as columns() without the optional ones: 23 - 19 = 4. A column added to columns() alone
// therefore becomes required, and files without it are refused.
const QStringList &FirstCommunionCsvDataSource::requiredColumns()
{
    static const QStringList required = [] {
        QStringList out;
        for (const QString &c : columns())
            if (!optionalColumns().contains(c))
                out << c;
        return out;
    }();
    return required;
}

// The comparison is exact and case-sensitive: "imię" does not stand for "Imię". For the headers
// "Imię" and "Nazwisko" the result is "Data I Komunii" and "Numer Świadectwa".
QStringList FirstCommunionCsvDataSource::missingHeaders(const QStringList &headers)
{
    QStringList missing;
    for (const QString &column : requiredColumns())
        if (!headers.contains(column))
            missing << column;
    return missing;
}

// The result has three outcomes: a failure, a success without a list when the mapping was
// cancelled, and a success with the records. Callers must check both layers before using the list.
Result<std::optional<QList<FirstCommunion>>> FirstCommunionCsvDataSource::importFirstCommunionsFromCsv(
    const QString &parishId, const QString &csvText, CsvMappingPrompt *prompt, CsvImportReport *report)
{
    try {
        const Result<std::optional<QString>> mapped =
            CsvDynamicMapper::mapIfNeeded(prompt, csvText, columns(), optionalColumns());
        if (!mapped)
            return fail(mapped.error());
        // Cancelling is not an error, and it must stay distinct from a list that happens to be
        // empty.
        if (!mapped->has_value())
            return std::optional<QList<FirstCommunion>>();
        return std::optional<QList<FirstCommunion>>(parseCsvString(**mapped, parishId, report));
    } catch (const SorviaException &e) {
        return fail(LocalFailure(e.message()));
    } catch (const std::exception &e) {
        return fail(LocalFailure(QString::fromUtf8(e.what())));
    }
}

QList<FirstCommunion> FirstCommunionCsvDataSource::parseCsvString(const QString &csvText, const QString &parishId,
                                                                  CsvImportReport *report)
{
    const CsvTable table = readCsvTable(csvText);
    // A header alone is one row and is refused too, so an unfilled template gives this message.
    if (table.rows.size() < 2)
        throw CsvFormatException(QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));
    const QStringList headers = CsvCodec::headers(table.rows.first());
    // Checked before any record is read, so a missing column rejects the whole file, whereas a bad
    // row costs only itself.
    const QStringList missing = missingHeaders(headers);
    if (!missing.isEmpty())
        throw CsvFormatException(QStringLiteral("Brakujące wymagane nagłówki w pliku CSV: ") + missing.join(QStringLiteral(", ")));

    const db::DateTime now = db::DateTime::nowLocal();
    // One reader serves the whole file; setRow must point it at the current cells before anything
    // is read from it.
    CsvCellReader reader(headers, true);
    return readCsvRows<FirstCommunion>(table, report, [&](const QStringList &cells, QStringList &warnings) {
        reader.setRow(&cells);
        // A filled parish cell takes precedence over the parishId argument, which serves only rows
        // without one.
        return readRow(reader, reader.get(colParish).value_or(parishId), now, warnings);
    });
}

// The header goes out as it is, and each record cell, ids and dates included, passes through the
// sanitizer. The loop takes the cells by reference, so the row is changed in place before it is
// added.
QString FirstCommunionCsvDataSource::buildCsv(const QList<FirstCommunion> &records)
{
    CsvCodec::Writer csv(QLatin1Char(','));
    csv.add(columns());
    for (const FirstCommunion &c : records) {
        QStringList row = writeRow(c);
        for (QString &cell : row)
            cell = CsvSanitizer::sanitizeText(cell);
        csv.add(row);
    }
    return csv.take();
}

Result<std::optional<QString>> FirstCommunionCsvDataSource::exportFirstCommunions(const QList<FirstCommunion> &records,
                                                                                const std::optional<QString> &parishName)
{
    return CrossPlatformFileSaver::saveCsv(buildCsv(records), csvSuggestedName(QStringLiteral("pierwsze_komunie"), parishName));
}

// Uses the same columns() as the import, so a filled-in template passes the header check without
// mapping.
QString FirstCommunionCsvDataSource::generateEmptyTemplate() { return CsvCodec::encode({columns()}, QLatin1Char(',')); }

} // namespace first_communions
