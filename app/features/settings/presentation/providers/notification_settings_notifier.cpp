/*
 * Holds the on/off flag for notifications and changes it only after the service call has returned
 * without throwing; with a null service it starts as on and toggles in memory alone.
 */
#include "features/settings/presentation/providers/notification_settings_notifier.h"

#include "core/services/notification_service.h"

NotificationSettingsNotifier::NotificationSettingsNotifier(NotificationService *service, QObject *parent)
    : QObject(parent), m_service(service), m_enabled(service ? service->isEnabled() : true)
{
}

void NotificationSettingsNotifier::toggle(bool enabled)
{
    try {
        if (m_service)
            m_service->toggleNotifications(enabled);
    } catch (...) {
        return;
    }
    m_enabled = enabled;
    Q_EMIT stateChanged();
}
