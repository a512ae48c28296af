#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

// With SORVIA_EXIT_WHEN_SHOWN set, the process ends as soon as its first window is on screen
// (exposed), printing "shown"; set to "view", it ends once the module's first view is being
// painted (anything inside the window but the launch screen). The start-up benchmark times a
// start this way.
class FirstWindowProbe : public QObject {
public:
    static void installIfAsked()
    {
        if (!qEnvironmentVariableIsSet("SORVIA_EXIT_WHEN_SHOWN"))
            return;
        const bool view = qEnvironmentVariable("SORVIA_EXIT_WHEN_SHOWN") == QLatin1String("view");
        QCoreApplication::instance()->installEventFilter(new FirstWindowProbe(view));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_view && event->type() == QEvent::Expose) {
            if (auto *window = qobject_cast<QWindow *>(watched); window && window->isExposed())
                exitShown();
        }
        if (m_view && event->type() == QEvent::Paint) {
            if (auto *widget = qobject_cast<QWidget *>(watched); widget && !widget->isWindow() && !isLaunchScreen(widget))
                exitShown();
        }
        return false;
    }

private:
    explicit FirstWindowProbe(bool view) : m_view(view) {}

    static bool isLaunchScreen(const QWidget *widget)
    {
        for (; widget; widget = widget->parentWidget())
            if (widget->objectName() == QLatin1String("launchScreen"))
                return true;
        return false;
    }

    [[noreturn]] static void exitShown()
    {
        std::puts("shown");
        std::fflush(stdout);
        std::_Exit(0);
    }

    bool m_view;
};
