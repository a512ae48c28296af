/*
 * Supplies real time and waits to the diagnostics code, and turns time points into local text and
 * millisecond differences.
 */
#include "features/testing/presentation/providers/diagnostics_clock.h"

#include <QDateTime>

DiagnosticsClock DiagnosticsClock::real()
{
    return {async::realSleeper(), [] { return std::chrono::system_clock::now(); }};
}

QString DiagnosticsClock::localText(TimePoint time, QChar separator)
{
    using namespace std::chrono;
    const qint64 micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    // Floor division: a time before 1970 keeps its digits positive.
    const qint64 millis = micros >= 0 ? micros / 1000 : (micros - 999) / 1000;
    // From 0 to 999 on both sides of 1970: for micros = -1, millis is -1 and extra is 999.
    const qint64 extra = micros - millis * 1000;
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis);
    QString text = local.toString(QStringLiteral("yyyy-MM-dd")) + separator + local.toString(QStringLiteral("HH:mm:ss.zzz"));
    // QDateTime holds only milliseconds, so the rest is appended, padded to three digits: 45 adds
    // "045".
    if (extra != 0)
        text += QStringLiteral("%1").arg(extra, 3, 10, QLatin1Char('0'));
    return text;
}

// Truncation is toward zero: 1999 microseconds give 1, and -1999 give -1.
qint64 DiagnosticsClock::wholeMilliseconds(TimePoint from, TimePoint to)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count() / 1000;
}

const Provider<DiagnosticsClock> diagnosticsClockProvider{
    "diagnosticsClockProvider", [](ProviderContainer &) { return std::make_shared<DiagnosticsClock>(DiagnosticsClock::real()); }};
