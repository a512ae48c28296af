/*
 * Defines the provider that creates the notification settings notifier on its defaults.
 */
#include "core/providers/notification_settings_provider.h"

const Provider<NotificationSettingsNotifier> notificationSettingsProvider{
    "notificationSettingsProvider",
    [](ProviderContainer &) { return std::make_shared<NotificationSettingsNotifier>(); }};
