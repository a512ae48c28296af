/*
 * Pushes waiting local changes in the background and runs full synchronisations on demand. The
 * constructor arms both timers and the connectivity listener, and all three lead to outboxTick, so
 * neither timer starts a full run itself. Full runs go through runImmediateSync, called directly
 * or by runResume, where m_inProgress turns a second call away. A run that throws feeds back into
 * the timers by stretching the next sync wait. Coroutines that use the object after a wait check a
 * QPointer first, as it may be gone by then.
 */
#include "features/sync/data/services/background_sync_controller.h"

#include "base/platform/connectivity.h"
#include "base/platform/platform_facilities.h"
#include "core/providers/auto_sync_settings_provider.h"
#include "core/providers/background_sync_metrics_provider.h"
#include "base/async/future_utils.h"
#include "base/utils/test_env.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "base/config/test_mode.h"

#include <QRandomGenerator>

#include <cmath>

using async::Async;

namespace {

// Halves go away from zero, so an interval of 5 minutes halves to 2.5 and counts as 3.
int roundHalfAway(double v) { return int(std::lround(v)); }

std::chrono::seconds withJitter(std::chrono::seconds period, std::chrono::seconds offset)
{
    const int bound = BackgroundSyncController::jitterBoundSeconds(period);
    // bounded() excludes its upper end; the + 1 lets the whole bound be drawn.
    return offset + std::chrono::seconds(QRandomGenerator::global()->bounded(bound + 1));
}

} // namespace

std::chrono::seconds BackgroundSyncController::syncPeriod(int intervalMinutes, bool afterFailure)
{
    // The floor applies to the period only, the addition below uses the raw interval: 5 gives 15
    // minutes, and 15 + 3 = 18 after a failure; 30 gives 30 and 35.
    int minutes = std::max(intervalMinutes, 15);
    if (afterFailure)
        minutes += std::min(roundHalfAway(intervalMinutes * 0.5), 5);
    return std::chrono::minutes(minutes);
}

int BackgroundSyncController::outboxBaseMinutes(int intervalMinutes)
{
    return std::max(roundHalfAway(intervalMinutes / 2.0), 1);
}

std::chrono::seconds BackgroundSyncController::outboxPeriod(int baseMinutes)
{
    // Intervals of 10 minutes or less all end at this floor; an interval of 30 has a base and a
    // period of 15.
    return std::chrono::minutes(std::max(baseMinutes, 5));
}

int BackgroundSyncController::jitterBoundSeconds(std::chrono::seconds period)
{
    // A period of 300 s allows 30 s of jitter; 900 s would allow 90 and is cut to 60.
    return std::min(roundHalfAway(double(period.count()) * 0.1), 60);
}

BackgroundSyncController::BackgroundSyncController(ProviderContainer &container, bool scheduleTimers, QObject *parent)
    : QObject(parent), m_container(&container), m_schedule(scheduleTimers)
{
    // Single shot, so a slow push cannot be overtaken by its own timer's next tick, and each wait
    // draws fresh jitter.
    m_syncTimer.setSingleShot(true);
    m_outboxTimer.setSingleShot(true);
    // Each timer re-arms once its tick's push has finished.
    connect(&m_syncTimer, &QTimer::timeout, this,
            [this] { whenFinished(outboxTick().future(), this, [this](const QFuture<void> &) { armSyncTimer(false); }); });
    connect(&m_outboxTimer, &QTimer::timeout, this, [this] {
        whenFinished(outboxTick().future(), this, [this](const QFuture<void> &) { armOutboxTimer(false); });
    });
    if (!m_schedule)
        return;

    const AutoSyncSettings current = settings();
    if (!current.enabled)
        return;
    m_outboxBaseMinutes = outboxBaseMinutes(current.intervalMinutes);
    m_wifiOnlyAtBuild = current.wifiOnly;
    // The first wait is short, but its jitter still comes from the full period: with an interval
    // of 15 it lasts 30 to 90 s.
    m_syncTimer.start(std::chrono::duration_cast<std::chrono::milliseconds>(
        withJitter(syncPeriod(current.intervalMinutes, false), std::chrono::seconds(30))));
    armOutboxTimer(true);
    if (auto connectivity = PlatformFacilities::instance().get<Connectivity>()) {
        // Shared with the listener and empty at first, so the first report passes and later ones
        // count only when the list of connections changes.
        auto last = std::make_shared<std::optional<QList<ConnectionKind>>>();
        // The listener is held outside this object, so unlike the timer connections it needs its
        // own check that the controller is alive.
        QPointer<BackgroundSyncController> guard(this);
        m_connectivityToken = connectivity->addListener([guard, last](const QList<ConnectionKind> &kinds) {
            if (*last == kinds)
                return;
            *last = kinds;
            if (!guard || !guard->connectionAllows(guard->m_wifiOnlyAtBuild))
                return;
            (void)guard->outboxTick();
        });
    }
}

// The token is set only where a listener was added; a controller without schedules has nothing to
// remove.
BackgroundSyncController::~BackgroundSyncController()
{
    if (m_connectivityToken)
        if (auto connectivity = PlatformFacilities::instance().get<Connectivity>())
            connectivity->removeListener(*m_connectivityToken);
}

// Falls back to default settings once the container is gone.
AutoSyncSettings BackgroundSyncController::settings() const
{
    return m_container ? autoSyncSettingsProvider(*m_container).state() : AutoSyncSettings();
}

