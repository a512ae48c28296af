/*
 * Finds the cell that belongs to a field and turns date texts into QDateTime. CsvFieldColumns
 * works out the candidate columns of each field from the header once, and value() then picks the
 * first filled one in a row; extractString() does the same for a row that carries its own headers.
 * parseDate() tries its forms in a fixed order: ISO, three numbers with a separator, a lone year,
 * then a spreadsheet day number. The functions for required and optional dates build on it and
 * differ in how they treat a missing or unreadable value: exception, fallback, warning or nothing.
 */
#include "base/utils/csv_parser_utils.h"

#include "base/utils/field_limits.h"

#include "base/utils/csv_dynamic_mapper.h"

#include <QLocale>
#include <QRegularExpression>

// The order of `names` is the order of preference; within a name the exact header comes before
// those that match when normalised. With headers "data" and "Data" and the name "Data", the order
// is column 1, then column 0.
CsvFieldColumns::CsvFieldColumns(const QStringList &header, const QList<QStringList> &fieldNames) : m_headers(header)
{
    QStringList normalized;
    normalized.reserve(header.size());
    for (const QString &h : header)
        normalized << CsvDynamicMapper::normalize(h);
    m_columns.reserve(fieldNames.size());
    for (const QStringList &names : fieldNames) {
        QList<int> order;
        for (const QString &name : names) {
            // Of equal headers only the first counts exactly; every one counts by its normalised form.
            const qsizetype exact = header.indexOf(name);
            if (exact >= 0)
                order << int(exact);
            const QString wanted = CsvDynamicMapper::normalize(name);
            for (qsizetype i = 0; i < normalized.size(); ++i)
                if (i != exact && normalized.at(i) == wanted)
                    order << int(i);
        }
        m_columns << order;
    }
}

// `field` is the position in the `fieldNames` given to the constructor. A blank cell does not end
// the search, so an alias column can supply the value.
std::optional<QString> CsvFieldColumns::value(const QStringList &cells, qsizetype field) const
{
    for (const int column : m_columns.at(field)) {
        // A row may have fewer cells than the header; a missing cell counts as blank.
        if (column >= cells.size())
            continue;
        const QString v = cells.at(column).trimmed();
        if (v.isEmpty())
            continue;
        // A cell longer than the book's column holds refuses its row.
        if (auto tooLong = field_limits::cellTooLong(m_headers.value(column), v))
            throw CsvFormatException(*tooLong);
        return v;
    }
    return std::nullopt;
}

std::optional<QString> CsvParserUtils::extractString(const CsvRow &row, const QString &header,
                                                     const QStringList &aliasHeaders)
{
    QStringList keys;
    QStringList values;
    keys.reserve(row.size());
    values.reserve(row.size());
    // Keys and values are filled side by side, so a column index found among the keys fits the
    // values too.
    for (const auto &[key, value] : row) {
        keys << key;
        values << value;
    }
    return CsvFieldColumns(keys, {QStringList{header} + aliasHeaders}).value(values, 0);
}

// Gives local midnight, or nothing for a day such as 31 February.
std::optional<QDateTime> CsvParserUtils::safeCreateDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0));
}

std::optional<QDateTime> CsvParserUtils::parseIso(const QString &text)
{
    // Calendar date, optional time with fraction and zone; separators may be left out.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // A group that did not take part in the match is an empty string and converts to 0, so a date
    // without a time means midnight.
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    const QString fraction = m.captured(7);
    // Padded and then cut to three digits, not rounded: "5" gives 500 ms and "1234" gives 123 ms.
    const int millis = fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();

    // A day, month or time that does not exist is no date (never carried into the next).
    const QDate date(year, month, day);
    if (!date.isValid() || !QTime::isValid(hour, minute, second, millis))
        return std::nullopt;
    // 01:30:00.5 gives 5,400,500. The LL constants keep the sum in 64 bits.
    const qint64 msOfDay = ((hour * 60LL + minute) * 60LL + second) * 1000LL + millis;

    // Group 8 is the whole zone and group 9 the sign of an offset. "Z" leaves group 9 empty, so
    // the time is taken as UTC without a shift.
    if (!m.captured(8).isEmpty()) {
        QDateTime utc(date, QTime(0, 0), Qt::UTC);
        utc = utc.addMSecs(msOfDay);
        if (!m.captured(9).isEmpty()) {
            const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
            const int offsetMinutes = m.captured(10).toInt() * 60 + m.captured(11).toInt();
            // The offset is taken away to reach UTC: 2024-01-31T00:30+02:00 becomes 2024-01-30
            // 22:30 UTC, so the calendar day can change.
            utc = utc.addSecs(-sign * offsetMinutes * 60LL);
        }
        return utc;
    }
    // Without a zone the time is local, unlike the UTC result above.
    return QDateTime(date, QTime(0, 0)).addMSecs(msOfDay);
}

