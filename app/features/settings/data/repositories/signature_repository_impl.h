/*
 * Offers the shared image store under the signature interface, with the asset fixed to Signature,
 * which also selects the store's signature-specific handling of failures.
 */
#pragma once

#include "features/settings/data/repositories/parish_image_store.h"
#include "features/settings/domain/repositories/logo_repository.h"

class SignatureRepositoryImpl : public SignatureRepository {
public:
    SignatureRepositoryImpl(std::shared_ptr<ParishConfigurationLocalDataSource> local, SupabaseClient *client)
        : m_store(std::make_shared<ParishImageStore>(ParishImageStore::Asset::Signature, std::move(local), client))
    {
    }
    QFuture<Result<std::optional<QString>>> getSignaturePath() override { return m_store->get(); }
    QFuture<Result<Unit>> saveSignaturePath(const QString &path) override { return m_store->save(path); }
    QFuture<Result<Unit>> removeSignature() override { return m_store->remove(); }
    QFuture<void> syncSignatureWithRemote(std::optional<QString> path = std::nullopt) override { return m_store->sync(path); }
    ParishImageStore &store() { return *m_store; }

private:
    /* Created with make_shared because the store's coroutines call shared_from_this; a store held
       any other way would throw there. Running work keeps its own share of it. */
    std::shared_ptr<ParishImageStore> m_store;
};
