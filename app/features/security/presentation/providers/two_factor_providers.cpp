/*
 * Builds the two-factor service over the secure store and two flags that stay in step with the
 * session state. A change made on a flag goes to the session's setter, and a change announced by
 * the session is read back into the flags. Both flags listen to the same session signal, so each
 * rereads its own value and ignores news about the other.
 */
#include "features/security/presentation/providers/two_factor_providers.h"

#include "core/providers/session_state.h"

namespace {
// A flag that mirrors one of the session's second-factor flags both ways.
std::shared_ptr<FlagState> sessionFlag(ProviderContainer &c, bool (SessionState::*get)() const,
                                       void (SessionState::*set)(bool))
{
    SessionState *session = &c.watch(sessionStateProvider);
    auto flag = std::make_shared<FlagState>((session->*get)());
    FlagState *raw = flag.get();
    QObject::connect(raw, &FlagState::stateChanged, session, [session, set](bool value) { (session->*set)(value); });
    // The loop between the two connections ends in FlagState::set: after set(true) the flag
    // already holds true when the session announces the change, so the second set(true) returns
    // without a signal. The lambda holds a raw pointer because a shared one would keep the flag
    // alive through its own connection; with raw as context, the connection ends with the flag.
    QObject::connect(session, &SessionState::twoFactorChanged, raw, [session, raw, get] { raw->set((session->*get)()); });
    return flag;
}
} // namespace

const Provider<TwoFactorAuthService> twoFactorAuthServiceProvider{
    "twoFactorAuthServiceProvider", [](ProviderContainer &c) {
        auto &store = c.watch(secureStorageProvider);
        // The store is owned by its provider; the service follows it when it is rebuilt.
        return std::make_shared<TwoFactorAuthService>(std::shared_ptr<SecureStore>(std::shared_ptr<SecureStore>{}, &store));
    }};

const Provider<FlagState> is2FAEnabledProvider{"is2FAEnabledProvider", [](ProviderContainer &c) {
                                                   return sessionFlag(c, &SessionState::is2FAEnabled,
                                                                      &SessionState::set2FAEnabled);
                                               }};

const Provider<FlagState> is2FAVerifiedInSessionProvider{
    "is2FAVerifiedInSessionProvider", [](ProviderContainer &c) {
        return sessionFlag(c, &SessionState::is2FAVerifiedInSession, &SessionState::set2FAVerifiedInSession);
    }};
