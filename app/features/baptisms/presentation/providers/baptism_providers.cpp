#include "features/baptisms/presentation/providers/baptism_providers.h"

#include "base/config/environment.h"
#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/sync_sources.h"
#include "core/providers/test_switch.h"
#include "core/services/database_request_queue.h"
#include "base/async/future_utils.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/baptisms/data/repositories/baptism_repository_impl.h"
#include "features/sacraments/common/register_parish_follow.h"
#include "features/sacraments/common/register_providers.h"


namespace baptisms {

namespace {

// Fixed for every device, so two computers make one id for one act.
const QString defaultIdPrefix = QStringLiteral("sorvia.app");

} // namespace

QString baptismIdPrefix()
{
    const auto configured = Environment::fromDotEnv(QStringLiteral("BAPTISM_ID_PREFIX"));
    return configured && !configured->trimmed().isEmpty() ? configured->trimmed() : defaultIdPrefix;
}

QString newBaptismId(const QString &parishId, const QString &actNumber)
{
    return baptismV5Id(baptismIdPrefix(), parishId, actNumber);
}

const Provider<std::shared_ptr<BaptismLocalDatasource>> baptismLocalDatasourceProvider{
    "baptismLocalDatasourceProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<BaptismLocalDatasource>>(
            std::make_shared<BaptismLocalDatasource>(c.watch(appDatabaseProvider), &c.read(databaseRequestQueueProvider)));
    }};

const Provider<std::shared_ptr<BaptismRemoteDatasource>> baptismRemoteDatasourceProvider{
    "baptismRemoteDatasourceProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<BaptismRemoteDatasource>>(
            std::make_shared<BaptismRemoteDatasource>(c.watch(postgrestApiProvider), &c.read(supabaseProvider)));
    }};

const Provider<std::shared_ptr<BaptismRepository>> baptismRepositoryProvider{
    "baptismRepositoryProvider", [](ProviderContainer &c) {
        std::shared_ptr<BaptismRepository> repository = std::make_shared<BaptismRepositoryImpl>(
            c.watch(baptismLocalDatasourceProvider), c.watch(baptismRemoteDatasourceProvider),
            !isTestModeOrEnv(c), tablePullStep(c, {baptismDescriptor().table}));
        return std::make_shared<std::shared_ptr<BaptismRepository>>(std::move(repository));
    }};

const Provider<AddBaptism> addBaptismProvider{
    "addBaptismProvider", [](ProviderContainer &c) { return std::make_shared<AddBaptism>(c.watch(baptismRepositoryProvider)); }};
const Provider<UpdateBaptism> updateBaptismProvider{
    "updateBaptismProvider",
    [](ProviderContainer &c) { return std::make_shared<UpdateBaptism>(c.watch(baptismRepositoryProvider)); }};
const Provider<AddMultipleBaptisms> addMultipleBaptismsProvider{
    "addMultipleBaptismsProvider",
    [](ProviderContainer &c) { return std::make_shared<AddMultipleBaptisms>(c.watch(baptismRepositoryProvider)); }};
const Provider<AddMultipleBaptismsWithStats> addMultipleBaptismsWithStatsProvider{
    "addMultipleBaptismsWithStatsProvider",
    [](ProviderContainer &c) { return std::make_shared<AddMultipleBaptismsWithStats>(c.watch(baptismRepositoryProvider)); }};

const Provider<SearchQueryNotifier> baptismSearchQueryProvider{
    "baptismSearchQueryProvider", [](ProviderContainer &) { return std::make_shared<SearchQueryNotifier>(); }};
const Provider<BaptismFilterNotifier> baptismFilterProvider{
    "baptismFilterProvider", [](ProviderContainer &) { return std::make_shared<BaptismFilterNotifier>(); }};

const Provider<BaptismNotifier> baptismNotifierProvider{"baptismNotifierProvider", [](ProviderContainer &c) {
    BaptismNotifier::Inputs in;
    in.descriptor = &baptismDescriptor();
    ProviderContainer *container = &c;
    // Read afresh: a new database scope brings a new repository.
    in.repository = [container] { return baptismRepositoryProvider(*container); };
    in.parishId = [container] { return registerCurrentParishId(*container); };
    in.search = &c.read(baptismSearchQueryProvider);
    in.filter = &c.read(baptismFilterProvider);
    in.history = &c.read(commandHistoryProvider);
    in.immediate = isTestModeOrEnv(c);
    auto notifier = std::make_shared<BaptismNotifier>(std::move(in));
    BaptismNotifier *raw = notifier.get();
    followCurrentParish(c, raw, [raw] { raw->parishMaybeChanged(); });
    return notifier;
}};

const Provider<QFuture<QList<Baptism>>> allBaptismsProvider{"allBaptismsProvider", [](ProviderContainer &c) {
    auto &parish = c.watch(currentParishProvider);
    auto &setup = c.watch(parishSetupSourceProvider);
    std::optional<QString> id = registerCurrentParishId(c);
    if (!id && setup.parishConfiguration() && !setup.parishConfiguration()->id.isEmpty())
        id = setup.parishConfiguration()->id;
    QFuture<QList<Baptism>> future;
    if (!id) {
        future = async::ready(QList<Baptism>{});
    } else {
        const BaptismDescriptor *d = &baptismDescriptor();
        future = finishedHere(baptismRepositoryProvider(c)->getAll(*id)).then([d](const Result<QList<Baptism>> &r) {
            if (!r)
                return QList<Baptism>{};
            return register_providers::inActNumberOrder(*r, *d);
        });
    }
    // Computed once per change of the parish, not live.
    ProviderContainer *container = &c;
    auto again = [container] { container->invalidate(allBaptismsProvider); };
    const QList<QMetaObject::Connection> links{
        QObject::connect(&parish, &CurrentParishNotifier::stateChanged, &parish, again),
        QObject::connect(&setup, &ParishSetupSource::stateChanged, &setup, again)};
    return std::shared_ptr<QFuture<QList<Baptism>>>(new QFuture<QList<Baptism>>(future), [links](auto *p) {
        for (const auto &link : links)
            QObject::disconnect(link);
        delete p;
    });
}};

} // namespace baptisms
