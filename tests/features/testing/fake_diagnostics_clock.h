#pragma once

#include "features/testing/presentation/providers/diagnostics_clock.h"

#include <QDateTime>
#include <QList>
#include <QPromise>

#include <stdexcept>

// A clock that moves only by the waits asked of it. Waits finish at once, unless held: then
// they stay pending until released. A wait may be made to fail.
struct FakeDiagnosticsClock {
    struct State {
        DiagnosticsClock::TimePoint now;
        QList<std::chrono::milliseconds> waits;
        bool hold = false;
        QList<std::shared_ptr<QPromise<void>>> pending;
        int failingWait = 0; // 1-based; 0: none fails
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    // Starts at that local date and time.
    explicit FakeDiagnosticsClock(const QDateTime &start = QDateTime(QDate(2026, 3, 14), QTime(9, 5, 3, 120)))
    {
        state->now = DiagnosticsClock::TimePoint(std::chrono::milliseconds(start.toMSecsSinceEpoch()));
    }

    DiagnosticsClock clock() const
    {
        auto s = state;
        return {[s](std::chrono::milliseconds wait) -> QFuture<void> {
                    s->waits << wait;
                    if (s->failingWait == s->waits.size())
                        return async::failed<void>(std::make_exception_ptr(std::runtime_error("zegar stanął")));
                    s->now += wait;
                    if (!s->hold)
                        return async::ready();
                    auto promise = std::make_shared<QPromise<void>>();
                    promise->start();
                    s->pending << promise;
                    return promise->future();
                },
                [s] { return s->now; }};
    }

    void release()
    {
        const auto pending = std::exchange(state->pending, {});
        for (const auto &p : pending)
            p->finish();
    }
    // The waits asked for so far, in milliseconds.
    QList<qint64> waits() const
    {
        QList<qint64> out;
        for (auto w : state->waits)
            out << w.count();
        return out;
    }
};
