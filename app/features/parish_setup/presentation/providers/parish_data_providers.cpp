/*
 * Wires the data layer of the parish setup: the database and the table API feed the data sources,
 * these feed the repositories, and the use cases sit on top. Dependencies taken with watch() cause
 * a rebuild when they are replaced, and this travels upwards, from a new database through its
 * store and repository to the use cases. The outbox pusher is instead reached through callbacks
 * that do not own it.
 */
#include "features/parish_setup/presentation/providers/parish_data_providers.h"

#include "core/providers/sync_sources.h"
#include "core/services/device_id_service.h"
#include "base/utils/future_coroutine.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"
#include "features/parish_setup/data/datasources/local/priests_local_data_source.h"
#include "features/parish_setup/data/datasources/remote/parish_configuration_remote_data_source.h"
#include "features/parish_setup/data/datasources/remote/parish_table_api.h"
#include "features/parish_setup/data/repositories/parish_configuration_repository_impl.h"
#include "features/parish_setup/data/repositories/priest_repository_impl.h"

namespace {

// The provider's value is itself a shared pointer, and a builder must return a shared pointer to
// its value, hence the two levels. Copying the inner one keeps the object alive after the provider
// has been rebuilt. T has to be named by the caller, since only Impl can be deduced; the
// conversion to the interface happens here.
template <typename T, typename Impl>
std::shared_ptr<Shared<T>> hold(std::shared_ptr<Impl> impl)
{
    return std::make_shared<Shared<T>>(std::move(impl));
}

} // namespace

// The device identity service's id; empty when it cannot be read.
const Provider<DeviceIdSource> parishDeviceIdProvider{"parishDeviceIdProvider", [](ProviderContainer &c) {
    // The id is asked for on each call of the source and not stored here, so a failed read can be
    // followed by a successful one.
    DeviceIdService *service = &c.watch(deviceIdServiceProvider);
    return std::make_shared<DeviceIdSource>([service]() -> QString {
        const Result<QString> id = service->getDeviceId();
        return id ? *id : QString();
    });
}};

const Provider<Shared<ParishTableApi>> parishTableApiProvider{
    "parishTableApiProvider", [](ProviderContainer &c) {
        // The result is dropped on purpose: the call only registers the dependency, so a new API
        // object rebuilds this one. The table API itself is given the container.
        c.watch(postgrestApiProvider);
        return hold<ParishTableApi>(std::make_shared<PostgrestParishTableApi>(c));
    }};

const Provider<Shared<ParishConfigurationLocalDataSource>> parishConfigurationLocalDataSourceProvider{
    "parishConfigurationLocalDataSourceProvider", [](ProviderContainer &c) {
        // The database is watched but the client only read, so a new database gives a new store
        // while a new client alone does not.
        return hold<ParishConfigurationLocalDataSource>(
            std::make_shared<ParishConfigurationLocalDataSourceImpl>(c.watch(appDatabaseProvider), &c.read(supabaseProvider)));
    }};

const Provider<Shared<ParishConfigurationRemoteDataSource>> parishConfigurationRemoteDataSourceProvider{
    "parishConfigurationRemoteDataSourceProvider", [](ProviderContainer &c) {
        return hold<ParishConfigurationRemoteDataSource>(std::make_shared<ParishConfigurationRemoteDataSourceImpl>(
            c.watch(parishTableApiProvider), c.watch(supabaseProvider)));
    }};

const Provider<Shared<ParishConfigurationRepository>> parishConfigurationRepositoryProvider{
    "parishConfigurationRepositoryProvider", [](ProviderContainer &c) {
        // The callbacks below end up inside the repository. With a weak pointer they do not
        // prolong the pusher's life, and each call checks whether it still exists.
        std::weak_ptr<OutboxPusher> pusher = outboxPusherProvider(c);
        auto push = [pusher]() -> QFuture<void> {
            if (const auto p = pusher.lock())
                return p->pushNow();
            // With the pusher gone, the push counts as already finished, so the caller has nothing
            // to wait for.
            return async::ready();
        };
        // Asks the pusher about the configurations table only; nullopt means that no refusal is
        // known, which is also the answer once the pusher is gone.
        auto refusal = [pusher]() -> std::optional<QString> {
            if (const auto p = pusher.lock())
                return p->refusalOf(QStringLiteral("parish_configurations"));
            return std::nullopt;
        };
        // The default timeout is spelled out because the refusal callback comes after it in the
        // argument list.
        return hold<ParishConfigurationRepository>(std::make_shared<ParishConfigurationRepositoryImpl>(
            c.watch(parishConfigurationLocalDataSourceProvider), c.watch(parishConfigurationRemoteDataSourceProvider),
            std::move(push), ParishConfigurationRepositoryImpl::defaultPushTimeoutMs, std::move(refusal)));
    }};

// The use cases receive nothing but the repository, so watching it is enough to renew them
// together with the layers below.
const Provider<GetParishConfiguration> getParishConfigurationProvider{
    "getParishConfigurationProvider", [](ProviderContainer &c) {
        return std::make_shared<GetParishConfiguration>(c.watch(parishConfigurationRepositoryProvider));
    }};

const Provider<SaveParishConfiguration> saveParishConfigurationProvider{
    "saveParishConfigurationProvider", [](ProviderContainer &c) {
        return std::make_shared<SaveParishConfiguration>(c.watch(parishConfigurationRepositoryProvider));
    }};

const Provider<Shared<PriestsLocalDataSource>> priestsLocalDataSourceProvider{
    "priestsLocalDataSourceProvider", [](ProviderContainer &c) {
        return hold<PriestsLocalDataSource>(std::make_shared<PriestsLocalDataSourceImpl>(c.watch(appDatabaseProvider)));
    }};

// Unlike the configuration repository, this one is given no remote data source: it gets the local
// store and a pull step made for the priests table alone.
const Provider<Shared<PriestRepository>> priestRepositoryProvider{
    "priestRepositoryProvider", [](ProviderContainer &c) {
        return hold<PriestRepository>(std::make_shared<PriestRepositoryImpl>(
            c.watch(priestsLocalDataSourceProvider), tablePullStep(c, {QStringLiteral("priests")})));
    }};

// The four priest use cases watch the same repository provider, so a change written through one is
// made in the store the others work on.
const Provider<ListPriests> listPriestsProvider{
    "listPriestsProvider", [](ProviderContainer &c) { return std::make_shared<ListPriests>(c.watch(priestRepositoryProvider)); }};
const Provider<AddPriest> addPriestProvider{
    "addPriestProvider", [](ProviderContainer &c) { return std::make_shared<AddPriest>(c.watch(priestRepositoryProvider)); }};
const Provider<UpdatePriest> updatePriestProvider{
    "updatePriestProvider", [](ProviderContainer &c) { return std::make_shared<UpdatePriest>(c.watch(priestRepositoryProvider)); }};
const Provider<DeletePriest> deletePriestProvider{
    "deletePriestProvider", [](ProviderContainer &c) { return std::make_shared<DeletePriest>(c.watch(priestRepositoryProvider)); }};
