#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

// One 48 px entry of a pop-up menu: an icon (20 px), the label and an optional trailing
// view. Choosing it (pointer or keyboard) closes the menu, then runs the callback.
struct MenuEntryOptions {
    QString icon = {};
    QColor iconColor = {};
    QString label;
    QColor labelColor = {}; // the theme's body colour when invalid
    bool bold = false;
    QWidget *trailing = nullptr;
    QString value = {}; // kept as the action's data, e.g. "view"
};

QAction *addMenuEntry(QMenu *menu, const MenuEntryOptions &entry, std::function<void()> onChosen);
