/*
 * Supplies the offerings page with its repository, its period and its figures, and runs its writes
 * through the command history. The clock provider gives the current month, the range notifier
 * holds it, and OfferingsFigures copies it once when built, so refreshOfferingsDateRange has to
 * run before that for a new month to show. Reads replace a failed result with a fallback value,
 * while writes turn one into an exception. The figures and the undoable commands share one
 * repository, whose cached parish id is dropped when the parish changes.
 */
#include "features/offerings/presentation/providers/offering_providers.h"

#include "kit/commands/command_history.h"
#include "base/error/exceptions.h"
#include "core/providers/current_parish_provider.h"
#include "core/providers/sync_sources.h"
#include "base/async/future_utils.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/test_env.h"
#include "data/local/app_database.h"
#include "base/config/test_mode.h"

namespace offerings {

namespace {

// Both parameters are taken by value because the coroutine may resume after the caller's
// temporaries are gone.
template <typename T>
QFuture<T> valueOr(QFuture<Result<T>> pending, T fallback)
{
    const Result<T> result = co_await pending;
    co_return result ? *result : fallback;
}

// Queries the ranges one after another, so the totals keep the order of quickStatRanges. A failed
// query puts 0 under its own key and leaves the others as they are.
QFuture<Totals> loadQuickStats(std::shared_ptr<OfferingRepositoryImpl> repository, QDateTime now)
{
    Totals out;
    for (const auto &[key, range] : quickStatRanges(now)) {
        QFuture<Result<double>> pending = repository->getTotalForDateRange(range.start, range.end);
        const Result<double> total = co_await pending;
        out.append({key, total ? *total : 0.0});
    }
    co_return out;
}


// The repository's failure as an exception, so the command history records nothing.
QFuture<void> orThrow(QFuture<Result<Unit>> pending)
{
    const Result<Unit> result = co_await pending;
    if (!result)
        throw SorviaException(result.error().message());
}

// The offering is a copy that lives in the coroutine, but the container is a plain pointer and
// must outlive the returned future.
QFuture<void> runUpdate(ProviderContainer *c, std::shared_ptr<OfferingRepositoryImpl> repository, OfferingEntity offering)
{
    QFuture<Result<std::optional<OfferingEntity>>> reading = repository->getOffering(offering.id);
    const Result<std::optional<OfferingEntity>> stored = co_await reading;
    // A failed read and a missing record both end here, since neither gives an earlier value to go
    // back to. The result is tested first because only a successful one may be dereferenced.
    if (!stored || !*stored) {
        QFuture<void> writing = orThrow(repository->updateOffering(offering));
        co_await writing;
        co_return;
    }
    // The command holds the stored record and the new one, and the writer saves whichever value it
    // is handed. The double dereference unwraps the result, then the optional.
    auto command = std::make_shared<UpdateCommand<OfferingEntity>>(
        QStringLiteral("Zaktualizowano ofiarę"), **stored, offering,
        [repository](const OfferingEntity &value) { return orThrow(repository->updateOffering(value)); });
    QFuture<void> executing = commandHistoryProvider(*c).execute(command);
    co_await executing;
}

} // namespace

DateRange monthOf(const QDateTime &now)
{
    const QDate first(now.date().year(), now.date().month(), 1);
    // Stepping back one day from the first of the next month gives the right length for each
    // month: for February 2024, 1 March less a day is 29 February.
    return {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1).addDays(-1), QTime(23, 59, 59))};
}

QList<QPair<QString, DateRange>> quickStatRanges(const QDateTime &now)
{
    const QDate today = now.date();
    const QDateTime startOfToday(today, QTime(0, 0));
    const QDateTime endOfToday(today, QTime(23, 59, 59));
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days, or
    // 172800 seconds. The week may begin in an earlier month or year: for Wednesday 1 January 2025
    // it starts on 30 December 2024, so it can include entries that the month and year ranges
    // leave out.
    const QDateTime weekStart = startOfToday.addSecs(-qint64(today.dayOfWeek() - 1) * 24 * 3600);
    return {
        {QStringLiteral("today"), {startOfToday, endOfToday}},
        {QStringLiteral("week"), {weekStart, endOfToday}},
        {QStringLiteral("month"), monthOf(now)},
        {QStringLiteral("year"),
         {QDateTime(QDate(today.year(), 1, 1), QTime(0, 0)), QDateTime(QDate(today.year(), 12, 31), QTime(23, 59, 59))}},
    };
}

const Provider<Clock> offeringsClockProvider{
    "offeringsClockProvider", [](ProviderContainer &) { return std::make_shared<Clock>([] { return QDateTime::currentDateTime(); }); }};

void OfferingsDateRangeNotifier::set(const DateRange &range)
{
    // Reopening the page within the same month sets an equal range, which emits no signal.
    if (range == m_range)
        return;
    m_range = range;
    Q_EMIT stateChanged();
}

const Provider<OfferingsDateRangeNotifier> offeringsDateRangeProvider{
    "offeringsDateRangeProvider", [](ProviderContainer &c) {
        return std::make_shared<OfferingsDateRangeNotifier>(monthOf(offeringsClockProvider(c)()));
    }};

void refreshOfferingsDateRange(ProviderContainer &c)
{
    offeringsDateRangeProvider(c).set(monthOf(offeringsClockProvider(c)()));
}

