#include "core/providers/settings_logo_source.h"

namespace {
const Provider<std::optional<QString>> *&source()
{
    static const Provider<std::optional<QString>> *provider = nullptr;
    return provider;
}
} // namespace

void setSettingsLogoSource(const Provider<std::optional<QString>> &logoPath) { source() = &logoPath; }

const Provider<std::optional<QString>> *settingsLogoSource() { return source(); }
