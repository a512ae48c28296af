/*
 * Asks a server function to prepare a user's resources and reduces every outcome to a plain
 * finished future.
 */
#include "features/account_provisioning/application/account_provisioning_service.h"

#include "base/async/future_utils.h"
#include "data/remote/supabase_client.h"

#include <QJsonObject>

QFuture<void> AccountProvisioningService::provisionUserResources(const QString &userId)
{
    try {
        // Both continuations discard what they get, so callers cannot tell success from failure.
        return finishedHere(m_client.functions()
            .invoke(QStringLiteral("provision_user_db"), QJsonObject{{QStringLiteral("user_id"), userId}}))
            .then([](const SupabaseResult<QJsonValue> &) {})
            .onFailed([] {});
    } catch (...) {
        // An exception thrown before a future exists ends the same way as a failed call.
        return QtFuture::makeReadyFuture();
    }
}

const Provider<AccountProvisioningService> accountProvisioningServiceProvider{
    "accountProvisioningServiceProvider",
    [](ProviderContainer &c) { return std::make_shared<AccountProvisioningService>(c.watch(supabaseProvider)); }};
