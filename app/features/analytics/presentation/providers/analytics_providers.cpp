/*
 * Holds the statistics filter and computes two asynchronous results from the database: the full
 * data bundle and the list of years. Filter setters copy the state, change one field and hand the
 * copy to one function that stores it and signals. The bundle reloads on that signal and on
 * changes of the mailings, and both results reload on table writes, a new parish or a finished
 * sync. The inputs of a computation are read when it runs, so a reload picks up the values of that
 * moment.
 */
#include "features/analytics/presentation/providers/analytics_providers.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/marketing_hub.h"
#include "data/local/app_database.h"
#include "features/sync/presentation/providers/sync_status_provider.h"

#include <QPointer>

#include <algorithm>

void AnalyticsFilterNotifier::replace(const AnalyticsFilter &next)
{
    // An equal filter ends here, so choosing the year already chosen emits nothing and starts no
    // computation.
    if (next == m_state)
        return;
    // Stored before the signal: a directly connected reload reads state() at once and would
    // otherwise compute with the old filter.
    m_state = next;
    Q_EMIT stateChanged();
}

void AnalyticsFilterNotifier::setYear(int year)
{
    AnalyticsFilter next = m_state;
    next.selectedYear = year;
    replace(next);
}

void AnalyticsFilterNotifier::setPeriod(AnalyticsPeriodType period)
{
    AnalyticsFilter next = m_state;
    next.periodType = period;
    replace(next);
}

void AnalyticsFilterNotifier::setTab(AnalyticsTab tab)
{
    AnalyticsFilter next = m_state;
    next.activeTab = tab;
    replace(next);
}

void AnalyticsFilterNotifier::setShowAiInsights(bool show)
{
    AnalyticsFilter next = m_state;
    next.showAiInsights = show;
    replace(next);
}

void AnalyticsFilterNotifier::setComparisonYears(const QList<int> &years)
{
    AnalyticsFilter next = m_state;
    next.comparisonYears = years;
    replace(next);
}

void AnalyticsFilterNotifier::toggleComparisonYear(int year)
{
    // From {2023, 2024}, toggling 2022 gives {2022, 2023, 2024} and toggling 2024 gives {2023};
    // toggling 2023 after that changes nothing, so no signal follows.
    AnalyticsFilter next = m_state;
    if (!next.comparisonYears.contains(year)) {
        next.comparisonYears.append(year);
        std::sort(next.comparisonYears.begin(), next.comparisonYears.end());
    } else if (next.comparisonYears.size() >= 2) {
        next.comparisonYears.removeOne(year);
    }
    replace(next);
}

const Provider<AnalyticsFilterNotifier> analyticsFilterNotifierProvider{
    "analyticsFilterNotifierProvider", [](ProviderContainer &) { return std::make_shared<AnalyticsFilterNotifier>(); }};

const Provider<AnalyticsCalculatorService> analyticsCalculatorServiceProvider{
    "analyticsCalculatorServiceProvider",
    [](ProviderContainer &c) { return std::make_shared<AnalyticsCalculatorService>(c.watch(appDatabaseProvider)); }};

QString analyticsParishId(ProviderContainer &c)
{
    // A parish with an empty id counts as no parish.
    const auto &parish = currentParishProvider(c).state();
    return parish && !parish->id.isEmpty() ? parish->id : QStringLiteral("default_parish");
}

QStringList availableAnalyticsYearsTables()
{
    return {QStringLiteral("baptisms"),  QStringLiteral("marriages"), QStringLiteral("funerals"),
            QStringLiteral("confirmations"), QStringLiteral("intentions"), QStringLiteral("offerings")};
}

QStringList comprehensiveAnalyticsTables()
{
    // The year tables are a subset, so a write to offerings reloads both values, while one to
    // masses leaves the year list alone.
    return availableAnalyticsYearsTables()
           + QStringList{QStringLiteral("masses"), QStringLiteral("families"), QStringLiteral("family_members"),
                         QStringLiteral("parish_configurations")};
}

