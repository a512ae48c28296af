#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFuture>

#include <functional>

class BusyIndicator;

// A button whose action returns a future: while it runs the button shows a spinner and
// ignores presses, so the action never starts twice. It becomes idle again when the future
// completes or fails (a failure is logged and not swallowed silently).
class BusyActionButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit BusyActionButton(QWidget *parent = nullptr);

    void setAction(std::function<QFuture<void>()> action) { m_action = std::move(action); }
    bool isBusy() const { return m_busy; }
    bool isHovered() const { return m_hovered; }

protected:
    // Whether a press may start the action now (besides not being busy).
    virtual bool canRun() const { return true; }
    virtual int spinnerSize() const = 0;
    virtual QColor spinnerColor() const = 0;

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void run();
    void settle();

    std::function<QFuture<void>()> m_action;
    bool m_busy = false;
    bool m_hovered = false;
    BusyIndicator *m_spinner = nullptr;
};
