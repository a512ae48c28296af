#include "data/local/date_time.h"
#include "data/local/calendar_day.h"

#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace db {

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

constexpr qint64 msPerDay = 86'400'000;
constexpr qint64 julianDayOfEpoch = 2440588;

qint64 floorDays(qint64 ms) { return ms >= 0 ? ms / msPerDay : -((-ms + msPerDay - 1) / msPerDay); }

// The local zone's offsets as a table of its transitions, read once per zone. Without it the C
// library looks at the zone file again for every conversion. It answers only between 1970 and
// 2037, where QDateTime's local time follows the zone's own transitions; elsewhere (and next to
// a transition, for wall times) the conversion is left to QDateTime.
struct ZoneTable {
    bool usable = false;
    qint64 fromMs = 0, toMs = 0; // UTC instants answered
    int offsetBefore = 0;        // seconds east of UTC at fromMs
    std::vector<qint64> at;      // transitions, UTC ms
    std::vector<int> after;      // the offset from each transition on

    explicit ZoneTable(const QTimeZone &zone)
    {
        if (!zone.isValid())
            return;
        const QDateTime from(QDate(1970, 1, 2), QTime(0, 0), QTimeZone::utc());
        const QDateTime to(QDate(2037, 12, 1), QTime(0, 0), QTimeZone::utc());
        fromMs = from.toMSecsSinceEpoch();
        toMs = to.toMSecsSinceEpoch();
        offsetBefore = zone.offsetFromUtc(from);
        for (const QTimeZone::OffsetData &t : zone.transitions(from, to)) {
            at.push_back(t.atUtc.toMSecsSinceEpoch());
            after.push_back(t.offsetFromUtc);
        }
        usable = true;
    }
    bool answers(qint64 utcMs) const { return usable && utcMs >= fromMs && utcMs < toMs; }
    int offsetAt(qint64 utcMs) const
    {
        const auto it = std::upper_bound(at.cbegin(), at.cend(), utcMs);
        return it == at.cbegin() ? offsetBefore : after[size_t(it - at.cbegin() - 1)];
    }
    // UTC ms of a local wall time, when no transition lies within a day and a half of it (no
    // zone is further than that from UTC, so the offset is the same on every side).
    std::optional<qint64> utcOfWall(qint64 wallMs) const
    {
        constexpr qint64 margin = 36LL * 3'600'000;
        if (!answers(wallMs - margin) || !answers(wallMs + margin))
            return std::nullopt;
        const auto it = std::upper_bound(at.cbegin(), at.cend(), wallMs - margin);
        if (it != at.cend() && *it <= wallMs + margin)
            return std::nullopt;
        return wallMs - qint64(offsetAt(wallMs)) * 1000;
    }
};

// The table of the zone the process runs in; a changed TZ (tests switch it) gets its own.
const ZoneTable &localZone()
{
    struct Seen {
        const char *pointer = nullptr;
        std::optional<std::string> value;
        std::shared_ptr<const ZoneTable> table;
    };
    thread_local Seen seen;
    const char *tz = std::getenv("TZ");
    if (seen.table && tz == seen.pointer && (tz ? seen.value && *seen.value == tz : !seen.value))
        return *seen.table;
    std::optional<std::string> value = tz ? std::optional<std::string>(tz) : std::nullopt;
    if (!seen.table || value != seen.value) {
        static std::mutex mutex;
        static std::map<std::optional<std::string>, std::shared_ptr<const ZoneTable>> tables;
        const std::lock_guard lock(mutex);
        auto &table = tables[value];
        if (!table)
            table = std::make_shared<const ZoneTable>(QTimeZone::systemTimeZone());
        seen.table = table;
        seen.value = std::move(value);
    }
    seen.pointer = tz;
    return *seen.table;
}

// Milliseconds of the wall time in the process's local zone, as QDateTime reads them.
qint64 localWallToUtc(qint64 wallMs)
{
    if (const auto fast = localZone().utcOfWall(wallMs))
        return *fast;
    const qint64 days = floorDays(wallMs);
    return QDateTime(QDate::fromJulianDay(days + julianDayOfEpoch), QTime::fromMSecsSinceStartOfDay(int(wallMs - days * msPerDay)))
        .toMSecsSinceEpoch();
}

