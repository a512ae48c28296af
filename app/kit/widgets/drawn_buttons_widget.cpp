/*
 * Gives a widget buttons that are painted rather than built as child widgets, and handles their
 * mouse, keyboard, tooltip and accessibility behaviour. Buttons are known by index: buttonCount(),
 * buttonRect(), buttonName() and buttonToolTip() describe them, and pressButton() is where mouse,
 * Space and assistive tools all end up. Hovered, pressed and focused buttons are kept as separate
 * indexes, with -1 for none. For assistive tools, a factory wraps the widget in an interface that
 * creates one child interface per button on demand and reads its data from the widget at each
 * query.
 */
#include "kit/widgets/drawn_buttons_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QToolTip>

namespace {

// Reads the widget to assistive tools as its child widgets followed by its painted buttons.
class DrawnButtonsAccessible : public QAccessibleWidget {
public:
    explicit DrawnButtonsAccessible(DrawnButtonsWidget *host) : QAccessibleWidget(host, QAccessible::Grouping) {}
    // The button interfaces have no QObject whose end would remove them from Qt's registry, and
    // they hold a raw pointer to this parent, so they must go with it.
    ~DrawnButtonsAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_ids))
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }
    // The cast holds because accessibleFactory() creates this interface for a DrawnButtonsWidget
    // only.
    DrawnButtonsWidget *host() const { return static_cast<DrawnButtonsWidget *>(widget()); }
    // Where the buttons begin among the children.
    int firstButton() const { return QAccessibleWidget::childCount(); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            if (QString summary = host()->accessibleSummary(); !summary.isEmpty())
                return summary;
        return QAccessibleWidget::text(t);
    }
    // With 2 child widgets and 3 buttons the count is 5, and the buttons sit at indexes 2, 3 and
    // 4.
    int childCount() const override { return firstButton() + host()->buttonCount(); }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Slots still 0 belong to buttons not asked for yet. The pointer comparison works because
        // child() returns the same registered interface every time.
        for (qsizetype i = 0; i < m_ids.size(); ++i)
            if (m_ids[i] && QAccessible::accessibleInterface(m_ids[i]) == child)
                return firstButton() + int(i);
        return QAccessibleWidget::indexOfChild(child);
    }
    // The buttons first: a child widget may lie under them.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Assistive tools ask in screen coordinates, while buttonAt() expects the widget's own.
        const int index = host()->buttonAt(host()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(firstButton() + index) : QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface *focusChild() const override
    {
        // The focused index outlives a loss of keyboard focus, so hasFocus() has to be checked as
        // well.
        if (host()->hasFocus() && host()->focusedButton() >= 0)
            return child(firstButton() + host()->focusedButton());
        return QAccessibleWidget::focusChild();
    }

private:
    // Registry ids by button index, 0 where none has been created; mutable because the const
    // child() fills it.
    mutable QList<QAccessible::Id> m_ids;
};

