#pragma once

#include "base/providers/provider_container.h"

#include <QString>

#include <optional>

// The logo kept in the settings of this computer, which the shell's logo widget shows when the
// parish has none. Its owner names the provider of the path when the module loads; until then
// there is none.
void setSettingsLogoSource(const Provider<std::optional<QString>> &logoPath);
const Provider<std::optional<QString>> *settingsLogoSource();
