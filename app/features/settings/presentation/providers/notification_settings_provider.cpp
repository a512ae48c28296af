/*
 * Builds the notification settings notifier on the watched notification service, passed as a plain
 * pointer that the notifier does not own.
 */
#include "features/settings/presentation/providers/notification_settings_provider.h"

#include "core/services/notification_service.h"

const Provider<NotificationSettingsNotifier> notificationSettingsProvider{
    "notificationSettingsProvider",
    [](ProviderContainer &c) { return std::make_shared<NotificationSettingsNotifier>(&c.watch(notificationServiceProvider)); }};
