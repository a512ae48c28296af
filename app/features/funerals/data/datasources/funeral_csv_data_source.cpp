/*
 * Turns burial acts into CSV text and CSV text back into acts. An import passes the text through
 * the shared column mapping and gives it parseCsvString as the reader, which checks the header,
 * settles once where each field is read from, and lets fromRow build one act per data row. An
 * export runs the other way: buildCsvString lays the cells out in the order of exportColumns and
 * the file saver stores the text. Both directions share the column names below and the formula
 * guard, put on when writing and taken off when reading. The functions keep no state between
 * calls.
 */
#include "features/funerals/data/datasources/funeral_csv_data_source.h"

#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/csv_dynamic_mapper.h"
#include "features/sacraments/common/register_csv_cells.h"
#include "core/utils/csv_parser_utils.h"
#include "base/utils/csv_sanitizer.h"
#include "base/utils/file_names.h"
#include "base/logging/secure_logger.h"

#include <QDate>
#include <QTime>
#include <QUuid>

#include <algorithm>

namespace funerals {

namespace {

// These texts are both the headers an export writes and the ones a file is checked against.
// Changing the spelling of one of the five required names makes files with the old header fail the
// check.
const QString colId = QStringLiteral("ID");
const QString colParish = QStringLiteral("ID Parafii");
const QString colNumber = QStringLiteral("Numer Aktu");
const QString colFirst = QStringLiteral("Imię Zmarłego");
const QString colLast = QStringLiteral("Nazwisko Zmarłego");
const QString colBirth = QStringLiteral("Data Urodzenia");
const QString colBirthPlace = QStringLiteral("Miejsce Urodzenia");
const QString colDeathPlace = QStringLiteral("Miejsce Śmierci");
const QString colCause = QStringLiteral("Przyczyna Śmierci");
const QString colTitle = QStringLiteral("Tytuł Kapłana");
const QString colDiocese = QStringLiteral("Diecezja");
const QString colDeath = QStringLiteral("Data Śmierci");
const QString colFuneral = QStringLiteral("Data Pogrzebu");
const QString colBurial = QStringLiteral("Miejsce Pochówku");
const QString colCemetery = QStringLiteral("Cmentarz");
const QString colPlot = QStringLiteral("Kwatera");
const QString colRosary = QStringLiteral("Różaniec");
const QString colCeremony = QStringLiteral("Msza w Kościele");
const QString colPriest = QStringLiteral("Kapłan Odprawiający");
const QString colNotes = QStringLiteral("Notatki");
const QString colSynced = QStringLiteral("Zesynchronizowane");
// This column and the two after it are only read, never written: their content ends up in the
// notes, and an export carries it there.
const QString colProvided = QStringLiteral("Zaopatrzony Sakramentami");
const QString colSacraments = QStringLiteral("Sakramenty");
const QString colPesel = QStringLiteral("PESEL");
// The act's two switches, written after the 21 columns so that an exported book reads back whole.
const QString colOnline = QStringLiteral("Kondolencje i Intencje Online");
const QString colOnWeb = QStringLiteral("Publikacja na WWW");

// The columns a row is read from, in the order of `Field`.
enum Field {
    // Each enumerator is an index into fieldNames, so the two orders must stay equal. For example
    // fDeath is 11, and entry 11 of the list is colDeath; a name inserted in only one of them
    // shifts the fields after it.
    fId, fParish, fNumber, fFirst, fLast, fBirth, fBirthPlace, fDeathPlace, fCause, fTitle, fDiocese, fDeath,
    fFuneral, fBurial, fCemetery, fPlot, fRosary, fCeremony, fPriest, fNotes, fSynced, fProvided, fSacraments, fPesel,
    fOnline, fOnWeb
};

// One list of header names per field. None may be empty, because the date readers take the first
// name for their messages.
const QList<QStringList> &fieldNames()
{
    static const QList<QStringList> all{{colId},       {colParish},     {colNumber},     {colFirst},    {colLast},
                                        {colBirth},    {colBirthPlace}, {colDeathPlace}, {colCause},    {colTitle},
                                        {colDiocese},  {colDeath},      {colFuneral},    {colBurial},   {colCemetery},
                                        {colPlot},     {colRosary},     {colCeremony},   {colPriest},   {colNotes},
                                        {colSynced},   {colProvided},   {colSacraments}, {colPesel},
                                        {colOnline},   {colOnWeb}};
    return all;
}

// One data row under the file's header.
struct Cells {
    // Both members are borrowed references. The struct is made for one row inside the reading
    // callback and must not outlive the header map or that row's cells.
    const CsvFieldColumns &fields;
    const QStringList &cells;

