#pragma once

#include "core/domain/parish_configuration.h"

#include <QFuture>
#include <QJsonObject>
#include <QPointer>

#include <optional>

class ParishTableApi;
class SupabaseClient;

// The parish configuration as the hosted backend keeps it, read only: saves go through the
// local table's outbox.
class ParishConfigurationRemoteDataSource {
public:
    virtual ~ParishConfigurationRemoteDataSource() = default;
    // The signed-in user's newest configuration on the backend, or none.
    virtual QFuture<std::optional<ParishConfiguration>> getParishConfiguration() = 0;
};

class ParishConfigurationRemoteDataSourceImpl : public ParishConfigurationRemoteDataSource {
public:
    // The table access is shared with its provider and must outlive pending calls.
    ParishConfigurationRemoteDataSourceImpl(std::shared_ptr<ParishTableApi> api, SupabaseClient &client);

    QFuture<std::optional<ParishConfiguration>> getParishConfiguration() override;

    // A backend row as the record. The logo and signature stay as stored (an inline image
    // becomes a "data:" URI; a storage object keeps its path): addresses for display are
    // made where an image is shown.
    static ParishConfiguration mapRowToParishConfiguration(const QJsonObject &row);

private:
    std::shared_ptr<ParishTableApi> m_api;
    QPointer<SupabaseClient> m_client;
};
