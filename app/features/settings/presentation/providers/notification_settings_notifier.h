#pragma once

#include <QObject>
#include <QPointer>

class NotificationService;

// Whether push notifications are on; the settings page shows and toggles it through the
// notification service, starting from the service's own flag.
class NotificationSettingsNotifier : public QObject {
    Q_OBJECT
public:
    explicit NotificationSettingsNotifier(NotificationService *service = nullptr, QObject *parent = nullptr);

    bool state() const { return m_enabled; }
    // A failing service leaves the state as it was.
    void toggle(bool enabled);

Q_SIGNALS:
    void stateChanged();

private:
    NotificationService *m_service;
    bool m_enabled = true;
};
