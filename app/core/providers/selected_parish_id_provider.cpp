/*
 * Keeps the selected parish id in step with the signed-in user. A change of session publishes the
 * in-memory choice at once and queues a read of the stored one, which follows as a second change
 * if it differs. Choices made through set() are published first and stored afterwards.
 */
#include "core/providers/selected_parish_id_provider.h"

#include "core/providers/preferences_provider.h"
#include "core/providers/session_state.h"

SelectedParishIdNotifier::SelectedParishIdNotifier(SessionState &session, std::shared_ptr<Preferences> preferences,
                                                   QObject *parent)
    : QObject(parent), m_session(&session), m_preferences(std::move(preferences))
{
    connect(&session, &SessionState::authChanged, this, &SelectedParishIdNotifier::rebuild);
    rebuild();
}

std::optional<QString> SelectedParishIdNotifier::currentUserId() const
{
    // The session is held by a QPointer, which turns null when the session is destroyed.
    if (!m_session)
        return std::nullopt;
    return m_session->auth().userId();
}

void SelectedParishIdNotifier::rebuild()
{
    const std::optional<QString> userId = currentUserId();
    if (userId != m_knownUserId) {
        // Another user: nothing of the previous one may come back.
        m_knownUserId = userId;
        m_lastSelected.reset();
    }
    if (userId && !userId->isEmpty()) {
        const QString id = *userId;
        // The user id is captured by value, because the session may have moved on by the time this
        // runs.
        QMetaObject::invokeMethod(this, [this, id] { restoreSavedParishId(id); }, Qt::QueuedConnection);
    } else {
        m_lastSelected.reset();
    }
    publish(m_lastSelected);
}

void SelectedParishIdNotifier::restoreSavedParishId(const QString &userId)
{
    try {
        // Drops a restore queued for a user who has since been replaced.
        if (m_knownUserId != userId || !m_preferences)
            return;
        std::optional<QString> stored = m_preferences->getString(selectedKeyPrefix + userId);
        // The first choice stands in only when the last one is absent; a stored empty string does
        // not lead to it.
        if (!stored)
            stored = m_preferences->getString(primaryKeyPrefix + userId);
        if (stored && !stored->isEmpty() && stored != m_state) {
            m_lastSelected = stored;
            publish(stored);
        }
    } catch (...) {
        // A failing store leaves the selection as published.
    }
}

void SelectedParishIdNotifier::set(const std::optional<QString> &id)
{
    m_lastSelected = id;
    publish(id);
    const std::optional<QString> userId = currentUserId();
    // Stored keys survive a cleared selection, so the next rebuild for the same user can restore
    // the choice.
    if (!userId || userId->isEmpty() || !id || id->isEmpty() || !m_preferences)
        return;
    try {
        m_preferences->setString(selectedKeyPrefix + *userId, *id);
        // If "u1" picks "A" and then "B", selected_parish_id_u1 ends as "B" while
        // primary_parish_id_u1 stays "A".
        if (!m_preferences->contains(primaryKeyPrefix + *userId))
            m_preferences->setString(primaryKeyPrefix + *userId, *id);
    } catch (...) {
        // The in-memory selection stands even when it cannot be kept.
    }
}

void SelectedParishIdNotifier::publish(const std::optional<QString> &id)
{
    if (id == m_state)
        return;
    m_state = id;
    Q_EMIT stateChanged();
}

const Provider<SelectedParishIdNotifier> selectedParishIdProvider{
    "selectedParishIdProvider", [](ProviderContainer &c) {
        // Held without ownership: the container keeps the store while this notifier lives.
        std::shared_ptr<Preferences> preferences(&c.watch(preferencesProvider), [](Preferences *) {});
        return std::make_shared<SelectedParishIdNotifier>(c.watch(sessionStateProvider), preferences);
    }};
