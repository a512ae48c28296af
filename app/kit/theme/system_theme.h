#pragma once

#include <QGuiApplication>
#include <QPalette>
#ifdef Q_OS_WIN
#include <QSettings>
#endif

// Whether the operating system asks for dark windows. Inline: the program reads it for its
// launch screen before the module is loaded.
inline bool systemPrefersDark()
{
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (light.isValid())
        return light.toInt() == 0;
#endif
    // Elsewhere the platform's own palette tells: dark windows have a dark window colour.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}
