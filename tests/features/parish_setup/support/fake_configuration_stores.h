/*
 * Replaces the configuration's database, backend and push with objects in memory that a test can
 * set up and inspect. The test puts its starting rows in stored and row, sets a flag to make calls
 * fail, and reads saves, reads and pushes afterwards. Futures come back already finished, holding
 * either a value or the exception, so failures reach the caller through the future. The push
 * shares both stores, so its marking of a row shows in the next local read.
 */
#pragma once

#include "base/error/exceptions.h"
#include "base/utils/future_coroutine.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"
#include "features/parish_setup/data/datasources/remote/parish_configuration_remote_data_source.h"

#include <functional>
#include <stdexcept>

// In-memory stand-ins of the configuration stores, recording what they were asked.
class FakeLocalConfigurationStore : public ParishConfigurationLocalDataSource {
public:
    std::optional<ParishConfiguration> stored;
    QList<ParishConfiguration> saves;
    bool failReads = false;
    bool failSaves = false;

    QFuture<std::optional<ParishConfiguration>> getParishConfiguration() override
    {
        if (failReads)
            return async::failed<std::optional<ParishConfiguration>>(std::make_exception_ptr(std::runtime_error("disk I/O error")));
        return async::ready(stored);
    }
    QFuture<void> saveParishConfiguration(const ParishConfiguration &c) override
    {
        // A failed save changes neither saves nor stored, so the earlier row is still the one read
        // afterwards.
        if (failSaves)
            return async::failed<void>(
                std::make_exception_ptr(CacheException(QStringLiteral("Błąd zapisu konfiguracji do bazy danych: disk full"))));
        saves.append(c);
        stored = c;
        return async::ready();
    }
    QFuture<std::optional<QString>> getLogoPath() override { return async::ready(std::optional<QString>()); }
    QFuture<void> saveLogoPath(const QString &) override { return async::ready(); }
    QFuture<void> removeLogo() override { return async::ready(); }
    QFuture<std::optional<QString>> getSignaturePath() override { return async::ready(std::optional<QString>()); }
    QFuture<void> saveSignaturePath(const QString &) override { return async::ready(); }
    QFuture<void> removeSignature() override { return async::ready(); }
};

class FakeRemoteConfigurationStore : public ParishConfigurationRemoteDataSource {
public:
    std::optional<ParishConfiguration> row;
    int reads = 0;
    bool failReads = false;
    // Runs while the read is under way (a local save made meanwhile).
    std::function<void()> duringRead;

    QFuture<std::optional<ParishConfiguration>> getParishConfiguration() override
    {
        ++reads;
        // The hook runs before the result is made, even for a read that then fails, so a row it
        // changes is the one returned.
        if (duringRead)
            duringRead();
        if (failReads)
            return async::failed<std::optional<ParishConfiguration>>(std::make_exception_ptr(std::runtime_error("Network error")));
        return async::ready(row);
    }
};

// The synchronisation engine's push as the configuration sees it: the queued local row
// reaches the backend and is marked synced, unless the backend is down.
struct FakeConfigurationPush {
    std::shared_ptr<FakeLocalConfigurationStore> local;
    std::shared_ptr<FakeRemoteConfigurationStore> remote;
    int pushes = 0;
    bool backendDown = false;

    std::function<QFuture<void>()> function()
    {
        // The function keeps a pointer to this struct, which must outlive it and stay in place;
        // local and remote must be set before a push.
        return [this] {
            ++pushes;
            if (backendDown)
                return async::failed<void>(std::make_exception_ptr(std::runtime_error("Network error")));
            // With no row, or one already synced, the push is counted and succeeds but leaves
            // remote alone. The flag is set before the copy, so the remote row is marked synced
            // too.
            if (local->stored && !local->stored->isSynced) {
                local->stored->isSynced = true;
                remote->row = local->stored;
            }
            return async::ready();
        };
    }
};
