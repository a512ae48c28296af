#include "kit/widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// The guarded input a receiver belongs to: itself, or the spin box or combo whose line edit
// takes the wheel first.
QWidget *guardedInput(QObject *receiver)
{
    auto *widget = qobject_cast<QWidget *>(receiver);
    if (!widget)
        return nullptr;
    if (isWheelGuarded(widget))
        return widget;
    QWidget *parent = widget->parentWidget();
    return parent && !widget->isWindow() && isWheelGuarded(parent) ? parent : nullptr;
}

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            // A wheel would otherwise hand these the focus before anyone could refuse it.
            if (auto *input = qobject_cast<QWidget *>(watched); input && isWheelGuarded(input)
                && input->focusPolicy() == Qt::WheelFocus)
                input->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel)
            return false;
        QWidget *input = guardedInput(watched);
        if (!input || input->hasFocus() || input->isAncestorOf(QApplication::focusWidget()))
            return false;
        scrollAround(input, static_cast<QWheelEvent *>(event));
        return true;
    }

private:
    // Hands the turn to the nearest scrolling area around the input, as its own wheel would.
    static void scrollAround(QWidget *input, QWheelEvent *wheel)
    {
        for (QWidget *w = input->parentWidget(); w; w = w->parentWidget()) {
            auto *area = qobject_cast<QAbstractScrollArea *>(w);
            if (!area)
                continue;
            const QPoint delta = wheel->angleDelta();
            const bool sideways = qAbs(delta.x()) > qAbs(delta.y());
            QScrollBar *bar = sideways ? area->horizontalScrollBar() : area->verticalScrollBar();
            if (!bar || bar->maximum() == bar->minimum())
                continue;
            QWheelEvent forwarded(bar->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(),
                                  wheel->pixelDelta(), delta, wheel->buttons(), wheel->modifiers(), wheel->phase(),
                                  wheel->inverted());
            QCoreApplication::sendEvent(bar, &forwarded);
            return;
        }
    }
};

} // namespace

bool isWheelGuarded(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget);
}

void installWheelGuard()
{
    static WheelGuard *guard = nullptr;
    if (guard || !qApp)
        return;
    guard = new WheelGuard(qApp);
    qApp->installEventFilter(guard);
    // Inputs made before the guard came keep the focus policy the filter would have set.
    for (QWidget *widget : QApplication::allWidgets())
        if (isWheelGuarded(widget) && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
}
