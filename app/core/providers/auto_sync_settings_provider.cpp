/*
 * Holds the auto-sync settings, starting from defaults and replacing them with stored preferences
 * once the event loop runs. Listeners learn of the loaded values through stateChanged.
 */
#include "core/providers/auto_sync_settings_provider.h"

#include "core/providers/preferences_provider.h"

#include <QTimer>

AutoSyncSettingsNotifier::AutoSyncSettingsNotifier(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    // Readers in the meantime act on the defaults.
    QTimer::singleShot(0, this, &AutoSyncSettingsNotifier::load);
}

void AutoSyncSettingsNotifier::load()
{
    const Preferences &prefs = preferencesProvider(m_container);
    // Starts from the current state, so a preference that was never stored leaves its field as it
    // was.
    AutoSyncSettings next = m_state;
    next.enabled = prefs.getBool(enabledKey).value_or(next.enabled);
    next.intervalMinutes = prefs.getInt(intervalKey).value_or(next.intervalMinutes);
    next.wifiOnly = prefs.getBool(wifiOnlyKey).value_or(next.wifiOnly);
    m_state = next;
    // Sent even when the loaded values equal the defaults.
    Q_EMIT stateChanged();
}

const Provider<AutoSyncSettingsNotifier> autoSyncSettingsProvider{
    "autoSyncSettingsProvider",
    [](ProviderContainer &c) { return std::make_shared<AutoSyncSettingsNotifier>(c); }};
