#pragma once

#include "base/providers/provider_container.h"

#include <QObject>
#include <QString>

#include <optional>

// The id of the intention saved last, so that lists can highlight it.
class LastSavedIntentionIdNotifier : public QObject {
    Q_OBJECT
public:
    explicit LastSavedIntentionIdNotifier(QObject *parent = nullptr) : QObject(parent) {}

    const std::optional<QString> &state() const { return m_state; }
    void setState(std::optional<QString> id);
    void clear() { setState(std::nullopt); }

Q_SIGNALS:
    void stateChanged();

private:
    std::optional<QString> m_state;
};

extern const Provider<LastSavedIntentionIdNotifier> lastSavedIntentionIdProvider;
