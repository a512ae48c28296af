/*
 * Wires the database to the card versions and the audit log of a family. The datasource is built
 * on the database, the repository on the datasource, and the audit service on the database
 * directly. The two families on top turn one family id into a live value, whose closure opens the
 * matching watch once it is given a sink.
 */
#include "features/families/presentation/providers/family_card_providers.h"

#include "data/local/app_database.h"

namespace families {

const Provider<std::shared_ptr<FamilyCardLocalDatasource>> familyCardLocalDatasourceProvider{
    "familyCardLocalDatasourceProvider", [](ProviderContainer &c) {
        // The provided value is itself a shared_ptr, hence the nesting: a watcher can copy the
        // inner pointer and hold the object.
        return std::make_shared<std::shared_ptr<FamilyCardLocalDatasource>>(
            std::make_shared<FamilyCardLocalDatasourceImpl>(c.watch(appDatabaseProvider)));
    }};

const Provider<std::shared_ptr<FamilyCardRepository>> familyCardRepositoryProvider{
    "familyCardRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<FamilyCardRepository>>(
            std::make_shared<FamilyCardRepositoryImpl>(c.watch(familyCardLocalDatasourceProvider)));
    }};

const ProviderFamily<LiveValue<QList<db::FamilyCardVersion>>, QString> familyCardVersionsProvider{
    "familyCardVersionsProvider", [](ProviderContainer &c, const QString &familyId) {
        // Copied into the closure below, so the repository lives as long as the live value may
        // need it.
        auto repository = c.watch(familyCardRepositoryProvider);
        return std::make_shared<LiveValue<QList<db::FamilyCardVersion>>>(
            [repository, familyId](LiveSink<QList<db::FamilyCardVersion>> sink) {
                return repository->watchVersions(familyId, std::move(sink));
            });
    }};

const Provider<std::shared_ptr<FamilyAuditService>> familyAuditServiceProvider{
    "familyAuditServiceProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<FamilyAuditService>>(std::make_shared<FamilyAuditService>(c.watch(appDatabaseProvider)));
    }};

const ProviderFamily<LiveValue<QList<FamilyAuditLog>>, QString> familyAuditLogsForFamilyProvider{
    "familyAuditLogsForFamilyProvider", [](ProviderContainer &c, const QString &familyId) {
        auto service = c.watch(familyAuditServiceProvider);
        return std::make_shared<LiveValue<QList<FamilyAuditLog>>>(
            [service, familyId](LiveSink<QList<FamilyAuditLog>> sink) { return service->watchLogsForFamily(familyId, std::move(sink)); });
    }};

} // namespace families
