/*
 * Chooses the settings store once, on creation: in memory in test mode, persistent otherwise.
 */
#include "core/providers/preferences_provider.h"
#include "base/config/test_mode.h"

const Provider<Preferences> preferencesProvider{
    "preferencesProvider", [](ProviderContainer &c) -> std::shared_ptr<Preferences> {
        if (testModeProvider(c))
            return std::make_shared<InMemoryPreferences>();
        return std::make_shared<SettingsPreferences>();
    }};
