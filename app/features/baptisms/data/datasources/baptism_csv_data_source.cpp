#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "core/domain/parish_place.h"

#include "core/utils/cross_platform_file_saver.h"
#include "core/utils/csv_cell_reader.h"
#include "core/utils/csv_codec.h"
#include "core/utils/csv_dynamic_mapper.h"
#include "core/utils/csv_import_report.h"
#include "features/sacraments/common/register_csv_cells.h"
#include "core/utils/csv_parser_utils.h"
#include "core/utils/csv_sanitizer.h"
#include "core/utils/file_names.h"
#include "core/utils/secure_logger.h"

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

const QString defaultReligion = QStringLiteral("Rzymskokatolicka");

Baptism readRow(const CsvCellReader &row, const QString &parishId, const db::DateTime &now)
{
    Baptism b;
    const auto id = row.get(colId);
    b.id = id ? *id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    b.parishId = row.get(colParish).value_or(parishId);
    b.baptismNumber = row.text(colNumber);
    b.baptizedFirstName = row.text(colFirst);
    b.baptizedLastName = row.text(colLast);
    b.baptismDate = CsvParserUtils::requiredDateCell(row.get(colDate), colDate);
    b.birthPlace = row.text(colPlace);
    b.birthCertificateNumber = row.text(colCertificate);
    b.priest = Priest{row.get(colPriestTitle), row.text(colPriestFirst),
                      row.text(colPriestLast)};
    b.father = Parent{row.text(colFatherFirst), row.text(colFatherLast), std::nullopt, std::nullopt,
                      defaultReligion, QString()};
    b.mother = Parent{row.text(colMotherFirst), row.text(colMotherLast),
                      row.get(colMaiden), std::nullopt, defaultReligion, QString()};
    b.parentsConnection = parentsConnectionTypeFromName(row.text(colConnection));
    b.godfather = Godparent{row.text(colGodfatherFirst), row.text(colGodfatherLast), std::nullopt,
                            defaultReligion, QString()};
    b.godmother = Godparent{row.text(colGodmotherFirst), row.text(colGodmotherLast), std::nullopt,
                            defaultReligion, QString()};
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
            b.isSynced ? QStringLiteral("1") : QStringLiteral("0")};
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
    return register_csv::importMapped<Baptism>(prompt, csvText, columns(), optionalColumns(), [&](const QString &text) {
        return parseCsvString(text, parishId, report);
    });
}

QList<Baptism> BaptismCsvDataSource::parseCsvString(const QString &csvText, const QString &parishId,
                                                    CsvImportReport *report)
{
    const CsvTable table = readCsvTable(csvText);
    if (table.rows.size() < 2)
        throw CsvFormatException(QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));
    const QStringList headers = CsvCodec::headers(table.rows.first());
    QStringList missing;
    for (const QString &column : requiredColumns())
        if (!headers.contains(column))
            missing << column;
    if (!missing.isEmpty())
        throw CsvFormatException(QStringLiteral("Brakujące wymagane nagłówki w pliku CSV: ") + missing.join(QStringLiteral(", ")));

    const db::DateTime now = db::DateTime::nowLocal();
    CsvCellReader reader(headers, true);
    return readCsvRows<Baptism>(table, report, [&](const QStringList &cells, QStringList &) {
        reader.setRow(&cells);
        return readRow(reader, parishId, now);
    });
}

QString BaptismCsvDataSource::buildCsvString(const QList<Baptism> &baptisms, const std::optional<QString> &parishName,
                                             const QString &parishAddress)
{
    const BirthPlaceReader birthPlace(parishName.value_or(QString()), parishAddress);
    QList<QStringList> rows;
    rows.reserve(baptisms.size() + 1);
    rows << columns();
    for (const Baptism &b : baptisms) {
        QStringList row = writeRow(b, birthPlace);
        for (QString &cell : row)
            cell = CsvSanitizer::sanitizeText(cell);
        rows << row;
    }
    return CsvCodec::encode(rows, QLatin1Char(','));
}

Result<std::optional<QString>> BaptismCsvDataSource::exportBaptismsToCsv(const QList<Baptism> &baptisms,
                                                                        const std::optional<QString> &parishName,
                                                                        const QString &parishAddress)
{
    return CrossPlatformFileSaver::saveCsv(buildCsvString(baptisms, parishName, parishAddress), csvSuggestedName(QStringLiteral("chrzty"), parishName));
}

QString BaptismCsvDataSource::generateEmptyTemplate() { return CsvCodec::encode({columns()}, QLatin1Char(',')); }

} // namespace baptisms
