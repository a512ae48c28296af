/*
 * Raises a timed flag after a parish switch and combines it with the running pull into one
 * boolean. The combined value is a snapshot: a relevant change discards it, and it is computed
 * anew from both inputs.
 */
#include "core/providers/parish_hydration_provider.h"

#include "core/providers/sync_sources.h"

ParishHydrationNotifier::ParishHydrationNotifier(std::chrono::milliseconds duration, QObject *parent)
    : QObject(parent)
{
    // One timeout per start; a repeating timer would keep firing after the flag is down.
    m_timer.setSingleShot(true);
    m_timer.setInterval(duration);
    connect(&m_timer, &QTimer::timeout, this, [this] { publish(false); });
}

void ParishHydrationNotifier::beginHydration()
{
    // A repeated call restarts the full period: with 2500 ms, calls at 0 and 1000 ms lower the
    // flag at 3500 ms, and stateChanged is emitted only once for raising it.
    m_timer.stop();
    publish(true);
    m_timer.start();
}

void ParishHydrationNotifier::reset()
{
    // Stopped so that no timeout is left pending.
    m_timer.stop();
    publish(false);
}

void ParishHydrationNotifier::publish(bool value)
{
    if (value == m_state)
        return;
    m_state = value;
    Q_EMIT stateChanged();
}

const Provider<ParishHydrationNotifier> parishHydrationProvider{
    "parishHydrationProvider", [](ProviderContainer &) { return std::make_shared<ParishHydrationNotifier>(); }};

const Provider<bool> isKartotekaHydratingProvider{
    "isKartotekaHydratingProvider", [](ProviderContainer &c) {
        auto &hydration = c.watch(parishHydrationProvider);
        auto &status = c.watch(shellSyncStatusProvider);
        const bool pulling = status.isPulling();
        // Dropped when either input changes (only the pull flag of the status counts).
        auto invalidate = [&c] { c.invalidate(isKartotekaHydratingProvider); };
        const auto onHydration = QObject::connect(&hydration, &ParishHydrationNotifier::stateChanged, &hydration, invalidate);
        // Compared with the value captured when the snapshot was made, so other status changes do
        // not discard it.
        const auto onStatus = QObject::connect(&status, &SyncStatusSource::stateChanged, &status, [&status, pulling, invalidate] {
            if (status.isPulling() != pulling)
                invalidate();
        });
        // The deleter ties both connections to the value's lifetime; otherwise each recomputation
        // would leave another pair behind.
        return std::shared_ptr<bool>(new bool(hydration.state() || pulling), [onHydration, onStatus](bool *p) {
            QObject::disconnect(onHydration);
            QObject::disconnect(onStatus);
            delete p;
        });
    }};
