#include "kit/widgets/popup_placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace widget_kit {

QPoint popupPositionInside(const QPoint &wanted, const QSize &size, const QRect &available)
{
    if (!available.isValid())
        return wanted;
    // The far edge first, then the near one: a popup too large for the area starts at its corner.
    int x = std::min(wanted.x(), available.x() + available.width() - size.width());
    int y = std::min(wanted.y(), available.y() + available.height() - size.height());
    x = std::max(x, available.x());
    y = std::max(y, available.y());
    return {x, y};
}

QRect availableScreenAt(const QPoint &globalPos)
{
    QScreen *screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void popupMenu(QMenu *menu, const QPoint &globalPos)
{
    // The theme's padding and the widget entries count only once the menu is polished.
    menu->ensurePolished();
    menu->adjustSize();
    const QRect available = availableScreenAt(globalPos);
    menu->popup(popupPositionInside(globalPos, menu->sizeHint(), available));
    // Entries added as widgets take the theme's padding only as the menu shows, which widens
    // it: placed by its first measure it ran past the screen's right edge.
    const QPoint placed = popupPositionInside(globalPos, menu->frameGeometry().size(), available);
    if (placed != menu->pos())
        menu->move(placed);
}

void showPopupAt(QWidget *popup, const QPoint &globalPos)
{
    popup->ensurePolished();
    popup->adjustSize();
    const QRect available = availableScreenAt(globalPos);
    popup->move(popupPositionInside(globalPos, popup->size(), available));
    popup->show();
    // Its children are styled only as it shows, which may grow it a little: place it again.
    popup->move(popupPositionInside(globalPos, popup->frameGeometry().size(), available));
}

namespace {

bool isPopup(const QWidget *w) { return (w->windowFlags() & Qt::WindowType_Mask) == Qt::Popup; }

class PopupKeeper : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *popup = static_cast<QWidget *>(watched);
            if (popup->isWindow() && isPopup(popup))
                place(popup);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static void place(QWidget *popup)
    {
        // The ordinary window under the pop-up (a submenu's too), and what it hangs from.
        QWidget *anchor = popup->parentWidget();
        QWidget *owner = anchor;
        while (owner && isPopup(owner->window()))
            owner = owner->window()->parentWidget();
        QWidget *window = owner ? owner->window() : nullptr;
        if (!window || !window->isVisible())
            return;
        const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
        QRect shown = popup->geometry();
        if (inside.contains(shown) || shown.width() > inside.width() || shown.height() > inside.height())
            return;
        if (shown.bottom() > inside.bottom() && anchor && !isPopup(anchor->window())) {
            const int above = anchor->mapToGlobal(QPoint(0, 0)).y() - shown.height();
            if (above >= inside.top())
                shown.moveTop(above);
        }
        popup->move(popupPositionInside(shown.topLeft(), shown.size(), inside));
    }
};

} // namespace

void keepPopupsInsideWindows()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    qApp->installEventFilter(new PopupKeeper(qApp));
}

} // namespace widget_kit
