/*
 * Runs an asynchronous action on click and shows a spinner until its future ends. The busy flag
 * set by run() turns further clicks away until settle() clears it.
 */
#include "kit/widgets/busy_action_button.h"

#include "base/async/future_utils.h"
#include "base/logging/secure_logger.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/widget_kit.h"

#include <QPointer>

BusyActionButton::BusyActionButton(QWidget *parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &BusyActionButton::run);
}

void BusyActionButton::run()
{
    if (m_busy || !m_action || !canRun())
        return;
    // Set before the action starts, so a click arriving while m_action() is still running is
    // ignored.
    m_busy = true;
    const int size = spinnerSize();
    m_spinner = new BusyIndicator(size, 2, spinnerColor(), widget_kit::animationsEnabled(), this);
    m_spinner->move((width() - size) / 2, (height() - size) / 2);
    m_spinner->show();
    update();
    QFuture<void> work;
    try {
        work = m_action();
    } catch (...) {
        // An action that throws at once becomes a failed future, so it is settled and logged like
        // a later failure.
        work = QtFuture::makeExceptionalFuture(std::current_exception());
    }
    QPointer<BusyActionButton> self(this);
    finishedHere(work).then(this, [self] {
            if (self)
                self->settle();
        })
        .onFailed(this, [self](const std::exception &e) {
            if (self)
                self->settle();
            logWarning(QStringLiteral("Action of a button failed"), QString::fromUtf8(e.what()));
        })
        .onFailed(this, [self] {
            if (self)
                self->settle();
            logWarning(QStringLiteral("Action of a button failed"));
        });
}

void BusyActionButton::settle()
{
    m_busy = false;
    // Deleting the spinner also removes it from the button, and the null pointer leaves nothing
    // stale for the next run.
    delete m_spinner;
    m_spinner = nullptr;
    update();
}

void BusyActionButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void BusyActionButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
