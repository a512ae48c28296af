#pragma once

#include "base/providers/provider_container.h"
#include "base/async/async_task.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

// Whether the first synchronisation of the shell is over: it waits for the parish setup (at
// most 8 s) and, when a parish is set up, for a running push or pull to end (at most 6 s). The
// answer is always true; what matters is when it comes. Asked again after every local change
// of the parish configuration.
class InitialSyncComplete : public QObject {
    Q_OBJECT
public:
    static constexpr int setupWaitMs = 8000;
    static constexpr int pollMs = 200;
    static constexpr int polls = 30;

    explicit InitialSyncComplete(ProviderContainer &container, QObject *parent = nullptr);

    QFuture<bool> future() const { return m_future; }
    bool isComplete() const { return m_future.isFinished(); }

    void setSleeper(async::Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    void recompute();

Q_SIGNALS:
    void completed();

private:
    async::Async<bool> compute();

    QPointer<ProviderContainer> m_container;
    QFuture<bool> m_future;
    async::Sleeper m_sleeper;
};

extern const Provider<InitialSyncComplete> initialSyncCompleteProvider;
