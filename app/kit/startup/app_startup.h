#pragma once

#include "core/startup/startup_services.h"

#include <QPointer>

#include <functional>

class ProviderContainer;
class QMainWindow;
class QWidget;

// The start of the application module: environment, monitoring, error hooks, main window,
// encryption, backend client and user scope, then the root view inside the state container.
// When the encryption service or the backend client cannot start, an error screen takes the
// window's place and nothing further starts.
class AppStartup {
public:
    enum class Outcome {
        running,              // the root view was handed over
        encryptionFailed,     // error screen A
        configurationMissing, // error screen B
        backendFailed,        // error screen C
        escaped,              // an unexpected error stopped the start; it was logged
    };

    // Builds the root view inside the state container's scope.
    using RootView = std::function<QWidget *(ProviderContainer &container, QWidget *parent)>;

    AppStartup(StartupServices services, RootView rootView, QMainWindow *window);

    // Runs every step in order and returns once a view was handed to the window.
    Outcome run();

private:
    Outcome runSteps();
    void show(QWidget *view);

    StartupServices m_services;
    RootView m_rootView;
    QPointer<QMainWindow> m_window;
};