std::optional<QDateTime> CsvParserUtils::parseDate(const std::optional<QString> &input)
{
    if (!input)
        return std::nullopt;
    QString text = input->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Without a 'T', what follows the first space is dropped: "2024-01-31 10:20" keeps the date
    // and loses the time, while "2024-01-31T10:20" keeps both.
    if (text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('T')))
        text = text.left(text.indexOf(QLatin1Char(' '))).trimmed();

    if (auto iso = parseIso(text))
        return iso;

    // Takes what the ISO form does not, such as one-digit days and months. The day comes first
    // when the year is last: "5/1/2024" is 5 January.
    for (const QChar sep : {QLatin1Char('.'), QLatin1Char('/'), QLatin1Char('-')}) {
        const QStringList parts = text.split(sep);
        if (parts.size() != 3)
            continue;
        bool ok0 = false, ok1 = false, ok2 = false;
        const int a = parts.at(0).trimmed().toInt(&ok0);
        const int b = parts.at(1).trimmed().toInt(&ok1);
        const int c = parts.at(2).trimmed().toInt(&ok2);
        if (!ok0 || !ok1 || !ok2)
            continue;
        // The four-digit part tells which end holds the year. With a two-digit year, as in
        // "01.02.24", neither test holds and the text ends up as no date. A day that does not
        // exist returns nothing at once, without trying other forms.
        if (parts.at(2).size() == 4)
            return safeCreateDate(c, b, a);
        if (parts.at(0).size() == 4)
            return safeCreateDate(a, b, c);
    }

    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    // Must come before the day number check, which would also accept "1995" and read it as a day
    // count. Here it becomes 1 January 1995.
    if (fourDigits.match(text).hasMatch()) {
        const int year = text.toInt();
        if (year >= 1800 && year <= 2100)
            return safeCreateDate(year, 1, 1);
    }

    bool ok = false;
    const double serial = QLocale::c().toDouble(text, &ok);
    // Spreadsheet day numbers count from 30 December 1899: 45322 is 31 January 2024. A fraction is
    // the time of day and is cut off by the cast, so 45322.75 gives the same midnight.
    if (ok && serial > 1000 && serial < 100000) {
        const QDate epoch(1899, 12, 30);
        return QDateTime(epoch.addDays(static_cast<qint64>(serial)), QTime(0, 0));
    }
    return std::nullopt;
}

// The fallback stands in for an unreadable value as well as a missing one, so a caller that passes
// it gets no exception for either. A cell that is too long still throws from extractString().
QDateTime CsvParserUtils::requireDate(const CsvRow &row, const QString &header, const QStringList &aliasHeaders,
                                      const std::optional<QDateTime> &fallback)
{
    const auto value = extractString(row, header, aliasHeaders);
    if (!value) {
        if (fallback)
            return *fallback;
        throw CsvFormatException(missingDateText(header));
    }
    if (auto date = parseDate(value))
        return *date;
    if (fallback)
        return *fallback;
    throw CsvFormatException(invalidDateText(header, *value));
}

QString CsvParserUtils::missingDateText(const QString &column)
{
    return QStringLiteral("Brak wymaganej daty w kolumnie \"%1\".").arg(column);
}

QString CsvParserUtils::invalidDateText(const QString &column, const QString &value)
{
    // "31.02.2024" is written right and names a day the calendar does not have.
    static const QRegularExpression dayForm(
        QStringLiteral(R"(^(\d{1,2}[./-]\d{1,2}[./-]\d{4}|\d{4}[./-]\d{1,2}[./-]\d{1,2})(?:[ T].*)?$)"));
    // Tests the shape alone; callers get here after parseDate() has failed. Both texts go into one
    // arg() call, so a "%1" or "%2" inside a cell is not replaced in turn.
    if (dayForm.match(value.trimmed()).hasMatch())
        return QStringLiteral("Data \"%2\" w kolumnie \"%1\" nie istnieje: taki dzień nie występuje w kalendarzu.")
            .arg(column, value);
    return QStringLiteral("Nieprawidłowy format daty w kolumnie \"%1\": \"%2\". Oczekiwano np. DD.MM.YYYY lub RRRR-MM-DD.")
        .arg(column, value);
}

// A blank cell is reported as missing, a filled but unreadable one as invalid, with its text
// quoted.
QDateTime CsvParserUtils::requiredDateCell(const std::optional<QString> &value, const QString &column)
{
    if (!value || value->trimmed().isEmpty())
        throw CsvFormatException(missingDateText(column));
    if (auto date = parseDate(value))
        return *date;
    throw CsvFormatException(invalidDateText(column, value->trimmed()));
}

// A blank cell passes silently; an unreadable one also gives nothing but leaves a warning, unless
// `warnings` is null.
std::optional<QDateTime> CsvParserUtils::optionalDateCell(const std::optional<QString> &value, const QString &column,
                                                          QStringList *warnings)
{
    if (!value || value->trimmed().isEmpty())
        return std::nullopt;
    if (auto date = parseDate(value))
        return date;
    if (warnings)
        warnings->append(QStringLiteral("Nieprawidłowa data w kolumnie \"%1\": \"%2\" – pole pozostawiono puste.")
                             .arg(column, value->trimmed()));
    return std::nullopt;
}

// Blank and unreadable values look the same to the caller; use optionalDateCell() where the
// difference has to be reported.
std::optional<QDateTime> CsvParserUtils::optionalDate(const CsvRow &row, const QString &header,
                                                      const QStringList &aliasHeaders)
{
    return parseDate(extractString(row, header, aliasHeaders));
}
