#pragma once

#include "base/providers/provider_container.h"
#include "base/async/async_task.h"
#include "base/utils/backoff.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class RealtimeChannel;
class SupabaseClient;
enum class RealtimeResponse;

// The presence channel "doc:<table>:<record id>" of one record that is open for editing: the
// editors present, this client's own presence and a heartbeat every 20 s that re-subscribes
// with growing waits when it fails.
class CollabChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int heartbeatMs = 20000;

    CollabChannel(SupabaseClient &client, RealtimeChannel *channel, QObject *parent = nullptr);
    ~CollabChannel() override;

    // Presence callbacks for sync, join and leave feed presence().
    void bind();
    QFuture<void> subscribe();
    QFuture<RealtimeResponse> trackPresence(const QJsonObject &state);
    QFuture<RealtimeResponse> untrackPresence();
    // Leaves; closes the presence and events streams; stops the heartbeat.
    QFuture<void> unsubscribe();

    RealtimeChannel *channel() const { return m_channel; }
    bool isClosed() const { return m_closed; }
    bool heartbeatRunning() const { return m_heartbeat.isActive(); }

    // Tests: the waits before a re-subscription.
    void setSleeper(async::Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    // One heartbeat now (the timer calls it every 20 s).
    QFuture<void> heartbeat();

    // The editors an edit dialog shows after a presence message: a sync means this editor
    // alone, a join one more, a leave one fewer (never below one).
    static int nextEditorsCount(int current, const QJsonObject &message);

Q_SIGNALS:
    // {"type": "presence_sync" | "presence_join" | "presence_leave", "payload": …}
    void presence(const QJsonObject &message);
    // Nothing is ever sent on the events stream; listeners only learn that it ended.
    void event(const QJsonObject &message);
    void presenceClosed();
    void eventsClosed();

private:
    async::Async<void> runHeartbeat();
    async::Async<void> resubscribeWithBackoff();

    QPointer<SupabaseClient> m_client;
    QPointer<RealtimeChannel> m_channel;
    QTimer m_heartbeat;
    Backoff m_backoff;
    async::Sleeper m_sleeper;
    bool m_closed = false;
};

// Opens presence channels of records.
class CollabChannelsService {
public:
    explicit CollabChannelsService(SupabaseClient &client) : m_client(&client) {}
    // Not subscribed yet.
    std::shared_ptr<CollabChannel> joinRecord(const QString &table, const QString &recordId);

private:
    QPointer<SupabaseClient> m_client;
};

// Record locks kept by the backend's functions. A lock service that cannot be reached never
// keeps a user from editing: every failure counts as a granted lock.
class LockService {
public:
    explicit LockService(SupabaseClient &client) : m_client(&client) {}
    QFuture<bool> acquireRecordLock(const QString &table, const QString &recordId);
    QFuture<void> refreshRecordLock(const QString &table, const QString &recordId);
    QFuture<void> releaseRecordLock(const QString &table, const QString &recordId);

private:
    async::Async<bool> acquire(QString table, QString recordId);
    async::Async<void> call(QString function, QString table, QString recordId);
    QPointer<SupabaseClient> m_client;
};

// Sends an edited record to the backend's patch function before it is saved locally.
class ApplyPatchService {
public:
    explicit ApplyPatchService(SupabaseClient &client) : m_client(&client) {}
    // The function's answer; fails when the call fails or the answer is no JSON object.
    QFuture<QJsonObject> applyPatch(const QString &table, const QString &recordId, const QJsonObject &patch);

private:
    async::Async<QJsonObject> run(QString table, QString recordId, QJsonObject patch);
    QPointer<SupabaseClient> m_client;
};

extern const Provider<CollabChannelsService> collabChannelsProvider;
extern const Provider<LockService> lockServiceProvider;
extern const Provider<ApplyPatchService> applyPatchServiceProvider;
