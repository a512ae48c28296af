#include "features/settings/presentation/providers/signature_notifier.h"

void SignatureNotifier::setState(SignatureState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

const Provider<SignatureNotifier> signatureNotifierProvider{
    "signatureNotifierProvider", [](ProviderContainer &) { return std::make_shared<SignatureNotifier>(); }};
