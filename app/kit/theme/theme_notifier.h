#pragma once

#include "base/providers/provider_container.h"
#include "kit/theme/system_theme.h"

#include <QObject>
#include <QString>

enum class ThemeMode { system, light, dark };

QString themeModeName(ThemeMode mode);

// The chosen theme mode. Not stored: every start begins at system.
class ThemeNotifier : public QObject {
    Q_OBJECT
public:
    explicit ThemeNotifier(QObject *parent = nullptr);

    ThemeMode state() const { return m_state; }
    void setTheme(ThemeMode mode);

Q_SIGNALS:
    void stateChanged();

private:
    ThemeMode m_state = ThemeMode::system;
};

// Whether the mode shows the dark theme.
bool isDarkMode(ThemeMode mode);

enum class FontScaleOption { normal };

// The text scale; always normal, so the system's text-size setting never enlarges the text.
class FontScaleNotifier : public QObject {
    Q_OBJECT
public:
    explicit FontScaleNotifier(QObject *parent = nullptr) : QObject(parent) {}
    FontScaleOption state() const { return FontScaleOption::normal; }
    static qreal factor(FontScaleOption) { return 1.0; }

Q_SIGNALS:
    void stateChanged();
};

extern const Provider<ThemeNotifier> themeNotifierProvider;
extern const Provider<FontScaleNotifier> fontScaleNotifierProvider;
