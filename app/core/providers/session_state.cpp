#include "core/providers/session_state.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "core/providers/selected_parish_id_provider.h"

void SessionState::setAuth(const AuthState &auth)
{
    if (auth == m_auth)
        return;
    m_auth = auth;
    Q_EMIT authChanged();
}

void SessionState::set2FAEnabled(bool enabled)
{
    if (enabled == m_twoFactorEnabled)
        return;
    m_twoFactorEnabled = enabled;
    Q_EMIT twoFactorChanged();
}

void SessionState::set2FAVerifiedInSession(bool verified)
{
    if (verified == m_twoFactorVerified)
        return;
    m_twoFactorVerified = verified;
    Q_EMIT twoFactorChanged();
}

void SessionState::setSuperadmin(bool superadmin)
{
    if (superadmin == m_superadmin)
        return;
    m_superadmin = superadmin;
    Q_EMIT rolesChanged();
}

void SessionState::setParishioner(bool parishioner)
{
    if (parishioner == m_parishioner)
        return;
    m_parishioner = parishioner;
    Q_EMIT rolesChanged();
}

void SessionState::setActiveVisitedParish(const std::optional<ParishionerHomeParishInfo> &parish)
{
    if (parish == m_visitedParish)
        return;
    m_visitedParish = parish;
    Q_EMIT visitedParishChanged();
}

QFuture<void> SessionState::signOut()
{
    if (m_signOutHandler)
        return m_signOutHandler();
    set2FAEnabled(false);
    set2FAVerifiedInSession(false);
    if (m_signOutReset)
        m_signOutReset();
    setSuperadmin(false);
    setParishioner(false);
    setActiveVisitedParish(std::nullopt);
    setAuth(AuthState::signedOut());
    return QtFuture::makeReadyFuture();
}

const Provider<SessionState> sessionStateProvider{"sessionStateProvider", [](ProviderContainer &c) {
                                                      auto state = std::make_shared<SessionState>();
                                                      // Each step on its own: one failing leaves the others.
                                                      state->setSignOutReset([&c] {
                                                          auto guarded = [](auto step) {
                                                              try {
                                                                  step();
                                                              } catch (...) {
                                                              }
                                                          };
                                                          guarded([&c] { selectedParishIdProvider(c).set(std::nullopt); });
                                                          guarded([&c] { currentParishProvider(c).update(); });
                                                          guarded([&c] { parishHydrationProvider(c).reset(); });
                                                      });
                                                      return state;
                                                  }};