    // A cell as the file holds it, less the apostrophe that an export put before a formula lead.
    std::optional<QString> text(Field field) const
    {
        const auto v = fields.value(cells, field);
        return v ? std::optional<QString>(CsvSanitizer::unsanitizeText(*v)) : std::nullopt;
    }
    std::optional<db::DateTime> date(Field field, QStringList *warnings) const
    {
        // The column's header goes along so that a warning can name the cell it is about.
        const QString &column = fieldNames().at(field).first();
        return CsvParserUtils::optionalInstantCell(text(field), column, warnings);
    }
    // A date the act cannot do without: absent is none, unreadable refuses the row.
    std::optional<db::DateTime> actDate(Field field) const
    {
        // Checked here because the strict reader below is meant for a value that is present; a
        // missing one must reach fromRow as none, where another date replaces it.
        const auto value = text(field);
        if (!value)
            return std::nullopt;
        return CsvParserUtils::requiredInstantCell(value, fieldNames().at(field).first());
    }
};

Funeral fromRow(const Cells &row, const QString &parishId, const db::DateTime &now, QStringList *warnings)
{
    Funeral f;
    const auto id = row.text(fId);
    // A row without an ID gets a fresh random one, so reading the same file twice yields different
    // ids for it.
    f.id = id ? *id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The parish given in the row wins; the caller's parish only fills a gap.
    f.parishId = row.text(fParish).value_or(parishId);
    f.funeralActNumber = row.text(fNumber).value_or(QString());
    f.deceasedFirstName = row.text(fFirst).value_or(QString());
    f.deceasedLastName = row.text(fLast).value_or(QString());
    // The stand-in date costs a local-time lookup: made only for a row that has none.
    const auto birth = row.date(fBirth, warnings);
    f.birthDate = birth ? *birth : unknownBirthDate();
    f.birthPlace = row.text(fBirthPlace).value_or(QString());
    f.deathPlace = row.text(fDeathPlace).value_or(QString());
    f.causeOfDeath = row.text(fCause).value_or(QString());
    f.priestTitle = row.text(fTitle).value_or(QString());
    f.diocese = row.text(fDiocese).value_or(QString());
    // Read first because it stands in for a missing death date, and the death date then stands in
    // for a missing funeral date. Only a funeral on day 10 gives 10 for both, only a death on day
    // 7 gives 7 for both, and neither gives the time of the import for both.
    const auto funeral = row.actDate(fFuneral);
    f.deathDate = row.actDate(fDeath).value_or(funeral.value_or(now));
    f.funeralDate = funeral.value_or(f.deathDate);
    f.burialPlace = row.text(fBurial);
    f.priestPerforming = row.text(fPriest);
    f.rosaryDateTime = row.date(fRosary, warnings);
    f.churchCeremonyDateTime = row.date(fCeremony, warnings);
    f.cemeteryName = row.text(fCemetery);
    f.cemeteryPlot = row.text(fPlot);

    // The sacraments received and the PESEL number have no field of their own.
    const std::optional<QString> notes = row.text(fNotes);
    const std::optional<QString> provided = row.text(fProvided);
    // The second sacraments column is looked at only when the first has no value; the two are
    // never joined.
    const std::optional<QString> sacraments = provided ? provided : row.text(fSacraments);
    const std::optional<QString> pesel = row.text(fPesel);
    // Notes "Uwagi" with sacraments "tak" and number "123" become "Uwagi (Sakramenty: tak | PESEL:
    // 123)". Without notes the text is "Sakramenty: tak | PESEL: 123", and without the two extras
    // the notes stay as they are, none included.
    QStringList parts;
    if (sacraments)
        parts << QStringLiteral("Sakramenty: ") + *sacraments;
    if (pesel)
        parts << QStringLiteral("PESEL: ") + *pesel;
    if (parts.isEmpty())
        f.notes = notes;
    else if (notes)
        f.notes = *notes + QStringLiteral(" (") + parts.join(QStringLiteral(" | ")) + QLatin1Char(')');
    else
        f.notes = parts.join(QStringLiteral(" | "));

    // The synced mark has to be stated: "TAK" or "1" sets it, while a missing cell or any other
    // word leaves it off.
    static const QStringList yes{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"), QStringLiteral("tak")};
    f.isSynced = yes.contains(row.text(fSynced).value_or(QString()).toLower());
    // A file without the switches leaves them on, as a new act has them.
    static const QStringList no{QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("no"), QStringLiteral("nie")};
    // The test is the reverse of the one above: only a listed refusal such as "NIE" or "0"
    // switches off, so an empty cell or an unknown word leaves the switch on.
    f.allowOnlineIntentions = !no.contains(row.text(fOnline).value_or(QString()).toLower());
    f.isPublishedOnWeb = !no.contains(row.text(fOnWeb).value_or(QString()).toLower());
    f.isDeleted = false;
    // The CSV has no columns for these stamps, so the time handed in by the caller is used for
    // both.
    f.createdAt = now;
    f.updatedAt = now;
    return f;
}

// A missing date becomes an empty cell, so the column count of the row stays the same.
QString optionalIso(const std::optional<db::DateTime> &dt) { return dt ? isoText(*dt) : QString(); }

} // namespace

// The order here is the order of the header in the template and, for the first 21 cells, of the
// rows in buildCsvString.
const QStringList &FuneralCsvDataSource::columns()
{
    static const QStringList all{colId,    colParish,  colNumber, colFirst,  colLast,     colBirth,    colBirthPlace,
                                 colDeathPlace, colCause, colTitle, colDiocese, colDeath, colFuneral, colBurial,
                                 colCemetery, colPlot,  colRosary, colCeremony, colPriest, colNotes,   colSynced};
    return all;
}

const QStringList &FuneralCsvDataSource::exportColumns()
{
    // The switches go at the end, which keeps the positions of the first 21 columns unchanged.
    static const QStringList all = columns() + QStringList{colOnline, colOnWeb};
    return all;
}

// Required applies to the header only. A row whose cell yields no value in one of these columns is
// still read, with empty text or a replacement date.
const QStringList &FuneralCsvDataSource::requiredColumns()
{
    static const QStringList required{colNumber, colFirst, colLast, colDeath, colFuneral};
    return required;
}

// Together with the required list this names the 26 columns of Field. It includes the three that
// exportColumns lacks, so the mapping learns of them from here.
const QStringList &FuneralCsvDataSource::optionalColumns()
{
    static const QStringList optional{colId,       colParish, colBirth,  colBirthPlace, colDeathPlace, colCause,
                                      colTitle,    colDiocese, colBurial, colCemetery,  colPlot,       colRosary,
                                      colCeremony, colPriest, colProvided, colSacraments, colPesel,    colNotes,
                                      colSynced,   colOnline, colOnWeb};
    return optional;
}

QStringList FuneralCsvDataSource::missingHeaders(const QStringList &headers)
{
    QStringList missing;
    for (const QString &column : requiredColumns())
        if (!headers.contains(column))
            missing << column;
    return missing;
}

Result<std::optional<QList<Funeral>>> FuneralCsvDataSource::importFuneralsFromCsv(const QString &parishId,
                                                                                  const QString &csvText,
                                                                                  CsvMappingPrompt *prompt,
                                                                       CsvImportReport *report)
{
    // The lambda receives the text from the mapping step, so the strict header check runs on that
    // text. Capturing by reference is enough, as the call returns a finished result and not a
    // future.
    return register_csv::importMapped<Funeral>(prompt, csvText, exportColumns(), optionalColumns(),
                                             [&](const QString &text) { return parseCsvString(text, parishId, report); });
}

// Faults of the whole file throw before a row is read, while a fault in one row is left to
// readCsvRows and the report, so the other rows still come through.
QList<Funeral> FuneralCsvDataSource::parseCsvString(const QString &csvText, const QString &parishId,
                                                    CsvImportReport *report)
{
    const CsvTable table = readCsvTable(csvText);
    // A header alone is one row and is refused like an empty text, so the bare template does not
    // import until a data row is added. The check must also come before first(), which needs a
    // non-empty list.
    if (table.rows.size() < 2)
        throw CsvFormatException(QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));
    const QStringList headers = CsvCodec::headers(table.rows.first());
    const QStringList missing = missingHeaders(headers);
    if (!missing.isEmpty())
        throw CsvFormatException(QStringLiteral("Brakujące wymagane nagłówki: ") + missing.join(QStringLiteral(", ")));

