#pragma once

#include "base/providers/provider_container.h"
#include "features/sync/presentation/providers/sync_status_provider.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

enum class ConnectionStatus { online, offline };

// A higher value is worse.
enum class HealthLevel { ok, syncing, warning, error };

struct ModuleHealthStatus {
    QString name;
    QString icon; // the module's icon name
    HealthLevel level = HealthLevel::ok;
    QString message;
    bool operator==(const ModuleHealthStatus &) const = default;
};

struct AppHealth {
    HealthLevel level = HealthLevel::ok;
    QString title;
    QString message;
    QList<ModuleHealthStatus> modules;
    bool isOnline = true;
    int outboxQueued = 0;
    int outboxErrors = 0;
    bool operator==(const AppHealth &) const = default;
};

// The health report of a sync status and the latest connection value (none yet: online).
AppHealth computeAppHealth(const SyncStatus &status, std::optional<ConnectionStatus> connection);

// Online or offline, as the system reports it: asked once at start, then on every change
// (repeated equal values suppressed). A failing first query answers online for good.
class ConnectionStatusNotifier : public QObject {
    Q_OBJECT
public:
    explicit ConnectionStatusNotifier(QObject *parent = nullptr);
    ~ConnectionStatusNotifier() override;
    const std::optional<ConnectionStatus> &state() const { return m_state; }

Q_SIGNALS:
    void stateChanged();

private:
    void publish(ConnectionStatus status);
    std::optional<ConnectionStatus> m_state;
    std::optional<int> m_token;
};

namespace db {
class AppDatabase;
}

// The number of outbox rows waiting ("queued" or "error"), published at start and again
// whenever the number changes.
class OutboxQueuedCount : public QObject {
    Q_OBJECT
public:
    explicit OutboxQueuedCount(db::AppDatabase &database, QObject *parent = nullptr);
    const std::optional<int> &state() const { return m_state; }

Q_SIGNALS:
    void stateChanged();

private:
    void refresh();
    QPointer<db::AppDatabase> m_database;
    std::optional<int> m_state;
    bool m_refreshing = false;
    bool m_again = false;
};

// The health report, recomputed whenever the sync status or the connection changes.
class AppHealthNotifier : public QObject {
    Q_OBJECT
public:
    AppHealthNotifier(SyncStatusNotifier &status, ConnectionStatusNotifier &connection, QObject *parent = nullptr);
    const AppHealth &state() const { return m_state; }

Q_SIGNALS:
    void stateChanged();

private:
    void recompute();
    SyncStatusNotifier &m_status;
    ConnectionStatusNotifier &m_connection;
    AppHealth m_state;
};

extern const Provider<ConnectionStatusNotifier> connectionStatusProvider;
extern const Provider<OutboxQueuedCount> outboxQueuedCountProvider;
extern const Provider<AppHealthNotifier> appHealthProvider;
