#include "features/funerals/data/datasources/funeral_csv_data_source.h"

#include "core/utils/cross_platform_file_saver.h"
#include "core/utils/csv_dynamic_mapper.h"
#include "features/sacraments/common/register_csv_cells.h"
#include "core/utils/csv_parser_utils.h"
#include "core/utils/csv_sanitizer.h"
#include "core/utils/file_names.h"
#include "core/utils/secure_logger.h"

#include <QDate>
#include <QTime>
#include <QUuid>

#include <algorithm>

namespace funerals {

namespace {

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
const QString colProvided = QStringLiteral("Zaopatrzony Sakramentami");
const QString colSacraments = QStringLiteral("Sakramenty");
const QString colPesel = QStringLiteral("PESEL");

// A cell as the file holds it, less the apostrophe that an export put before a formula lead.
std::optional<QString> cell(const CsvRow &row, const QString &header)
{
    const auto v = CsvParserUtils::extractString(row, header);
    return v ? std::optional<QString>(CsvSanitizer::unsanitizeText(*v)) : std::nullopt;
}

std::optional<db::DateTime> date(const CsvRow &row, const QString &header, QStringList *warnings)
{
    const auto parsed = CsvParserUtils::optionalDateCell(cell(row, header), header, warnings);
    return parsed ? std::optional<db::DateTime>(db::DateTime(*parsed)) : std::nullopt;
}

// A date the act cannot do without: absent is none, unreadable refuses the row.
std::optional<db::DateTime> actDate(const CsvRow &row, const QString &header)
{
    const auto text = cell(row, header);
    if (!text)
        return std::nullopt;
    return db::DateTime(CsvParserUtils::requiredDateCell(text, header));
}

QString optionalIso(const std::optional<db::DateTime> &dt) { return dt ? isoText(*dt) : QString(); }

} // namespace

const QStringList &FuneralCsvDataSource::columns()
{
    static const QStringList all{colId,    colParish,  colNumber, colFirst,  colLast,     colBirth,    colBirthPlace,
                                 colDeathPlace, colCause, colTitle, colDiocese, colDeath, colFuneral, colBurial,
                                 colCemetery, colPlot,  colRosary, colCeremony, colPriest, colNotes,   colSynced};
    return all;
}

const QStringList &FuneralCsvDataSource::requiredColumns()
{
    static const QStringList required{colNumber, colFirst, colLast, colDeath, colFuneral};
    return required;
}

const QStringList &FuneralCsvDataSource::optionalColumns()
{
    static const QStringList optional{colId,       colParish, colBirth,  colBirthPlace, colDeathPlace, colCause,
                                      colTitle,    colDiocese, colBurial, colCemetery,  colPlot,       colRosary,
                                      colCeremony, colPriest, colProvided, colSacraments, colPesel,    colNotes,
                                      colSynced};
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
    return register_csv::importMapped<Funeral>(prompt, csvText, columns(), optionalColumns(),
                                             [&](const QString &text) { return parseCsvString(text, parishId, report); });
}

QList<Funeral> FuneralCsvDataSource::parseCsvString(const QString &csvText, const QString &parishId,
                                                    CsvImportReport *report)
{
    const CsvTable table = readCsvTable(csvText);
    if (table.rows.size() < 2)
        throw CsvFormatException(QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));
    const QStringList headers = CsvCodec::headers(table.rows.first());
    const QStringList missing = missingHeaders(headers);
    if (!missing.isEmpty())
        throw CsvFormatException(QStringLiteral("Brakujące wymagane nagłówki: ") + missing.join(QStringLiteral(", ")));

    const db::DateTime now = db::DateTime::nowLocal();
    return readCsvRows<Funeral>(table, report, [&](const QStringList &cells, QStringList &warnings) {
        CsvRow row;
        const qsizetype n = qMin(cells.size(), headers.size());
        for (qsizetype k = 0; k < n; ++k)
            row.append({headers.at(k), cells.at(k)});
        return fromRow(row, parishId, now, &warnings);
    });
}

Funeral FuneralCsvDataSource::fromRow(const CsvRow &row, const QString &parishId, const db::DateTime &now,
                                      QStringList *warnings)
{
    Funeral f;
    f.id = cell(row, colId).value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    f.parishId = cell(row, colParish).value_or(parishId);
    f.funeralActNumber = cell(row, colNumber).value_or(QString());
    f.deceasedFirstName = cell(row, colFirst).value_or(QString());
    f.deceasedLastName = cell(row, colLast).value_or(QString());
    f.birthDate = date(row, colBirth, warnings).value_or(db::DateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0))));
    f.birthPlace = cell(row, colBirthPlace).value_or(QString());
    f.deathPlace = cell(row, colDeathPlace).value_or(QString());
    f.causeOfDeath = cell(row, colCause).value_or(QString());
    f.priestTitle = cell(row, colTitle).value_or(QString());
    f.diocese = cell(row, colDiocese).value_or(QString());
    const auto funeral = actDate(row, colFuneral);
    f.deathDate = actDate(row, colDeath).value_or(funeral.value_or(now));
    f.funeralDate = funeral.value_or(f.deathDate);
    f.burialPlace = cell(row, colBurial);
    f.priestPerforming = cell(row, colPriest);
    f.rosaryDateTime = date(row, colRosary, warnings);
    f.churchCeremonyDateTime = date(row, colCeremony, warnings);
    f.cemeteryName = cell(row, colCemetery);
    f.cemeteryPlot = cell(row, colPlot);

    // The sacraments received and the PESEL number have no field of their own.
    const std::optional<QString> notes = cell(row, colNotes);
    const std::optional<QString> sacraments = cell(row, colProvided) ? cell(row, colProvided) : cell(row, colSacraments);
    const std::optional<QString> pesel = cell(row, colPesel);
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

    static const QStringList yes{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"), QStringLiteral("tak")};
    f.isSynced = yes.contains(cell(row, colSynced).value_or(QString()).toLower());
    f.allowOnlineIntentions = true;
    f.isPublishedOnWeb = true;
    f.isDeleted = false;
    f.createdAt = now;
    f.updatedAt = now;
    return f;
}

QString FuneralCsvDataSource::buildCsvString(const QList<Funeral> &funerals)
{
    QList<QStringList> rows;
    rows.reserve(funerals.size() + 1);
    rows << columns();
    for (const Funeral &f : funerals) {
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
                        f.isSynced ? QStringLiteral("1") : QStringLiteral("0")};
        for (QString &c : row)
            c = CsvSanitizer::sanitizeText(c);
        rows << row;
    }
    return CsvCodec::encode(rows, QLatin1Char(','));
}

Result<std::optional<QString>> FuneralCsvDataSource::exportFuneralsToCsv(const QList<Funeral> &funerals,
                                                                        const std::optional<QString> &parishName)
{
    return CrossPlatformFileSaver::saveCsv(buildCsvString(funerals), csvSuggestedName(QStringLiteral("pogrzeby"), parishName));
}

QString FuneralCsvDataSource::generateEmptyTemplate() { return CsvCodec::encode({columns()}, QLatin1Char(',')); }

} // namespace funerals
