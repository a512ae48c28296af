/*
 * Gives the session reset service four named steps, each invalidating one provider on the
 * container passed to it: the two image notifiers and the two path providers derived from them.
 */
#include "features/settings/presentation/providers/settings_session_reset.h"

#include "core/services/user_session_reset_service.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "features/settings/presentation/providers/logo_signature_providers.h"
#include "features/settings/presentation/providers/signature_notifier.h"

// Only registers; no provider is invalidated until the service runs a step. The lambdas capture
// nothing, so they hold on to no container between sessions.
void registerSettingsSessionReset()
{
    UserSessionResetService::registerStep(QStringLiteral("logoNotifierProvider"),
                                          [](ProviderContainer &c) { c.invalidate(logoNotifierProvider); });
    UserSessionResetService::registerStep(QStringLiteral("signatureNotifierProvider"),
                                          [](ProviderContainer &c) { c.invalidate(signatureNotifierProvider); });
    UserSessionResetService::registerStep(QStringLiteral("logoProvider"),
                                          [](ProviderContainer &c) { c.invalidate(logoProvider); });
    UserSessionResetService::registerStep(QStringLiteral("signatureProvider"),
                                          [](ProviderContainer &c) { c.invalidate(signatureProvider); });
}
