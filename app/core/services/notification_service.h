#pragma once

#include "base/providers/provider_container.h"

#include <functional>

class Preferences;

// The user's push-notification switch. Push messaging does not exist in the desktop program,
// so tying the device's token to the user always ends in a logged error; the switch keeps its value.
class NotificationService {
public:
    NotificationService(Preferences &preferences, std::function<bool()> hasSession);

    bool isEnabled() const { return m_enabled; }
    void toggleNotifications(bool enabled);

private:
    Preferences &m_preferences;
    std::function<bool()> m_hasSession;
    bool m_enabled = true;
};

// Over the preferences and the backend client's session; switched on at creation.
extern const Provider<NotificationService> notificationServiceProvider;
