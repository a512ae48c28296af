/*
 * Keeps one current message and shows it in a floating bar. Every show call ends in the overload
 * with an action, which replaces the message, restarts the timer and emits changed; the overlay
 * answers by reading current() again in refresh. Hiding takes the same path, whether it comes from
 * the timer, the button or a caller. The overlay moves itself into a dialog open over its window
 * and returns when that dialog hides.
 */
#include "kit/ui/snack_bar.h"

#include "kit/theme/sorvia_tokens.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/modal_dialog_host.h"
#include "base/config/test_mode.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

SnackBarMessenger::SnackBarMessenger(bool autoHide, QObject *parent) : QObject(parent), m_autoHide(autoHide)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackBarMessenger::hideCurrent);
}

void SnackBarMessenger::show(const QString &text, std::chrono::milliseconds duration) { show(Message{text, duration}); }

void SnackBarMessenger::show(Message message) { show(std::move(message), {}); }

void SnackBarMessenger::show(Message message, std::function<void()> onAction)
{
    const auto duration = message.duration;
    // Read before the move below, which may leave the label empty.
    const bool persistent = !message.actionLabel.isEmpty();
    m_current = std::move(message);
    m_onAction = std::move(onAction);
    // Ends the previous message's countdown even when the new one has none. Otherwise a message
    // with a button, shown 3000 ms into a 4000 ms one, would vanish after 1000 ms.
    m_timer.stop();
    if (m_autoHide && !persistent)
        m_timer.start(duration);
    Q_EMIT changed();
}

void SnackBarMessenger::triggerAction()
{
    // hideCurrent clears the message before the action runs, so a second click finds nothing here
    // and the action runs at most once per message.
    if (!m_current || m_current->actionLabel.isEmpty())
        return;
    // The action may show the next message: take it before hiding this one.
    const std::function<void()> action = std::move(m_onAction);
    hideCurrent();
    if (action)
        action();
}

void SnackBarMessenger::showSuccess(const QString &text, std::chrono::milliseconds duration)
{
    show(Message{text, duration, Kind::Success});
}

void SnackBarMessenger::showFailure(const QString &text, std::chrono::milliseconds duration)
{
    show(Message{text, duration, Kind::Failure});
}

QColor SnackBarMessenger::colourOf(Kind kind)
{
    switch (kind) {
    case Kind::Success:
        return QColor(0x38, 0x8E, 0x3C);
    case Kind::Failure:
        return QColor(0xD3, 0x2F, 0x2F);
    case Kind::Warning:
        return QColor(0xFF, 0x98, 0x00);
    case Kind::Plain:
        break;
    }
    // An invalid colour tells the overlay to leave the theme's look alone.
    return {};
}

void SnackBarMessenger::hideCurrent()
{
    m_timer.stop();
    // Nothing shown means no changed signal, so repeated calls do not make the overlay refresh.
    if (!m_current)
        return;
    m_current.reset();
    m_onAction = {};
    Q_EMIT changed();
}

const Provider<SnackBarMessenger> snackBarMessengerProvider{
    "snackBarMessengerProvider",
    [](ProviderContainer &c) { return std::make_shared<SnackBarMessenger>(!testModeProvider(c)); }};

// parent must not be null: the event filter is installed on it, and it is kept as the home window
// the bar returns to.
SnackBarOverlay::SnackBarOverlay(SnackBarMessenger &messenger, QWidget *parent)
    : QWidget(parent), m_messenger(&messenger), m_message(new QLabel), m_busy(new BusyIndicator(16, 2, Qt::white, true)),
      m_action(new QPushButton), m_home(parent)
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->addWidget(m_busy);
    row->addWidget(m_message, 1);
    m_action->setObjectName(QStringLiteral("snackBarAction"));
    m_action->setFlat(true);
    m_action->setCursor(Qt::PointingHandCursor);
    connect(m_action, &QPushButton::clicked, this, [this] {
        if (m_messenger)
            m_messenger->triggerAction();
    });
    row->addWidget(m_action);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    // The effect can draw one shadow, so only the first of the list is used, and its spread is
    // left out.
    const SorviaShadow s = SorviaTokens::light().shadowLg.first();
    shadow->setColor(s.color);
    shadow->setOffset(0, s.offsetY);
    shadow->setBlurRadius(s.blur);
    setGraphicsEffect(shadow);

    parent->installEventFilter(this);
    connect(&messenger, &SnackBarMessenger::changed, this, &SnackBarOverlay::refresh);
    // Picks up a message that was already current before the signal was connected.
    refresh();
}

bool SnackBarOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden bar is placed when it is shown: measuring its text earlier costs the start a font.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isHidden())
        place();
    // The dialog it was lent is going: back to its own window before the dialog takes it along.
    if (watched == parentWidget() && watched != m_home && event->type() == QEvent::Hide && m_home) {
        // Changing the parent hides a widget, so the refresh that follows is needed to show the
        // bar again.
        follow(m_home);
        refresh();
    }
    // The events are only observed; the parent still handles them.
    return QWidget::eventFilter(watched, event);
}

void SnackBarOverlay::follow(QWidget *parent)
{
    if (parent == parentWidget())
        return;
    // The filter moves along with the bar, so that only the current parent's resizes and hides
    // reach it.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    setParent(parent);
    parent->installEventFilter(this);
}

void SnackBarOverlay::refresh()
{
    const bool shown = m_messenger && m_messenger->current();
    if (shown) {
        const SnackBarMessenger::Message &message = *m_messenger->current();
        m_message->setText(message.text);
        m_busy->setVisible(message.busy);
        m_action->setText(message.actionLabel);
        m_action->setVisible(!message.actionLabel.isEmpty());
        const QColor background =
            message.background.isValid() ? message.background : SnackBarMessenger::colourOf(message.kind);
        // A coloured message carries white text, its button too (the kit's button ink would
        // not read on red); a plain one keeps the theme's look.
        setStyleSheet(background.isValid()
                          ? QStringLiteral("#snackBar { background: %1; border-radius: 8px; } #snackBar QLabel { color: white; }"
                                           " #snackBar QPushButton#snackBarAction { color: white; background: transparent;"
                                           " border: none; font-weight: bold; text-decoration: underline; }")
                                .arg(background.name())
                          : QString());
        if (m_home) {
            QWidget *over = ModalDialogHost::topmostOver(m_home->window());
            // When no dialog lies on top, the bar goes to m_home itself, which may be a child of
            // that window and not the window.
            follow(over == m_home->window() ? m_home.data() : over);
        }
    }
    setVisible(shown);
    if (shown) {
        // Comes after the text, busy circle and button are set, because the height is measured
        // from them.
        place();
        raise();
    }
}

// Keeps 16 px free at each side and 24 px below. A host 1000 wide gives a bar of 420 at x 290; one
// 400 wide gives 368 at x 16.
void SnackBarOverlay::place()
{
    QWidget *host = parentWidget();
    const int width = qMin(420, host->width() - 32);
    // heightForWidth is negative when the layout's height does not depend on its width; the size
    // hint serves then.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - 24, width, height);
}
