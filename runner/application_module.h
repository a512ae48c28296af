#pragma once

#include <QString>
#include <expected>
#include <functional>

class PlatformFacilities;

// The module's entry (sorvia_app_main in app/base/sorvia_export.h): the arguments without the
// program path as UTF-8, and the host window (a QMainWindow *). The program owns the
// QApplication and the message loop; the entry builds the first view and returns 0, or
// anything else when it cannot start.
using ModuleEntry = int (*)(int argc, const char *const *argv, void *hostWindow);

// What the program needs of the loaded module.
struct ApplicationModule {
    ModuleEntry entry = nullptr;
    PlatformFacilities *facilities = nullptr; // the registry the module reads
};

// Opens the module at a path; the error text says why it could not. Called on a worker thread
// while the window opens: it must not touch widgets.
using ModuleLoader = std::function<std::expected<ApplicationModule, QString>(const QString &modulePath)>;

// Loads the shared library and resolves the entry and the registry. The library stays
// loaded for the life of the process: the module's widgets and statics outlive the window.
std::expected<ApplicationModule, QString> loadApplicationModule(const QString &modulePath);
