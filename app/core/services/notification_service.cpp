/*
 * Keeps the push-notification switch in memory and in the preferences, and logs that push is
 * unavailable where a device token would be synced or removed.
 */
#include "core/services/notification_service.h"

#include "core/providers/preferences_provider.h"
#include "base/storage/preferences.h"
#include "base/logging/secure_logger.h"
#include "data/remote/supabase_client.h"

#include <QPointer>

namespace {
const QString unavailable = QStringLiteral("Powiadomienia push nie są dostępne w aplikacji na komputer.");
}

NotificationService::NotificationService(Preferences &preferences, std::function<bool()> hasSession)
    : m_preferences(preferences), m_hasSession(std::move(hasSession))
{
}

void NotificationService::toggleNotifications(bool enabled)
{
    m_enabled = enabled;
    m_preferences.setBool(QStringLiteral("notifications_enabled"), enabled);
    // Switching on logs the error with or without a session; switching off logs it only for a
    // signed-in user. An empty callback counts as no session.
    if (enabled)
        SecureLoggerImpl::write(QStringLiteral("[NotificationService] Error syncing token: ") + unavailable);
    else if (m_hasSession && m_hasSession())
        SecureLoggerImpl::write(QStringLiteral("[NotificationService] Error removing token: ") + unavailable);
}

const Provider<NotificationService> notificationServiceProvider{
    "notificationServiceProvider", [](ProviderContainer &c) {
        // The callback may outlive the client; QPointer then turns null and the answer is false.
        QPointer<SupabaseClient> client = &supabaseProvider(c);
        return std::make_shared<NotificationService>(preferencesProvider(c), [client] {
            return client && client->auth().currentSession().has_value();
        });
    }};