// One painted button as seen by assistive tools. It stores just its parent and index, so it may
// outlast its button when the count shrinks; isValid() guards the queries that depend on the
// index.
class DrawnButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    DrawnButtonAccessible(DrawnButtonsAccessible *parent, int index) : m_parent(parent), m_index(index) {}
    DrawnButtonsWidget *host() const { return m_parent->host(); }
    // The parent is checked first, since host() cannot be used once the widget is gone.
    bool isValid() const override { return m_parent->isValid() && m_index < host()->buttonCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return host()->buttonName(m_index);
        if (t == QAccessible::Description)
            return host()->buttonToolTip(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = host()->buttonRect(m_index);
        return QRect(host()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.focused = isValid() && host()->hasFocus() && host()->focusedButton() == m_index;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the exact base matters: with two base classes, the action part lies at a
        // different address, and a void pointer would lose that adjustment.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction() && isValid())
            host()->pressButton(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    DrawnButtonsAccessible *m_parent;
    int m_index;
};

QAccessibleInterface *DrawnButtonsAccessible::child(int index) const
{
    const int own = firstButton();
    if (index < own)
        return QAccessibleWidget::child(index);
    // With 2 child widgets, index 3 is button 1.
    const int i = index - own;
    if (i >= host()->buttonCount())
        return nullptr;
    if (m_ids.size() <= i)
        m_ids.resize(i + 1, 0);
    // Registration hands the new interface to Qt's cache, which owns it until the destructor
    // deletes it by id. The const_cast is needed because the button keeps a non-const parent.
    if (!m_ids[i])
        m_ids[i] = QAccessible::registerAccessibleInterface(new DrawnButtonAccessible(const_cast<DrawnButtonsAccessible *>(this), i));
    return QAccessible::accessibleInterface(m_ids[i]);
}

QAccessibleInterface *accessibleFactory(const QString &, QObject *object)
{
    // Subclasses match too; a null result lets Qt try other factories.
    if (auto *host = qobject_cast<DrawnButtonsWidget *>(object))
        return new DrawnButtonsAccessible(host);
    return nullptr;
}

} // namespace

DrawnButtonsWidget::DrawnButtonsWidget(QWidget *parent) : QWidget(parent)
{
    // The static initialiser runs once, with the first widget constructed, and the factory then
    // serves all later ones.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

int DrawnButtonsWidget::buttonAt(const QPoint &at) const
{
    const int count = buttonCount();
    // Where rectangles overlap, the lowest index wins.
    for (int i = 0; i < count; ++i)
        if (buttonRect(i).contains(at))
            return i;
    return -1;
}

std::pair<QString, QRect> DrawnButtonsWidget::toolTipAt(const QPoint &at) const
{
    const int index = buttonAt(at);
    if (index < 0)
        return {};
    // The rectangle goes along so that QToolTip can hide the tip once the pointer leaves that
    // button.
    return {buttonToolTip(index), buttonRect(index)};
}

void DrawnButtonsWidget::setHoveredButton(int index)
{
    // Mouse moves arrive constantly; without this test each one would reset the cursor and
    // repaint.
    if (index == m_hover)
        return;
    m_hover = index;
    if (index >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

void DrawnButtonsWidget::setFocusedButton(int index)
{
    m_focus = index;
    update();
}

void DrawnButtonsWidget::announceFocusedButton()
{
    if (!QAccessible::isActive() || !hasFocus() || m_focus < 0)
        return;
    // The dynamic_cast covers the case where the widget's interface is of another kind; then
    // nothing is announced.
    if (auto *face = dynamic_cast<DrawnButtonsAccessible *>(QAccessible::queryAccessibleInterface(this)))
        if (QAccessibleInterface *button = face->child(face->firstButton() + m_focus)) {
            QAccessibleEvent focus(button, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
}

bool DrawnButtonsWidget::pressButtonAt(QMouseEvent *event)
{
    // Other mouse buttons count as a miss, so their events go on to QWidget.
    const int index = event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : -1;
    if (index < 0)
        return false;
    m_pressed = index;
    m_focus = index;
    // Without Qt::ClickFocus in the policy, a click moves the focused index but leaves the
    // keyboard focus where it was.
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    update();
    return true;
}

bool DrawnButtonsWidget::releasePressedButton(QMouseEvent *event)
{
    const int pressed = m_pressed;
    if (pressed < 0)
        return false;
    // Cleared before the action runs, so a nested event loop started by pressButton() does not
    // find an old press.
    m_pressed = -1;
    update();
    // Pressing button 1 and releasing over button 2 triggers neither, though the release is still
    // consumed.
    if (event->button() == Qt::LeftButton && buttonAt(event->position().toPoint()) == pressed)
        pressButton(pressed);
    return true;
}

bool DrawnButtonsWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const auto [tip, area] = toolTipAt(help->pos());
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, this, area);
            return true;
        }
        QToolTip::hideText();
        // An ignored tooltip event is offered by Qt to the parent widget, so the parent's tip can
        // appear between the buttons.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void DrawnButtonsWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Unless mouse tracking is on, Qt sends moves only while a mouse button is held, so hovering
    // depends on it.
    setHoveredButton(buttonAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void DrawnButtonsWidget::mousePressEvent(QMouseEvent *event)
{
    if (!pressButtonAt(event))
        QWidget::mousePressEvent(event);
}

void DrawnButtonsWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!releasePressedButton(event))
        QWidget::mouseReleaseEvent(event);
}

void DrawnButtonsWidget::leaveEvent(QEvent *event)
{
    setHoveredButton(-1);
    QWidget::leaveEvent(event);
}

void DrawnButtonsWidget::keyPressEvent(QKeyEvent *event)
{
    // Skipping auto-repeat makes a held Space press once. The range check covers a button count
    // that shrank since the index was set.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && m_focus >= 0 && m_focus < buttonCount()) {
        pressButton(m_focus);
        return;
    }
    QWidget::keyPressEvent(event);
}

void DrawnButtonsWidget::focusInEvent(QFocusEvent *event)
{
    // With 3 buttons, Shift+Tab enters at index 2 and Tab at 0. Other reasons, such as the window
    // becoming active again, keep the earlier button.
    if (event->reason() == Qt::BacktabFocusReason)
        m_focus = buttonCount() - 1;
    else if (event->reason() == Qt::TabFocusReason || m_focus < 0)
        m_focus = 0;
    update();
    // Focus from a click comes before its press puts the keyboard on the clicked button.
    if (event->reason() != Qt::MouseFocusReason)
        announceFocusedButton();
    QWidget::focusInEvent(event);
}

void DrawnButtonsWidget::focusOutEvent(QFocusEvent *event)
{
    // Repaints without the focus, but keeps the index so that the same button can be resumed.
    update();
    QWidget::focusOutEvent(event);
}

bool DrawnButtonsWidget::focusNextPrevChild(bool next)
{
    // Tab walks the widget's own buttons before it leaves the widget.
    if (hasFocus()) {
        // With 3 buttons and focus on 1, Tab goes to 2; the next Tab gives 3, which is out of
        // range, so QWidget moves the focus to another widget. Returning true tells Qt that the
        // focus has been dealt with here.
        const int to = m_focus + (next ? 1 : -1);
        if (to >= 0 && to < buttonCount()) {
            m_focus = to;
            update();
            announceFocusedButton();
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}
