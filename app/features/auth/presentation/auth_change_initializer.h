#pragma once

#include "base/providers/provider_container.h"
#include "data/remote/supabase/auth_session.h"

#include <QObject>

class SupabaseClient;

// Listens to the backend's auth events apart from the auth notifier: a sign-out resets the
// local session; a sign-in (or the session found at start) switches the user scope, runs a
// full synchronisation and reloads the parish setup.
class AuthChangeInitializer : public QObject {
    Q_OBJECT
public:
    AuthChangeInitializer(ProviderContainer &container, SupabaseClient &client, QObject *parent = nullptr);

private:
    void onEvent(AuthChangeEvent event, const AuthSession &session);

    ProviderContainer &m_container;
    SupabaseClient &m_client;
};

// Watched by the root view for the program's whole run.
extern const Provider<AuthChangeInitializer> authChangeInitializerProvider;

// Starts what the sign-in needs from the first frame: the auth-change listener, the auth
// state and the role flags that the shell reads.
void startAuthentication(ProviderContainer &container);
