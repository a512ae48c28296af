/*
 * Builds the signature notifier on the same container that creates it.
 */
#include "features/settings/presentation/providers/signature_notifier.h"

const Provider<SignatureNotifier> signatureNotifierProvider{
    "signatureNotifierProvider", [](ProviderContainer &c) { return std::make_shared<SignatureNotifier>(&c); }};
