#include "core/providers/current_parish_provider.h"

void CurrentParishNotifier::selectParish(const ParishConfiguration &parish)
{
    m_state = parish;
    Q_EMIT stateChanged();
}

void CurrentParishNotifier::update()
{
    m_state.reset();
    Q_EMIT stateChanged();
}

const Provider<CurrentParishNotifier> currentParishProvider{
    "currentParishProvider", [](ProviderContainer &) { return std::make_shared<CurrentParishNotifier>(); }};
