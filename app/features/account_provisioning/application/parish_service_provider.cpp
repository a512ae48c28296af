/*
 * Connects the parish service to the backend: table writes go through the query builder and come
 * back as a unit or a failure, and the user id comes from the auth session. The provider returns
 * one object that holds both the service and its gateway.
 */
#include "features/account_provisioning/application/parish_service_provider.h"

#include "data/remote/supabase_client.h"

#include <QJsonObject>

namespace {
// Drops the returned rows and keeps just success or the error as a failure.
Result<Unit> written(const PostgrestResult &answer)
{
    if (!answer)
        return fail(answer.error().toFailure());
    return Unit{};
}

// The gateway and the service it serves live and go together.
struct GatewayAndService : ParishServiceImpl {
    // The base is initialised before the member, so *gateway is read while the pointer still owns
    // it. The move changes the owner, not the gateway's address.
    explicit GatewayAndService(std::unique_ptr<SupabaseParishBackendGateway> gateway)
        : ParishServiceImpl(*gateway), m_gateway(std::move(gateway))
    {
    }
    std::unique_ptr<SupabaseParishBackendGateway> m_gateway;
};
} // namespace

QFuture<Result<Unit>> SupabaseParishBackendGateway::upsert(const QString &table, const QVariantMap &row)
{
    return m_client.from(table).upsert(QJsonObject::fromVariantMap(row)).execute().then(written);
}

QFuture<Result<Unit>> SupabaseParishBackendGateway::insert(const QString &table, const QVariantMap &row)
{
    return m_client.from(table).insert(QJsonObject::fromVariantMap(row)).execute().then(written);
}

std::optional<QString> SupabaseParishBackendGateway::sessionUserId() const
{
    const auto session = m_client.auth().currentSession();
    // A session without a user counts as no signed-in user.
    if (!session || session->user.isEmpty())
        return std::nullopt;
    return session->user.id;
}

const Provider<ParishService> parishServiceProvider{
    "parishServiceProvider", [](ProviderContainer &c) -> std::shared_ptr<ParishService> {
        return std::make_shared<GatewayAndService>(
            std::make_unique<SupabaseParishBackendGateway>(c.watch(supabaseProvider)));
    }};
