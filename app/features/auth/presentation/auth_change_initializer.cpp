/*
 * Turns backend auth events into session work. A sign-out resets the session; a sign-in or initial
 * session with a known user switches the user scope, synchronises, and after that reloads the
 * parish setup. The work itself is done by the object behind sessionReactionsProvider.
 */
#include "features/auth/presentation/auth_change_initializer.h"

#include "base/async/future_utils.h"
#include "data/local/user_scope_controller.h"
#include "base/logging/secure_logger.h"
#include "data/remote/supabase_client.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/auth/presentation/notifiers/session_reactions.h"
#include "features/auth/presentation/providers/role_providers.h"

AuthChangeInitializer::AuthChangeInitializer(ProviderContainer &container, SupabaseClient &client, QObject *parent)
    : QObject(parent), m_container(container), m_client(client)
{
    connect(&client.auth(), &SupabaseAuth::onAuthStateChange, this, &AuthChangeInitializer::onEvent);
}

void AuthChangeInitializer::onEvent(AuthChangeEvent event, const AuthSession &session)
{
    // The event's session may name no user; the client's current session is asked next, and if
    // there is none the id stays empty.
    QString userId = session.user.id;
    if (userId.isEmpty()) {
        if (const auto current = m_client.auth().currentSession())
            userId = current->user.id;
    }
    // Handled before the test for an empty id below, so a sign-out resets the session even when no
    // user is known any more.
    if (event == AuthChangeEvent::SignedOut) {
        sessionReactionsProvider(m_container).resetUserSession();
        return;
    }
    if ((event != AuthChangeEvent::SignedIn && event != AuthChangeEvent::InitialSession) || userId.isEmpty())
        return;
    UserScopeController::instance().updateUserId(userId);
    SecureLoggerImpl::write(QStringLiteral("[AuthInitializer] Synchronizuję dane po zdarzeniu sesji (")
                            + authChangeEventName(event) + QStringLiteral(")..."));
    auto logError = [](const QString &error) {
        SecureLoggerImpl::write(QStringLiteral("[AuthInitializer] Błąd synchronizacji: ") + error);
    };
    // Two nets for failures: onFailed takes exceptions carried by the futures of the chain, the
    // outer catch takes those thrown while the chain is still being put together.
    try {
        unwrappedHere(finishedHere(sessionReactionsProvider(m_container)
            .synchronizeAll())
            .then(this, [this] { return sessionReactionsProvider(m_container).reloadParishSetup(); })
            )
            .then(this, [] { SecureLoggerImpl::write(QStringLiteral("[AuthInitializer] Sukces synchronizacji i konfiguracji parafii.")); })
            .onFailed(this, [logError](const std::exception &e) { logError(QString::fromUtf8(e.what())); });
    } catch (const std::exception &e) {
        logError(QString::fromUtf8(e.what()));
    }
}

const Provider<AuthChangeInitializer> authChangeInitializerProvider{
    "authChangeInitializerProvider",
    [](ProviderContainer &c) { return std::make_shared<AuthChangeInitializer>(c, c.watch(supabaseProvider)); }};

void startAuthentication(ProviderContainer &container)
{
    authChangeInitializerProvider(container);
    authNotifierProvider(container);
    bindRolesToSession(container);
}
