#include "command_line_arguments.h"
#include "base/utils/allocator_arenas.h"
#include "engine_project.h"
#include "facilities/single_instance_deep_links.h"
#include "first_window_probe.h"
#include "host_window.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include "windows_platform.h"
#endif

// The program: console, COM, the module's project and arguments, the main window with the
// module inside, then the message loop. Ends with 0 when the window is closed and with 1
// when the module cannot be loaded or started.
int main(int argc, char **argv)
{
    limitAllocatorArenas();
#ifdef Q_OS_WIN
    attachConsole();
    const ComApartment comApartment;
#endif
    QApplication application(argc, argv);
    FirstWindowProbe::installIfAsked();
    // Started for a link (the sign-in coming back from the browser) while the program runs:
    // the running one takes it.
    if (SingleInstanceDeepLinks::forwardToRunningInstance(QCoreApplication::arguments()))
        return 0;

    EngineProject project(QStringLiteral("data"));
    project.setEntryPointArguments(commandLineArguments(QCoreApplication::arguments()));

    HostWindow window(project);
    QObject::connect(&window, &HostWindow::moduleFailed, &application, [] { QCoreApplication::exit(1); });
    if (!window.create(QStringLiteral("sorvia_app"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    window.setQuitOnClose(true);
    return application.exec() == 0 ? 0 : 1;
}
