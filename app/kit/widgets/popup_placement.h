#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QMenu;
class QWidget;

namespace widget_kit {

// The top-left corner of a popup of `size` wanted at `wanted`, moved just enough to lie inside
// `available` (a popup larger than the area keeps its top-left corner inside it).
QPoint popupPositionInside(const QPoint &wanted, const QSize &size, const QRect &available);

// The available geometry of the screen under `globalPos` (else the primary screen's).
QRect availableScreenAt(const QPoint &globalPos);

// Opens the menu at `globalPos`, kept inside the screen: its size is measured with its style
// applied, so entries added as widgets and padded by the theme count.
void popupMenu(QMenu *menu, const QPoint &globalPos);

// Moves and shows a popup window (a date picker) at `globalPos`, kept inside the screen.
void showPopupAt(QWidget *popup, const QPoint &globalPos);

// Keeps every pop-up (a menu, a drop-down list) inside the window it opens over, whoever opened
// it: the toolkit keeps them on the screen only, so a list opened near a window's bottom edge
// ran past it. A list that does not fit below its field opens above it. Installed once.
void keepPopupsInsideWindows();

} // namespace widget_kit