    // Where each field is read from is settled by the header, once.
    const CsvFieldColumns fields(headers, fieldNames());
    // Taken once, so the acts of one import share the same creation and update time, and so do the
    // dates that fall back to it.
    const db::DateTime now = db::DateTime::nowLocal();
    return readCsvRows<Funeral>(table, report, [&](const QStringList &cells, QStringList &warnings) {
        return fromRow(Cells{fields, cells}, parishId, now, &warnings);
    });
}

QString FuneralCsvDataSource::buildCsvString(const QList<Funeral> &funerals)
{
    CsvCodec::Writer csv(QLatin1Char(','));
    csv.add(exportColumns());
    // "1" and "0" are among the words fromRow recognises, so the three flags read back with the
    // same value.
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    for (const Funeral &f : funerals) {
        // The 23 cells must follow exportColumns one for one; nothing here compares the two, and a
        // swapped pair would put values under the wrong header. Missing optional texts become
        // empty cells.
        QStringList row{f.id,
                        f.parishId,
                        f.funeralActNumber,
                        f.deceasedFirstName,
                        f.deceasedLastName,
                        isoText(f.birthDate),
                        f.birthPlace,
                        f.deathPlace,
                        f.causeOfDeath,
                        f.priestTitle,
                        f.diocese,
                        isoText(f.deathDate),
                        isoText(f.funeralDate),
                        f.burialPlace.value_or(QString()),
                        f.cemeteryName.value_or(QString()),
                        f.cemeteryPlot.value_or(QString()),
                        optionalIso(f.rosaryDateTime),
                        optionalIso(f.churchCeremonyDateTime),
                        f.priestPerforming.value_or(QString()),
                        f.notes.value_or(QString()),
                        flag(f.isSynced),
                        flag(f.allowOnlineIntentions),
                        flag(f.isPublishedOnWeb)};
        // The loop takes references so that the guard changes the cells in place, before they are
        // written. Cells::text removes it again on import.
        for (QString &c : row)
            c = CsvSanitizer::sanitizeText(c);
        csv.add(row);
    }
    return csv.take();
}

Result<std::optional<QString>> FuneralCsvDataSource::exportFuneralsToCsv(const QList<Funeral> &funerals,
                                                                        const std::optional<QString> &parishName)
{
    // The parish name only shapes the suggested file name and does not enter the content.
    return CrossPlatformFileSaver::saveCsv(buildCsvString(funerals), csvSuggestedName(QStringLiteral("pogrzeby"), parishName));
}

// Uses the 21 columns without the online switches. A filled template still imports, since those
// two are optional and count as on when missing.
QString FuneralCsvDataSource::generateEmptyTemplate() { return CsvCodec::encode({columns()}, QLatin1Char(',')); }

} // namespace funerals
