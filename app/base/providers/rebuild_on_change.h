#pragma once

#include <QObject>

#include <memory>

// A provider's value that is dropped from its container as soon as the notifier it was
// made from announces a new state, so that the next read makes it again.
template <typename T, typename Notifier, typename Invalidate>
std::shared_ptr<T> rebuildOnChange(Notifier &notifier, Invalidate invalidate, T value)
{
    const auto connection = QObject::connect(&notifier, &Notifier::stateChanged, &notifier, std::move(invalidate));
    return std::shared_ptr<T>(new T(std::move(value)), [connection](T *p) {
        QObject::disconnect(connection);
        delete p;
    });
}
