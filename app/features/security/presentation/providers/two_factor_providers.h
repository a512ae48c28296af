#pragma once

#include "base/providers/provider_container.h"
#include "core/services/secure_storage_provider.h"
#include "features/security/domain/services/two_factor_auth_service.h"
#include "features/security/presentation/providers/flag_state.h"

extern const Provider<TwoFactorAuthService> twoFactorAuthServiceProvider;

// The signed-in account has a second factor on this computer. Both flags live in the
// session state that the router reads; they start false at every start of the program.
extern const Provider<FlagState> is2FAEnabledProvider;
// A code was accepted since the account signed in.
extern const Provider<FlagState> is2FAVerifiedInSessionProvider;
