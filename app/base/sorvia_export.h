#pragma once

#include <QtCore/qglobal.h>

#if defined(SORVIA_APP_LIBRARY)
#define SORVIA_APP_EXPORT Q_DECL_EXPORT
#else
#define SORVIA_APP_EXPORT Q_DECL_IMPORT
#endif

// The module's entry, resolved by the program after it loaded "app.so". The program owns
// the QApplication and runs the message loop; the entry builds the first view and returns
// 0 (anything else ends the program with 1). argv holds the command-line arguments without
// the program path, as UTF-8, and ends with a null pointer. hostWindow is the program's
// main window, a QMainWindow * (may be null: the module then makes its own); it already shows
// the program's launch screen, which the module's view replaces as the central widget. The
// platform facilities are registered before the entry is called.
extern "C" SORVIA_APP_EXPORT int sorvia_app_main(int argc, const char *const *argv, void *hostWindow);
