#pragma once

#include "base/providers/provider_container.h"

#include <QObject>
#include <QTimer>

#include <chrono>

// A short flag raised after a parish switch: the register lists' data are still arriving.
class ParishHydrationNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultDuration{2500};

    explicit ParishHydrationNotifier(std::chrono::milliseconds duration = defaultDuration, QObject *parent = nullptr);

    bool state() const { return m_state; }

    // Raises the flag and lowers it `duration` after the last call.
    void beginHydration();
    void reset();

Q_SIGNALS:
    void stateChanged();

private:
    void publish(bool value);

    bool m_state = false;
    QTimer m_timer; // stops with the notifier
};

extern const Provider<ParishHydrationNotifier> parishHydrationProvider;
// The hydration flag, or a pull of the synchronisation running.
extern const Provider<bool> isKartotekaHydratingProvider;
