/*
 * Turns marriage records into CSV text and back, for import, export and the blank template. An
 * import parses the text, takes a file with exactly the legacy headers straight to the row parser
 * and sends other files through the column mapper first. The row parser then builds one record per
 * row by looking cells up under their header names. Export runs the other way: a record becomes a
 * list of cells in the order of the export columns, is sanitised and is written with commas. The
 * column lists are shared by both directions, so a change to one of them reaches reading, writing
 * and header checks together.
 */
#include "features/sacraments/marriages/data/datasources/marriage_csv_data_source.h"

#include "base/utils/cross_platform_file_saver.h"
#include "features/sacraments/common/register_csv_cells.h"
#include "base/utils/csv_codec.h"
#include "base/utils/csv_dynamic_mapper.h"
#include "core/utils/csv_parser_utils.h"
#include "base/utils/csv_sanitizer.h"
#include "base/utils/file_names.h"
#include "base/logging/secure_logger.h"

#include <QUuid>

namespace marriages {

namespace {

// These header texts are the file format itself: the export writes them and readRow looks cells up
// by them. Changing a single letter means that files exported earlier no longer match the column.
const QString colId = QStringLiteral("ID");
const QString colParish = QStringLiteral("ID Parafii");
const QString colHusbandFirst = QStringLiteral("Imię Męża");
const QString colHusbandLast = QStringLiteral("Nazwisko Męża");
const QString colHusbandReligion = QStringLiteral("Wyznanie Męża");
const QString colHusbandBirthDate = QStringLiteral("Data Urodzenia Męża");
const QString colHusbandBirthPlace = QStringLiteral("Miejsce Urodzenia Męża");
const QString colWifeFirst = QStringLiteral("Imię Żony");
const QString colWifeLast = QStringLiteral("Nazwisko Żony");
const QString colWifeReligion = QStringLiteral("Wyznanie Żony");
const QString colWifeBirthDate = QStringLiteral("Data Urodzenia Żony");
const QString colWifeBirthPlace = QStringLiteral("Miejsce Urodzenia Żony");
const QString colDate = QStringLiteral("Data Ślubu");
const QString colPlace = QStringLiteral("Miejsce Ślubu");
const QString colNumber = QStringLiteral("Numer Aktu");
const QString colPriest = QStringLiteral("Kapłan Odprawiający");
const QString colHusbandWitness = QStringLiteral("Świadek Męża");
const QString colWifeWitness = QStringLiteral("Świadek Żony");
const QString colNotes = QStringLiteral("Notatki");
const QString colSynced = QStringLiteral("Zesynchronizowane");
// The six columns from here on are read but not written. composedNotes folds them into the notes,
// so an exported record carries them inside "Notatki".
const QString colHusbandFather = QStringLiteral("Ojciec Męża");
const QString colHusbandMother = QStringLiteral("Matka Męża");
const QString colWifeFather = QStringLiteral("Ojciec Żony");
const QString colWifeMother = QStringLiteral("Matka Żony");
const QString colCivilAct = QStringLiteral("Akt USC");
const QString colCivilCertificate = QStringLiteral("Zaświadczenie USC");
// The banns' dates, written after the 20 columns so that an exported book reads back whole.
const QString colBanns = QStringLiteral("Daty Zapowiedzi");

// Known to offices' files, with no field in the act.
const QStringList &columnsNotTaken()
{
    // The same two names stand in optionalColumns(), so the mapper accepts them, while the import
    // passes this list to the report as columns it did not take. Keep both places in step.
    static const QStringList none{QStringLiteral("Parafia Męża"), QStringLiteral("Parafia Żony")};
    return none;
}

using Cells = RegisterCsvCells;

// The column name goes along so that a warning about the cell can name its column. An unset result
// leaves the record's date empty and the row is still imported.
std::optional<db::DateTime> optionalDate(const std::optional<QString> &text, const QString &column, QStringList &warnings)
{
    return CsvParserUtils::optionalInstantCell(text, column, &warnings);
}

// Unlike optionalDate this takes no warnings list and has no unset result to return, because a
// marriage record cannot stand without its date.
db::DateTime requiredDate(const std::optional<QString> &text, const QString &column)
{
    return CsvParserUtils::requiredInstantCell(text, column);
}

// The notes with the parents' and civil-registry columns composed in.
std::optional<QString> composedNotes(const Cells &row)
{
    QStringList parts;
    // One parent is enough for an entry, and the absent one is shown as a dash: father "Jan"
    // without a mother gives "Rodzice męża: Jan, -". With neither parent nothing is added.
    const auto pair = [&](const QString &prefix, const QString &fatherCol, const QString &motherCol) {
        const auto father = row.get(fatherCol);
        const auto mother = row.get(motherCol);
        if (father || mother)
            parts << prefix + father.value_or(QStringLiteral("-")) + QStringLiteral(", ") +
                         mother.value_or(QStringLiteral("-"));
    };
    pair(QStringLiteral("Rodzice męża: "), colHusbandFather, colHusbandMother);
    pair(QStringLiteral("Rodzice żony: "), colWifeFather, colWifeMother);
    // The civil act comes first and the certificate is consulted only without it. When a row has
    // both, the certificate's text does not reach the notes.
    auto civil = row.get(colCivilAct);
    if (!civil)
        civil = row.get(colCivilCertificate);
    if (civil)
        parts << QStringLiteral("USC: ") + *civil;
    // Without extra parts the notes pass through unchanged, unset included. Otherwise the parts
    // are joined with " | " and put in brackets after the notes: "Uwagi" with father "Jan" gives
    // "Uwagi (Rodzice męża: Jan, -)". Without notes the joined parts stand alone, with no
    // brackets.
    const auto notes = row.get(colNotes);
    if (parts.isEmpty())
        return notes;
    const QString joined = parts.join(QStringLiteral(" | "));
    return notes ? *notes + QStringLiteral(" (") + joined + QLatin1Char(')') : joined;
}

// An id in the file is kept, so a record that was exported and read back has the same id;
// otherwise a new UUID is made. The file's parish likewise wins over parishId, which is just the
// fallback. Both timestamps are the moment of import, not anything from the file.
Marriage newRecord(const std::optional<QString> &id, const std::optional<QString> &parish, const QString &parishId,
                   const db::DateTime &now)
{
    Marriage m;
    m.id = id ? *id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    m.parishId = parish.value_or(parishId);
    m.createdAt = now;
    m.updatedAt = now;
    return m;
}

// Cells are found by header name, so the order of columns in the file does not matter. Unreadable
// optional dates are reported through warnings, while the marriage date goes through requiredDate.
Marriage readRow(const Cells &row, const QString &parishId, const db::DateTime &now, QStringList &warnings)
{
    Marriage m = newRecord(row.get(colId), row.get(colParish), parishId, now);
    m.husbandFirstName = row.text(colHusbandFirst);
    m.husbandLastName = row.text(colHusbandLast);
    m.husbandReligion = row.get(colHusbandReligion);
    m.husbandBirthDate = optionalDate(row.get(colHusbandBirthDate), colHusbandBirthDate, warnings);
    m.husbandBirthPlace = row.get(colHusbandBirthPlace);
    m.wifeFirstName = row.text(colWifeFirst);
    m.wifeLastName = row.text(colWifeLast);
    m.wifeReligion = row.get(colWifeReligion);
    m.wifeBirthDate = optionalDate(row.get(colWifeBirthDate), colWifeBirthDate, warnings);
    m.wifeBirthPlace = row.get(colWifeBirthPlace);
    m.marriageDate = requiredDate(row.get(colDate), colDate);
    m.marriagePlace = row.get(colPlace);
    m.certificateNumber = row.text(colNumber);
    m.priestPerforming = row.get(colPriest);
    m.husbandWitnessName = row.get(colHusbandWitness);
    m.wifeWitnessName = row.get(colWifeWitness);
    m.notes = composedNotes(row);
    // Reverses bannsText: the cell is split at ";" and each part trimmed, which removes the space
    // written after the semicolon. Parts that give no date are dropped and the others kept. If
    // none remains, the field stays unset instead of holding an empty list.
    if (const auto banns = row.get(colBanns)) {
        QList<db::DateTime> dates;
        for (const QString &part : banns->split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (const auto d = optionalDate(part.trimmed(), colBanns, warnings))
                dates << *d;
        if (!dates.isEmpty())
            m.bannsPublishedDates = dates;
    }
    // The cell is lower-cased before the comparison, so "TAK" and "True" count as yes. Any other
    // text, an empty cell included, means not synced. The export writes "1" or "0", which this
    // reads back correctly.
    static const QStringList yes{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"), QStringLiteral("tak")};
    m.isSynced = yes.contains(row.text(colSynced).toLower());
    return m;
}

// The indexes are positions in legacyColumns(), so reordering that list would put values into the
// wrong fields. This layout has no religion, birth, banns or sync columns, and those fields keep
// the defaults of a new record.
Marriage readLegacyRow(const Cells &row, const QString &parishId, const db::DateTime &now)
{
    const QStringList &h = MarriageCsvDataSource::legacyColumns();
    Marriage m = newRecord(row.get(h[0]), row.get(h[1]), parishId, now);
    m.husbandFirstName = row.text(h[2]);
    m.husbandLastName = row.text(h[3]);
    m.wifeFirstName = row.text(h[4]);
    m.wifeLastName = row.text(h[5]);
    m.marriageDate = requiredDate(row.get(h[6]), h[6]);
    m.marriagePlace = row.get(h[7]);
    m.certificateNumber = row.text(h[8]);
    m.priestPerforming = row.get(h[9]);
    m.husbandWitnessName = row.get(h[10]);
    m.wifeWitnessName = row.get(h[11]);
    m.notes = row.get(h[12]);
    return m;
}

// Unset and empty lists both give an empty cell. Two dates become "first; second"; the semicolon
// does not clash with the comma that separates the exported fields.
QString bannsText(const std::optional<QList<db::DateTime>> &dates)
{
    QStringList out;
    for (const db::DateTime &d : dates.value_or(QList<db::DateTime>{}))
        out << d.toIso8601();
    return out.join(QStringLiteral("; "));
}

// The cells must stay in the order of exportColumns(), 20 plus the banns, because nothing ties a
// value to its header except its position. A new column has to be added in both places. Unset
// optionals become empty cells.
QStringList writeRow(const Marriage &m)
{
    const auto date = [](const std::optional<db::DateTime> &d) { return d ? d->toIso8601() : QString(); };
    return {m.id,
            m.parishId,
            m.husbandFirstName,
            m.husbandLastName,
            m.husbandReligion.value_or(QString()),
            date(m.husbandBirthDate),
            m.husbandBirthPlace.value_or(QString()),
            m.wifeFirstName,
            m.wifeLastName,
            m.wifeReligion.value_or(QString()),
            date(m.wifeBirthDate),
            m.wifeBirthPlace.value_or(QString()),
            m.marriageDate.toIso8601(),
            m.marriagePlace.value_or(QString()),
            m.certificateNumber,
            m.priestPerforming.value_or(QString()),
            m.husbandWitnessName.value_or(QString()),
            m.wifeWitnessName.value_or(QString()),
            m.notes.value_or(QString()),
            m.isSynced ? QStringLiteral("1") : QStringLiteral("0"),
            bannsText(m.bannsPublishedDates)};
}

} // namespace

// The order here is the order of the export and of the template. New columns belong after the
// banns or need the same move in writeRow.
const QStringList &MarriageCsvDataSource::columns()
{
    static const QStringList all{colId,          colParish,          colHusbandFirst,    colHusbandLast,
                                 colHusbandReligion, colHusbandBirthDate, colHusbandBirthPlace, colWifeFirst,
                                 colWifeLast,    colWifeReligion,    colWifeBirthDate,   colWifeBirthPlace,
                                 colDate,        colPlace,           colNumber,          colPriest,
                                 colHusbandWitness, colWifeWitness,  colNotes,           colSynced};
    return all;
}

const QStringList &MarriageCsvDataSource::exportColumns()
{
    static const QStringList all = columns() + QStringList{colBanns};
    return all;
}

// missingHeaders reports in this order, and readRow relies on these columns being present in a
// non-legacy file.
const QStringList &MarriageCsvDataSource::requiredColumns()
{
    static const QStringList required{colHusbandFirst, colHusbandLast, colWifeFirst, colWifeLast, colDate, colNumber};
    return required;
}

// Wider than the export: it also holds the parents' and civil-registry columns that end up in the
// notes, and the two parish columns that are not taken.
const QStringList &MarriageCsvDataSource::optionalColumns()
{
    static const QStringList optional{colId,            colParish,          colHusbandReligion, colHusbandBirthDate,
                                      colHusbandBirthPlace, colWifeReligion, colWifeBirthDate,  colWifeBirthPlace,
                                      colPlace,         colPriest,          colHusbandWitness,  colWifeWitness,
                                      colNotes,         colSynced,          colHusbandFather,   colHusbandMother,
                                      colWifeFather,    colWifeMother,      colCivilAct,        colCivilCertificate,
                                      QStringLiteral("Parafia Męża"), QStringLiteral("Parafia Żony"), colBanns};
    return optional;
}

const QStringList &MarriageCsvDataSource::legacyColumns()
{
    static const QStringList legacy{
        QStringLiteral("id"),              QStringLiteral("parishId"),       QStringLiteral("husbandFirstName"),
        QStringLiteral("husbandLastName"), QStringLiteral("wifeFirstName"),  QStringLiteral("wifeLastName"),
        QStringLiteral("dateOfMarriage"),  QStringLiteral("placeOfMarriage"), QStringLiteral("certificateNumber"),
        QStringLiteral("givenBy"),         QStringLiteral("husbandWitness"), QStringLiteral("wifeWitness"),
        QStringLiteral("notes")};
    return legacy;
}

// The comparison covers number, order and letter case, so a legacy file with one extra or swapped
// header is treated as a current-layout file.
bool MarriageCsvDataSource::isLegacyHeader(const QStringList &headers) { return headers == legacyColumns(); }

// Names must match exactly, but order and additional columns are ignored. A header row lacking
// just "Numer Aktu" gives a list with that one name.
QStringList MarriageCsvDataSource::missingHeaders(const QStringList &headers)
{
    QStringList missing;
    for (const QString &column : requiredColumns())
        if (!headers.contains(column))
            missing << column;
    return missing;
}

Result<std::optional<QList<Marriage>>> MarriageCsvDataSource::importMarriagesFromCsv(const QString &parishId,
                                                                                     const QString &csvText,
                                                                                     CsvMappingPrompt *prompt,
                                                                                     CsvImportReport *report)
{
    try {
        const QString text = CsvCodec::normalizeLineEnds(csvText);
        const QList<QStringList> table = CsvCodec::parse(text, CsvCodec::detectSeparator(text));
        // Two rows are the minimum, the header and one record, so a file with a header alone is
        // refused too.
        if (table.size() < 2)
            throw CsvFormatException(QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));
        // The older layout is read as it stands: the column mapper does not know it.
        if (isLegacyHeader(CsvCodec::headers(table.first())))
            return std::optional<QList<Marriage>>(parseCsvString(text, parishId, report));
        const Result<std::optional<QString>> mapped =
            CsvDynamicMapper::mapIfNeeded(prompt, text, exportColumns(), optionalColumns());
        if (!mapped)
            return fail(mapped.error());
        // The mapper succeeded but returned no text. The caller gets an empty list, neither a
        // failure nor an unset optional.
        if (!mapped->has_value())
            return std::optional<QList<Marriage>>(QList<Marriage>{});
        QList<Marriage> read = parseCsvString(**mapped, parishId, report);
        // Takes the original text, not the mapped one, so the report is about the headers the
        // user's file really had. It comes after parsing, so a failed parse leaves no such note.
        register_csv::noteColumnsNotTaken(text, columnsNotTaken(), report);
        return std::optional<QList<Marriage>>(std::move(read));
    } catch (const SorviaException &e) {
        return fail(LocalFailure(e.message()));
    } catch (const std::exception &e) {
        // Exceptions from parsing end here as a LocalFailure with their message, so callers of the
        // import handle one kind of error. Callers of parseCsvString itself must catch them.
        return fail(LocalFailure(QString::fromUtf8(e.what())));
    }
}

QList<Marriage> MarriageCsvDataSource::parseCsvString(const QString &csvText, const QString &parishId,
                                                      CsvImportReport *report)
{
    const CsvTable table = readCsvTable(csvText);
    // Checked again although the import has done so, because this method is public and can be
    // called directly.
    if (table.rows.size() < 2)
        throw CsvFormatException(QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));
    const QStringList headers = CsvCodec::headers(table.rows.first());
    const bool legacy = isLegacyHeader(headers);
    if (!legacy) {
        const QStringList missing = missingHeaders(headers);
        if (!missing.isEmpty())
            throw CsvFormatException(QStringLiteral("Nieprawidłowe nagłówki w pliku CSV. Brakujące kolumny: ") +
                                     missing.join(QStringLiteral(", ")));
    }
    // Taken once, so the records of one import share the same created and updated time.
    const db::DateTime now = db::DateTime::nowLocal();
    Cells reader(legacy ? legacyColumns() : headers);
    return readCsvRows<Marriage>(table, report, [&](const QStringList &row, QStringList &warnings) {
        // Legacy rows are cut to the 13 known columns: a row of 15 cells loses its last two, a
        // shorter one stays as it is.
        const QStringList cells = legacy ? row.mid(0, 13) : row;
        // The reader is reused for every row and is handed the address of a local list. The record
        // must therefore be finished before the lambda returns, and setRow must come before any
        // read.
        reader.setRow(&cells);
        return legacy ? readLegacyRow(reader, parishId, now) : readRow(reader, parishId, now, warnings);
    });
}

// Data cells are sanitised, ids and dates included, while the headers are written as they are. An
// empty list yields the header row alone.
QString MarriageCsvDataSource::buildCsvString(const QList<Marriage> &marriages)
{
    CsvCodec::Writer csv(QLatin1Char(','));
    csv.add(exportColumns());
    for (const Marriage &m : marriages) {
        QStringList row = writeRow(m);
        for (QString &cell : row)
            cell = CsvSanitizer::sanitizeText(cell);
        csv.add(row);
    }
    return csv.take();
}

Result<std::optional<QString>> MarriageCsvDataSource::exportMarriagesToCsv(const QList<Marriage> &marriages,
                                                                          const std::optional<QString> &parishName)
{
    return CrossPlatformFileSaver::saveCsv(buildCsvString(marriages),
                                           csvSuggestedName(QStringLiteral("malzenstwa"), parishName));
}

// Uses columns(), so the banns column is not offered here although the import reads it. A template
// sent back unfilled has one row and is refused as empty.
QString MarriageCsvDataSource::generateEmptyTemplate() { return CsvCodec::encode({columns()}, QLatin1Char(',')); }

} // namespace marriages
