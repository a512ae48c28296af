/*
 * Turns families into CSV text and CSV text back into families, with one column table driving both
 * directions. Export writes the readable headers and one sanitised row per family, then hands the
 * text to the file saver. Import normalises line ends, passes the text through the header mapper,
 * reads it as a table and lets parseRows build the families. Fields are addressed by their
 * position in the column table, so columns(), rowOf and the numbered reads in parseRows must keep
 * the same order.
 */
#include "features/families/data/datasources/family_csv_data_source.h"

#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/csv_codec.h"
#include "base/utils/csv_import_report.h"
#include "base/utils/csv_dynamic_mapper.h"
#include "core/utils/csv_parser_utils.h"
#include "base/utils/csv_sanitizer.h"
#include "base/utils/file_names.h"

#include <QUuid>

#include <algorithm>

namespace families {

namespace {

// The key names the field in the empty template, the header is what an export writes, and the
// aliases are further names an import accepts. Import looks up only key and aliases, so a header
// must also stand among its own aliases or exported files would lose that column when read back.
struct Column {
    QString key;
    QString header;
    QStringList aliases;
};

const QList<Column> &columns()
{
    // The position is the field number: 0 is the id, 3 the street, 9 the attention flag. A new
    // column needs its cell at the same place in rowOf, and one put in the middle shifts the
    // numbers used in parseRows.
    static const QList<Column> all{
        {QStringLiteral("id"), QStringLiteral("ID"), {QStringLiteral("ID"), QStringLiteral("Id")}},
        {QStringLiteral("parishId"), QStringLiteral("ID Parafii"), {QStringLiteral("ID Parafii"), QStringLiteral("parish_id")}},
        {QStringLiteral("familyName"),
         QStringLiteral("Nazwa Rodziny"),
         {QStringLiteral("Nazwa Rodziny"), QStringLiteral("Nazwisko Rodziny"), QStringLiteral("Nazwisko"), QStringLiteral("Rodzina")}},
        {QStringLiteral("addressStreet"),
         QStringLiteral("Ulica"),
         {QStringLiteral("Ulica"), QStringLiteral("street"), QStringLiteral("Adres: Ulica")}},
        {QStringLiteral("addressHouseNumber"),
         QStringLiteral("Numer Domu"),
         {QStringLiteral("Numer Domu"), QStringLiteral("Nr Domu"), QStringLiteral("Dom"), QStringLiteral("house")}},
        {QStringLiteral("addressApartmentNumber"),
         QStringLiteral("Numer Mieszkania"),
         {QStringLiteral("Numer Mieszkania"), QStringLiteral("Nr Lokalu"), QStringLiteral("Mieszkanie"), QStringLiteral("apartment")}},
        {QStringLiteral("addressPostalCode"),
         QStringLiteral("Kod Pocztowy"),
         {QStringLiteral("Kod Pocztowy"), QStringLiteral("Kod"), QStringLiteral("postal_code")}},
        {QStringLiteral("addressCity"),
         QStringLiteral("Miejscowość"),
         {QStringLiteral("Miejscowość"), QStringLiteral("Miasto"), QStringLiteral("city")}},
        {QStringLiteral("notes"), QStringLiteral("Notatki"), {QStringLiteral("Notatki"), QStringLiteral("Uwagi")}},
        {QStringLiteral("attentionRequired"),
         QStringLiteral("Wymaga Uwagi"),
         {QStringLiteral("Wymaga Uwagi"), QStringLiteral("Szczególna Opieka")}},
        {QStringLiteral("attentionNotes"), QStringLiteral("Notatki Duszpasterskie"), {QStringLiteral("Notatki Duszpasterskie")}},
        {QStringLiteral("financialNotes"),
         QStringLiteral("Notatki Finansowe"),
         {QStringLiteral("Notatki Finansowe"), QStringLiteral("Ofiary")}},
        {QStringLiteral("isSynced"), QStringLiteral("Zesynchronizowane"), {QStringLiteral("Zesynchronizowane")}},
    };
    return all;
}

// Member columns of older files: accepted, not read.
const QStringList &memberColumns()
{
    // These names join the known headers of an import but not fieldNames, so no family field can
    // be filled from them.
    static const QStringList all{QStringLiteral("Imię"),          QStringLiteral("Nazwisko Parafianina"),
                                 QStringLiteral("Data Urodzenia"), QStringLiteral("Funkcja"),
                                 QStringLiteral("Telefon"),        QStringLiteral("Email"),
                                 QStringLiteral("first_name"),     QStringLiteral("last_name"),
                                 QStringLiteral("member_id"),      QStringLiteral("date_of_birth"),
                                 QStringLiteral("contact_info")};
    return all;
}

bool isYes(const std::optional<QString> &value)
{
    // Compared in lower case, so the "Tak" written by rowOf counts as yes. A missing value or
    // other text, such as "Nie", counts as no.
    static const QStringList yes{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("tak"), QStringLiteral("yes")};
    return value && yes.contains(value->toLower());
}

QStringList rowOf(const Family &f)
{
    // An unset optional becomes an empty cell, so the file does not show whether a text was unset
    // or empty.
    const auto t = [](const std::optional<QString> &v) { return v.value_or(QString()); };
    return {f.id,
            f.parishId,
            t(f.familyName),
            t(f.addressStreet),
            t(f.addressHouseNumber),
            t(f.addressApartmentNumber),
            t(f.addressPostalCode),
            t(f.addressCity),
            t(f.notes),
            f.attentionRequired ? QStringLiteral("Tak") : QStringLiteral("Nie"),
            t(f.attentionNotes),
            t(f.financialNotes),
            f.isSynced ? QStringLiteral("1") : QStringLiteral("0")};
}

// Each column's slot among the file's distinct headers: of two equal headers the later column wins.
struct HeaderSlots {
    QStringList headers;
    QList<int> slotOfColumn;
};

// For the header ID, Ulica, ID the distinct headers are ID and Ulica, and the slots are 0, 1, 0:
// the third column shares the slot of the first.
HeaderSlots headerSlots(const QStringList &header)
{
    HeaderSlots out;
    for (const QString &h : header) {
        // An exact comparison: names that differ in case get separate slots.
        qsizetype at = out.headers.indexOf(h);
        if (at < 0) {
            at = out.headers.size();
            out.headers << h;
        }
        out.slotOfColumn << int(at);
    }
    return out;
}

// Per field its key, then its aliases.
const QList<QStringList> &fieldNames()
{
    // Built in the order of columns(), so the index is the field number. Entry 3 holds
    // addressStreet, Ulica, street and Adres: Ulica.
    static const QList<QStringList> all = [] {
        QList<QStringList> out;
        for (const Column &c : columns())
            out << QStringList{c.key} + c.aliases;
        return out;
    }();
    return all;
}

} // namespace

const QStringList &FamilyCsvDataSource::headers()
{
    // The first row of an export, in the same order as the cells of rowOf.
    static const QStringList all = [] {
        QStringList out;
        for (const Column &c : columns())
            out << c.header;
        return out;
    }();
    return all;
}

const QStringList &FamilyCsvDataSource::fieldKeys()
{
    // Serves as the empty template's header and as the target names given to the mapper.
    static const QStringList all = [] {
        QStringList out;
        for (const Column &c : columns())
            out << c.key;
        return out;
    }();
    return all;
}

QString FamilyCsvDataSource::buildCsv(const QList<Family> &families)
{
    QList<QStringList> rows;
    rows.reserve(families.size() + 1);
    // Written even for an empty list, which then gives a file with a header and no data rows.
    rows << headers();
    for (const Family &f : families) {
        QStringList row = rowOf(f);
        // Sanitising works on single cells, so it has to come before encode joins them into one
        // text. The fixed header row skips it.
        for (QString &cell : row)
            cell = CsvSanitizer::sanitizeText(cell);
        rows << row;
    }
    return CsvCodec::encode(rows, QLatin1Char(','));
}

Result<std::optional<QString>> FamilyCsvDataSource::exportFamiliesToCsv(const QList<Family> &families,
                                                                        const std::optional<QString> &parishName)
{
    // The saver's result goes back to the caller unchanged.
    return CrossPlatformFileSaver::saveCsv(buildCsv(families), csvSuggestedName(QStringLiteral("rodziny"), parishName));
}

// A single row of field keys instead of the Polish headers; import accepts it because keys are
// among the known names.
QString FamilyCsvDataSource::generateEmptyTemplate() { return CsvCodec::encode({fieldKeys()}, QLatin1Char(',')); }

Result<QList<Family>> FamilyCsvDataSource::importFamiliesFromCsv(const QString &csvText, const QString &parishId,
                                                                 CsvImportReport *report)
{
    // Every header the file may carry is known, so the mapper asks nothing; it still refuses a
    // file without data rows.
    static const QStringList known = [] {
        QStringList out = fieldKeys();
        for (const Column &c : columns())
            out << c.aliases;
        out << memberColumns();
        return out;
    }();
    try {
        // Line ends are unified first, so the mapper and the table reader work on the same form of
        // the text.
        const auto mapped = CsvDynamicMapper::mapIfNeeded(nullptr, CsvCodec::normalizeLineEnds(csvText), fieldKeys(), known);
        if (!mapped)
            return fail(mapped.error());
        // A success that holds no text is not an error: the caller gets an empty list. A failed
        // mapping has already been passed on above.
        if (!mapped->has_value())
            return QList<Family>{};
        const CsvTable table = readCsvTable(**mapped);
        return parseRows(table.rows, parishId, report, table.lines);
    } catch (const SorviaException &e) {
        // Only this exception type becomes a failed result, keeping its message; others travel on
        // to the caller.
        return fail(LocalFailure(e.message()));
    }
}

QList<Family> FamilyCsvDataSource::parseRows(const QList<QStringList> &rows, const QString &parishId,
                                             CsvImportReport *report, const QList<int> &lines)
{
    // One row is the header, so data needs at least two. The check also guards rows.first() below
    // against an empty list.
    if (rows.size() < 2)
        throw CsvFormatException(QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));
    // The header decides where each field is read from: resolved once, not for every row.
    const HeaderSlots layout = headerSlots(CsvCodec::headers(rows.first()));
    // Built on the distinct headers, so the columns it finds are slots in values and not columns
    // of the file.
    const CsvFieldColumns fields(layout.headers, fieldNames());
    // Taken once, so all families of one import share their created and updated time.
    const db::DateTime now = db::DateTime::nowLocal();
    // Reused for each row; the fill inside the lambda clears what the row before left behind.
    QStringList values;
    return readCsvRows<Family>(CsvTable{rows, lines}, report, [&](const QStringList &cells, QStringList &) {
        // One value per header; of two equal headers the later column wins.
        values.fill(QString(), layout.headers.size());
        // Runs left to right, so later columns overwrite earlier ones: header ID, Ulica, ID with
        // cells 1, Polna, 2 gives the id 2. A row shorter than the header reads as empty cells at
        // its end, and cells beyond the header are ignored.
        for (qsizetype col = 0; col < layout.slotOfColumn.size(); ++col)
            values[layout.slotOfColumn.at(col)] = col < cells.size() ? cells.at(col) : QString();
        const auto get = [&](int field) { return fields.value(values, field); };
        Family f;
        const auto id = get(0);
        // A row without an id gets a fresh one, so importing such a file twice yields different
        // ids for the same family.
        f.id = id ? *id : QUuid::createUuid().toString(QUuid::WithoutBraces);
        // A parish id in the file wins; the parish passed in only fills the gap.
        f.parishId = get(1).value_or(parishId);
        // A missing name does not reject the row but becomes empty text, while the address and
        // note fields stay unset.
        f.familyName = get(2).value_or(QString());
        f.addressStreet = get(3);
        f.addressHouseNumber = get(4);
        f.addressApartmentNumber = get(5);
        f.addressPostalCode = get(6);
        f.addressCity = get(7);
        f.notes = get(8);
        f.attentionRequired = isYes(get(9));
        f.attentionNotes = get(10);
        f.financialNotes = get(11);
        // A file cannot vouch that its rows are on the backend: read families are always
        // stored unsynced, so the next push sends them whatever the synced column says.
        f.isSynced = false;
        f.createdAt = now;
        f.updatedAt = now;
        return f;
    });
}

} // namespace families
