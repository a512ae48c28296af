#include "features/settings/presentation/providers/notification_settings_notifier.h"

void NotificationSettingsNotifier::toggle(bool enabled)
{
    m_enabled = enabled;
    Q_EMIT stateChanged();
}
