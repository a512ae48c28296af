/*
 * Wires the marriage register together: the two datasources feed a repository, and the repository
 * feeds the use cases and the list notifier. The notifier gets its repository, parish and page
 * fetch as callbacks that ask the container at the time of the call, so it can outlive a change of
 * database scope or parish. A successful add or update ends in getMarriages, which loads the list
 * again. Two further providers hold the whole register apart from the searched and filtered list.
 */
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/sync_sources.h"
#include "core/providers/test_switch.h"
#include "core/services/database_request_queue.h"
#include "base/async/future_utils.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/sacraments/common/presentation/register_list_page_base.h"
#include "features/sacraments/common/register_parish_follow.h"
#include "features/sacraments/common/register_providers.h"
#include "features/sacraments/marriages/data/repositories/marriage_repository_impl.h"

namespace marriages {

namespace {


// An empty setup id becomes none, so a parish that is not set up differs in type from a usable id.
std::optional<QString> setupParishId(ProviderContainer &c)
{
    const QString id = parishSetupId(c);
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

} // namespace

MarriageNotifier::MarriageNotifier(Inputs inputs, Extra extra, QObject *parent)
    : RegisterListNotifier(std::move(inputs), parent), m_extra(std::move(extra))
{
    // Starting a running QTimer restarts it, so a repeated call without a parish prolongs the one
    // countdown and does not stack several.
    m_errorClear.setSingleShot(true);
    m_errorClear.setInterval(5000);
    // The text is compared again when the timer fires: another error may have replaced the
    // missing-parish one within the 5000 ms, and that one has to stay.
    connect(&m_errorClear, &QTimer::timeout, this, [this] {
        if (state().error == missingParishText())
            clearError();
    });
}

// The current parish goes before the setup's. An unset callback, none and an empty id all count as
// missing, so an id returned here is not empty: current "" with setup "p1" gives "p1".
std::optional<QString> MarriageNotifier::anyParishId() const
{
    if (auto id = inputs().parishId ? inputs().parishId() : std::nullopt; id && !id->isEmpty())
        return id;
    if (auto id = m_extra.setupParishId ? m_extra.setupParishId() : std::nullopt; id && !id->isEmpty())
        return id;
    return std::nullopt;
}

void MarriageNotifier::getMarriages()
{
    const auto id = anyParishId();
    if (id) {
        load(*id);
        return;
    }
    setError(missingParishText());
    // Only this error goes away by itself; the page keeps its error view (status, message).
    if (inputs().immediate)
        QTimer::singleShot(0, this, [this] {
            // The zero delay runs after the caller has returned to the event loop, so the error
            // can be seen in the state first. The same comparison keeps a newer error.
            if (state().error == missingParishText())
                clearError();
        });
    else
        m_errorClear.start();
}

// Appends up to pageSize older acts to the shown ones, using the marriage date of the last shown
// act as the cursor. Without a setup parish or a fetch callback it returns a finished future and
// changes nothing.
QFuture<void> MarriageNotifier::loadMore()
{
    const auto id = m_extra.setupParishId ? m_extra.setupParishId() : std::nullopt;
    if (!id || id->isEmpty() || !m_extra.fetchBefore)
        return async::ready();
    // The cursor comes from the last item, so an empty list cannot be continued, and a list that
    // is loading or failed is left alone.
    if (state().status != MarriageStatus::loaded || state().items.isEmpty())
        return async::ready();
    const db::DateTime cursor = state().items.last().marriageDate;
    // The fetch can end after the notifier is gone; the guarded pointer is null then and the page
    // is dropped. A fetch that throws leaves the list as it was.
    QPointer<MarriageNotifier> guard(this);
    return finishedHere(m_extra.fetchBefore(*id, cursor, pageSize))
        .then(this, [guard](const QList<Marriage> &page) {
            if (guard)
                guard->appendPage(page);
        })
        .onFailed([](const std::exception &) {});
}

// The repository reports refusal through its Result, not by throwing: a refusal puts its message
// in the state, and only a success reloads the list. Without a repository nothing is stored and
// the future is already finished.
QFuture<void> MarriageNotifier::addMarriage(const Marriage &marriage)
{
    auto repo = inputs().repository ? inputs().repository() : nullptr;
    if (!repo)
        return async::ready();
    QPointer<MarriageNotifier> guard(this);
    return finishedHere(repo->add(marriage)).then(this, [guard](const Result<Unit> &r) {
        if (!guard)
            return;
        if (!r)
            guard->setError(r.error().message());
        else
            guard->getMarriages();
    });
}

QFuture<void> MarriageNotifier::updateMarriage(const Marriage &marriage)
{
    QPointer<MarriageNotifier> guard(this);
    // The inherited update hands no result to this continuation, so the status tells whether it
    // failed. Reloading after an error would replace that error before the user could read it.
    return finishedHere(update(marriage)).then(this, [guard] {
        if (guard && guard->state().status != MarriageStatus::error)
            guard->getMarriages();
    });
}

const Provider<std::shared_ptr<MarriageLocalDatasource>> marriageLocalDatasourceProvider{
    "marriageLocalDatasourceProvider", [](ProviderContainer &c) {
        // The value of this provider is itself a shared_ptr, hence the double wrapping. The
        // database is watched, so a new one rebuilds the datasource; the queue is passed by
        // address and not owned, so it has to outlive the datasource.
        return std::make_shared<std::shared_ptr<MarriageLocalDatasource>>(
            std::make_shared<MarriageLocalDatasource>(c.watch(appDatabaseProvider), &c.read(databaseRequestQueueProvider)));
    }};

const Provider<std::shared_ptr<MarriageRemoteDatasource>> marriageRemoteDatasourceProvider{
    "marriageRemoteDatasourceProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<MarriageRemoteDatasource>>(std::make_shared<MarriageRemoteDatasource>(
            c.watch(postgrestApiProvider), &c.read(supabaseProvider)));
    }};

