#pragma once

#include <QCoreApplication>
#include <QEvent>

// Lets queued work and deferred deletions run, `rounds` times over.
inline void settleEvents(int rounds = 3)
{
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
