#pragma once

#include <optional>

#include "kit/theme/sorvia_tokens.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

// The type scale of both themes.
enum class TextRole {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

struct SorviaColors {
    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor tertiary, onTertiary;
    QColor surface, onSurface;
    QColor error, onError;
    QColor errorContainer, onErrorContainer;
    QColor primaryContainer, onPrimaryContainer;
    QColor background;
    QColor card;
    QColor dialog;
    QColor inputFill, inputBorder, inputFocusBorder;
    QColor heading;   // headings and labels
    QColor body;      // body text
    QColor smallBody; // small body text
    QColor muted;     // secondary lines, section headers
    QColor divider;
    QColor menu;          // the side menu and the bottom bar
    QColor hover;         // a pointer over an entry
    QColor selectedFill;  // a selected entry's background
    QColor selectedText;  // a selected entry's label and icon
    QColor accent;        // badges and small highlights
    QColor scrollThumb, scrollThumbHovered, scrollThumbDragged;
};

// One of the two themes: colours, tokens, type scale, and the palette and style sheet that
// the widgets are drawn with.
struct SorviaTheme {
    bool dark = false;
    SorviaColors colors;
    SorviaTokens tokens;

    QFont font(TextRole role) const;
    qreal lineHeight(TextRole role) const;
    QColor textColor(TextRole role) const;

    QPalette palette() const;
    QString styleSheet() const;
};

// The family that both themes name; mapped at start to the font that ships with the program.
inline constexpr const char *themeFontFamily = "FunnelSans";

// The themes' family at a pixel size (the system's text scale never changes it).
QFont themeFont(int pixelSize, QFont::Weight weight = QFont::Normal);

SorviaTheme lightTheme();
SorviaTheme darkTheme();

// Gives `root` and everything below it the theme: palette, style sheet, base font, tokens.
void installTheme(QWidget *root, const SorviaTheme &theme);
// The theme installed above `context`; for a widget not yet placed under a themed view (built
// before it is added), the program's theme; else the light one.
SorviaTheme themeOf(const QWidget *context);
// The theme of the program's view while it lives (none: light).
void setProgramTheme(std::optional<bool> dark);
// For a window of its own (a dialog) parented above the themed root: takes over the theme of
// the widget it was opened from, unless the window's parents already carry one.
void inheritTheme(QWidget *window, const QWidget *context);

// Draws a custom widget's style-sheet background and border (what QWidget alone does not).
void paintStyledBackground(QWidget *widget);
// Applies dynamic-property changes to the style sheet of `widget` and its children.
void repolish(QWidget *widget);
// "rgba(r, g, b, a)" for style sheets.
QString cssColor(const QColor &color);
