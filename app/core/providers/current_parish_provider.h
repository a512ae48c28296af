#pragma once

#include "base/providers/provider_container.h"
#include "core/domain/parish_configuration.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class FullSynchronizer;
class ParishConfigStream;
class ParishHydrationNotifier;
class ParishSetupSource;
class SelectedParishIdNotifier;
class SessionState;

// The parish the screens work on; none before a parish is chosen or without a signed-in
// user. Resolved again whenever the selection, the user, the parish setup's configuration
// or the user's usable configuration change; a configuration with a blank name is never the
// result of a resolution.
class CurrentParishNotifier : public QObject {
    Q_OBJECT
public:
    struct Inputs {
        SessionState *session = nullptr;
        SelectedParishIdNotifier *selectedId = nullptr;
        ParishConfigStream *configStream = nullptr;
        ParishSetupSource *setup = nullptr;
        ParishHydrationNotifier *hydration = nullptr;
        FullSynchronizer *synchronizer = nullptr;
    };

    explicit CurrentParishNotifier(Inputs inputs, QObject *parent = nullptr);

    // Resolves first when an input changed since the last resolution.
    const std::optional<ParishConfiguration> &state() const;

    // Makes the configuration current at once, stores the selection, raises the hydration
    // flag and starts a full synchronisation.
    void selectParish(const ParishConfiguration &configuration);
    // Forgets the current parish (sign-out).
    void update();

Q_SIGNALS:
    void stateChanged();

private:
    std::optional<ParishConfiguration> resolve() const;
    void markDirty();
    void flush();
    void publish(const std::optional<ParishConfiguration> &value);

    Inputs m_in;
    QPointer<QObject> m_guard;
    mutable bool m_dirty = true;
    bool m_flushQueued = false;
    mutable std::optional<ParishConfiguration> m_state;
    std::optional<ParishConfiguration> m_published;
    // The configuration chosen last; outlives resolutions.
    mutable std::optional<ParishConfiguration> m_remembered;
};

extern const Provider<CurrentParishNotifier> currentParishProvider;

// The parishes the signed-in user may switch between: their usable configurations, oldest
// first; or, with none stored, the current parish when it has a usable name.
class UserAssignedParishes : public QObject {
    Q_OBJECT
public:
    UserAssignedParishes(ProviderContainer &container, QObject *parent = nullptr);

    const QList<ParishConfiguration> &state() const { return m_state; }

Q_SIGNALS:
    void stateChanged();

private:
    void evaluate();

    ProviderContainer &m_container;
    QList<ParishConfiguration> m_state;
};

extern const Provider<UserAssignedParishes> userAssignedParishesProvider;

// The default name of a configuration that was never set up.
inline const QString unnamedParishConfigurationName = QStringLiteral("Veru Dirudid");
