#include "core/startup/startup_services.h"

#include "data/remote/supabase_client.h"

StartupServices StartupServices::standIns()
{
    StartupServices services;
    services.initBackend = [](const QString &url, const QString &anonKey) -> std::optional<QString> {
        SupabaseClient::initialize(url, anonKey);
        return std::nullopt;
    };
    return services;
}
