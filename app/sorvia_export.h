#pragma once

#include <QtCore/qglobal.h>

#if defined(SORVIA_APP_LIBRARY)
#define SORVIA_APP_EXPORT Q_DECL_EXPORT
#else
#define SORVIA_APP_EXPORT Q_DECL_IMPORT
#endif

// The module's entry, resolved by the program after it loaded "app.so". The program owns
// the QApplication and runs the message loop; the entry builds the first view and returns.
// hostWindow is the program's main window (may be null: the module then makes its own).
extern "C" SORVIA_APP_EXPORT int sorvia_app_main(int argc, const char *const *argv, void *hostWindow);
