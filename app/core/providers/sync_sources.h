#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The synchronisation engine as the shell sees it: whether a pull runs, and a full run.
// The program's wiring hands in the engine's; the defaults stand still and count.
class SyncStatusSource : public QObject {
    Q_OBJECT
public:
    explicit SyncStatusSource(QObject *parent = nullptr) : QObject(parent) {}
    bool isPulling() const { return m_pulling; }
    void setPulling(bool pulling);

Q_SIGNALS:
    void stateChanged();

private:
    bool m_pulling = false;
};

class FullSynchronizer {
public:
    virtual ~FullSynchronizer() = default;
    // Starts one full run (push, then pull) without waiting for it.
    virtual void synchronizeAll() = 0;
};

// Counts the runs it was asked for.
class CountingSynchronizer : public FullSynchronizer {
public:
    void synchronizeAll() override { ++m_runs; }
    int runs() const { return m_runs; }

private:
    int m_runs = 0;
};

// Starts the engine's push of the queued outbox rows at once, for a write whose change should
// reach the backend soon. Its failures leave the rows queued for the next run.
class OutboxPusher {
public:
    virtual ~OutboxPusher() = default;
    virtual QFuture<void> pushNow() = 0;
    // The office's text when the backend refused the last push of `table` for want of rights.
    virtual std::optional<QString> refusalOf(const QString &table) const = 0;
};

// Starts a push that nobody waits for: errors and the time limit leave the change in the outbox.
void pushOutboxInBackground(const std::function<QFuture<void>()> &push, int timeoutMs);

// Counts the pushes it was asked for; the rows wait for the engine's next run.
class CountingOutboxPusher : public OutboxPusher {
public:
    QFuture<void> pushNow() override;
    std::optional<QString> refusalOf(const QString &) const override { return std::nullopt; }
    int pushes() const { return m_pushes; }

private:
    int m_pushes = 0;
};

// Starts the engine's run of the named tables at once (its push, then its pull), for a view
// that shows what other computers wrote. Its failures leave the local rows as they are.
class TablePuller {
public:
    virtual ~TablePuller() = default;
    virtual QFuture<void> pullNow(const QStringList &tables) = 0;
};

// Counts the runs it was asked for; the local rows stay as they are.
class CountingTablePuller : public TablePuller {
public:
    QFuture<void> pullNow(const QStringList &tables) override;
    int pulls() const { return m_pulls; }

private:
    int m_pulls = 0;
};

extern const Provider<SyncStatusSource> shellSyncStatusProvider;
extern const Provider<std::shared_ptr<OutboxPusher>> outboxPusherProvider;
// The container's outbox pusher as a repository's push step (nothing once the pusher is gone).
std::function<QFuture<void>()> outboxPushStep(ProviderContainer &c);
extern const Provider<std::shared_ptr<TablePuller>> tablePullerProvider;
// The container's table puller as a view's pull step of the tables (nothing once the puller is gone).
std::function<QFuture<void>()> tablePullStep(ProviderContainer &c, QStringList tables);
extern const Provider<FullSynchronizer> fullSynchronizerProvider;
