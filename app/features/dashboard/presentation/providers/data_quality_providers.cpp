/*
 * Keeps one data-quality report up to date and runs the repairs that change the data behind it. A
 * table change restarts a debounce timer whose timeout starts a scan, while a new parish, database
 * or service goes through build(), which reconnects the inputs and scans at once. Every scan takes
 * the next number from m_startedScans and reaches the shared state only through publish(), which
 * uses that number to drop late results. A repair chains snapshot, service step, outbox push and
 * rescan as futures whose continuations run in this object's thread.
 */
#include "features/dashboard/presentation/providers/data_quality_providers.h"

#include "core/providers/current_parish_provider.h"
#include "core/services/quick_backup_service.h"
#include "base/error/error_guard.h"
#include "base/utils/freed_memory.h"
#include "data/local/app_database.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/domain/services/open_router_data_quality_service.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/sync/data/services/improved_sync_service.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// The tables whose changes make the report stale.
const char *const scannedTables[] = {"families",      "family_members",   "baptisms",   "marriages", "funerals",
                                     "confirmations", "first_communions", "intentions", "offerings"};

} // namespace

DataQualityNotifier::DataQualityNotifier(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container), m_debounceTimer(new QTimer(this))
{
    m_debounceTimer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early.
    m_debounceTimer->setTimerType(Qt::PreciseTimer);
    m_debounceTimer->setInterval(debounceMs);
    connect(m_debounceTimer, &QTimer::timeout, this, [this] { refreshReport(); });
    // A scan reads every register whole: while the page is hidden (an import on another page)
    // the changes wait for it.
    m_shown = dashboardShownOrOwed(m_container, this, [this] { m_debounceTimer->start(); });
    m_push = [this] { improvedSyncServiceProvider(m_container).processOutbox(); };

    // Compares ids, so a parish change that leaves the id alone starts no scan.
    connect(&currentParishProvider(m_container), &CurrentParishNotifier::stateChanged, this, [this] {
        if (scanParish() != m_parish)
            build(false);
    });
    // A new database scope brings a new database and service: start again on them.
    connect(&m_container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        // The zero timer puts build() off until control is back in the event loop, so the
        // providers are not looked up again from inside the invalidation signal.
        if (name == u"appDatabaseProvider" || name == u"dataQualityServiceProvider")
            QTimer::singleShot(0, this, [this] { build(false); });
    });
    // Must come last: build() connects the table changes to scheduleDebouncedScan(), which calls
    // m_shown, and calling an empty std::function throws.
    build(false);
}

DataQualityNotifier::~DataQualityNotifier() = default;

QString DataQualityNotifier::scanParish() const
{
    const auto &parish = currentParishProvider(m_container).state();
    if (parish && !parish->id.isEmpty())
        return parish->id;
    // The set-up's configuration counts only once it exists; the scan never creates it.
    if (m_container.exists(parishSetupNotifierProvider)) {
        if (const auto configuration = parishSetupNotifierProvider(m_container).parishConfiguration())
            return configuration->id;
    }
    // A null QString equals an empty one, so the comparisons with m_parish see no change between
    // two states without a parish.
    return {};
}

bool DataQualityNotifier::debouncePending() const { return m_debounceTimer->isActive(); }

// Drops the old connections first; otherwise each build would add another call of
// scheduleDebouncedScan() per change. A table for which the database gives no change object is
// skipped.
void DataQualityNotifier::watchInputs()
{
    for (const auto &c : m_tickConnections)
        disconnect(c);
    m_tickConnections.clear();
    auto &database = appDatabaseProvider(m_container);
    for (const char *table : scannedTables)
        if (db::TableChanges *changes = database.changes(QString::fromLatin1(table)))
            m_tickConnections << connect(changes, &db::TableChanges::changed, this,
                                         &DataQualityNotifier::scheduleDebouncedScan);
}

void DataQualityNotifier::build(bool keepPrevious)
{
    // The scan at the end of this build covers what the pending one was waiting for.
    m_debounceTimer->stop();
    m_parish = scanParish();
    // Without a current parish the set-up's configuration decides; follow it while it does.
    const auto &current = currentParishProvider(m_container).state();
    // The stored connection tests false until one has been made. Dropping it here keeps at most
    // one, and none once the current parish has an id.
    if (m_setupConnection)
        disconnect(m_setupConnection);
    if ((!current || current->id.isEmpty()) && m_container.exists(parishSetupNotifierProvider))
        m_setupConnection = connect(&parishSetupNotifierProvider(m_container), &ParishSetupNotifier::stateChanged, this,
                                    [this] {
                                        if (scanParish() != m_parish)
                                            build(false);
                                    });
    watchInputs();
    m_state.loading = true;
    // Only invalidate() keeps the old view; the other builds start with neither report nor error,
    // as a new notifier does.
    if (!keepPrevious) {
        m_state.report.reset();
        m_state.error.reset();
    }
    Q_EMIT stateChanged();
    runScan(false);
}

void DataQualityNotifier::invalidate() { build(true); }

void DataQualityNotifier::scheduleDebouncedScan()
{
    // Starting a running timer begins its interval again: changes at 0, 1000 and 2000 ms give one
    // scan at 3500 ms. While the dashboard is hidden, m_shown() returns false and notes the owed
    // start itself.
    if (m_shown())
        m_debounceTimer->start();
}

