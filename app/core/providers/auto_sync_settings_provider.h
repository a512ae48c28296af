/*
 * Holds the automatic synchronisation settings in memory and announces changes through
 * stateChanged. Readers take the current values from state(), which has usable defaults from
 * construction on: enabled, every 10 minutes, on any network.
 */
#pragma once

#include "base/providers/provider_container.h"

#include <QObject>

struct AutoSyncSettings {
    bool enabled = true;
    int intervalMinutes = 10;
    bool wifiOnly = false;

    bool operator==(const AutoSyncSettings &) const = default;
};

// Starts with the defaults and publishes the stored values once they are read.
class AutoSyncSettingsNotifier : public QObject {
    Q_OBJECT
public:
    static inline const QString enabledKey = QStringLiteral("auto_sync_enabled");
    static inline const QString intervalKey = QStringLiteral("auto_sync_interval_min");
    static inline const QString wifiOnlyKey = QStringLiteral("auto_sync_wifi_only");

    explicit AutoSyncSettingsNotifier(ProviderContainer &container, QObject *parent = nullptr);

    const AutoSyncSettings &state() const { return m_state; }

Q_SIGNALS:
    void stateChanged();

private:
    void load();

    // Kept by reference, so the container must outlive the notifier.
    ProviderContainer &m_container;
    AutoSyncSettings m_state;
};

// Declared const, yet the settings it hands out can still change.
extern const Provider<AutoSyncSettingsNotifier> autoSyncSettingsProvider;
