#pragma once

#include "base/providers/provider_container.h"
#include "base/async/async_task.h"

#include <QDateTime>
#include <QFuture>
#include <QPointer>

#include <functional>

// One call that runs a complete synchronisation and returns when the engine is idle again
// (at most 20 s after the run returned) and the parish's configuration, logo and signature
// have been brought up to date locally.
class FullSyncService {
public:
    static constexpr int pollIntervalMs = 150;
    static constexpr int longestWaitMs = 20000;

    explicit FullSyncService(ProviderContainer &container);

    QFuture<void> runBlocking();

    // Tests: the polling waits and the clock.
    void setSleeper(async::Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    async::Async<void> run();
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

    QPointer<ProviderContainer> m_container;
    async::Sleeper m_sleeper;
    std::function<QDateTime()> m_clock;
};

extern const Provider<FullSyncService> fullSyncServiceProvider;