const Provider<std::shared_ptr<MarriageRepository>> marriageRepositoryProvider{
    "marriageRepositoryProvider", [](ProviderContainer &c) {
        // Declared as the interface so that the provider's value has the type consumers ask for;
        // they then depend on MarriageRepository and not on the implementation.
        std::shared_ptr<MarriageRepository> repository = std::make_shared<MarriageRepositoryImpl>(
            c.watch(marriageLocalDatasourceProvider), c.watch(marriageRemoteDatasourceProvider),
            !isTestModeOrEnv(c), tablePullStep(c, {marriageDescriptor().table}));
        return std::make_shared<std::shared_ptr<MarriageRepository>>(std::move(repository));
    }};

// The use cases watch the repository, so one built for a new database scope also brings new use
// cases and none keeps writing to the old one.
const Provider<AddMarriage> addMarriageProvider{
    "addMarriageProvider", [](ProviderContainer &c) { return std::make_shared<AddMarriage>(c.watch(marriageRepositoryProvider)); }};
const Provider<UpdateMarriage> updateMarriageProvider{
    "updateMarriageProvider",
    [](ProviderContainer &c) { return std::make_shared<UpdateMarriage>(c.watch(marriageRepositoryProvider)); }};
const Provider<AddMultipleMarriages> addMultipleMarriagesProvider{
    "addMultipleMarriagesProvider",
    [](ProviderContainer &c) { return std::make_shared<AddMultipleMarriages>(c.watch(marriageRepositoryProvider)); }};
const Provider<AddMultipleMarriagesWithStats> addMultipleMarriagesWithStatsProvider{
    "addMultipleMarriagesWithStatsProvider",
    [](ProviderContainer &c) { return std::make_shared<AddMultipleMarriagesWithStats>(c.watch(marriageRepositoryProvider)); }};