// A QDateTime's instant; a local one through the zone's table, as its own conversion reads the
// zone file each time.
qint64 epochMsOf(const QDateTime &dt)
{
    if (dt.timeSpec() != Qt::LocalTime)
        return dt.toMSecsSinceEpoch();
    return localWallToUtc((dt.date().toJulianDay() - julianDayOfEpoch) * msPerDay + dt.time().msecsSinceStartOfDay());
}

// The wall time in the process's local zone of a UTC instant, in ms; nullopt where QDateTime
// must tell.
std::optional<qint64> localWallOf(qint64 utcMs)
{
    const ZoneTable &zone = localZone();
    if (!zone.answers(utcMs))
        return std::nullopt;
    return utcMs + qint64(zone.offsetAt(utcMs)) * 1000;
}

struct Civil {
    qint64 year = 0; // QDate's years, which have no year 0
    int month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

Civil civilOf(qint64 ms)
{
    Civil c;
    const qint64 days = floorDays(ms);
    const qint64 inDay = ms - days * msPerDay;
    civilFromDays(days, c.year, c.month, c.day);
    if (c.year <= 0)
        --c.year;
    c.hour = int(inDay / 3'600'000);
    c.minute = int(inDay / 60'000 % 60);
    c.second = int(inDay / 1000 % 60);
    c.msec = int(inDay % 1000);
    return c;
}

// The calendar fields of a value in its own time (UTC or local).
Civil civilOf(const DateTime &value)
{
    const qint64 ms = value.msecsSinceEpoch();
    // Plain arithmetic: this runs for every stamp of every outbox row and every shown date.
    if (value.isUtc())
        return civilOf(ms);
    if (const auto wall = localWallOf(ms))
        return civilOf(*wall);
    // Outside the table QDateTime tells, reading the zone file each time. Books repeat such
    // dates (births before 1970, a day written for an unknown one), so each thread keeps its
    // answers for the zone it asked in.
    struct Answers {
        const ZoneTable *zone = nullptr;
        std::unordered_map<qint64, Civil> byMs;
    };
    thread_local Answers answers;
    const ZoneTable *zone = &localZone();
    if (answers.zone != zone || answers.byMs.size() >= 65'536) {
        answers.byMs.clear();
        answers.zone = zone;
    }
    if (const auto known = answers.byMs.find(ms); known != answers.byMs.end())
        return known->second;
    const QDateTime q = value.toQDateTime();
    const QDate d = q.date();
    const QTime t = q.time();
    const Civil c{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
    answers.byMs.emplace(ms, c);
    return c;
}
} // namespace

DateTime DateTime::localMidnight(QDate day)
{
    return fromMSecs(localWallToUtc((day.toJulianDay() - julianDayOfEpoch) * msPerDay), false);
}

DateTime::DateTime(const QDateTime &dt)
    : m_micros(dt.isValid() ? epochMsOf(dt) * 1000 : 0),
      m_utc(dt.timeSpec() == Qt::UTC || (dt.timeSpec() == Qt::OffsetFromUTC && dt.offsetFromUtc() == 0)
            || (dt.timeSpec() == Qt::TimeZone && dt.timeZone() == QTimeZone::utc()))
{
}

QDate calendarDayOf(const DateTime &value)
{
    const Civil c = civilOf(value);
    return QDate(int(c.year), c.month, c.day);
}

QString isoDayOf(const DateTime &value)
{
    const Civil c = civilOf(value);
    if (c.year < 1 || c.year > 9999)
        return QDate(int(c.year), c.month, c.day).toString(u"yyyy-MM-dd");
    char16_t buffer[10];
    char16_t *p = putDigits(buffer, c.year, 4);
    *p++ = u'-';
    p = putDigits(p, c.month, 2);
    *p++ = u'-';
    p = putDigits(p, c.day, 2);
    return QString(reinterpret_cast<const QChar *>(buffer), p - buffer);
}

QString DateTime::format(QChar separator) const
{
    const qint64 extraMicros = m_micros - msecsSinceEpoch() * 1000;
    const Civil c = civilOf(*this);
    const qint64 year = c.year;
    const int month = c.month, day = c.day, hour = c.hour, minute = c.minute, second = c.second, msec = c.msec;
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

namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// The number of the `count` digits at `at`, or -1 when they are not all there.
int digitsAt(QStringView text, qsizetype at, int count)
{
    if (at + count > text.size())
        return -1;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[at + i];
        if (!isDigit(c))
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

struct IsoFields {
    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    qint64 fractionMicros = 0;
    bool zoned = false;
    int offsetSeconds = 0;
};

// Everything after the year: [-]MM[-]DD, then optionally [ T]hh[[:]mm[[:]ss[(.|,)fraction]]]
// and a zone mark ([ ]Z or [ ](+|-)hh[[:]mm]), up to the end of the text.
std::optional<IsoFields> restAfterYear(QStringView text, qsizetype i)
{
    IsoFields f;
    const qsizetype n = text.size();
    auto skip = [&](char16_t c) {
        if (i < n && text[i] == c)
            ++i;
    };
    skip(u'-');
    if ((f.month = digitsAt(text, i, 2)) < 0)
        return std::nullopt;
    i += 2;
    skip(u'-');
    if ((f.day = digitsAt(text, i, 2)) < 0)
        return std::nullopt;
    i += 2;
    if (i == n)
        return f;
    if (text[i] != u' ' && text[i] != u'T')
        return std::nullopt;
    if ((f.hour = digitsAt(text, ++i, 2)) < 0)
        return std::nullopt;
    i += 2;
    // [[:]mm[[:]ss[fraction]]]: each part only when its digits follow.
    auto part = [&](int &out) {
        const qsizetype from = i < n && text[i] == u':' ? i + 1 : i;
        const int v = digitsAt(text, from, 2);
        if (v < 0)
            return false;
        out = v;
        i = from + 2;
        return true;
    };
    if (part(f.minute) && part(f.second) && i + 1 < n && (text[i] == u'.' || text[i] == u',') && isDigit(text[i + 1])) {
        ++i;
        int taken = 0;
        for (; i < n && isDigit(text[i]); ++i)
            if (taken < 6) {
                f.fractionMicros = f.fractionMicros * 10 + (text[i].unicode() - u'0');
                ++taken;
            }
        for (; taken < 6; ++taken)
            f.fractionMicros *= 10;
    }
    if (i == n)
        return f;
    // [ ]Z or [ ](+|-)hh[[:]mm]; the blank belongs to the mark.
    const qsizetype mark = text[i] == u' ' ? i + 1 : i;
    if (mark < n && (text[mark] == u'z' || text[mark] == u'Z')) {
        f.zoned = true;
        i = mark + 1;
    } else if (mark < n && (text[mark] == u'+' || text[mark] == u'-')) {
        const bool negative = text[mark] == u'-';
        i = mark + 1;
        const int hours = digitsAt(text, i, 2);
        if (hours < 0)
            return std::nullopt;
        i += 2;
        int minutes = 0;
        part(minutes);
        f.zoned = true;
        f.offsetSeconds = (hours * 3600 + minutes * 60) * (negative ? -1 : 1);
    }
    if (i != n)
        return std::nullopt;
    return f;
}

} // namespace

std::optional<DateTime> DateTime::parseIso8601(QStringView text)
{
    // [+|-]YYYY to YYYYYY, the longest year first, as a greedy pattern would take it.
    const qsizetype signLength = !text.isEmpty() && (text[0] == u'+' || text[0] == u'-') ? 1 : 0;
    qsizetype digits = 0;
    while (signLength + digits < text.size() && digits < 6 && isDigit(text[signLength + digits]))
        ++digits;
    for (qsizetype yearDigits = digits; yearDigits >= 4; --yearDigits) {
        const auto f = restAfterYear(text, signLength + yearDigits);
        if (!f)
            continue;
        int year = 0;
        for (qsizetype k = 0; k < yearDigits; ++k)
            year = year * 10 + (text[signLength + k].unicode() - u'0');
        if (signLength && text[0] == u'-')
            year = -year;
        const QDate date(year, f->month, f->day);
        const QTime time(f->hour, f->minute, f->second);
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        const qint64 wallMs = (date.toJulianDay() - julianDayOfEpoch) * msPerDay + time.msecsSinceStartOfDay();
        if (!f->zoned)
            return DateTime(localWallToUtc(wallMs) * 1000 + f->fractionMicros, false);
        return DateTime((wallMs - qint64(f->offsetSeconds) * 1000) * 1000 + f->fractionMicros, true);
    }
    return std::nullopt;
}

size_t qHash(const DateTime &dt, size_t seed) { return qHashMulti(seed, dt.microsSinceEpoch(), dt.isUtc()); }

} // namespace db
