/*
 * Publishes the id of the last saved intention. Each call emits stateChanged, even for an
 * unchanged id.
 */
#include "core/providers/last_saved_intention_id_provider.h"

void LastSavedIntentionIdNotifier::setState(std::optional<QString> id)
{
    m_state = std::move(id);
    Q_EMIT stateChanged();
}

const Provider<LastSavedIntentionIdNotifier> lastSavedIntentionIdProvider{
    "lastSavedIntentionIdProvider",
    [](ProviderContainer &) { return std::make_shared<LastSavedIntentionIdNotifier>(); }};
