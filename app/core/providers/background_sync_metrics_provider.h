/*
 * Describes the outcome of background synchronisation runs as a comparable value, together with
 * the notifier that owns the current one. Callers report a finished run through one of the two
 * record methods and listen to stateChanged; nothing outside the notifier can modify the state.
 */
#pragma once

#include "base/providers/provider_container.h"

#include <QDateTime>
#include <QObject>

#include <optional>

// Counters of the background synchronisation runs; in memory only.
struct BackgroundSyncMetrics {
    int successCount = 0;
    int errorCount = 0;
    // Empty until the first successful run.
    std::optional<QDateTime> lastSuccessAt = std::nullopt;
    std::optional<QDateTime> lastErrorAt = std::nullopt;
    // These two describe the last successful run; a failed run leaves them alone.
    int lastPushed = 0;
    int lastPulled = 0;

    // An absent field means "keep". Designated initialisers must follow the order declared here.
    struct Patch {
        std::optional<int> successCount = std::nullopt;
        std::optional<int> errorCount = std::nullopt;
        std::optional<QDateTime> lastSuccessAt = std::nullopt;
        std::optional<QDateTime> lastErrorAt = std::nullopt;
        std::optional<int> lastPushed = std::nullopt;
        std::optional<int> lastPulled = std::nullopt;
    };
    BackgroundSyncMetrics copyWith(const Patch &patch) const;

    bool operator==(const BackgroundSyncMetrics &) const = default;
};

class BackgroundSyncMetricsNotifier : public QObject {
    Q_OBJECT
public:
    explicit BackgroundSyncMetricsNotifier(QObject *parent = nullptr) : QObject(parent) {}

    const BackgroundSyncMetrics &state() const { return m_state; }

    void recordSuccess(int pulled, int pushed);
    void recordError();

Q_SIGNALS:
    void stateChanged();

private:
    BackgroundSyncMetrics m_state;
};

extern const Provider<BackgroundSyncMetricsNotifier> backgroundSyncMetricsProvider;
