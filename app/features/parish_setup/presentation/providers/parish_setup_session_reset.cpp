/*
 * Adds two named steps to the sign-out reset, each dropping one provider's state so that nothing
 * built for one account is carried into the next.
 */
#include "features/parish_setup/presentation/providers/parish_setup_session_reset.h"

#include "core/services/user_session_reset_service.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"

void registerParishSetupSessionReset()
{
    // The step captures nothing and is handed its container when it runs, so registering needs
    // none.
    UserSessionResetService::registerStep(QStringLiteral("parishSetupNotifierProvider"),
                                          [](ProviderContainer &c) { c.invalidate(parishSetupNotifierProvider); });
    // The list is built again from the next account's database when it is read.
    UserSessionResetService::registerStep(QStringLiteral("priestListNotifierProvider"),
                                          [](ProviderContainer &c) { c.invalidate(priestListNotifierProvider); });
}
