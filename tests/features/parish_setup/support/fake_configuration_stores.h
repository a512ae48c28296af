#pragma once

#include "core/utils/future_coroutine.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"
#include "features/parish_setup/data/datasources/remote/parish_configuration_remote_data_source.h"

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
            return failedFuture<std::optional<ParishConfiguration>>(std::runtime_error("disk I/O error"));
        return completedFuture(stored);
    }
    QFuture<void> saveParishConfiguration(const ParishConfiguration &c) override
    {
        if (failSaves)
            return failedFuture<void>(std::runtime_error("Błąd zapisu konfiguracji do bazy danych: disk full"));
        saves.append(c);
        stored = c;
        return completedFuture();
    }
    QFuture<std::optional<QString>> getLogoPath() override { return completedFuture(std::optional<QString>()); }
    QFuture<void> saveLogoPath(const QString &) override { return completedFuture(); }
    QFuture<void> removeLogo() override { return completedFuture(); }
    QFuture<std::optional<QString>> getSignaturePath() override { return completedFuture(std::optional<QString>()); }
    QFuture<void> saveSignaturePath(const QString &) override { return completedFuture(); }
    QFuture<void> removeSignature() override { return completedFuture(); }
};

class FakeRemoteConfigurationStore : public ParishConfigurationRemoteDataSource {
public:
    std::optional<ParishConfiguration> row;
    QList<ParishConfiguration> upserts;
    int reads = 0;
    bool failReads = false;
    bool failUpserts = false;

    QFuture<std::optional<ParishConfiguration>> getParishConfiguration() override
    {
        ++reads;
        if (failReads)
            return failedFuture<std::optional<ParishConfiguration>>(std::runtime_error("Network error"));
        return completedFuture(row);
    }
    QFuture<void> upsertParishConfiguration(const ParishConfiguration &c) override
    {
        if (failUpserts)
            return failedFuture<void>(std::runtime_error("Network error"));
        upserts.append(c);
        row = c;
        return completedFuture();
    }
};