// With scans 4 and 5 running, if 5 ends first then 4 is dropped. An equal number passes, so a
// failed repair can publish under the number of the latest scan.
void DataQualityNotifier::publish(quint64 scan, std::optional<DataQualityReport> report, std::optional<QString> error)
{
    // An older scan that ends late never replaces a newer report.
    if (scan < m_publishedScan)
        return;
    m_publishedScan = scan;
    m_state.loading = false;
    // Callers pass either a report or an error, so a failure clears the report and a success
    // clears the error.
    m_state.report = std::move(report);
    m_state.error = std::move(error);
    Q_EMIT stateChanged();
}

// The returned future carries no scan error: a throw while starting and a failure during the scan
// both end up in the state. repair() relies on this when it waits for the rescan.
QFuture<void> DataQualityNotifier::runScan(bool useAssistant)
{
    const quint64 scan = ++m_startedScans;
    QFuture<DataQualityReport> future;
    try {
        future = dataQualityServiceProvider(m_container).scanParishData(scanParish(), useAssistant);
    } catch (...) {
        publish(scan, std::nullopt, describeException(std::current_exception()));
        return QtFuture::makeReadyFuture();
    }
    QPointer<DataQualityNotifier> self(this);
    // Taking the future instead of its value lets this step run after a failed scan too; result()
    // then rethrows inside the try.
    return future.then(this, [self, scan](QFuture<DataQualityReport> done) {
        // The scan read every register whole: the allocator gives back what it freed.
        releaseFreedMemory();
        if (!self)
            return;
        try {
            self->publish(scan, done.result(), std::nullopt);
        } catch (...) {
            self->publish(scan, std::nullopt, describeException(std::current_exception()));
        }
    });
}

// Unlike build(), this leaves the loading flag alone, so a rescan does not put the screens back
// into loading.
QFuture<void> DataQualityNotifier::refreshReport(bool useAssistant) { return runScan(useAssistant); }

void DataQualityNotifier::triggerSyncIfOnline()
{
    try {
        if (m_push)
            m_push();
    } catch (...) {
        // The push reports its own outcome; a repair never waits for it.
    }
}

// The step starts only after the snapshot has finished, and the caller's future ends only after
// the rescan. Both continuations return futures themselves, hence the unwrap() after each.
template <typename T>
QFuture<T> DataQualityNotifier::repair(const QString &label, std::function<QFuture<T>(DataQualityService &)> step)
{
    QPointer<DataQualityNotifier> self(this);
    auto fail = [self](const std::exception_ptr &error) {
        // m_publishedScan never exceeds m_startedScans, so publish() accepts this error. The
        // rethrow then fails the caller's future as well.
        if (self)
            self->publish(self->m_startedScans, std::nullopt, describeException(error));
        std::rethrow_exception(error);
    };
    return quickBackupServiceProvider(m_container)
        .createSnapshot(label)
        .then(this,
              [self, step](QFuture<std::optional<QString>>) -> QFuture<T> {
                  if (!self)
                      throw std::runtime_error("closed");
                  return step(dataQualityServiceProvider(self->m_container));
              })
        .unwrap()
        .then(this,
              [self, fail](QFuture<T> done) -> QFuture<T> {
                  try {
                      if constexpr (std::is_void_v<T>) {
                          // Rethrows the exception of a failed step, which leads to the catch
                          // below.
                          done.waitForFinished();
                          if (!self)
                              return QtFuture::makeReadyFuture();
                          self->triggerSyncIfOnline();
                          return self->refreshReport();
                      } else {
                          T result = done.result();
                          if (!self)
                              return QtFuture::makeReadyFuture(result);
                          self->triggerSyncIfOnline();
                          // The step's result is held by value until the rescan ends, then handed
                          // to the caller.
                          return self->refreshReport().then([result] { return result; });
                      }
                  } catch (...) {
                      fail(std::current_exception());
                  }
                  if constexpr (std::is_void_v<T>)
                      return QtFuture::makeReadyFuture();
                  else
                      return QtFuture::makeReadyFuture(T{});
              })
        .unwrap();
}

QFuture<void> DataQualityNotifier::applySingleFix(const DataQualityIssue &issue)
{
    // The issue is copied because the step runs after the snapshot, when the caller's reference
    // may be gone.
    return repair<void>(u"data_fix"_s, [issue](DataQualityService &s) { return s.applyFix(issue); });
}

QFuture<DataQualityFixOutcome> DataQualityNotifier::applyManualFix(const DataQualityIssue &issue, const QString &value)
{
    return repair<DataQualityFixOutcome>(u"data_manual_fix"_s,
                                         [issue, value](DataQualityService &s) { return s.applyManualFix(issue, value); });
}

QFuture<int> DataQualityNotifier::applyAllAutoFixes(const QList<DataQualityIssue> &issues)
{
    // The whole list is one step: 40 issues cost one snapshot, one push and one rescan.
    return repair<int>(u"data_batch_fix"_s, [issues](DataQualityService &s) { return s.applyAllAutoFixes(issues); });
}

const Provider<OpenRouterDataQualityService> openRouterDataQualityServiceProvider{
    "openRouterDataQualityServiceProvider", [](ProviderContainer &) {
        return std::make_shared<OpenRouterDataQualityService>(OpenRouterDataQualitySettings::fromEnvironment());
    }};

const Provider<DataQualityService> dataQualityServiceProvider{
    "dataQualityServiceProvider", [](ProviderContainer &c) {
        auto &database = c.watch(appDatabaseProvider);
        auto &assistant = c.watch(openRouterDataQualityServiceProvider);
        return std::make_shared<DataQualityService>(database, &assistant);
    }};

// Watches nothing: the notifier looks the service up for each scan and follows a new database
// through the container's signal.
const Provider<DataQualityNotifier> dataQualityReportProvider{
    "dataQualityReportProvider", [](ProviderContainer &c) { return std::make_shared<DataQualityNotifier>(c); }};
