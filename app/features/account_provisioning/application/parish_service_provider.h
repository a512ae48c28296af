#pragma once

#include "core/providers/provider_container.h"
#include "core/services/parish_service.h"

class SupabaseClient;

// The parish service's backend calls over the hosted-backend client, as the signed-in user.
class SupabaseParishBackendGateway : public ParishBackendGateway {
public:
    explicit SupabaseParishBackendGateway(SupabaseClient &client) : m_client(client) {}

    QFuture<Result<Unit>> upsert(const QString &table, const QVariantMap &row) override;
    QFuture<Result<Unit>> insert(const QString &table, const QVariantMap &row) override;
    std::optional<QString> sessionUserId() const override;

private:
    SupabaseClient &m_client;
};

// The parish service that lays out a new account's first parish on the backend.
extern const Provider<ParishService> parishServiceProvider;
