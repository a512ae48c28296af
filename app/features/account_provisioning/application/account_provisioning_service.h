#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QString>

class SupabaseClient;

// Asks the backend to prepare a user's server-side resources (the parish row and its owner
// grant for an account made while confirmation was pending).
class AccountProvisioningService {
public:
    explicit AccountProvisioningService(SupabaseClient &client) : m_client(client) {}

    // Calls "provision_user_db" with {"user_id": …}; the answer is not read and every error is
    // swallowed: the next start asks again.
    QFuture<void> provisionUserResources(const QString &userId);

private:
    SupabaseClient &m_client;
};

extern const Provider<AccountProvisioningService> accountProvisioningServiceProvider;
