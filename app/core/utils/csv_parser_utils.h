#pragma once

#include "core/error/exceptions.h"
#include "core/utils/csv_codec.h"

#include <QDateTime>
#include <optional>

// A cell that cannot be read as the column demands; importers let it end the import.
class CsvFormatException : public SorviaException {
public:
    explicit CsvFormatException(const QString &message) : SorviaException(message) {}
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

private:
    // Month clamped to 1..12 and day to 1..31, overflow carried into the next month.
    static std::optional<QDateTime> safeCreateDate(int year, int month, int day);
    static std::optional<QDateTime> parseIso(const QString &text);
    static std::optional<QString> extractOne(const CsvRow &row, const QString &header);
};
