#include "features/funerals/presentation/providers/funeral_providers.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/test_switch.h"
#include "core/services/database_request_queue.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/funerals/data/repositories/funeral_repository_impl.h"

#include <QTimer>

namespace funerals {

namespace {

std::optional<QString> currentParishId(ProviderContainer &c)
{
    const auto &parish = currentParishProvider(c).state();
    if (parish && !parish->id.isEmpty())
        return parish->id;
    return std::nullopt;
}

} // namespace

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
        std::shared_ptr<FuneralRepository> repository = std::make_shared<FuneralRepositoryImpl>(
            c.watch(funeralLocalDatasourceProvider), c.watch(funeralRemoteDatasourceProvider), !isTestModeOrEnv(c));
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

const Provider<FuneralNotifier> funeralNotifierProvider{"funeralNotifierProvider", [](ProviderContainer &c) {
    FuneralNotifier::Inputs in;
    in.descriptor = &funeralDescriptor();
    ProviderContainer *container = &c;
    // Read afresh: a new database scope brings a new repository.
    in.repository = [container] { return funeralRepositoryProvider(*container); };
    in.parishId = [container] { return currentParishId(*container); };
    in.search = &c.read(funeralSearchQueryProvider);
    in.filter = &c.read(funeralFilterProvider);
    in.history = &c.read(commandHistoryProvider);
    in.immediate = isTestModeOrEnv(c);
    in.background = true;
    // Older pages come straight from the local table of the current scope.
    in.fetchBefore = [container](const QString &parishId, const db::DateTime &before, int limit) {
        return FuneralLocalDatasource(appDatabaseProvider(*container)).fetchBefore(parishId, before, limit);
    };
    auto notifier = std::make_shared<FuneralNotifier>(std::move(in));
    FuneralNotifier *raw = notifier.get();
    // The current parish's notifier is made again after a sign-out: the list follows the new one.
    auto link = std::make_shared<QMetaObject::Connection>();
    auto follow = [container, raw, link] {
        QObject::disconnect(*link);
        *link = QObject::connect(&currentParishProvider(*container), &CurrentParishNotifier::stateChanged, raw,
                                 [raw] { raw->parishMaybeChanged(); });
        raw->parishMaybeChanged();
    };
    follow();
    QObject::connect(container, &ProviderContainer::invalidated, raw, [raw, follow](const QString &name) {
        if (name == QLatin1String(currentParishProvider.name))
            QTimer::singleShot(0, raw, follow);
    });
    return notifier;
}};

const Provider<QFuture<QList<Funeral>>> allFuneralsProvider{"allFuneralsProvider", [](ProviderContainer &c) {
    auto &parish = c.watch(currentParishProvider);
    const std::optional<QString> id = currentParishId(c);
    QFuture<QList<Funeral>> future =
        !id ? async::ready(QList<Funeral>{})
            : funeralRepositoryProvider(c)->getAll(*id).then([](const Result<QList<Funeral>> &r) {
                  return r ? *r : QList<Funeral>{};
              });
    ProviderContainer *container = &c;
    const QMetaObject::Connection link = QObject::connect(&parish, &CurrentParishNotifier::stateChanged, &parish,
                                                          [container] { container->invalidate(allFuneralsProvider); });
    return std::shared_ptr<QFuture<QList<Funeral>>>(new QFuture<QList<Funeral>>(future), [link](auto *p) {
        QObject::disconnect(link);
        delete p;
    });
}};

} // namespace funerals
