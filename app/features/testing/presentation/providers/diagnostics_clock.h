#pragma once

#include "base/providers/provider_container.h"
#include "base/async/async_task.h"

#include <QString>

#include <chrono>
#include <functional>

// The waits and the time of the diagnostics page and its simulated runs; tests hand in a clock
// that moves only when told, so a run takes no real time.
struct DiagnosticsClock {
    using TimePoint = std::chrono::system_clock::time_point;

    async::Sleeper sleep;
    std::function<TimePoint()> now;

    static DiagnosticsClock real();

    // "2026-03-14 09:05:03.120": local date and time to the millisecond, three more digits when
    // the microseconds are not zero. `separator` stands between date and time ('T' for ISO).
    static QString localText(TimePoint time, QChar separator = QLatin1Char(' '));
    // Whole milliseconds between two times (microseconds divided by 1000, truncated).
    static qint64 wholeMilliseconds(TimePoint from, TimePoint to);
};

extern const Provider<DiagnosticsClock> diagnosticsClockProvider;
