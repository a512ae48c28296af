#pragma once

#include "base/utils/csv_codec.h"
#include "data/local/date_time.h"

#include <QDateTime>
#include <optional>

// Where each field of a file is read from, worked out once for its header row rather than for
// every cell: per field the columns to try in order (each of its names exactly, then by
// normalised header; the first name first).
class CsvFieldColumns {
public:
    CsvFieldColumns(const QStringList &header, const QList<QStringList> &fieldNames);
    // The trimmed value of the field's first non-blank cell; a cell the row lacks is blank.
    std::optional<QString> value(const QStringList &cells, qsizetype field) const;

private:
    QList<QList<int>> m_columns;
    QStringList m_headers;
};

// How importers read values and dates out of a parsed row.
class CsvParserUtils {
public:
    // The trimmed value under the header (exact, then by normalised header), then under each
    // alias; a blank value counts as absent.
    static std::optional<QString> extractString(const CsvRow &row, const QString &header,
                                                const QStringList &aliasHeaders = {});

    // ISO-8601, D.M.YYYY / YYYY.M.D with ".", "/" or "-", a bare year 1800..2100, or a
    // spreadsheet serial number. A time after a space is dropped.
    static std::optional<QDateTime> parseDate(const std::optional<QString> &text);

    // Throws CsvFormatException when the value is missing or unreadable and no fallback is given.
    static QDateTime requireDate(const CsvRow &row, const QString &header, const QStringList &aliasHeaders = {},
                                 const std::optional<QDateTime> &fallback = std::nullopt);
    static std::optional<QDateTime> optionalDate(const CsvRow &row, const QString &header,
                                                 const QStringList &aliasHeaders = {});

    // An act's own date from its cell: CsvFormatException when missing or no real date.
    static QDateTime requiredDateCell(const std::optional<QString> &value, const QString &column);
    // A date that may be left out: an unreadable one stays empty and says so in `warnings`.
    static std::optional<QDateTime> optionalDateCell(const std::optional<QString> &value, const QString &column,
                                                     QStringList *warnings);
    // The same as stored instants, made without a local QDateTime per cell.
    static db::DateTime requiredInstantCell(const std::optional<QString> &value, const QString &column);
    static std::optional<db::DateTime> optionalInstantCell(const std::optional<QString> &value, const QString &column,
                                                           QStringList *warnings);
    static QString missingDateText(const QString &column);
    static QString invalidDateText(const QString &column, const QString &value);

};
