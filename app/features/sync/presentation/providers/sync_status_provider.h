#pragma once

#include "base/providers/provider_container.h"
#include "features/sync/domain/entities/sync_result.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

enum class SyncPhase { idle, pushing, pulling, realtime };

// What the engine is doing and has done since the start of the program.
struct SyncStatus {
    SyncPhase phase = SyncPhase::idle;
    bool isPushing = false;
    bool isPulling = false;
    bool realtimeActive = false;
    std::optional<QDateTime> lastPushAt = std::nullopt;
    std::optional<QDateTime> lastPullAt = std::nullopt;
    int totalPushed = 0;
    int totalPulled = 0;
    std::optional<QDateTime> lastRealtimeAt = std::nullopt;
    std::optional<QString> lastRealtimeTable = std::nullopt;
    std::optional<QString> lastRealtimeEvent = std::nullopt;
    std::optional<QString> lastRealtimeUpdatedBy = std::nullopt;
    int recentRealtimePerMin = 0;
    // Insertion-ordered: the full-sync page lists tables in the order they were first seen.
    QList<QPair<QString, int>> pulledByTable = {};
    QList<QPair<QString, int>> tableDurationsMs = {};
    QList<QPair<QString, int>> errorsByTable = {};
    int outboxQueued = 0;
    int outboxProcessed = 0;
    int outboxErrors = 0;
    // Pulled rows the last pull of their table could not write (conflicts and refused rows).
    QList<PulledRowRefusal> pullRefusals = {};
    // Tables whose last push the backend refused for want of rights, with the office's text.
    QList<QPair<QString, QString>> pushRefusals = {};

    // Every field given keeps its value; none can be set back to nothing this way.
    struct Patch {
        std::optional<SyncPhase> phase = std::nullopt;
        std::optional<bool> isPushing = std::nullopt;
        std::optional<bool> isPulling = std::nullopt;
        std::optional<bool> realtimeActive = std::nullopt;
        std::optional<QDateTime> lastPushAt = std::nullopt;
        std::optional<QDateTime> lastPullAt = std::nullopt;
        std::optional<int> totalPushed = std::nullopt;
        std::optional<int> totalPulled = std::nullopt;
        std::optional<QDateTime> lastRealtimeAt = std::nullopt;
        std::optional<QString> lastRealtimeTable = std::nullopt;
        std::optional<QString> lastRealtimeEvent = std::nullopt;
        std::optional<QString> lastRealtimeUpdatedBy = std::nullopt;
        std::optional<int> recentRealtimePerMin = std::nullopt;
        std::optional<QList<QPair<QString, int>>> pulledByTable = std::nullopt;
        std::optional<QList<QPair<QString, int>>> tableDurationsMs = std::nullopt;
        std::optional<QList<QPair<QString, int>>> errorsByTable = std::nullopt;
        std::optional<int> outboxQueued = std::nullopt;
        std::optional<int> outboxProcessed = std::nullopt;
        std::optional<int> outboxErrors = std::nullopt;
        std::optional<QList<PulledRowRefusal>> pullRefusals = std::nullopt;
        std::optional<QList<QPair<QString, QString>>> pushRefusals = std::nullopt;
    };
    SyncStatus copyWith(const Patch &patch) const;

    // The value of a per-table map, 0 when the table is not there.
    static int valueOf(const QList<QPair<QString, int>> &map, const QString &table);

    bool operator==(const SyncStatus &) const = default;
};

class SyncStatusNotifier : public QObject {
    Q_OBJECT
public:
    explicit SyncStatusNotifier(QObject *parent = nullptr) : QObject(parent) {}

    const SyncStatus &state() const { return m_state; }
    // Replaces the whole state (the outbox push adjusts its counters this way).
    void setState(const SyncStatus &state);

    void beginPush();
    void endPush();
    void recordPush(int count);
    void beginPull();
    void endPull();
    void recordPull(int count);
    void recordPullTable(const QString &table, int count);
    void recordTableDuration(const QString &table, int milliseconds);
    void recordErrorTable(const QString &table);
    void clearErrorTable(const QString &table);
    void clearAllErrors();
    // The rows of `table` its pull could not write; replaces what an earlier pull of it reported.
    void recordPullRefusals(const QString &table, const QList<PulledRowRefusal> &refusals);
    // How many rows of each table were refused, in the order the tables were reported.
    QList<QPair<QString, int>> refusedByTable() const;
    // The refusal of `table`'s last push (none: it was not refused for want of rights).
    void recordPushRefusal(const QString &table, const std::optional<QString> &reason);
    std::optional<QString> pushRefusalOf(const QString &table) const;
    void recordOutboxSnapshot(int queued, int errors = 0);
    void recordOutboxError(int count);
    // After a pushed group of rows: processed up, queued down (not below 0).
    void recordOutboxProcessed(int count);
    void setRealtimeActive(bool active);
    // `count` events of one kind that came together count as that many, announced once.
    void recordRealtimeEvent(const QString &event, const QString &table,
                             const std::optional<QString> &updatedBy = std::nullopt, int count = 1);
    // Rows of a table applied so far by the running pull; shown while it lasts, not kept.
    void recordPullProgress(const QString &table, int rows) { Q_EMIT pullProgress(table, rows); }

    // What "now" is; tests set a clock.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

Q_SIGNALS:
    void stateChanged();
    void pullProgress(const QString &table, int rows);

private:
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    void apply(const SyncStatus::Patch &patch);

    SyncStatus m_state;
    QList<QDateTime> m_recentEvents;
    std::function<QDateTime()> m_clock;
};

extern const Provider<SyncStatusNotifier> syncStatusProvider;
