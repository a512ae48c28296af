/*
 * Turns intentions into CSV text and CSV text back into intentions. Export builds rows by
 * position, so the header list, the cell order and the amount index have to agree; import finds
 * cells by header name, so column order does not matter and some columns may carry alternative
 * names. The formula guard is put on at export and taken off at import, and the boolean reader
 * understands both spellings the export writes. A bad cell throws inside the row callback, a file
 * without data rows before any row is read.
 */
#include "features/intentions/domain/entities/intention_csv.h"

#include "base/utils/csv_codec.h"
#include "core/utils/csv_parser_utils.h"
#include "base/utils/csv_sanitizer.h"
#include "base/utils/money_format.h"
#include "base/utils/field_limits.h"
#include "data/local/date_time.h"

#include <QHash>
#include <QLocale>
#include <QUuid>


namespace intentions {

namespace {

// Zero-based place of "Kwota" in headers() and of the amount in toCsvRow(). Moving a column means
// changing all three, or the guard would skip a text cell and touch the amount.
constexpr int amountColumn = 8;

// CR LF between rows, none after the last one.
QString joinRows(const QList<QStringList> &rows) { return CsvCodec::encode(rows, QLatin1Char(',')); }

} // namespace

const QStringList &IntentionCsv::headers()
{
    static const QStringList h{QStringLiteral("ID"),          QStringLiteral("ID Parafii"),
                               QStringLiteral("ID Typu Intencji"), QStringLiteral("ID Kapłana"),
                               QStringLiteral("Data Intencji"),    QStringLiteral("Godzina"),
                               QStringLiteral("Opis"),        QStringLiteral("Zamówiona Przez"),
                               QStringLiteral("Kwota"),       QStringLiteral("Opłacona"),
                               QStringLiteral("Wpisana"),     QStringLiteral("Notatki"),
                               QStringLiteral("Zesynchronizowane")};
    return h;
}

// Holds alternative import names beside export names, so "Typ intencji (ID)" stands here but not
// in headers(). importFromCsv() does not consult this list; a column it cannot find reads as no
// value.
const QStringList &IntentionCsv::optionalHeaders()
{
    static const QStringList h{QStringLiteral("ID"),         QStringLiteral("ID Typu Intencji"),
                               QStringLiteral("Typ intencji (ID)"), QStringLiteral("ID Kapłana"),
                               QStringLiteral("Kapłan (ID)"), QStringLiteral("Godzina"),
                               QStringLiteral("Notatki"),    QStringLiteral("Zesynchronizowane")};
    return h;
}

QString IntentionCsv::generateEmptyTemplate() { return joinRows({headers()}); }

QString IntentionCsv::amountText(double amount)
{
    // Fixed notation avoids an exponent: 50 becomes "50" and then "50.0", while 12.5 stays "12.5".
    // Infinity and NaN have no point either, but must not get ".0" appended.
    QString text = QString::number(amount, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1String("inf")) && !text.contains(QLatin1String("nan")))
        text += QStringLiteral(".0");
    return text;
}

QStringList IntentionCsv::toCsvRow(const Intention &i)
{
    // Cells follow headers() one for one. An absent optional becomes an empty cell, which the
    // import reads as none again. The synced flag is written as 1 or 0, the other two as true or
    // false.
    return {i.id,
            i.parishId,
            i.intentionTypeId.value_or(QString()),
            i.priestId.value_or(QString()),
            db::DateTime(i.intentionDate).toIso8601(),
            i.time.value_or(QString()),
            i.description,
            i.orderedBy,
            amountText(i.amount),
            i.isPaid ? QStringLiteral("true") : QStringLiteral("false"),
            i.isRecorded ? QStringLiteral("true") : QStringLiteral("false"),
            i.notes.value_or(QString()),
            i.isSynced ? QStringLiteral("1") : QStringLiteral("0")};
}

QString IntentionCsv::buildCsvString(const QList<Intention> &intentions)
{
    QList<QStringList> rows;
    rows.reserve(intentions.size() + 1);
    rows << headers();
    for (const Intention &i : intentions) {
        QStringList cells = toCsvRow(i);
        // The amount is a number and stays as it is; texts pass the formula guard.
        for (int c = 0; c < cells.size(); ++c)
            if (c != amountColumn)
                cells[c] = CsvSanitizer::sanitize(cells[c]).toString();
        rows << cells;
    }
    return joinRows(rows);
}

