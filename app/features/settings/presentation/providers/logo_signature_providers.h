#pragma once

#include "base/providers/provider_container.h"

#include <QString>

#include <optional>

// The current logo and signature paths, taken from the settings' logo and signature state.
extern const Provider<std::optional<QString>> logoProvider;
extern const Provider<std::optional<QString>> signatureProvider;