const Provider<std::shared_ptr<OfferingRepositoryImpl>> offeringRepositoryProvider{
    "offeringRepositoryProvider", [](ProviderContainer &c) {
        auto &database = c.watch(appDatabaseProvider);
        OfferingRepositoryImpl::Collaborators collaborators;
        collaborators.pushOutbox = outboxPushStep(c);
        // Either flag alone selects the short limit of one second; otherwise it is ten.
        collaborators.pushTimeoutMs = testModeProvider(c) || isTestEnvImpl() ? 1000 : 10000;
        auto repository = std::make_shared<OfferingRepositoryImpl>(database, std::move(collaborators));
        // A change of parish makes the next call look the parish id up again.
        auto &parish = currentParishProvider(c);
        // The connection holds only a weak pointer, so it doesn't keep the repository alive.
        const auto connection = QObject::connect(&parish, &CurrentParishNotifier::stateChanged, &parish,
                                                 [weak = std::weak_ptr(repository)] {
                                                     if (auto r = weak.lock())
                                                         r->resetParishCache();
                                                 });
        // The provided value is a pointer to a shared pointer, so that its deleter can cut the
        // parish connection when the value is dropped. Copies of the inner pointer, such as the
        // one in OfferingsFigures, still keep the repository itself alive.
        return std::shared_ptr<std::shared_ptr<OfferingRepositoryImpl>>(
            new std::shared_ptr<OfferingRepositoryImpl>(repository), [connection](auto *p) {
                QObject::disconnect(connection);
                delete p;
            });
    }};

OfferingsFigures::OfferingsFigures(ProviderContainer &c, QObject *parent)
    : QObject(parent), m_container(c), m_repository(offeringRepositoryProvider(c)),
      m_range(offeringsDateRangeProvider(c).state())
{
    // The loaders capture these local copies instead of the object, so a load under way doesn't
    // depend on its members.
    auto repository = m_repository;
    const DateRange range = m_range;
    ProviderContainer *container = &c;
    m_categories = std::make_unique<AsyncValue<QList<OfferingCategoryEntity>>>([repository] { return loadOfferingCategories(repository); });
    m_total = std::make_unique<AsyncValue<double>>(
        [repository, range] { return valueOr(repository->getTotalForDateRange(range.start, range.end), 0.0); });
    m_byCategory = std::make_unique<AsyncValue<Totals>>(
        [repository, range] { return valueOr(repository->getTotalsByCategory(range.start, range.end), Totals()); });
    m_byPaymentMethod = std::make_unique<AsyncValue<Totals>>(
        [repository, range] { return valueOr(repository->getTotalsByPaymentMethod(range.start, range.end), Totals()); });
    // Unlike the other totals, this loader reads the clock on each run, so a reload after midnight
    // moves "today" while the page's range stays put.
    m_quickStats = std::make_unique<AsyncValue<Totals>>(
        [repository, container] { return loadQuickStats(repository, offeringsClockProvider(*container)()); });
    // Nobody can be connected to listChanged yet, so whoever creates the object must read the
    // initial list state directly.
    watchList();
}

void OfferingsFigures::watchList()
{
    // Assigning the new watch destroys the previous one along with its connections. At most one of
    // m_list and m_listError is set at a time, and with both empty listLoading() is true.
    m_watch = m_repository->watchOfferingsInRange(m_range.start, m_range.end);
    m_list.reset();
    m_listError.reset();
    if (!m_watch) {
        m_listError = QStringLiteral("Baza danych jest zamknięta");
        Q_EMIT listChanged();
        return;
    }
    connect(m_watch.get(), &OfferingsWatch::delivered, this, [this](const QList<OfferingEntity> &list) {
        m_list = list;
        m_listError.reset();
        Q_EMIT listChanged();
    });
    connect(m_watch.get(), &OfferingsWatch::failed, this, [this](const QString &message) {
        m_list.reset();
        m_listError = message;
        Q_EMIT listChanged();
    });
    // Announces the loading state, as the old list has just been cleared.
    Q_EMIT listChanged();
}

QHash<QString, QString> OfferingsFigures::categoryNames() const
{
    QHash<QString, QString> names;
    if (const auto &list = m_categories->value())
        for (const OfferingCategoryEntity &c : *list)
            names.insert(c.id, c.name);
    return names;
}

// Keeps the range and the loaded categories; only the list and the totals are fetched again.
void OfferingsFigures::refresh()
{
    watchList();
    m_total->reload();
    m_byCategory->reload();
    m_byPaymentMethod->reload();
    m_quickStats->reload();
}

QFuture<QList<OfferingCategoryEntity>> loadOfferingCategories(std::shared_ptr<OfferingRepositoryImpl> repository)
{
    QFuture<Result<Unit>> ensuring = repository->ensureSystemCategories();
    // The outcome is ignored, so the categories already stored are still read when this step
    // fails. It must finish first for newly added system categories to be in the list.
    co_await ensuring;
    QFuture<Result<QList<OfferingCategoryEntity>>> reading = repository->getCategories();
    const Result<QList<OfferingCategoryEntity>> list = co_await reading;
    co_return list ? *list : QList<OfferingCategoryEntity>();
}

QFuture<void> undoableAddOffering(ProviderContainer &c, const OfferingEntity &offering)
{
    // The command owns copies of the offering and its id, as it outlives this call. The id must
    // already be set, because undo deletes by it.
    auto repository = offeringRepositoryProvider(c);
    const QString id = offering.id;
    auto command = std::make_shared<AddCommand>(
        QStringLiteral("Dodano ofiarę"), [repository, offering] { return orThrow(repository->addOffering(offering)); },
        [repository, id] { return orThrow(repository->deleteOffering(id)); });
    return commandHistoryProvider(c).execute(command);
}

QFuture<void> undoableUpdateOffering(ProviderContainer &c, const OfferingEntity &offering)
{
    // The reference is copied into the coroutine's own parameter here, so the caller's offering
    // need not outlive the call.
    return runUpdate(&c, offeringRepositoryProvider(c), offering);
}

} // namespace offerings
