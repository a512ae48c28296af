/*
 * Turns offerings into semicolon-separated CSV text and reads such text back into offerings. The
 * export builds a list of rows, encodes it with CsvCodec and hands the text to the file saver; the
 * build functions also work alone, without saving. The import goes through column mapping, table
 * reading, a header-to-index lookup and a case-folded category lookup, then a callback makes one
 * offering per row or refuses the row by throwing. The import finds its cells by literal header
 * texts, which must stay equal to those in headers().
 */
#include "features/offerings/data/datasources/offering_csv_datasource.h"

#include "base/error/exceptions.h"
#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/csv_codec.h"
#include "base/utils/csv_dynamic_mapper.h"
#include "core/utils/csv_parser_utils.h"
#include "base/utils/csv_sanitizer.h"
#include "base/utils/file_names.h"
#include "base/utils/fixed_decimal.h"
#include "base/utils/money_format.h"
#include "base/utils/field_limits.h"

#include <QSet>
#include <QUuid>

namespace offerings {

namespace {

const QChar separator(QLatin1Char(';'));

// Converts to local time before taking the date: in a zone one hour ahead, 23:30 UTC on 31
// December is written as 01.01 of the next year.
QString day(const QDateTime &dt) { return dt.toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy")); }
QString money(double v) { return fixedDecimal(v, 2); }
// Free text from users: a cell a spreadsheet would run as a formula is defused.
QString freeText(const std::optional<QString> &v) { return CsvSanitizer::sanitizeText(v.value_or(QString())); }

// Unpacks two layers: a failed save passes its error on, and a save that succeeded without a path
// becomes an empty text.
Result<QString> save(const QString &text, const QString &base, const QString &parishName)
{
    const auto saved = CrossPlatformFileSaver::saveCsv(text, csvSuggestedName(base, parishName));
    if (!saved)
        return fail(saved.error());
    return saved->value_or(QString());
}

} // namespace

// The order matters: buildCsvString fills its cells in this order, and optionalHeaders cuts the
// list by position.
const QStringList &OfferingCsvDatasource::headers()
{
    static const QStringList h{QStringLiteral("Data"),  QStringLiteral("Kategoria"),        QStringLiteral("Kwota"),
                               QStringLiteral("Waluta"), QStringLiteral("Metoda płatności"), QStringLiteral("Opis"),
                               QStringLiteral("Ofiarodawca"), QStringLiteral("Numer referencyjny")};
    return h;
}

// Skips Data, Kategoria and Kwota, which leaves the five columns from Waluta on as those a file
// may lack. A new required column has to go before the cut, with the 3 raised to match.
const QStringList &OfferingCsvDatasource::optionalHeaders()
{
    static const QStringList h = headers().mid(3);
    return h;
}

QString OfferingCsvDatasource::buildCsvString(const QList<OfferingEntity> &offerings,
                                              const QHash<QString, QString> &categoryNames)
{
    QList<QStringList> rows{headers()};
    for (const OfferingEntity &o : offerings) {
        // An id absent from categoryNames gives an empty text, so it ends as "Bez kategorii" just
        // like an offering with no category id.
        const QString category = o.categoryId ? categoryNames.value(*o.categoryId) : QString();
        rows << QStringList{day(o.offeringDate),
                            category.isEmpty() ? QStringLiteral("Bez kategorii") : CsvSanitizer::sanitizeText(category),
                            money(o.amount),
                            CsvSanitizer::sanitizeText(o.currency),
                            paymentMethodLabel(o.paymentMethod),
                            freeText(o.description),
                            freeText(o.donorName),
                            freeText(o.paymentReference)};
    }
    return CsvCodec::encode(rows, separator);
}

// Rows differ in length here: a one-cell title, the period, a blank row, then two blocks of names
// and amounts and the grand total. The total is written as passed in, not summed from the blocks,
// so the caller has to supply figures of the same range.
QString OfferingCsvDatasource::buildSummaryCsvString(const Totals &byCategory, const Totals &byPaymentMethod,
                                                     const QDateTime &start, const QDateTime &end, double total)
{
    QList<QStringList> rows{{QStringLiteral("Raport Księgi Ofiar")},
                            {QStringLiteral("Okres"), day(start) + QStringLiteral(" - ") + day(end)},
                            {},
                            {QStringLiteral("Kategoria"), QStringLiteral("Kwota (PLN)")}};
    for (const auto &[name, amount] : byCategory)
        rows << QStringList{CsvSanitizer::sanitizeText(name), money(amount)};
    // The first << appends an empty row as a divider, the second the heading of the next block.
    rows << QStringList() << QStringList{QStringLiteral("Metoda płatności"), QStringLiteral("Kwota (PLN)")};
    for (const auto &[name, amount] : byPaymentMethod)
        rows << QStringList{CsvSanitizer::sanitizeText(paymentMethodLabel(name)), money(amount)};
    rows << QStringList() << QStringList{QStringLiteral("RAZEM"), money(total)};
    return CsvCodec::encode(rows, separator);
}

QString OfferingCsvDatasource::generateEmptyTemplate() { return CsvCodec::encode({headers()}, separator); }

Result<QString> OfferingCsvDatasource::exportToCsv(const QList<OfferingEntity> &offerings,
                                                   const QHash<QString, QString> &categoryNames, const QString &parishName)
{
    return save(buildCsvString(offerings, categoryNames), QStringLiteral("ksiega_ofiar"), parishName);
}

Result<QString> OfferingCsvDatasource::exportSummaryToCsv(const Totals &byCategory, const Totals &byPaymentMethod,
                                                          const QDateTime &start, const QDateTime &end,
                                                          const QString &parishName, double total)
{
    return save(buildSummaryCsvString(byCategory, byPaymentMethod, start, end, total), QStringLiteral("raport_ofiar"),
                parishName);
}

std::optional<double> OfferingCsvDatasource::parseImportAmount(const QString &text)
{
    return parseDecimalAmount(text);
}

// Looks for words anywhere in the lower-cased text, and the first match wins: "Przelew BLIK" is a
// transfer because przelew is tested before blik. Text with none of the words, "Gotówka" or an
// empty cell included, counts as cash.
PaymentMethod OfferingCsvDatasource::parseImportMethod(const QString &text)
{
    const QString t = text.toLower();
    auto has = [&t](const char *word) { return t.contains(QLatin1String(word)); };
    if (has("stripe") || has("karta"))
        return PaymentMethod::stripe;
    if (has("przelew") || has("transfer"))
        return PaymentMethod::transfer;
    if (has("blik"))
        return PaymentMethod::blik;
    if (has("inna") || has("other"))
        return PaymentMethod::other;
    return PaymentMethod::cash;
}

QList<OfferingEntity> OfferingCsvDatasource::importOfferingsFromCsv(const QString &parishId, const QString &text,
                                                                    const QHash<QString, QString> &categoryIds,
                                                                    CsvMappingPrompt *prompt, CsvImportReport *report)
{
    // The result has two layers: an error becomes an exception, while success without a text gives
    // an empty list.
    const auto mapped = CsvDynamicMapper::mapIfNeeded(prompt, text, headers(), optionalHeaders());
    if (!mapped)
        throw SorviaException(mapped.error().message());
    if (!*mapped)
        return {};
    const CsvTable table = readCsvTable(**mapped);
    if (table.rows.size() < 2)
        throw SorviaException(QStringLiteral("Plik CSV jest pusty lub nie zawiera wierszy z danymi"));
    QHash<QString, qsizetype> column;
    const QStringList head = CsvCodec::headers(table.rows.first());
    for (qsizetype i = 0; i < head.size(); ++i)
        column.insert(head.at(i), i); // a repeated header: the later one
    const QDateTime now = QDateTime::currentDateTime();
    // "taca" finds "Taca"; a name two categories share regardless of case finds neither.
    QHash<QString, QString> foldedCategories;
    // Shared keys are collected first and removed after the loop. Removed on the spot, a third
    // spelling would bring them back: of "Taca", "TACA" and "taca", the second would delete the
    // key and the third insert it again.
    QSet<QString> sharedNames;
    for (auto it = categoryIds.cbegin(); it != categoryIds.cend(); ++it) {
        const QString key = it.key().toCaseFolded();
        if (foldedCategories.contains(key))
            sharedNames.insert(key);
        foldedCategories.insert(key, it.value());
    }
    for (const QString &name : std::as_const(sharedNames))
        foldedCategories.remove(name);

    // A book repeats its days: each day's local time is made once, as making one reads the zone.
    QHash<db::DateTime, QDateTime> dates;
    return readCsvRows<OfferingEntity>(table, report, [&](const QStringList &cells, QStringList &) {
        // Gives nothing for a column the file lacks or a row too short to reach it, otherwise a
        // text that may be empty. The length limit is checked after unsanitizeText, the
        // counterpart of the export's sanitizeText, so it applies to the text that is stored in
        // the offering.
        auto value = [&](const QString &header) -> std::optional<QString> {
            const auto at = column.find(header);
            if (at == column.end() || *at >= cells.size())
                return std::nullopt;
            const QString v = CsvSanitizer::unsanitizeText(cells.at(*at).trimmed());
            // The form's limits: a longer donor or description refuses the row.
            if (auto tooLong = field_limits::cellTooLong(header, v))
                throw CsvFormatException(*tooLong);
            return v;
        };
        const QString dateText = value(QStringLiteral("Data")).value_or(QString());
        const std::optional<db::DateTime> instant = CsvParserUtils::optionalInstantCell(dateText, QStringLiteral("Data"), nullptr);
        if (!instant)
            throw CsvFormatException(CsvParserUtils::invalidDateText(QStringLiteral("Data"), dateText));
        // The iterator is read into offeringDate below before anything else is inserted into
        // dates; an insert in between could rehash and invalidate it.
        auto date = dates.constFind(*instant);
        if (date == dates.cend())
            date = dates.insert(*instant, instant->toQDateTime());
        const QString amountText = value(QStringLiteral("Kwota")).value_or(QString());
        // A reading without an amount refuses the row. The message carries the reading's own error
        // text if there is one, else it quotes the cell.
        const AmountReading amount = readAmount(amountText);
        if (!amount.amount)
            throw CsvFormatException(amount.error.isEmpty() ? QStringLiteral("Nieprawidłowa kwota: \"%1\"").arg(amountText)
                                                            : QStringLiteral("Nieprawidłowa kwota: ") + amount.error);

        OfferingEntity o;
        // A fresh id per row means nothing is matched against stored offerings: the same file read
        // twice gives offerings with different ids.
        o.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        o.parishId = parishId;
        o.offeringDate = *date;
        // An empty cell tries "Ogólna" and, if that is not found, leaves the offering without a
        // category; a non-empty name that is not found refuses the row.
        const QString named = value(QStringLiteral("Kategoria")).value_or(QString());
        const QString categoryName = named.isEmpty() ? QStringLiteral("Ogólna") : named;
        // The exact spelling goes first, as names differing only in case are gone from the folded
        // lookup. With "Taca" and "TACA" defined, a cell "TACA" finds its own category, while
        // "taca" is refused.
        if (const auto id = categoryIds.find(categoryName); id != categoryIds.end())
            o.categoryId = *id;
        else if (const auto folded = foldedCategories.find(categoryName.toCaseFolded()); folded != foldedCategories.end())
            o.categoryId = *folded;
        else if (!named.isEmpty())
            // Stored without its category the offering would be counted under another one.
            throw CsvFormatException(
                QStringLiteral("Nieznana kategoria „%1”: dodaj ją w kategoriach ofiar albo popraw nazwę w pliku").arg(named));
        o.amount = *amount.amount;
        o.paymentMethod = parseImportMethod(value(QStringLiteral("Metoda płatności")).value_or(QStringLiteral("Gotówka")));
        o.currency = value(QStringLiteral("Waluta")).value_or(QStringLiteral("PLN"));
        // An empty cell is an empty text; only a missing column or a short row gives none.
        o.paymentReference = value(QStringLiteral("Numer referencyjny"));
        o.description = value(QStringLiteral("Opis"));
        o.donorName = value(QStringLiteral("Ofiarodawca"));
        o.createdAt = now;
        o.updatedAt = now;
        return o;
    });
}

} // namespace offerings
