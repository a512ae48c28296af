#include "core/providers/preferences_provider.h"

const Provider<Preferences> preferencesProvider{
    "preferencesProvider", [](ProviderContainer &) -> std::shared_ptr<Preferences> {
        return std::make_shared<SettingsPreferences>();
    }};
