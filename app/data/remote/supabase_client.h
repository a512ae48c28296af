#pragma once

#include "core/providers/provider_container.h"

#include <QString>
#include <memory>

enum class SupabaseAuthFlow { pkce, implicit };

struct SupabaseClientOptions {
    bool autoRefreshToken = true;
    SupabaseAuthFlow authFlow = SupabaseAuthFlow::pkce;
};

// The hosted-backend client: its address, public client key and session options.
class SupabaseClient {
public:
    using AuthFlow = SupabaseAuthFlow;
    using Options = SupabaseClientOptions;

    SupabaseClient(QString url, QString anonKey, Options options, bool initialized = false, bool placeholder = false)
        : m_url(std::move(url)), m_anonKey(std::move(anonKey)), m_options(options), m_initialized(initialized),
          m_placeholder(placeholder)
    {
    }

    const QString &url() const { return m_url; }
    const QString &anonKey() const { return m_anonKey; }
    bool autoRefreshToken() const { return m_options.autoRefreshToken; }
    AuthFlow authFlow() const { return m_options.authFlow; }
    bool isInitialized() const { return m_initialized; }
    bool isPlaceholder() const { return m_placeholder; }

    // A client for code paths that run without a backend: aimed at the local development
    // address with a key text that is no valid key. It is never initialised.
    static std::shared_ptr<SupabaseClient> placeholder();

    // The process-wide client, set up once at start.
    static std::shared_ptr<SupabaseClient> initialize(const QString &url, const QString &anonKey,
                                                      Options options = {});
    // Throws std::logic_error when the client was never initialised.
    static std::shared_ptr<SupabaseClient> instance();
    // Forgets the process-wide client (tests).
    static void disposeInstance();

private:
    QString m_url;
    QString m_anonKey;
    Options m_options;
    bool m_initialized = false;
    bool m_placeholder = false;
};

// The initialised process-wide client, or the placeholder when the backend was never initialised.
extern const Provider<SupabaseClient> supabaseProvider;