bool BackgroundSyncController::connectionAllows(bool wifiOnly) const
{
    auto connectivity = PlatformFacilities::instance().get<Connectivity>();
    // Without a connectivity facility nothing can be checked, so the work is let through.
    if (!connectivity)
        return true;
    QList<ConnectionKind> kinds;
    try {
        kinds = connectivity->currentConnections();
    } catch (...) {
        // The state cannot be read: this tick does nothing, the timers keep their rhythm.
        return false;
    }
    if (kinds.contains(ConnectionKind::None))
        return false;
    return !wifiOnly || kinds.contains(ConnectionKind::Wifi);
}

// Reads the interval anew each time, so a changed setting takes effect at the next arming.
// Starting a timer that is already running replaces its wait.
void BackgroundSyncController::armSyncTimer(bool afterFailure)
{
    if (!m_schedule)
        return;
    const auto period = syncPeriod(settings().intervalMinutes, afterFailure);
    m_syncTimer.start(std::chrono::duration_cast<std::chrono::milliseconds>(withJitter(period, period)));
}

// Uses the base fixed at construction, unlike the sync timer. The first wait starts from 45 s
// instead of the whole period.
void BackgroundSyncController::armOutboxTimer(bool first)
{
    if (!m_schedule)
        return;
    const auto period = outboxPeriod(m_outboxBaseMinutes);
    const auto wait = first ? withJitter(period, std::chrono::seconds(45)) : withJitter(period, period);
    m_outboxTimer.start(std::chrono::duration_cast<std::chrono::milliseconds>(wait));
}

// Finishes normally even when the push fails, because the timers re-arm on its end. Nothing of
// this object is used after the wait, so no guard is needed.
Async<void> BackgroundSyncController::outboxTick()
{
    if (!m_container || !connectionAllows(settings().wifiOnly))
        co_return;
    try {
        QFuture<int> push = improvedSyncServiceProvider(*m_container).processOutbox();
        co_await push;
    } catch (...) {
        // The next tick tries again.
    }
}

QFuture<void> BackgroundSyncController::triggerImmediateSync() { return runImmediateSync(); }

Async<void> BackgroundSyncController::runImmediateSync()
{
    // A call made during a run returns at once; it neither waits for that run nor queues another.
    if (m_inProgress || !m_container)
        co_return;
    if (!connectionAllows(settings().wifiOnly))
        co_return;
    // No wait lies between the check above and this line, so two calls cannot both get through.
    m_inProgress = true;
    QPointer<BackgroundSyncController> guard(this);
    QPointer<ProviderContainer> container = m_container;
    bool failed = false;
    try {
        auto &collaborators = syncCollaboratorsProvider(*container);
        // The hook is optional. Its push finishes before the full run begins, and its result is
        // not used.
        if (collaborators.pushUnsyncedConfiguration) {
            QFuture<bool> pushed = collaborators.pushUnsyncedConfiguration();
            co_await pushed;
        }
        if (!guard) {
            co_return;
        }
        // If the engine is already busy with another run, this waits for that one and brings back
        // counts of zero.
        QFuture<SyncResult> run = improvedSyncServiceProvider(*container).synchronizeAll();
        const SyncResult result = co_await run;
        if (!guard)
            co_return;
        // Set only when the engine returned a result, so a run that threw does not hold back the
        // next resume.
        m_lastImmediateSync = now();
        // The result's success flag is not consulted: its counts are what the metrics show.
        backgroundSyncMetricsProvider(*container).recordSuccess(result.pulled, result.pushed);
    } catch (...) {
        failed = true;
    }
    if (!guard)
        co_return;
    if (failed) {
        if (container)
            backgroundSyncMetricsProvider(*container).recordError();
        // Replaces the sync timer's pending wait with the longer one: 35 to 36 minutes for an
        // interval of 30.
        armSyncTimer(true);
    }
    m_inProgress = false;
}

QFuture<void> BackgroundSyncController::onAppResume() { return runResume(); }

Async<void> BackgroundSyncController::runResume()
{
    // A synchronisation cut off while in the background no longer blocks a new one.
    m_inProgress = false;
    // A run that ended 29 s ago skips both the push and the synchronisation; at 30 s both go
    // ahead.
    if (m_lastImmediateSync && m_lastImmediateSync->secsTo(now()) < 30)
        co_return;
    QPointer<BackgroundSyncController> guard(this);
    co_await outboxTick();
    if (!guard)
        co_return;
    // Checks the connection and m_inProgress again, as either may have changed during the push.
    co_await triggerImmediateSync();
}

const Provider<BackgroundSyncController> backgroundSyncControllerProvider{
    "backgroundSyncControllerProvider", [](ProviderContainer &c) {
        const bool schedule = !testModeProvider(c) && !isTestEnvImpl();
        return std::make_shared<BackgroundSyncController>(c, schedule);
    }};

const Provider<Unit> backgroundSyncInitializerProvider{"backgroundSyncInitializerProvider",
                                                       [](ProviderContainer &c) {
                                                           c.watch(backgroundSyncControllerProvider);
                                                           return std::make_shared<Unit>();
                                                       }};

const Provider<Unit> backgroundTasksInitializerProvider{
    "backgroundTasksInitializerProvider", [](ProviderContainer &) { return std::make_shared<Unit>(); }};
