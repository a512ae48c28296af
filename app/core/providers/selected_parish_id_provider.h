#pragma once

#include "base/providers/provider_container.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class Preferences;
class SessionState;

// The parish the signed-in user chose, remembered per user in the preferences:
// "selected_parish_id_<user>" (the last choice) and "primary_parish_id_<user>" (the first,
// written once).
class SelectedParishIdNotifier : public QObject {
    Q_OBJECT
public:
    static inline const QString selectedKeyPrefix = QStringLiteral("selected_parish_id_");
    static inline const QString primaryKeyPrefix = QStringLiteral("primary_parish_id_");

    SelectedParishIdNotifier(SessionState &session, std::shared_ptr<Preferences> preferences,
                             QObject *parent = nullptr);

    const std::optional<QString> &state() const { return m_state; }

    // Publishes the id and, for a signed-in user and a non-empty id, stores it. An empty or
    // absent id changes the state only; the stored keys stay.
    void set(const std::optional<QString> &id);

Q_SIGNALS:
    void stateChanged();

private:
    void rebuild();
    void restoreSavedParishId(const QString &userId);
    void publish(const std::optional<QString> &id);
    std::optional<QString> currentUserId() const;

    QPointer<SessionState> m_session;
    std::shared_ptr<Preferences> m_preferences;
    std::optional<QString> m_state;
    std::optional<QString> m_lastSelected;
    std::optional<QString> m_knownUserId;
};

extern const Provider<SelectedParishIdNotifier> selectedParishIdProvider;
