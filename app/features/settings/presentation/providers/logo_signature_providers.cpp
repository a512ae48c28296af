/*
 * Derives two plain paths from the logo and signature notifiers, so that a reader depends on a
 * path and not on the whole image state. Each provider watches its notifier and gives
 * rebuildOnChange that notifier, a callback that invalidates the provider itself, and the path
 * held now. The logo provider is also named as the settings logo source during static
 * initialisation, below its own definition because objects of one source file are initialised from
 * top to bottom.
 */
#include "features/settings/presentation/providers/logo_signature_providers.h"

#include "base/providers/rebuild_on_change.h"
#include "core/providers/settings_logo_source.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "features/settings/presentation/providers/signature_notifier.h"

const Provider<std::optional<QString>> logoProvider{"logoProvider", [](ProviderContainer &c) {
                                                        auto &logo = c.watch(logoNotifierProvider);
                                                        return rebuildOnChange(
                                                            logo, [&c] { c.invalidate(logoProvider); },
                                                            logo.state().logoPath);
                                                    }};

const Provider<std::optional<QString>> signatureProvider{
    "signatureProvider", [](ProviderContainer &c) {
        auto &signature = c.watch(signatureNotifierProvider);
        return rebuildOnChange(signature, [&c] { c.invalidate(signatureProvider); },
                               signature.state().signaturePath);
    }};

// The shell's logo widget falls back on this logo.
[[maybe_unused]] static const bool logoSourceNamed = (setSettingsLogoSource(logoProvider), true);
