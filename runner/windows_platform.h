#pragma once

// The Windows side of the program: console, COM apartment, title bar and the system's
// notices. Built only on Windows, on the system's own API alone (no Qt header), so it can
// be checked with a Windows compiler anywhere.

// Attaches to the console of the parent process (started from a command prompt). Under a
// debugger without one, opens a console and sends standard output and error to it.
// Otherwise the program runs without a console.
void attachConsole();

// The thread's single-threaded COM apartment, for the UI, while the object lives.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;

private:
    bool m_initialized = false;
};

// Dark or light title bar after the user's "AppsUseLightTheme"; left alone without it.
void applySystemTheme(void *window);

enum class SystemMessage { Other, FontChange, ThemeChange };

// What a native message (an MSG) addressed to the window means to the program.
SystemMessage systemMessageFor(const void *message, void *window);
