/*
 * Shows one short message at a time at the bottom of a host widget. The messenger owns the current
 * message and its timer; each change emits a signal, on which the overlay rereads the message and
 * shows, places or hides itself. The provider turns automatic hiding off in test mode.
 */
#include "core/ui/snack_bar.h"

#include "core/theme/sorvia_tokens.h"
#include "main.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>

SnackBarMessenger::SnackBarMessenger(bool autoHide, QObject *parent) : QObject(parent), m_autoHide(autoHide)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackBarMessenger::hideCurrent);
}

// Replaces the current message at once, with no queue. The old countdown is stopped so that it
// cannot cut the new message short.
void SnackBarMessenger::show(const QString &text, std::chrono::milliseconds duration)
{
    m_current = Message{text, duration};
    m_timer.stop();
    if (m_autoHide)
        m_timer.start(duration);
    Q_EMIT changed();
}

void SnackBarMessenger::hideCurrent()
{
    m_timer.stop();
    if (!m_current)
        return;
    m_current.reset();
    Q_EMIT changed();
}

const Provider<SnackBarMessenger> snackBarMessengerProvider{
    "snackBarMessengerProvider",
    [](ProviderContainer &c) { return std::make_shared<SnackBarMessenger>(!testModeProvider(c)); }};

SnackBarOverlay::SnackBarOverlay(SnackBarMessenger &messenger, QWidget *parent)
    : QWidget(parent), m_messenger(&messenger), m_message(new QLabel)
{
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_StyledBackground);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setWordWrap(true);
    // Markup in a message appears literally instead of being rendered.
    m_message->setTextFormat(Qt::PlainText);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->addWidget(m_message);

    auto *shadow = new QGraphicsDropShadowEffect(this);
    const SorviaShadow s = SorviaTokens::light().shadowLg.first();
    shadow->setColor(s.color);
    shadow->setOffset(0, s.offsetY);
    shadow->setBlurRadius(s.blur);
    setGraphicsEffect(shadow);

    // The overlay is not in the host's layout, so it watches the host's resize events to keep its
    // position.
    parent->installEventFilter(this);
    connect(&messenger, &SnackBarMessenger::changed, this, &SnackBarOverlay::refresh);
    // Picks up a message that was shown before this overlay existed.
    refresh();
}

bool SnackBarOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void SnackBarOverlay::refresh()
{
    const bool shown = m_messenger && m_messenger->current();
    if (shown)
        m_message->setText(m_messenger->current()->text);
    setVisible(shown);
    if (shown) {
        // Runs after the text is set, because the wrapped text decides the height.
        place();
        raise();
    }
}

void SnackBarOverlay::place()
{
    QWidget *host = parentWidget();
    // Keeps 16 px free on each side up to 420 px: a 400 px host gives width 368 at x 16, a 1000 px
    // host gives 420 at x 290.
    const int width = qMin(420, host->width() - 32);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - 24, width, height);
}
