/*
 * Holds the chosen theme mode in memory and turns it into a light or dark answer. setTheme logs
 * the request, stores the mode and signals listeners, who read it back through state(). Both
 * providers create their notifier without a QObject parent, so the shared pointer owns it.
 */
#include "kit/theme/theme_notifier.h"

#include "base/logging/secure_logger.h"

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
    // Compared before the assignment: choosing the mode already set is still logged but emits
    // nothing.
    const bool changed = m_state != mode;
    m_state = mode;
    SecureLoggerImpl::write(QStringLiteral("ThemeNotifier: Theme set to: ") + themeModeName(m_state));
    if (changed)
        Q_EMIT stateChanged();
}

bool isDarkMode(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light: return false;
    case ThemeMode::dark: return true;
    // Read anew on each call; a change of the system's setting emits no stateChanged here.
    case ThemeMode::system: return systemPrefersDark();
    }
    return false;
}

const Provider<ThemeNotifier> themeNotifierProvider{"themeNotifierProvider",
                                                    [](ProviderContainer &) { return std::make_shared<ThemeNotifier>(); }};

const Provider<FontScaleNotifier> fontScaleNotifierProvider{
    "fontScaleNotifierProvider", [](ProviderContainer &) { return std::make_shared<FontScaleNotifier>(); }};
