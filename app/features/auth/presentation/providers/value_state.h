#pragma once

#include <QObject>

// A value of the container announced on every change; the base carries the signal.
class ValueStateBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void stateChanged();
};

template <typename T>
class ValueState : public ValueStateBase {
public:
    explicit ValueState(T initial = {}, QObject *parent = nullptr) : ValueStateBase(parent), m_state(std::move(initial)) {}

    const T &state() const { return m_state; }
    void set(const T &value)
    {
        if (value == m_state)
            return;
        m_state = value;
        Q_EMIT stateChanged();
    }

private:
    T m_state;
};