namespace {

// Reloads `value` on writes of `tables`, on a new current parish and when the end of the last
// pull or realtime change moves.
void reloadOnChanges(ProviderContainer &c, db::AppDatabase &database, AsyncValueBase *value, const QStringList &tables,
                     const std::function<void()> &again)
{
    // Tables without a change notifier are skipped. The value is the context object of the
    // connections, so its destruction cuts them.
    for (const QString &table : tables)
        if (db::TableChanges *changes = database.changes(table))
            QObject::connect(changes, &db::TableChanges::changed, value, again);
    QObject::connect(&currentParishProvider(c), &CurrentParishNotifier::stateChanged, value, again);
    SyncStatusNotifier &sync = syncStatusProvider(c);
    // Kept on the heap because the slot has to update the pair from one signal to the next. It
    // starts at the present times, so a signal that moves neither of them causes no reload.
    auto seen = std::make_shared<std::pair<std::optional<QDateTime>, std::optional<QDateTime>>>(sync.state().lastPullAt,
                                                                                                 sync.state().lastRealtimeAt);
    QPointer<SyncStatusNotifier> syncRef(&sync);
    QObject::connect(&sync, &SyncStatusNotifier::stateChanged, value, [syncRef, seen, again] {
        if (!syncRef)
            return;
        const auto now = std::make_pair(syncRef->state().lastPullAt, syncRef->state().lastRealtimeAt);
        if (now == *seen)
            return;
        *seen = now;
        again();
    });
}

} // namespace

const Provider<ComprehensiveAnalyticsValue> comprehensiveAnalyticsProvider{
    "comprehensiveAnalyticsProvider", [](ProviderContainer &c) {
        db::AppDatabase &database = c.watch(appDatabaseProvider);
        AnalyticsCalculatorService &service = c.watch(analyticsCalculatorServiceProvider);
        AnalyticsFilterNotifier &filter = analyticsFilterNotifierProvider(c);
        MarketingHubNotifier &hub = marketingHubProvider(c);
        QPointer<ProviderContainer> container(&c);
        QPointer<AnalyticsFilterNotifier> filterRef(&filter);
        QPointer<MarketingHubNotifier> hubRef(&hub);
        auto value = std::make_shared<ComprehensiveAnalyticsValue>([&service, container, filterRef, hubRef] {
            // With one of the three gone, the run ends as a failed future instead of dereferencing
            // null.
            if (!container || !filterRef || !hubRef)
                return QtFuture::makeExceptionalFuture<ComprehensiveAnalyticsData>(
                    std::make_exception_ptr(std::runtime_error("analytics disposed")));
            return service.calculateAll(analyticsParishId(*container), filterRef->state(), hubRef->state().sentCampaigns);
        });
        // A shared_ptr captured by the connections would keep the value alive as long as their
        // senders; the raw pointer suffices because the connections end with the value.
        ComprehensiveAnalyticsValue *raw = value.get();
        const auto again = [raw] { raw->reload(); };
        reloadOnChanges(c, database, raw, comprehensiveAnalyticsTables(), again);
        // The active tab is part of the filter, so switching tabs also runs calculateAll again.
        QObject::connect(&filter, &AnalyticsFilterNotifier::stateChanged, raw, again);
        QObject::connect(&hub, &MarketingHubNotifier::stateChanged, raw, again);
        return value;
    }};

const Provider<AvailableAnalyticsYearsValue> availableAnalyticsYearsProvider{
    "availableAnalyticsYearsProvider", [](ProviderContainer &c) {
        db::AppDatabase &database = c.watch(appDatabaseProvider);
        AnalyticsCalculatorService &service = c.watch(analyticsCalculatorServiceProvider);
        QPointer<ProviderContainer> container(&c);
        auto value = std::make_shared<AvailableAnalyticsYearsValue>([&service, container] {
            // Neither the filter nor the mailings enter here, so their changes do not reload the
            // years.
            return service.getAvailableYears(container ? analyticsParishId(*container) : QStringLiteral("default_parish"));
        });
        AvailableAnalyticsYearsValue *raw = value.get();
        reloadOnChanges(c, database, raw, availableAnalyticsYearsTables(), [raw] { raw->reload(); });
        return value;
    }};
