#include "features/settings/presentation/providers/logo_notifier.h"

void LogoNotifier::setState(LogoState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

const Provider<LogoNotifier> logoNotifierProvider{
    "logoNotifierProvider", [](ProviderContainer &) { return std::make_shared<LogoNotifier>(); }};
