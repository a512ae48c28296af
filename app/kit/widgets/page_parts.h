#pragma once

#include "kit/theme/app_theme.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLayout;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// Small building blocks of the content pages: rounded cards, labels in the theme's type,
// chips and badges. Colours are the program theme's unless given.
namespace page_parts {

// The program's theme: pages build their parts before they are placed in its view.
SorviaTheme theme();

// A rounded card with a hairline edge and a vertical layout with the given padding.
QFrame *card(QVBoxLayout **layout, int padding = 18, const QColor &fill = {}, const QColor &edge = {},
             qreal edgeWidth = 1.0);
// A label of that size and weight; wrapped unless `oneLine` (then cut with an ellipsis).
QLabel *text(const QString &text, int pixelSize, QFont::Weight weight = QFont::Normal, const QColor &color = {},
             bool oneLine = false);
// A small rounded badge: the text on a tint of the colour.
QLabel *badge(const QString &text, const QColor &color, bool filled = false);
// A row of an icon and a widget beside it.
QHBoxLayout *iconRow(const QString &icon, int size, const QColor &color);
// A vertically scrolling page whose column is returned through `column`.
QScrollArea *scrollingColumn(QWidget *owner, QVBoxLayout **column, int horizontal, int vertical);
// The back bar of a page: an arrow and the title; the arrow runs `onBack`.
QWidget *titleBar(const QString &title, const std::function<void()> &onBack, QWidget **actions = nullptr);
// Empties the layout: its widgets go (later), nested layouts are emptied too.
void clearLayout(QLayout *layout);
QColor primary();
QColor muted();
QColor success();
QColor amber();

} // namespace page_parts
