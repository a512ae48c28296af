/*
 * Declares the provider that hands out the notification settings notifier.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/settings/presentation/providers/notification_settings_notifier.h"

extern const Provider<NotificationSettingsNotifier> notificationSettingsProvider;
