#pragma once

#include "base/providers/provider_container.h"

#include <functional>

class QWidget;

// The printouts' developer panels on the diagnostics page's assets tab: each entry makes a new
// panel. The printouts area fills them in the program's wiring; an empty entry shows the
// shell's placeholder under the panel's title.
struct DiagnosticsAssetPanels {
    using Make = std::function<QWidget *(ProviderContainer &)>;
    Make quickAssetTest;
    Make assetDiagnostic;
};

extern const Provider<DiagnosticsAssetPanels> diagnosticsAssetPanelsProvider;
