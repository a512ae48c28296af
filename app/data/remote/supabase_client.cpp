/*
 * Keeps the process-wide client in a mutex-guarded shared pointer and exposes it through a
 * provider that falls back to a placeholder. initialize() has to run before the provider is first
 * evaluated for the real client to be handed out.
 */
#include "data/remote/supabase_client.h"

#include <QMutex>
#include <stdexcept>

namespace {
// Every access to processClient() in this code holds this lock.
QMutex instanceMutex;
// A function-local static is built on first use, so it does not depend on the initialisation order
// of globals.
std::shared_ptr<SupabaseClient> &processClient()
{
    static std::shared_ptr<SupabaseClient> client;
    return client;
}
} // namespace

std::shared_ptr<SupabaseClient> SupabaseClient::placeholderClient()
{
    SupabaseClientOptions options;
    // Needed because the address and key below are not empty and would otherwise count as a
    // configuration.
    options.placeholder = true;
    options.autoRefreshToken = false;
    return std::make_shared<SupabaseClient>(QStringLiteral("http://127.0.0.1:54321"),
                                            QStringLiteral("placeholder-anon-key-not-valid"), options);
}

std::shared_ptr<SupabaseClient> SupabaseClient::initialize(const QString &url, const QString &anonKey,
                                                           SupabaseClientOptions options)
{
    // Built before the lock is taken, which then covers just the swap. Holders of an earlier
    // client keep it alive through their own pointers.
    auto client = std::make_shared<SupabaseClient>(url, anonKey, std::move(options));
    QMutexLocker lock(&instanceMutex);
    processClient() = client;
    return client;
}

std::shared_ptr<SupabaseClient> SupabaseClient::instance()
{
    QMutexLocker lock(&instanceMutex);
    if (!processClient())
        throw std::logic_error("The backend client has not been initialised");
    return processClient();
}

void SupabaseClient::disposeInstance()
{
    QMutexLocker lock(&instanceMutex);
    processClient().reset();
}

const Provider<SupabaseClient> supabaseProvider{"supabaseProvider", [](ProviderContainer &) {
                                                    try {
                                                        // instance() throws before initialisation; here that
                                                        // becomes a usable client instead of an error.
                                                        return SupabaseClient::instance();
                                                    } catch (const std::logic_error &) {
                                                        return SupabaseClient::placeholderClient();
                                                    }
                                                }};
