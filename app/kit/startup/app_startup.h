#pragma once

#include "core/startup/startup_services.h"

#include <QPointer>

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

    AppStartup(StartupServices services, QMainWindow *window);

    // Runs every step in order and returns once a view was handed to the window.
    Outcome run();

private:
    Outcome runSteps();
    void show(QWidget *view);

    StartupServices m_services;
    QPointer<QMainWindow> m_window;
};
