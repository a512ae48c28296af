#pragma once

#include "base/providers/provider_container.h"
#include "features/settings/domain/entities/notification_delivery_settings.h"

#include <QFuture>
#include <QObject>

class Preferences;
class SecureStore;

// The notification delivery record for the whole run: the defaults at once, then what is
// stored. Every change is written at once: the record in the preferences, its two secrets in
// the secure store (never in the preferences). Store errors are swallowed; the record in
// memory stays.
class NotificationDeliverySettingsNotifier : public QObject {
    Q_OBJECT
public:
    NotificationDeliverySettingsNotifier(Preferences &preferences, SecureStore &secrets, QObject *parent = nullptr);

    const NotificationDeliverySettings &state() const { return m_state; }

    QFuture<void> setDispatchMode(NotificationDispatchMode mode);
    QFuture<void> setIncludeSorviaBranding(bool value);
    QFuture<void> updateCustomSettings(const QString &host, int port, const QString &user, const QString &password, bool useTls,
                                       const QString &smsApiKey, const QString &smsSenderName);
    // Reads the stored record (the constructor starts it after the current task).
    void loadSettings();

Q_SIGNALS:
    void stateChanged();

private:
    void setState(NotificationDeliverySettings state);
    void save();

    Preferences &m_preferences;
    SecureStore &m_secrets;
    NotificationDeliverySettings m_state;
};

extern const Provider<NotificationDeliverySettingsNotifier> notificationDeliverySettingsProvider;
