#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

class QMouseEvent;

// A widget that paints its push buttons itself instead of holding button widgets: a list shows
// dozens of such widgets, and every button widget under the window's style sheet would be
// polished alone. This base gives the painted buttons what a button widget has: the pointer
// hovers and presses them (pointing-hand cursor, tooltip), Tab and Backtab walk them before
// focus leaves the widget, Space presses the one the keyboard is on, and assistive tools see
// each as a button of its own, after the widget's own children, that can be pressed.
// The subclass says how many buttons there are, where they lie, what they read and what a press
// does, and paints them from hoveredButton(), pressedButton() and focusedButton().
class DrawnButtonsWidget : public QWidget {
    Q_OBJECT
public:
    virtual int buttonCount() const = 0;
    // In the widget's coordinates.
    virtual QRect buttonRect(int index) const = 0;
    virtual QString buttonToolTip(int index) const = 0;
    // What assistive tools call the button; its tooltip unless the button shows a text.
    virtual QString buttonName(int index) const { return buttonToolTip(index); }
    // Runs the button as a click on it would. The widget may be gone when it returns.
    virtual void pressButton(int index) = 0;
    // What assistive tools read as the whole widget's name; empty leaves the usual name.
    virtual QString accessibleSummary() const { return {}; }

    // The button under `at`, or -1.
    int buttonAt(const QPoint &at) const;
    int hoveredButton() const { return m_hover; }
    // The button a mouse press went down on and has not come up from yet, or -1.
    int pressedButton() const { return m_pressed; }
    // The button the keyboard is on, or -1 before the widget first took the focus or a press;
    // it shows as focused only while the widget has the focus.
    int focusedButton() const { return m_focus; }

protected:
    explicit DrawnButtonsWidget(QWidget *parent = nullptr);

    // The tooltip for the point and the area it holds for; empty where there is none. By default
    // the tooltip of the button there.
    virtual std::pair<QString, QRect> toolTipAt(const QPoint &at) const;

    void setHoveredButton(int index);
    // Moves the keyboard to the button without telling assistive tools.
    void setFocusedButton(int index);
    // Tells assistive tools which button the keyboard is on, while the widget has the focus.
    void announceFocusedButton();
    // A left press on a button: the button's, and true. Anything else is left to the caller.
    bool pressButtonAt(QMouseEvent *event);
    // The release of a press taken by pressButtonAt, and true: the button acts when the release
    // is on it. The widget may be gone when it returns true.
    bool releasePressedButton(QMouseEvent *event);

    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int m_hover = -1;
    int m_pressed = -1;
    int m_focus = -1;
};
