/*
 * Builds a menu entry as a QWidgetAction whose default widget is a hand-painted row. A click on
 * the row and a choice by keyboard both end in the action's triggered signal, the one place where
 * the callback runs. The menu owns the action and the action owns the row, so the row's plain
 * pointers to both stay valid while it lives.
 */
#include "kit/widgets/menu_entry.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/widget_kit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidgetAction>

namespace {
class MenuEntryRow : public QWidget {
public:
    MenuEntryRow(QWidgetAction *action, QMenu *menu) : m_action(action), m_menu(menu)
    {
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
        setFixedHeight(48);
        setMinimumWidth(200);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The menu's active action counts too, so an entry reached with the arrow keys is
        // highlighted without the pointer.
        if (!underMouse() && m_menu->activeAction() != m_action)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(themeOf(this).colors.hover);
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 1, -2, -1), 8, 8);
    }
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::HoverEnter || e->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The row holds the mouse from press to release, so the release can come from outside it;
        // dragging off the row cancels the choice.
        if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()))
            return;
        // Closing may run code that deletes the menu, and with it the action and this row. After
        // close() only this local pointer is used, no member.
        QPointer<QWidgetAction> action(m_action);
        m_menu->close();
        if (action)
            action->trigger();
    }

private:
    QWidgetAction *m_action;
    QMenu *m_menu;
};
} // namespace

QAction *addMenuEntry(QMenu *menu, const MenuEntryOptions &entry, std::function<void()> onChosen)
{
    const SorviaTheme theme = themeOf(menu);
    auto *action = new QWidgetAction(menu);
    action->setText(entry.label);
    action->setData(entry.value);
    auto *row = new MenuEntryRow(action, menu);
    row->setObjectName(QStringLiteral("menuEntry"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(14, 0, 16, 0);
    line->setSpacing(12);
    // Without an icon no gap is kept: the label starts at 14 px instead of 46.
    if (!entry.icon.isEmpty()) {
        auto *icon = new QLabel;
        icon->setFixedSize(20, 20);
        icon->setPixmap(sorviaIcon(entry.icon, entry.iconColor.isValid() ? entry.iconColor : theme.colors.primary, 20,
                                   menu->devicePixelRatioF()));
        line->addWidget(icon);
    }
    auto *label = new QLabel(entry.label);
    label->setObjectName(QStringLiteral("menuEntryLabel"));
    label->setFont(widget_kit::font(14, entry.bold ? QFont::Bold : QFont::Normal));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(cssColor(entry.labelColor.isValid() ? entry.labelColor : theme.colors.body)));
    line->addWidget(label, 1);
    // The layout gives the trailing view to the row, so it is deleted with the menu. The label's
    // stretch pushes it to the right edge.
    if (entry.trailing)
        line->addWidget(entry.trailing);
    // This has to come before addAction(): the menu asks the action for its widget when the action
    // is added.
    action->setDefaultWidget(row);
    QObject::connect(action, &QAction::triggered, menu, [onChosen = std::move(onChosen)] {
        // An empty callback is allowed; the entry then just closes the menu.
        if (onChosen)
            onChosen();
    });
    menu->addAction(action);
    return action;
}
