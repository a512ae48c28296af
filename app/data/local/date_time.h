#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <compare>
#include <optional>

namespace db {

// An instant with microsecond precision and a flag telling whether it is meant in UTC or in
// local time. Rows hold date-times in this form: cheap to copy and compare, and it keeps the
// sub-millisecond part that the stored forms and the JSON form are defined on.
class DateTime {
public:
    constexpr DateTime() = default;
    // Implicit on purpose: callers hand QDateTime values to rows and companions.
    DateTime(const QDateTime &dt);

    static constexpr DateTime fromMicros(qint64 micros, bool utc) { return DateTime(micros, utc); }
    static constexpr DateTime fromMSecs(qint64 msecs, bool utc) { return DateTime(msecs * 1000, utc); }
    static DateTime nowUtc();
    static DateTime nowLocal();
    // The start of the day in the process's local zone, as a local QDateTime of it reads.
    static DateTime localMidnight(QDate day);

    constexpr qint64 microsSinceEpoch() const { return m_micros; }
    // Whole milliseconds, rounded toward the past (also before 1970).
    constexpr qint64 msecsSinceEpoch() const
    {
        return m_micros >= 0 ? m_micros / 1000 : -((-m_micros + 999) / 1000);
    }
    // The stored form: whole milliseconds divided by 1000, cut toward zero.
    constexpr qint64 storedSeconds() const { return msecsSinceEpoch() / 1000; }
    constexpr bool isUtc() const { return m_utc; }

    constexpr DateTime toUtc() const { return DateTime(m_micros, true); }
    constexpr DateTime toLocal() const { return DateTime(m_micros, false); }
    QDateTime toQDateTime() const;

    // Extended ISO-8601: year (4 digits, or sign and 6 outside 0..9999), month, day, "T",
    // time with milliseconds, microseconds only when not zero, "Z" for UTC values.
    QString toIso8601() const;
    // Date, optional time with optional fraction, optional "Z" or offset. With a zone mark the
    // value is UTC, without one it is local.
    static std::optional<DateTime> parseIso8601(QStringView text);
    // Diagnostic text: as toIso8601 with a blank between date and time.
    QString toString() const;

    constexpr bool operator==(const DateTime &) const = default;
    // Ordering by instant only.
    constexpr bool isBefore(const DateTime &o) const { return m_micros < o.m_micros; }

private:
    constexpr DateTime(qint64 micros, bool utc) : m_micros(micros), m_utc(utc) {}
    QString format(QChar separator) const;

    qint64 m_micros = 0;
    bool m_utc = true;
};

size_t qHash(const DateTime &dt, size_t seed = 0);

} // namespace db

Q_DECLARE_METATYPE(db::DateTime)
