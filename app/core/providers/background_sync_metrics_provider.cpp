/*
 * Counts synchronisation runs and keeps the details of the latest ones. Each record call builds a
 * whole new state through copyWith, stores it and then emits stateChanged, so listeners always
 * read a complete set of values.
 */
#include "core/providers/background_sync_metrics_provider.h"

BackgroundSyncMetrics BackgroundSyncMetrics::copyWith(const Patch &patch) const
{
    BackgroundSyncMetrics next = *this;
    if (patch.successCount)
        next.successCount = *patch.successCount;
    if (patch.errorCount)
        next.errorCount = *patch.errorCount;
    // The optional itself is assigned, not its content; an absent time keeps the old one, so a
    // patch cannot clear it.
    if (patch.lastSuccessAt)
        next.lastSuccessAt = patch.lastSuccessAt;
    if (patch.lastErrorAt)
        next.lastErrorAt = patch.lastErrorAt;
    if (patch.lastPushed)
        next.lastPushed = *patch.lastPushed;
    if (patch.lastPulled)
        next.lastPulled = *patch.lastPulled;
    return next;
}

void BackgroundSyncMetricsNotifier::recordSuccess(int pulled, int pushed)
{
    // With successCount 2, recordSuccess(5, 3) gives successCount 3, lastPulled 5 and lastPushed
    // 3; the error fields stay.
    m_state = m_state.copyWith({.successCount = m_state.successCount + 1,
                                .lastSuccessAt = QDateTime::currentDateTime(),
                                .lastPushed = pushed,
                                .lastPulled = pulled});
    Q_EMIT stateChanged();
}

void BackgroundSyncMetricsNotifier::recordError()
{
    m_state = m_state.copyWith({.errorCount = m_state.errorCount + 1, .lastErrorAt = QDateTime::currentDateTime()});
    Q_EMIT stateChanged();
}

const Provider<BackgroundSyncMetricsNotifier> backgroundSyncMetricsProvider{
    "backgroundSyncMetricsProvider",
    [](ProviderContainer &) { return std::make_shared<BackgroundSyncMetricsNotifier>(); }};
