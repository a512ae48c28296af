/*
 * Provides a DiagnosticsAssetPanels with both entries empty; calling an unfilled entry throws
 * std::bad_function_call.
 */
#include "features/testing/presentation/providers/diagnostics_asset_panels.h"

const Provider<DiagnosticsAssetPanels> diagnosticsAssetPanelsProvider{
    "diagnosticsAssetPanelsProvider", [](ProviderContainer &) { return std::make_shared<DiagnosticsAssetPanels>(); }};
