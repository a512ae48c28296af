#pragma once

#include <QObject>

// A yes-or-no state of the container, held in memory only, announced on every change.
class FlagState : public QObject {
    Q_OBJECT
public:
    explicit FlagState(bool initial = false, QObject *parent = nullptr) : QObject(parent), m_state(initial) {}

    bool state() const { return m_state; }
    void set(bool value)
    {
        if (value == m_state)
            return;
        m_state = value;
        Q_EMIT stateChanged(value);
    }

Q_SIGNALS:
    void stateChanged(bool value);

private:
    bool m_state;
};
