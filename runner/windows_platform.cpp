#include "windows_platform.h"

// Guarded by the compiler's own macro: the file includes no Qt header, so Qt's Q_OS_WIN
// is not known here.
#ifdef _WIN32

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <dwmapi.h>
#include <io.h>
#include <iostream>
#include <objbase.h>

namespace {

// DWMWA_USE_IMMERSIVE_DARK_MODE, which older SDK headers do not name.
constexpr DWORD immersiveDarkModeAttribute = 20;
constexpr const wchar_t *personalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

void attachDebugConsole()
{
    if (!::AllocConsole())
        return;
    FILE *stream = nullptr;
    if (::freopen_s(&stream, "CONOUT$", "w", stdout) != 0)
        ::_dup2(::_fileno(stdout), 1);
    if (::freopen_s(&stream, "CONOUT$", "w", stderr) != 0)
        ::_dup2(::_fileno(stdout), 2);
    // The C++ streams follow the reopened C streams; Qt writes through the latter.
    std::ios::sync_with_stdio();
}

} // namespace

void attachConsole()
{
    if (!::AttachConsole(ATTACH_PARENT_PROCESS) && ::IsDebuggerPresent())
        attachDebugConsole();
}

// S_FALSE (already initialised on this thread) counts too: every success needs its uninit.
ComApartment::ComApartment() : m_initialized(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
{
}

ComApartment::~ComApartment()
{
    if (m_initialized)
        ::CoUninitialize();
}

void applySystemTheme(void *window)
{
    DWORD lightTheme = 0;
    DWORD size = sizeof(lightTheme);
    if (::RegGetValueW(HKEY_CURRENT_USER, personalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr,
                       &lightTheme, &size)
        != ERROR_SUCCESS)
        return;
    const BOOL dark = lightTheme == 0 ? TRUE : FALSE;
    ::DwmSetWindowAttribute(static_cast<HWND>(window), immersiveDarkModeAttribute, &dark, sizeof(dark));
}

SystemMessage systemMessageFor(const void *message, void *window)
{
    const auto *msg = static_cast<const MSG *>(message);
    if (!msg || msg->hwnd != static_cast<HWND>(window))
        return SystemMessage::Other;
    switch (msg->message) {
    case WM_FONTCHANGE:
        return SystemMessage::FontChange;
    case WM_DWMCOLORIZATIONCOLORCHANGED:
        return SystemMessage::ThemeChange;
    case WM_SETTINGCHANGE: {
        // Switching between light and dark mode arrives as this setting.
        const auto *area = reinterpret_cast<const wchar_t *>(msg->lParam);
        if (area && std::wcscmp(area, L"ImmersiveColorSet") == 0)
            return SystemMessage::ThemeChange;
        break;
    }
    default:
        break;
    }
    return SystemMessage::Other;
}

#endif
