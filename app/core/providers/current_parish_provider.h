#pragma once

#include "core/providers/provider_container.h"
#include "features/parish_setup/domain/entities/parish_configuration.h"

#include <QObject>

#include <optional>

// The parish the screens work on; none before a parish is chosen.
class CurrentParishNotifier : public QObject {
    Q_OBJECT
public:
    explicit CurrentParishNotifier(QObject *parent = nullptr) : QObject(parent) {}

    const std::optional<ParishConfiguration> &state() const { return m_state; }

    void selectParish(const ParishConfiguration &parish);
    // Forgets the current parish.
    void update();

Q_SIGNALS:
    void stateChanged();

private:
    std::optional<ParishConfiguration> m_state;
};

extern const Provider<CurrentParishNotifier> currentParishProvider;
