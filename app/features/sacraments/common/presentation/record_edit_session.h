#pragma once

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class ProviderContainer;

// What an open edit form holds on the backend for one record: its presence on the record's
// channel and the record's advisory lock, refreshed every 30 s. Closing gives back whatever
// was taken, also when the set-up is still under way: a step that finishes after the close
// returns its part at once and the sequence goes no further.
class RecordEditSession : public QObject, public std::enable_shared_from_this<RecordEditSession> {
    Q_OBJECT
public:
    static constexpr int lockRefreshMs = 30000;

    // The backend calls, one per step; tests record them.
    struct Ports {
        std::function<QFuture<void>()> subscribe;
        std::function<QFuture<void>(const QJsonObject &)> track;
        std::function<void()> untrack;
        std::function<void()> leave;
        std::function<QFuture<bool>()> acquireLock;
        std::function<void()> refreshLock;
        std::function<void()> releaseLock;
        // Presence and event messages of other editors; nothing on screen depends on them.
        std::function<void(std::function<void(const QJsonObject &)>)> listen = {};
    };

    // The real calls: the record's presence channel and the lock service of the container.
    static Ports backendPorts(ProviderContainer &container, const QString &table, const QString &recordId);

    // Starts joining; the presence announces {"user_id", "record_id", "editing": true}.
    static std::shared_ptr<RecordEditSession> start(Ports ports, const QString &recordId,
                                                    const std::optional<QString> &userId);
    ~RecordEditSession() override;

    // Gives everything back; later steps of the set-up do nothing. Not awaited.
    void close();

    bool isClosed() const { return m_closed; }
    bool isRefreshing() const { return m_refresh.isActive(); }
    int refreshInterval() const { return m_refresh.interval(); }
    // One refresh now (what the timer runs).
    void refreshNow();

private:
    explicit RecordEditSession(Ports ports);
    void run(const QString &recordId, const std::optional<QString> &userId);
    void afterSubscribe(const QString &recordId, const std::optional<QString> &userId);
    void afterTrack();
    void afterLock();
    void giveBack();

    Ports m_ports;
    QTimer m_refresh;
    bool m_closed = false;
    bool m_busy = false;    // a step is waiting for the backend
    bool m_joined = false;  // the channel was joined (subscribe sent)
    bool m_tracked = false; // the presence was announced
    bool m_locked = false;  // the lock was asked for and answered
    bool m_givenBack = false;
};
