/*
 * Wires the funeral register together as providers: datasources feed a repository, which serves
 * the batch import actions, the list notifier and a future holding the full list of the current
 * parish. The notifier is given functions rather than fixed objects for its repository and parish,
 * so it picks up replacements at the time of use. A change of parish reaches the notifier through
 * a follow callback and the full list through invalidation. Test mode changes the arguments of
 * both the repository and the notifier.
 */
#include "features/funerals/presentation/providers/funeral_providers.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/sync_sources.h"
#include "core/providers/test_switch.h"
#include "core/services/database_request_queue.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/funerals/data/repositories/funeral_repository_impl.h"

#include "base/async/future_utils.h"
#include "features/sacraments/common/register_parish_follow.h"

namespace funerals {

// The provider's value is itself a shared pointer, hence the pointer to a pointer. The database is
// watched, so that a new one rebuilds the datasource, while the request queue is only read and
// handed over by address.
const Provider<std::shared_ptr<FuneralLocalDatasource>> funeralLocalDatasourceProvider{
    "funeralLocalDatasourceProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<FuneralLocalDatasource>>(
            std::make_shared<FuneralLocalDatasource>(c.watch(appDatabaseProvider), &c.read(databaseRequestQueueProvider)));
    }};

const Provider<std::shared_ptr<FuneralRemoteDatasource>> funeralRemoteDatasourceProvider{
    "funeralRemoteDatasourceProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<FuneralRemoteDatasource>>(
            std::make_shared<FuneralRemoteDatasource>(c.watch(postgrestApiProvider), &c.read(supabaseProvider)));
    }};

const Provider<std::shared_ptr<FuneralRepository>> funeralRepositoryProvider{
    "funeralRepositoryProvider", [](ProviderContainer &c) {
        // Declared as the base type because the provider holds a pointer to the repository
        // interface, and a pointer to a pointer to the derived class would not convert. The pull
        // step is limited to the funeral table.
        std::shared_ptr<FuneralRepository> repository = std::make_shared<FuneralRepositoryImpl>(
            c.watch(funeralLocalDatasourceProvider), c.watch(funeralRemoteDatasourceProvider),
            !isTestModeOrEnv(c), tablePullStep(c, {funeralDescriptor().table}));
        return std::make_shared<std::shared_ptr<FuneralRepository>>(std::move(repository));
    }};

const Provider<AddMultipleFunerals> addMultipleFuneralsProvider{
    "addMultipleFuneralsProvider",
    [](ProviderContainer &c) { return std::make_shared<AddMultipleFunerals>(c.watch(funeralRepositoryProvider)); }};
const Provider<AddMultipleFuneralsWithStats> addMultipleFuneralsWithStatsProvider{
    "addMultipleFuneralsWithStatsProvider",
    [](ProviderContainer &c) { return std::make_shared<AddMultipleFuneralsWithStats>(c.watch(funeralRepositoryProvider)); }};

const Provider<FuneralSearchQueryNotifier> funeralSearchQueryProvider{
    "funeralSearchQueryProvider", [](ProviderContainer &) { return std::make_shared<FuneralSearchQueryNotifier>(); }};
const Provider<FuneralFilterNotifier> funeralFilterProvider{
    "funeralFilterProvider", [](ProviderContainer &) { return std::make_shared<FuneralFilterNotifier>(); }};

// The callbacks below keep a plain pointer to the container, so the container has to outlive the
// notifier. The search, filter and history objects are likewise passed by address without
// ownership.
const Provider<FuneralNotifier> funeralNotifierProvider{"funeralNotifierProvider", [](ProviderContainer &c) {
    FuneralNotifier::Inputs in;
    in.descriptor = &funeralDescriptor();
    ProviderContainer *container = &c;
    // Read afresh: a new database scope brings a new repository.
    in.repository = [container] { return funeralRepositoryProvider(*container); };
    in.parishId = [container] { return registerCurrentParishId(*container); };
    in.search = &c.read(funeralSearchQueryProvider);
    in.filter = &c.read(funeralFilterProvider);
    in.history = &c.read(commandHistoryProvider);
    in.immediate = isTestModeOrEnv(c);
    in.background = true;
    in.hasMoreFrom = FuneralNotifier::pageSize;
    // Older pages come straight from the local table of the current scope.
    in.fetchBefore = [container](const QString &parishId, const db::DateTime &before, int limit) {
        // A short-lived datasource is made for each call, so the database is looked up at that
        // moment. It is built without the request queue that the shared datasource gets.
        return FuneralLocalDatasource(appDatabaseProvider(*container)).fetchBefore(parishId, before, limit);
    };
    auto notifier = std::make_shared<FuneralNotifier>(std::move(in));
    // The callback works with the raw pointer; capturing the shared one could let the notifier
    // keep itself alive through its own callback.
    FuneralNotifier *raw = notifier.get();
    followCurrentParish(c, raw, [raw] { raw->parishMaybeChanged(); });
    return notifier;
}};

// Holds the whole register of the current parish as one future. Without a parish it is ready at
// once with an empty list, and a failed read also ends as an empty list, so users of it cannot
// tell these cases apart from a register with no entries.
const Provider<QFuture<QList<Funeral>>> allFuneralsProvider{"allFuneralsProvider", [](ProviderContainer &c) {
    auto &parish = c.watch(currentParishProvider);
    const std::optional<QString> id = registerCurrentParishId(c);
    QFuture<QList<Funeral>> future =
        !id ? async::ready(QList<Funeral>{})
            : finishedHere(funeralRepositoryProvider(c)->getAll(*id)).then([](const Result<QList<Funeral>> &r) {
                  return r ? *r : QList<Funeral>{};
              });
    ProviderContainer *container = &c;
    // Any state change of the parish notifier discards the held future, so the next use runs this
    // function again with the parish of that time.
    const QMetaObject::Connection link = QObject::connect(&parish, &CurrentParishNotifier::stateChanged, &parish,
                                                          [container] { container->invalidate(allFuneralsProvider); });
    // The deleter cuts the connection before freeing the future, tying the two lifetimes together.
    // Without it each rebuild would leave its connection behind, and after three rebuilds one
    // parish change would invalidate several times.
    return std::shared_ptr<QFuture<QList<Funeral>>>(new QFuture<QList<Funeral>>(future), [link](auto *p) {
        QObject::disconnect(link);
        delete p;
    });
}};

} // namespace funerals
