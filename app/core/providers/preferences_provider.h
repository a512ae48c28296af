#pragma once

#include "core/providers/provider_container.h"
#include "core/storage/preferences.h"

// The user's key-value settings; tests replace it with InMemoryPreferences.
extern const Provider<Preferences> preferencesProvider;
