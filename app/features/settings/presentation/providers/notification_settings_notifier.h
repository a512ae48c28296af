#pragma once

#include <QObject>

// Whether push notifications are on; the settings page shows and toggles it.
class NotificationSettingsNotifier : public QObject {
    Q_OBJECT
public:
    explicit NotificationSettingsNotifier(QObject *parent = nullptr) : QObject(parent) {}

    bool state() const { return m_enabled; }
    void toggle(bool enabled);

Q_SIGNALS:
    void stateChanged();

private:
    // The notification service starts switched on.
    bool m_enabled = true;
};
