#pragma once

#include "features/parish_setup/domain/repositories/parish_configuration_repository.h"

#include <functional>
#include <memory>

class ParishConfigurationLocalDataSource;
class ParishConfigurationRemoteDataSource;

// Saves are the local row and its outbox row; the synchronisation engine alone writes the
// backend's table. The backend is only read, by the reconcile after a read.
class ParishConfigurationRepositoryImpl : public ParishConfigurationRepository {
public:
    // The engine's push of the queued outbox rows, started at once.
    using PushOutbox = std::function<QFuture<void>()>;
    // The office's text when the backend refused the configuration's last push for want of rights.
    using PushRefusal = std::function<std::optional<QString>()>;
    static constexpr int defaultPushTimeoutMs = 10000;

    ParishConfigurationRepositoryImpl(std::shared_ptr<ParishConfigurationLocalDataSource> local,
                                      std::shared_ptr<ParishConfigurationRemoteDataSource> remote, PushOutbox push = {},
                                      int pushTimeoutMs = defaultPushTimeoutMs, PushRefusal refusal = {});

    QFuture<std::optional<ParishConfiguration>> getParishConfiguration() override;
    QFuture<void> createParishConfiguration(const ParishConfiguration &configuration) override;
    QFuture<void> updateParishConfiguration(const ParishConfiguration &configuration) override;
    QFuture<bool> pushUnsyncedConfiguration() override;

    // The last background reconcile started by a read (tests wait for it).
    QFuture<void> lastReconcile() const { return m_lastReconcile; }

    // Whether two configurations hold the same data, leaving out the sync flag and the
    // timestamps (the backend stamps its own) and reading no country as "Polska" and no
    // module map as an empty one, as the local row does.
    static bool sameContent(const ParishConfiguration &a, const ParishConfiguration &b);

private:
    std::shared_ptr<ParishConfigurationLocalDataSource> m_local;
    std::shared_ptr<ParishConfigurationRemoteDataSource> m_remote;
    PushOutbox m_push;
    int m_pushTimeoutMs;
    PushRefusal m_refusal;
    QFuture<void> m_lastReconcile;
};
