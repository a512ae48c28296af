#include "sorvia_export.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

extern "C" int sorvia_app_main(int argc, const char *const *argv, void *hostWindow)
{
    // The command-line arguments are handed over but not read.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    auto *window = static_cast<QMainWindow *>(hostWindow);
    if (!window) {
        window = new QMainWindow;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("sorvia_app"));
        window->resize(1280, 720);
    }
    auto *label = new QLabel(QStringLiteral("Sorvia"), window);
    label->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(label);
    window->show();
    return 0;
}
