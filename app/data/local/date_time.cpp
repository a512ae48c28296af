#include "data/local/date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <chrono>

namespace db {

DateTime::DateTime(const QDateTime &dt)
    : m_micros(dt.isValid() ? dt.toMSecsSinceEpoch() * 1000 : 0),
      m_utc(dt.timeSpec() == Qt::UTC || (dt.timeSpec() == Qt::OffsetFromUTC && dt.offsetFromUtc() == 0)
            || (dt.timeSpec() == Qt::TimeZone && dt.timeZone() == QTimeZone::utc()))
{
}

DateTime DateTime::nowUtc()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return DateTime(std::chrono::duration_cast<std::chrono::microseconds>(now).count(), true);
}

DateTime DateTime::nowLocal() { return nowUtc().toLocal(); }

QDateTime DateTime::toQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch(), m_utc ? Qt::UTC : Qt::LocalTime);
}

namespace {

// Days since 1970-01-01 as a proleptic Gregorian date; the year is astronomical (0 is 1 BC).
void civilFromDays(qint64 days, qint64 &year, int &month, int &day)
{
    days += 719468; // from 0000-03-01, so that a leap day ends its year
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153; // 0 is March
    day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// Writes v (not negative) with at least `width` digits, zeros in front.
char16_t *putDigits(char16_t *out, qint64 v, int width)
{
    char16_t digits[20];
    int n = 0;
    do {
        digits[n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    for (int i = n; i < width; ++i)
        *out++ = u'0';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

} // namespace

QString DateTime::format(QChar separator) const
{
    const qint64 ms = msecsSinceEpoch();
    const qint64 extraMicros = m_micros - ms * 1000;
    qint64 year = 0;
    int month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (m_utc) {
        // Plain arithmetic: this runs for every stamp of every outbox row.
        constexpr qint64 msPerDay = 86'400'000;
        const qint64 days = ms >= 0 ? ms / msPerDay : -((-ms + msPerDay - 1) / msPerDay);
        const qint64 inDay = ms - days * msPerDay;
        civilFromDays(days, year, month, day);
        if (year <= 0)
            --year; // QDate's years, which have no year 0
        hour = int(inDay / 3'600'000);
        minute = int(inDay / 60'000 % 60);
        second = int(inDay / 1000 % 60);
        msec = int(inDay % 1000);
    } else {
        const QDateTime q = toQDateTime();
        const QDate d = q.date();
        const QTime t = q.time();
        year = d.year();
        month = d.month();
        day = d.day();
        hour = t.hour();
        minute = t.minute();
        second = t.second();
        msec = t.msec();
    }
    char16_t buffer[48];
    char16_t *p = buffer;
    if (year >= 0 && year <= 9999) {
        p = putDigits(p, year, 4);
    } else {
        *p++ = year < 0 ? u'-' : u'+';
        p = putDigits(p, year < 0 ? -year : year, 6);
    }
    *p++ = u'-';
    p = putDigits(p, month, 2);
    *p++ = u'-';
    p = putDigits(p, day, 2);
    *p++ = separator.unicode();
    p = putDigits(p, hour, 2);
    *p++ = u':';
    p = putDigits(p, minute, 2);
    *p++ = u':';
    p = putDigits(p, second, 2);
    *p++ = u'.';
    p = putDigits(p, msec, 3);
    if (extraMicros != 0)
        p = putDigits(p, extraMicros, 3);
    if (m_utc)
        *p++ = u'Z';
    return QString(reinterpret_cast<const QChar *>(buffer), p - buffer);
}

QString DateTime::toIso8601() const { return format(QLatin1Char('T')); }

QString DateTime::toString() const { return format(QLatin1Char(' ')); }

std::optional<DateTime> DateTime::parseIso8601(QStringView text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = re.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const int year = m.capturedView(1).toInt();
    const int month = m.capturedView(2).toInt();
    const int day = m.capturedView(3).toInt();
    const int hour = m.capturedView(4).isEmpty() ? 0 : m.capturedView(4).toInt();
    const int minute = m.capturedView(5).isEmpty() ? 0 : m.capturedView(5).toInt();
    const int second = m.capturedView(6).isEmpty() ? 0 : m.capturedView(6).toInt();
    qint64 fractionMicros = 0;
    if (!m.capturedView(7).isEmpty()) {
        QString digits = m.captured(7).left(6);
        while (digits.size() < 6)
            digits += QLatin1Char('0');
        fractionMicros = digits.toLongLong();
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const bool zoned = !m.capturedView(8).isEmpty();
    if (!zoned) {
        const qint64 ms = QDateTime(date, time).toMSecsSinceEpoch();
        return DateTime(ms * 1000 + fractionMicros, false);
    }
    qint64 offsetSeconds = 0;
    if (!m.capturedView(9).isEmpty()) {
        offsetSeconds = m.capturedView(10).toInt() * 3600 + m.capturedView(11).toInt() * 60;
        if (m.capturedView(9) == u"-")
            offsetSeconds = -offsetSeconds;
    }
    const qint64 ms = QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch() - offsetSeconds * 1000;
    return DateTime(ms * 1000 + fractionMicros, true);
}

size_t qHash(const DateTime &dt, size_t seed) { return qHashMulti(seed, dt.microsSinceEpoch(), dt.isUtc()); }

} // namespace db