// Neither this factory nor the filter's uses the container, so there is no dependency whose change
// would rebuild them and lose the typed text.
const Provider<MarriageSearchQueryNotifier> marriageSearchQueryProvider{
    "marriageSearchQueryProvider", [](ProviderContainer &) { return std::make_shared<MarriageSearchQueryNotifier>(); }};
const Provider<MarriageFilterNotifier> marriageFilterProvider{
    "marriageFilterProvider", [](ProviderContainer &) { return std::make_shared<MarriageFilterNotifier>(); }};

// Search, filter and history are read and not watched: they are shared objects the notifier points
// to, and have to live as long as it does.
const Provider<MarriageNotifier> marriageNotifierProvider{"marriageNotifierProvider", [](ProviderContainer &c) {
    MarriageNotifier::Inputs in;
    in.descriptor = &marriageDescriptor();
    // The callbacks below run long after this factory has returned, so they hold the container's
    // address and the container must outlive the notifier.
    ProviderContainer *container = &c;
    // Read afresh: a new database scope brings a new repository.
    in.repository = [container] { return marriageRepositoryProvider(*container); };
    in.parishId = [container] { return registerCurrentParishId(*container); };
    in.search = &c.read(marriageSearchQueryProvider);
    in.filter = &c.read(marriageFilterProvider);
    in.history = &c.read(commandHistoryProvider);
    in.immediate = isTestModeOrEnv(c);
    // The same constant is loadMore's limit, so the two change together.
    in.hasMoreFrom = MarriageNotifier::pageSize;
    MarriageNotifier::Extra extra;
    extra.setupParishId = [container] { return setupParishId(*container); };
    extra.fetchBefore = [container](const QString &parishId, const db::DateTime &before, int limit) {
        return marriageLocalDatasourceProvider(*container)->fetchBefore(parishId, before, limit);
    };
    auto notifier = std::make_shared<MarriageNotifier>(std::move(in), std::move(extra));
    // The parish callback holds a plain pointer: a captured shared_ptr would let the subscription
    // keep the notifier alive.
    MarriageNotifier *raw = notifier.get();
    followCurrentParish(c, raw, [raw] { raw->parishMaybeChanged(); });
    return notifier;
}};

const Provider<QFuture<QList<Marriage>>> allMarriagesProvider{"allMarriagesProvider", [](ProviderContainer &c) {
    ProviderContainer *container = &c;
    // Computed once per change of the parish, not live.
    auto links = register_providers::remakeOnParishChange(c, [container] { container->invalidate(allMarriagesProvider); });
    // Without a parish the value is a finished future with an empty list, so consumers can wait on
    // it in the same way as on a real one.
    const std::optional<QString> id = register_providers::parishIdOrSetup(c);
    QFuture<QList<Marriage>> future = id ? register_providers::allInActNumberOrder(marriageRepositoryProvider(c),
                                                                                     marriageDescriptor(), *id)
                                         : async::ready(QList<Marriage>{});
    // The custom deleter carries links, so the parish subscription lasts as long as the cached
    // future and is released along with it.
    return std::shared_ptr<QFuture<QList<Marriage>>>(new QFuture<QList<Marriage>>(future), [links](auto *p) { delete p; });
}};

const Provider<QFuture<QList<MarriageWithSpouses>>> allMarriagesWithSpousesProvider{
    "allMarriagesWithSpousesProvider", [](ProviderContainer &c) {
        // Wraps each marriage one to one and in the same order. Watching allMarriagesProvider
        // makes this list anew when that one is invalidated.
        QFuture<QList<MarriageWithSpouses>> future = finishedHere(c.watch(allMarriagesProvider)).then([](const QList<Marriage> &list) {
            QList<MarriageWithSpouses> out;
            out.reserve(list.size());
            for (const Marriage &m : list)
                out.append(MarriageWithSpouses{m});
            return out;
        });
        return std::make_shared<QFuture<QList<MarriageWithSpouses>>>(future);
    }};

} // namespace marriages
