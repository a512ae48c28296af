#pragma once

#include "base/providers/provider_container.h"
#include "base/storage/preferences.h"

// The user's key-value settings; tests replace it with InMemoryPreferences.
extern const Provider<Preferences> preferencesProvider;
