#pragma once

#include "core/error/exceptions.h"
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
            return async::failed<std::optional<ParishConfiguration>>(std::make_exception_ptr(std::runtime_error("disk I/O error")));
        return async::ready(stored);
    }
    QFuture<void> saveParishConfiguration(const ParishConfiguration &c) override
    {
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
    QList<ParishConfiguration> upserts;
    int reads = 0;
    bool failReads = false;
    bool failUpserts = false;

    QFuture<std::optional<ParishConfiguration>> getParishConfiguration() override
    {
        ++reads;
        if (failReads)
            return async::failed<std::optional<ParishConfiguration>>(std::make_exception_ptr(std::runtime_error("Network error")));
        return async::ready(row);
    }
    QFuture<void> upsertParishConfiguration(const ParishConfiguration &c) override
    {
        if (failUpserts)
            return async::failed<void>(std::make_exception_ptr(std::runtime_error("Network error")));
        upserts.append(c);
        row = c;
        return async::ready();
    }
};
