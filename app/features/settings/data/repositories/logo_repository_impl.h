/*
 * Offers the shared image store under the logo interface, with the asset fixed to Logo, so
 * resolving, uploading and caching all happen in the store.
 */
#pragma once

#include "features/settings/data/repositories/parish_image_store.h"
#include "features/settings/domain/repositories/logo_repository.h"

class LogoRepositoryImpl : public LogoRepository {
public:
    LogoRepositoryImpl(std::shared_ptr<ParishConfigurationLocalDataSource> local, SupabaseClient *client)
        : m_store(std::make_shared<ParishImageStore>(ParishImageStore::Asset::Logo, std::move(local), client))
    {
    }
    QFuture<Result<std::optional<QString>>> getLogoPath() override { return m_store->get(); }
    QFuture<Result<Unit>> saveLogoPath(const QString &path) override { return m_store->save(path); }
    QFuture<Result<Unit>> removeLogo() override { return m_store->remove(); }
    QFuture<void> syncLogoWithRemote(std::optional<QString> path = std::nullopt) override { return m_store->sync(path); }
    ParishImageStore &store() { return *m_store; }

private:
    /* Must be held by a shared pointer: the store calls shared_from_this in its coroutines, which
       also lets running work outlive this repository. */
    std::shared_ptr<ParishImageStore> m_store;
};
