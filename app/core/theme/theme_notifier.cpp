/*
 * Holds the chosen theme mode and works out whether it means dark. A change enters through
 * setTheme, which stores the mode and then signals listeners; isDarkMode takes a mode as its
 * argument and asks the platform only for the system mode. The two providers at the end build the
 * shared notifiers.
 */
#include "core/theme/theme_notifier.h"

#include "core/utils/secure_logger.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSettings>

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::system: return QStringLiteral("system");
    case ThemeMode::light: return QStringLiteral("light");
    case ThemeMode::dark: return QStringLiteral("dark");
    }
    return {};
}

ThemeNotifier::ThemeNotifier(QObject *parent) : QObject(parent)
{
    SecureLoggerImpl::write(QStringLiteral("ThemeNotifier: Initialized with mode: ") + themeModeName(m_state));
}

void ThemeNotifier::setTheme(ThemeMode mode)
{
    SecureLoggerImpl::write(QStringLiteral("ThemeNotifier: Attempting to set theme to: ") + themeModeName(mode));
    // Compared before the assignment, since afterwards both sides would be equal. Setting the
    // current mode again is logged but emits nothing.
    const bool changed = m_state != mode;
    m_state = mode;
    SecureLoggerImpl::write(QStringLiteral("ThemeNotifier: Theme set to: ") + themeModeName(m_state));
    if (changed)
        Q_EMIT stateChanged();
}

bool systemPrefersDark()
{
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    // The registry value is 0 for dark apps. If it is absent, the palette check below decides, so
    // a missing value is not read as 0.
    if (light.isValid())
        return light.toInt() == 0;
#endif
    // Elsewhere the platform's own palette tells: dark windows have a dark window colour.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

bool isDarkMode(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light: return false;
    case ThemeMode::dark: return true;
    case ThemeMode::system: return systemPrefersDark();
    }
    return false;
}

const Provider<ThemeNotifier> themeNotifierProvider{"themeNotifierProvider",
                                                    [](ProviderContainer &) { return std::make_shared<ThemeNotifier>(); }};

const Provider<FontScaleNotifier> fontScaleNotifierProvider{
    "fontScaleNotifierProvider", [](ProviderContainer &) { return std::make_shared<FontScaleNotifier>(); }};
