/*
 * Registers two named steps with the session reset service, one closing the realtime subscription
 * and one invalidating the calendar state.
 */
#include "features/intentions/presentation/providers/intentions_session_reset.h"

#include "core/services/user_session_reset_service.h"
#include "features/intentions/data/datasources/intention_realtime_subscription.h"
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"

void registerIntentionsSessionReset()
{
    // The subscription is a single shared instance, so this step does not use the container it
    // receives.
    UserSessionResetService::registerStep(QStringLiteral("intentionRealtimeSubscription"),
                                          [](ProviderContainer &) { intentions::IntentionRealtimeSubscription::instance().close(); });
    UserSessionResetService::registerStep(QStringLiteral("intentionCalendarStateProvider"), [](ProviderContainer &c) {
        c.invalidate(intentions::intentionCalendarStateProvider);
    });
}
