#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Small pieces the settings dialogs share.
namespace settings_widgets {

// A push button of the theme's variant ("filled", "outlined", "text"), with an optional icon.
QPushButton *button(const QString &text, const QString &variant, const QString &icon = {}, const QString &objectName = {});
// A wrapped label of the given colour and pixel size.
QLabel *label(const QString &text, const QColor &color, int pixelSize = 13, bool bold = false, const QString &objectName = {});

} // namespace settings_widgets
