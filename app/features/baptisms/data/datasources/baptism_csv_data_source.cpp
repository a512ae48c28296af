#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "core/domain/parish_place.h"

#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/csv_cell_reader.h"
#include "base/utils/csv_codec.h"
#include "base/utils/csv_dynamic_mapper.h"
#include "base/utils/csv_import_report.h"
#include "features/sacraments/common/register_csv_cells.h"
#include "core/utils/csv_parser_utils.h"
#include "base/utils/csv_sanitizer.h"
#include "base/utils/file_names.h"
#include "base/logging/secure_logger.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace baptisms {

namespace {

const QString colId = QStringLiteral("ID");
const QString colParish = QStringLiteral("ID Parafii");
const QString colNumber = QStringLiteral("Numer Chrztu");
const QString colFirst = QStringLiteral("Imię Ochrzczonego");
const QString colLast = QStringLiteral("Nazwisko Ochrzczonego");
const QString colDate = QStringLiteral("Data Chrztu");
const QString colPlace = QStringLiteral("Miejsce Urodzenia");
const QString colCertificate = QStringLiteral("Numer Metryki Urodzenia");
const QString colPriestFirst = QStringLiteral("Imię Kapłana");
const QString colPriestLast = QStringLiteral("Nazwisko Kapłana");
const QString colPriestTitle = QStringLiteral("Tytuł Kapłana");
const QString colFatherFirst = QStringLiteral("Imię Ojca");
const QString colFatherLast = QStringLiteral("Nazwisko Ojca");
const QString colMotherFirst = QStringLiteral("Imię Matki");
const QString colMotherLast = QStringLiteral("Nazwisko Matki");
const QString colMaiden = QStringLiteral("Nazwisko Panieńskie Matki");
const QString colConnection = QStringLiteral("Typ Związku Rodziców");
const QString colGodfatherFirst = QStringLiteral("Imię Chrzestnego");
const QString colGodfatherLast = QStringLiteral("Nazwisko Chrzestnego");
const QString colGodmotherFirst = QStringLiteral("Imię Chrzestnej");
const QString colGodmotherLast = QStringLiteral("Nazwisko Chrzestnej");
const QString colEntries = QStringLiteral("Wpisy");
const QString colNotes = QStringLiteral("Notatki");
const QString colSynced = QStringLiteral("Zesynchronizowane");

// The fields the 24 columns leave out, written after them under the names the import knows.
const QString colBirthDate = QStringLiteral("Data Urodzenia");
const QString colFatherAge = QStringLiteral("Wiek Ojca");
const QString colMotherAge = QStringLiteral("Wiek Matki");
const QString colGodfatherAge = QStringLiteral("Wiek Chrzestnego");
const QString colGodmotherAge = QStringLiteral("Wiek Chrzestnej");
const QString colFatherAddress = QStringLiteral("Adres Ojca");
const QString colMotherAddress = QStringLiteral("Adres Matki");
const QString colGodfatherAddress = QStringLiteral("Adres Chrzestnego");
const QString colGodmotherAddress = QStringLiteral("Adres Chrzestnej");
const QString colFatherReligion = QStringLiteral("Wyznanie Ojca");
const QString colMotherReligion = QStringLiteral("Wyznanie Matki");
const QString colGodfatherReligion = QStringLiteral("Wyznanie Chrzestnego");
const QString colGodmotherReligion = QStringLiteral("Wyznanie Chrzestnej");
const QString colConnectionOther = QStringLiteral("parentsConnectionOther");

const QString defaultReligion = QStringLiteral("Rzymskokatolicka");

const QStringList &extraColumns()
{
    static const QStringList extra{colBirthDate,        colFatherAge,         colMotherAge,        colGodfatherAge,
                                   colGodmotherAge,     colFatherAddress,     colMotherAddress,    colGodfatherAddress,
                                   colGodmotherAddress, colFatherReligion,    colMotherReligion,   colGodfatherReligion,
                                   colGodmotherReligion};
    return extra;
}

// Known to offices' files, with no field in the act.
const QStringList &columnsNotTaken()
{
    static const QStringList none{QStringLiteral("Zawód Ojca"), QStringLiteral("Zawód Matki"),
                                  QStringLiteral("Zawód Chrzestnego"), QStringLiteral("Zawód Chrzestnej")};
    return none;
}

// `fileHeaders`: the normalised headers of the file as the office gave it; a column the
// mapper added for its own text is not one of them.
Baptism readRow(const CsvCellReader &row, const QString &parishId, const db::DateTime &now, QStringList &warnings,
                const QStringList &fileHeaders)
{
    Baptism b;
    const auto id = row.get(colId);
    b.id = id ? *id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    b.parishId = row.get(colParish).value_or(parishId);
    b.baptismNumber = row.text(colNumber);
    b.baptizedFirstName = row.text(colFirst);
    b.baptizedLastName = row.text(colLast);
    b.baptismDate = CsvParserUtils::requiredInstantCell(row.get(colDate), colDate);
    if (const auto birth = CsvParserUtils::optionalInstantCell(row.get(colBirthDate, {QStringLiteral("birthDate")}), colBirthDate,
                                                            &warnings))
        b.birthDate = *birth;
    b.birthPlace = row.text(colPlace);
    b.birthCertificateNumber = row.text(colCertificate);
    b.priest = Priest{row.get(colPriestTitle), row.text(colPriestFirst),
                      row.text(colPriestLast)};
    // A file without the column (an office's own) gets the usual religion; an empty cell in an
    // exported book stays empty.
    auto religion = [&](const QString &column) {
        return row.get(column).value_or(fileHeaders.contains(CsvDynamicMapper::normalize(column)) ? QString()
                                                                                                   : defaultReligion);
    };
    auto age = [&](const QString &column) { return register_csv::ageCell(row.get(column), column, warnings); };
    b.father = Parent{row.text(colFatherFirst), row.text(colFatherLast), std::nullopt, age(colFatherAge),
                      religion(colFatherReligion), row.text(colFatherAddress)};
    b.mother = Parent{row.text(colMotherFirst), row.text(colMotherLast),
                      row.get(colMaiden), age(colMotherAge), religion(colMotherReligion), row.text(colMotherAddress)};
    b.parentsConnection = parentsConnectionTypeFromName(row.text(colConnection));
    b.parentsConnectionOther = row.get(colConnectionOther);
    b.godfather = Godparent{row.text(colGodfatherFirst), row.text(colGodfatherLast), age(colGodfatherAge),
                            religion(colGodfatherReligion), row.text(colGodfatherAddress)};
    b.godmother = Godparent{row.text(colGodmotherFirst), row.text(colGodmotherLast), age(colGodmotherAge),
                            religion(colGodmotherReligion), row.text(colGodmotherAddress)};
    b.priestEntries = row.get(colEntries);
    std::optional<QString> notes = row.get(colNotes);
    const auto pesel = row.get(QStringLiteral("PESEL"), {QStringLiteral("pesel"), QStringLiteral("Pesel")});
    if (pesel)
        notes = notes ? *notes + QStringLiteral(" (PESEL: ") + *pesel + QLatin1Char(')') : QStringLiteral("PESEL: ") + *pesel;
    b.notes = notes;
    static const QStringList yes{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"), QStringLiteral("tak")};
    b.isSynced = yes.contains(row.text(colSynced).toLower());
    b.createdAt = now;
    b.updatedAt = now;
    return b;
}

QString ageText(const std::optional<int> &age) { return age ? QString::number(*age) : QString(); }

QStringList writeRow(const Baptism &b, const BirthPlaceReader &birthPlace)
{
    return {b.id,
            b.parishId,
            b.baptismNumber,
            b.baptizedFirstName,
            b.baptizedLastName,
            b.baptismDate.toLocal().toIso8601(),
            birthPlace(b.birthPlace),
            b.birthCertificateNumber,
            b.priest.firstName,
            b.priest.lastName,
            b.priest.title.value_or(QString()),
            b.father.firstName,
            b.father.lastName,
            b.mother.firstName,
            b.mother.lastName,
            b.mother.maidenName.value_or(QString()),
            parentsConnectionTypeName(b.parentsConnection),
            b.godfather.firstName,
            b.godfather.lastName,
            b.godmother.firstName,
            b.godmother.lastName,
            b.priestEntries.value_or(QString()),
            b.notes.value_or(QString()),
            b.isSynced ? QStringLiteral("1") : QStringLiteral("0"),
            b.birthDate ? b.birthDate->toLocal().toIso8601() : QString(),
            ageText(b.father.age),
            ageText(b.mother.age),
            ageText(b.godfather.age),
            ageText(b.godmother.age),
            b.father.address,
            b.mother.address,
            b.godfather.address,
            b.godmother.address,
            b.father.religion,
            b.mother.religion,
            b.godfather.religion,
            b.godmother.religion};
}

QList<Baptism> parseRows(const QString &csvText, const QString &parishId, CsvImportReport *report,
                         const QStringList &fileHeaders)
{
    const db::DateTime now = db::DateTime::nowLocal();
    return register_csv::parse<Baptism>(csvText, BaptismCsvDataSource::requiredColumns(), report,
                                        [&](const RegisterCsvCells &row, QStringList &warnings) {
                                            return readRow(row, parishId, now, warnings, fileHeaders);
                                        });
}

} // namespace

const QStringList &BaptismCsvDataSource::columns()
{
    static const QStringList all{colId,          colParish,         colNumber,        colFirst,        colLast,
                                 colDate,        colPlace,          colCertificate,   colPriestFirst,  colPriestLast,
                                 colPriestTitle, colFatherFirst,    colFatherLast,    colMotherFirst,  colMotherLast,
                                 colMaiden,      colConnection,     colGodfatherFirst, colGodfatherLast, colGodmotherFirst,
                                 colGodmotherLast, colEntries,      colNotes,         colSynced};
    return all;
}

const QStringList &BaptismCsvDataSource::exportColumns()
{
    static const QStringList all = columns() + extraColumns();
    return all;
}

const QStringList &BaptismCsvDataSource::requiredColumns()
{
    static const QStringList required = [] {
        QStringList out;
        const QStringList optional{colId, colParish, colPriestTitle, colEntries, colNotes, colSynced};
        for (const QString &c : columns())
            if (!optional.contains(c))
                out << c;
        return out;
    }();
    return required;
}

const QStringList &BaptismCsvDataSource::optionalColumns()
{
    static const QStringList optional{
        colId, colParish, QStringLiteral("PESEL"), QStringLiteral("pesel"), QStringLiteral("Data Urodzenia"),
        QStringLiteral("birthDate"), QStringLiteral("parentsConnectionOther"), colEntries, colNotes, colSynced,
        colPriestTitle, QStringLiteral("Zawód Ojca"), QStringLiteral("Zawód Matki"), QStringLiteral("Zawód Chrzestnego"),
        QStringLiteral("Zawód Chrzestnej"), QStringLiteral("Wiek Ojca"), QStringLiteral("Wiek Matki"),
        QStringLiteral("Wiek Chrzestnego"), QStringLiteral("Wiek Chrzestnej"), QStringLiteral("Adres Ojca"),
        QStringLiteral("Adres Matki"), QStringLiteral("Adres Chrzestnego"), QStringLiteral("Adres Chrzestnej"),
        QStringLiteral("Wyznanie Ojca"), QStringLiteral("Wyznanie Matki"), QStringLiteral("Wyznanie Chrzestnego"),
        QStringLiteral("Wyznanie Chrzestnej")};
    return optional;
}

Result<std::optional<QList<Baptism>>> BaptismCsvDataSource::importBaptismsFromCsv(const QString &parishId,
                                                                                  const QString &csvText,
                                                                                  CsvMappingPrompt *prompt,
                                                                                  CsvImportReport *report)
{
    const QStringList fileHeaders = register_csv::normalizedHeadersOf(csvText);
    return register_csv::importMapped<Baptism>(
        prompt, csvText, exportColumns(), optionalColumns(),
        [&](const QString &text) { return parseRows(text, parishId, report, fileHeaders); }, columnsNotTaken(), report);
}

QList<Baptism> BaptismCsvDataSource::parseCsvString(const QString &csvText, const QString &parishId,
                                                    CsvImportReport *report)
{
    return parseRows(csvText, parishId, report, register_csv::normalizedHeadersOf(csvText));
}

QString BaptismCsvDataSource::buildCsvString(const QList<Baptism> &baptisms, const std::optional<QString> &parishName,
                                             const QString &parishAddress)
{
    const BirthPlaceReader birthPlace(parishName.value_or(QString()), parishAddress);
    CsvCodec::Writer csv(QLatin1Char(','));
    csv.add(exportColumns());
    for (const Baptism &b : baptisms) {
        QStringList row = writeRow(b, birthPlace);
        for (QString &cell : row)
            cell = CsvSanitizer::sanitizeText(cell);
        csv.add(row);
    }
    return csv.take();
}

Result<std::optional<QString>> BaptismCsvDataSource::exportBaptismsToCsv(const QList<Baptism> &baptisms,
                                                                        const std::optional<QString> &parishName,
                                                                        const QString &parishAddress)
{
    return CrossPlatformFileSaver::saveCsv(buildCsvString(baptisms, parishName, parishAddress), csvSuggestedName(QStringLiteral("chrzty"), parishName));
}

QString BaptismCsvDataSource::generateEmptyTemplate() { return CsvCodec::encode({columns()}, QLatin1Char(',')); }

} // namespace baptisms
