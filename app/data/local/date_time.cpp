#include "data/local/date_time.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <chrono>

namespace db {

namespace {
QString pad(qint64 v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }
} // namespace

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

QString DateTime::format(QChar separator) const
{
    const qint64 ms = msecsSinceEpoch();
    const qint64 extraMicros = m_micros - ms * 1000;
    const QDateTime q = toQDateTime();
    const QDate d = q.date();
    const QTime t = q.time();
    QString year;
    if (d.year() >= 0 && d.year() <= 9999)
        year = pad(d.year(), 4);
    else
        year = (d.year() < 0 ? QStringLiteral("-") : QStringLiteral("+")) + pad(qAbs(d.year()), 6);
    QString out = year + QLatin1Char('-') + pad(d.month(), 2) + QLatin1Char('-') + pad(d.day(), 2) + separator
                  + pad(t.hour(), 2) + QLatin1Char(':') + pad(t.minute(), 2) + QLatin1Char(':') + pad(t.second(), 2)
                  + QLatin1Char('.') + pad(t.msec(), 3);
    if (extraMicros != 0)
        out += pad(extraMicros, 3);
    if (m_utc)
        out += QLatin1Char('Z');
    return out;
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