bool IntentionCsv::parseBool(const std::optional<QString> &text)
{
    // No value and any word outside the list count as false without an error: " TAK " is true, "x"
    // is false.
    if (!text)
        return false;
    static const QStringList yes{QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("tak"),
                                 QStringLiteral("yes"),  QStringLiteral("t"), QStringLiteral("prawda")};
    return yes.contains(text->toLower().trimmed());
}

QList<Intention> IntentionCsv::importFromCsv(const QString &input, CsvImportReport *report)
{
    const CsvTable table = readCsvTable(input);
    if (table.rows.size() < 2)
        throw CsvFormatException(QStringLiteral("Plik CSV jest pusty lub nieprawidłowy"));

    QHash<QString, int> index;
    const QStringList head = CsvCodec::headers(table.rows.first());
    for (int i = 0; i < head.size(); ++i)
        index.insert(head[i], i); // a repeated header: the later column wins
    // Taken once, so all records of one import share the same creation and update time.
    const QDateTime now = QDateTime::currentDateTime();

    return readCsvRows<Intention>(table, report, [&](const QStringList &row, QStringList &) {
        // The header the value came from names it in a refusal and decides its length limit.
        auto cell = [&](const QString &name) -> std::optional<QString> {
            const auto at = index.constFind(name);
            if (at == index.constEnd() || *at >= row.size())
                return std::nullopt;
            // The export's formula guard comes off: a round trip gives the text back.
            const QString v = CsvSanitizer::unsanitizeText(row[*at]).trimmed();
            // A missing column, a row that is too short and a blank cell all end as nullopt, which
            // lets firstOf() go on to the next name.
            if (v.isEmpty())
                return std::nullopt;
            if (auto tooLong = field_limits::cellTooLong(name, v))
                throw CsvFormatException(*tooLong);
            return v;
        };
        auto firstOf = [&](std::initializer_list<const char16_t *> names) -> std::pair<QString, std::optional<QString>> {
            // Names are tried in the order given and the first filled cell wins: an empty "Data"
            // beside a filled "Data Intencji" gives the latter, together with its header for the
            // error text.
            for (const char16_t *n : names)
                if (auto v = cell(QString::fromUtf16(n)))
                    return {QString::fromUtf16(n), v};
            return {QString(), std::nullopt};
        };
        auto first = [&](std::initializer_list<const char16_t *> names) { return firstOf(names).second; };

        Intention i;
        const auto [dateColumn, dateText] = firstOf({u"Data", u"Data Intencji"});
        i.intentionDate = dateText ? CsvParserUtils::requiredDateCell(dateText, dateColumn) : now;
        // An absent amount means 0, but one that is present and unreadable refuses the row instead
        // of quietly becoming 0.
        if (const auto amountText = first({u"Ofiara (kwota)", u"Kwota"})) {
            const AmountReading amount = readAmount(*amountText);
            if (!amount.amount)
                throw CsvFormatException(QStringLiteral("Nieprawidłowa kwota: ") + amount.error);
            i.amount = *amount.amount;
        } else {
            i.amount = 0;
        }
        const auto id = first({u"ID"});
        i.id = id ? *id : QUuid::createUuid().toString(QUuid::WithoutBraces);
        i.parishId = first({u"ID Parafii"}).value_or(QString());
        i.intentionTypeId = first({u"ID Typu Intencji", u"Typ intencji (ID)"});
        i.priestId = first({u"ID Kapłana", u"Kapłan (ID)"});
        i.time = first({u"Godzina"});
        i.description = first({u"Opis", u"Treść intencji"}).value_or(QString());
        i.orderedBy = first({u"Zamówiona Przez", u"Zamawiający", u"Ofiarodawca"}).value_or(QString());
        i.isPaid = parseBool(first({u"Opłacona"}));
        // A filled "Wpisana" decides even when it says false; the longer header is read only when
        // this one has no value.
        const auto recorded = first({u"Wpisana"});
        i.isRecorded = parseBool(recorded ? recorded : first({u"Wpisana do księgi"}));
        i.notes = first({u"Notatki"});
        i.createdAt = now;
        i.updatedAt = now;
        i.isSynced = parseBool(first({u"Zesynchronizowane"}));
        i.isDeleted = false;
        return i;
    });
}

} // namespace intentions
