/*
 * Finds the cell that belongs to a field of an imported row and reads dates out of such cells.
 * Column lookup is settled per header row and then applied to each row of cells. Every date goes
 * through partsOf, which yields a day, a time of day and perhaps a zone offset; dateTimeOf or
 * instantOf then turns these into the type the caller wants. The public date methods differ mainly
 * in how they treat a blank or unreadable cell: an empty result, a fallback, a warning or a
 * CsvFormatException.
 */
#include "core/utils/csv_parser_utils.h"

#include "base/utils/field_limits.h"

#include "base/utils/csv_dynamic_mapper.h"

#include <QLocale>
#include <QRegularExpression>

// Builds one list of candidate columns per field, in the order of `fieldNames`; that position is
// the index value() expects. A field whose names match no header gets an empty list and reads as
// absent.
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
            // Skipping the exact column keeps it from being listed twice for the same name. Two
            // names with one normalised form can still repeat a column, which changes nothing:
            // value() returns at the first filled cell, so a column met again was blank before.
            for (qsizetype i = 0; i < normalized.size(); ++i)
                if (i != exact && normalized.at(i) == wanted)
                    order << int(i);
        }
        m_columns << order;
    }
}

// `field` must be an index into the constructor's list. A blank cell passes the search on to the
// next candidate, so an alias column can fill in for an empty main one.
std::optional<QString> CsvFieldColumns::value(const QStringList &cells, qsizetype field) const
{
    for (const int column : m_columns.at(field)) {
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

// Treats the row's keys as a header row and asks for a single field, hence index 0. The columns
// are worked out anew on each call, so a loop over many rows is better served by one
// CsvFieldColumns. The length check in value() applies here too and may throw.
std::optional<QString> CsvParserUtils::extractString(const CsvRow &row, const QString &header,
                                                     const QStringList &aliasHeaders)
{
    QStringList keys;
    QStringList values;
    keys.reserve(row.size());
    values.reserve(row.size());
    for (const auto &[key, value] : row) {
        keys << key;
        values << value;
    }
    return CsvFieldColumns(keys, {QStringList{header} + aliasHeaders}).value(values, 0);
}

namespace {

// A date as the cell writes it: a day and a time of day, and the zone mark's offset if it has one.
struct DayParts {
    QDate date;
    qint64 msOfDay = 0;
    // Empty means local time, while 0 means a zone mark that says UTC; the two must not be merged.
    std::optional<int> offsetSeconds;
};

std::optional<DayParts> dayOnly(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return DayParts{date, 0, std::nullopt};
}

// Accepts "2024-05-10", "20240510" and the same with a time, and needs the whole text to match.
// Groups that took no part are empty and convert to 0, so a missing time becomes midnight.
std::optional<DayParts> isoParts(const QString &text)
{
    // Calendar date, optional time with fraction and zone; separators may be left out.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    const QString fraction = m.captured(7);
    // Pads and cuts the fraction to three digits: "5" becomes "500" and 500 ms, "123456" becomes
    // 123 ms.
    const int millis = fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();

    // A day, month or time that does not exist is no date (never carried into the next).
    const QDate date(year, month, day);
    if (!date.isValid() || !QTime::isValid(hour, minute, second, millis))
        return std::nullopt;
    DayParts parts{date, ((hour * 60LL + minute) * 60LL + second) * 1000LL + millis, std::nullopt};
    if (!m.captured(8).isEmpty()) {
        const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        // "+02:00" gives (2 * 60 + 0) * 60 = 7200 seconds. A "Z" leaves the sign group empty and
        // gives 0.
        parts.offsetSeconds = m.captured(9).isEmpty() ? 0 : sign * (m.captured(10).toInt() * 60 + m.captured(11).toInt()) * 60;
    }
    return parts;
}

std::optional<DayParts> partsOf(const std::optional<QString> &input)
{
    if (!input)
        return std::nullopt;
    QString text = input->trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // "2024-05-10 14:30" is cut to its day here, before isoParts could read the time. A text with
    // a "T" is left whole and keeps its time and zone.
    if (text.contains(QLatin1Char(' ')) && !text.contains(QLatin1Char('T')))
        text = text.left(text.indexOf(QLatin1Char(' '))).trimmed();

    if (auto iso = isoParts(text))
        return iso;

    // The four-digit end is the year, and the day comes first when the year is last: "03/05/2024"
    // is 3 May. "5.3.24" has no such end and is refused rather than given a guessed century.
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
        if (parts.at(2).size() == 4)
            return dayOnly(c, b, a);
        if (parts.at(0).size() == 4)
            return dayOnly(a, b, c);
    }

    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    // Must come before the serial test, which would take "1950" as a count of days. Four digits
    // outside 1800..2100 go on to that test.
    if (fourDigits.match(text).hasMatch()) {
        const int year = text.toInt();
        if (year >= 1800 && year <= 2100)
            return dayOnly(year, 1, 1);
    }

    bool ok = false;
    const double serial = QLocale::c().toDouble(text, &ok);
    // Counts days from 30 December 1899: 45000 is 15 March 2023. The cast drops a fraction, which
    // is the time of day.
    if (ok && serial > 1000 && serial < 100000)
        return DayParts{QDate(1899, 12, 30).addDays(static_cast<qint64>(serial)), 0, std::nullopt};
    return std::nullopt;
}

// A local time is its day's local midnight and the time of day after it, as QDateTime adds them.
QDateTime dateTimeOf(const DayParts &d)
{
    // Local time is UTC plus the offset, so the offset is subtracted: 14:30+02:00 becomes 12:30
    // UTC. instantOf does the same sum, and the two must change together.
    if (d.offsetSeconds)
        return QDateTime(d.date, QTime(0, 0), Qt::UTC).addMSecs(d.msOfDay - *d.offsetSeconds * 1000LL);
    const QDateTime midnight(d.date, QTime(0, 0));
    return d.msOfDay ? midnight.addMSecs(d.msOfDay) : midnight;
}

// The same instant without a QDateTime in the local zone, which reads the zone file each time.
db::DateTime instantOf(const DayParts &d)
{
    if (d.offsetSeconds)
        return db::DateTime::fromMSecs(QDateTime(d.date, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() + d.msOfDay
                                           - *d.offsetSeconds * 1000LL,
                                       true);
    const db::DateTime midnight = db::DateTime::localMidnight(d.date);
    return db::DateTime::fromMicros(midnight.microsSinceEpoch() + d.msOfDay * 1000, false);
}

} // namespace

std::optional<QDateTime> CsvParserUtils::parseDate(const std::optional<QString> &input)
{
    const auto parts = partsOf(input);
    return parts ? std::optional<QDateTime>(dateTimeOf(*parts)) : std::nullopt;
}

// The fallback covers a missing date and an unreadable one alike, without a warning. It does not
// catch the exception for an overlong cell, which extractString throws.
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
    // Meant for a value that has already failed to parse; the pattern looks at the form alone and
    // would match a real date as well.
    if (dayForm.match(value.trimmed()).hasMatch())
        return QStringLiteral("Data \"%2\" w kolumnie \"%1\" nie istnieje: taki dzień nie występuje w kalendarzu.")
            .arg(column, value);
    return QStringLiteral("Nieprawidłowy format daty w kolumnie \"%1\": \"%2\". Oczekiwano np. DD.MM.YYYY lub RRRR-MM-DD.")
        .arg(column, value);
}

namespace {
// The column name serves only the message. Blank and absent cells get the same text.
DayParts requiredParts(const std::optional<QString> &value, const QString &column)
{
    if (!value || value->trimmed().isEmpty())
        throw CsvFormatException(CsvParserUtils::missingDateText(column));
    if (auto parts = partsOf(value))
        return *parts;
    throw CsvFormatException(CsvParserUtils::invalidDateText(column, value->trimmed()));
}

// A blank cell is silent; an unreadable one adds a warning and the row goes on. `warnings` may be
// null, and then both look the same to the caller.
std::optional<DayParts> optionalParts(const std::optional<QString> &value, const QString &column, QStringList *warnings)
{
    if (!value || value->trimmed().isEmpty())
        return std::nullopt;
    if (auto parts = partsOf(value))
        return parts;
    if (warnings)
        warnings->append(QStringLiteral("Nieprawidłowa data w kolumnie \"%1\": \"%2\" – pole pozostawiono puste.")
                             .arg(column, value->trimmed()));
    return std::nullopt;
}
} // namespace

QDateTime CsvParserUtils::requiredDateCell(const std::optional<QString> &value, const QString &column)
{
    return dateTimeOf(requiredParts(value, column));
}

std::optional<QDateTime> CsvParserUtils::optionalDateCell(const std::optional<QString> &value, const QString &column,
                                                          QStringList *warnings)
{
    const auto parts = optionalParts(value, column, warnings);
    return parts ? std::optional<QDateTime>(dateTimeOf(*parts)) : std::nullopt;
}

db::DateTime CsvParserUtils::requiredInstantCell(const std::optional<QString> &value, const QString &column)
{
    return instantOf(requiredParts(value, column));
}

std::optional<db::DateTime> CsvParserUtils::optionalInstantCell(const std::optional<QString> &value,
                                                                const QString &column, QStringList *warnings)
{
    const auto parts = optionalParts(value, column, warnings);
    return parts ? std::optional<db::DateTime>(instantOf(*parts)) : std::nullopt;
}

// An unreadable date is dropped without a word here, unlike in optionalDateCell, which can report
// it.
std::optional<QDateTime> CsvParserUtils::optionalDate(const CsvRow &row, const QString &header,
                                                      const QStringList &aliasHeaders)
{
    return parseDate(extractString(row, header, aliasHeaders));
}
