#include "app.h"
#include "kit/startup/app_startup.h"
#include "kit/theme/sorvia_fonts.h"
#include "base/sorvia_export.h"
#include "wiring/production_wiring.h"

#include <QMainWindow>

extern "C" int sorvia_app_main(int argc, const char *const *argv, void *hostWindow)
{
    // The command-line arguments are handed over but not read.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    // The first view needs the shipped fonts; they are read while the services start.
    startLoadingBrandFonts();
    auto *window = static_cast<QMainWindow *>(hostWindow);
    const bool ownWindow = !window;
    if (ownWindow) {
        window = new QMainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("sorvia_app"));
        window->resize(1280, 720);
    }

    StartupServices services = StartupServices::production();
    services.installWiring = &installProductionWiring;
    const AppStartup::RootView rootView = [](ProviderContainer &container, QWidget *parent) -> QWidget * {
        return new SorviaApp(container, parent);
    };
    AppStartup startup(std::move(services), rootView, window);
    const AppStartup::Outcome outcome = startup.run();
    // Whatever view came up, the fonts' worker is done before the program may end.
    loadBrandFonts();
    if (outcome == AppStartup::Outcome::escaped) {
        // Nothing was handed to the window: end the program instead of leaving it running unseen.
        if (ownWindow)
            delete window;
        return 1;
    }
    if (ownWindow)
        window->show();
    return 0;
}
