#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

// With SORVIA_EXIT_WHEN_SHOWN set, the process ends as soon as its first window is on screen
// (exposed), printing "shown": the start-up benchmark times a start this way.
class FirstWindowProbe : public QObject {
public:
    static void installIfAsked()
    {
        if (qEnvironmentVariableIsSet("SORVIA_EXIT_WHEN_SHOWN"))
            QCoreApplication::instance()->installEventFilter(new FirstWindowProbe);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            if (auto *window = qobject_cast<QWindow *>(watched); window && window->isExposed()) {
                std::puts("shown");
                std::fflush(stdout);
                std::_Exit(0);
            }
        }
        return false;
    }
};
