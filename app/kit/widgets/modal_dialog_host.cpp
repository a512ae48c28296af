/*
 * Shows a content widget over a picture of its window and hands back one result. showModal()
 * creates the host and present() opens it; the first showEvent() grabs the window and starts the
 * entrance. A single progress value, m_t, runs from 0 to 1 on entering and back on leaving, and
 * paintEvent() derives blur, dimming, scale and fade from it. While it runs, a picture of the
 * content is painted in place of the hidden widget. Closing goes through finish() to complete(),
 * which delivers the result and then deletes the host.
 */
#include "kit/widgets/modal_dialog_host.h"

#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/widgets/kit_buttons.h"
#include "kit/widgets/widget_kit.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>

// The parent is the context's window, so a dialog opened from inside another host becomes a child
// of that host; topmostOver() relies on this chain. The layout makes the content a child of the
// host, which deletes it in the end.
ModalDialogHost::ModalDialogHost(QWidget *context, QWidget *content, ModalOptions options)
    : QDialog(context ? context->window() : nullptr, Qt::Dialog | Qt::FramelessWindowHint),
      m_window(context ? context->window() : nullptr), m_content(content), m_options(std::move(options))
{
    setObjectName(QStringLiteral("modalDialogHost"));
    inheritTheme(this, context);
    setWindowModality(Qt::WindowModal);
    setModal(true);
    // The dialog itself takes the focus first: no button starts out outlined, Esc still works.
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 0, 0, Qt::AlignCenter);
    if (m_window)
        m_window->installEventFilter(this);
    // Content rebuilt while it shows (a card that follows its record) brings new buttons.
    content->installEventFilter(this);
    coverWindow();
}

ModalDialogHost::~ModalDialogHost()
{
    if (m_window)
        m_window->removeEventFilter(this);
    // A host destroyed before complete() still answers, with an empty any, so that whoever waits
    // on the future is not left hanging.
    if (!m_done && m_onClosed) {
        auto callback = std::move(m_onClosed);
        callback(std::any());
    }
}

ModalDialogHost *ModalDialogHost::of(const QWidget *content)
{
    // The search starts at the widget itself and goes upwards, so the innermost host wins.
    for (const QWidget *w = content; w; w = w->parentWidget())
        if (auto *host = qobject_cast<ModalDialogHost *>(const_cast<QWidget *>(w)))
            return host;
    return nullptr;
}

namespace {
const char *const mainActionProperty = "sorviaMainAction";
} // namespace

QWidget *ModalDialogHost::topmostOver(QWidget *window)
{
    if (!window)
        return nullptr;
    // Each round goes one dialog deeper. With host A over the window and host B opened from A, the
    // rounds find A, then B, then nothing, and B is returned. Hosts already closing are skipped,
    // as a message in them would vanish with them.
    for (;;) {
        ModalDialogHost *top = nullptr;
        for (ModalDialogHost *host : window->findChildren<ModalDialogHost *>(QString(), Qt::FindDirectChildrenOnly))
            if (host->isVisible() && !host->isClosing())
                top = host; // the later child opened later
        if (!top)
            return window;
        window = top;
    }
}

void ModalDialogHost::setMainAction(QAbstractButton *button)
{
    if (button)
        button->setProperty(mainActionProperty, true);
}

QAbstractButton *ModalDialogHost::mainAction() const
{
    // Several buttons may be marked, such as one on each page of a wizard; the first one not
    // hidden within the content is taken.
    for (QAbstractButton *b : m_content->findChildren<QAbstractButton *>())
        if (b->property(mainActionProperty).toBool() && b->isVisibleTo(m_content))
            return b;
    return nullptr;
}

void ModalDialogHost::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier and still counts as plain Enter. Other keys go to
    // QDialog, which turns Esc into reject().
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    // QDialog would press its default button, which is the first of the row ("Anuluj").
    event->accept();
    // A second Enter during the exit animation must not submit again.
    if (m_closing)
        return;
    // A focused toggle (a chip, a check box) is switched by Space: Enter submits the form.
    QAbstractButton *target = qobject_cast<QAbstractButton *>(focusWidget());
    if (!target || !target->isVisible() || target->isCheckable())
        target = mainAction();
    if (target && target->isEnabled())
        target->click();
}

void ModalDialogHost::coverWindow()
{
    if (m_window) {
        setGeometry(m_window->geometry());
        return;
    }
    // Without a window the host is sized to its content, at least 320 x 200, plus 48: a hint of
    // 500 x 100 gives 548 x 248.
    resize(m_content->sizeHint().expandedTo(QSize(320, 200)) + QSize(48, 48));
}

void ModalDialogHost::takeSnapshot()
{
    m_snapshot = {};
    m_blurredSnapshot = {};
    // Counted up even when nothing is grabbed, so a blur still being computed for an older picture
    // is dropped on arrival.
    const quint64 taken = ++m_snapshotsTaken;
    if (!m_window || !m_window->isVisible())
        return;
    // Kept as a QImage because the worker thread below reads it, and a QPixmap belongs to the GUI
    // thread.
    m_snapshot = m_window->grab().toImage();
    if (!(widget_kit::animationsEnabled() || m_options.blurWithoutAnimations) || m_options.blurRadius <= 0.5)
        return;
    // A window's worth of pixels takes as long to blur as to grab: on a worker, while the
    // entrance starts over the sharp page and the blur joins it when it is ready.
    whenFinished(QtConcurrent::run([image = m_snapshot, radius = m_options.blurRadius] {
                     return widget_kit::blurred(image, radius);
                 }),
                 this, [this, taken](const QFuture<QImage> &done) {
                     // A newer snapshot (the window resized meanwhile) has its own blur coming.
                     if (taken != m_snapshotsTaken)
                         return;
                     m_blurredSnapshot = done.result();
                     update();
                 });
}

void ModalDialogHost::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A later show of the same host neither grabs nor animates again.
    if (m_started)
        return;
    m_started = true;
    // Every dialog's buttons take the kit's look, also those its content built plain.
    widget_kit::styleUnstyledButtons(m_content);
    // The content sized itself to the screen as it was shown: place it before grabbing it.
    layout()->activate();
    takeSnapshot();
    startEntrance();
    setFocus(Qt::OtherFocusReason);
}

void ModalDialogHost::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The snapshot is measured in device pixels: an 800 x 600 window at ratio 2 gives 1600 x 1200,
    // which matches and needs no new grab.
    if (m_started && m_window && m_snapshot.size() != m_window->size() * m_window->devicePixelRatioF())
        takeSnapshot();
}

void ModalDialogHost::startEntrance()
{
    if (!widget_kit::animationsEnabled() || m_options.durationMs <= 0) {
        m_t = 1.0;
        update();
        return;
    }
    m_entering = true;
    m_t = 0.0;
    hideContentForAnimation();
    animate(0.0, 1.0, [this] { showContentAfterAnimation(); });
}

void ModalDialogHost::hideContentForAnimation()
{
    m_contentRect = m_content->geometry();
    // The picture has to be taken before the effect below makes the content transparent. Opacity
    // is used instead of hide() so that the content keeps its place and its focus.
    m_contentPixmap = m_content->grab();
    auto *effect = new QGraphicsOpacityEffect(m_content);
    effect->setOpacity(0.0);
    m_content->setGraphicsEffect(effect);
}

void ModalDialogHost::showContentAfterAnimation()
{
    // Removing the effect also deletes it. With the pixmap empty, paintEvent() stops after the
    // backdrop and the real widget shows.
    m_content->setGraphicsEffect(nullptr);
    m_contentPixmap = {};
    update();
}

void ModalDialogHost::animate(qreal from, qreal to, std::function<void()> done)
{
    // An animation stopped before its end emits no finished(), so the entrance's callback does not
    // run when the dialog is closed halfway in.
    if (m_animation)
        m_animation->stop();
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(m_options.durationMs);
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toReal();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this, done = std::move(done)] {
        m_animation = nullptr;
        done();
    });
    m_animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ModalDialogHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_snapshot.isNull()) {
        p.drawImage(rect(), m_snapshot);
        if (!m_blurredSnapshot.isNull()) {
            // The blur grows with the entrance.
            p.setOpacity(m_t);
            p.drawImage(rect(), m_blurredSnapshot);
            p.setOpacity(1.0);
        }
    }
    p.fillRect(rect(), widget_kit::withAlpha(Qt::black, m_options.barrierOpacity * m_t));

    if (m_contentPixmap.isNull())
        return;
    const QEasingCurve &scaleCurve = m_entering ? m_options.scaleIn : m_options.scaleOut;
    // Leaving with the default curves, m_t = 0.5 gives 0.125 on the scale curve, so the scale is
    // 0.85 + 0.15 * 0.125, about 0.87, while the fade is still at 0.875. The default entrance
    // curve overshoots, so the content briefly grows past its full size.
    const qreal scale = m_options.startScale + (1.0 - m_options.startScale) * scaleCurve.valueForProgress(m_t);
    p.setOpacity(qBound(0.0, m_options.fade.valueForProgress(m_t), 1.0));
    // The origin moves to the content's centre so that it scales around its middle, not its
    // corner.
    p.translate(QRectF(m_contentRect).center());
    p.scale(scale, scale);
    p.drawPixmap(QRectF(-m_contentRect.width() / 2.0, -m_contentRect.height() / 2.0, m_contentRect.width(),
                        m_contentRect.height()),
                 m_contentPixmap, QRectF(m_contentPixmap.rect()));
}

void ModalDialogHost::mousePressEvent(QMouseEvent *event)
{
    if (!m_content->geometry().contains(event->position().toPoint()) && m_options.barrierDismissible) {
        dismiss();
        return;
    }
    QDialog::mousePressEvent(event);
}

void ModalDialogHost::reject()
{
    // The base reject() is not called, as it would hide the dialog without the exit animation or
    // the result. When barrierDismissible is off, Esc does nothing.
    if (m_options.barrierDismissible)
        dismiss();
}

bool ModalDialogHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        coverWindow();
    else if (watched == m_content && m_started && event->type() == QEvent::LayoutRequest)
        widget_kit::styleUnstyledButtons(m_content);
    return false;
}

void ModalDialogHost::finish(std::any result)
{
    // The first result wins; later calls, such as a second click during the exit, are ignored.
    if (m_closing || m_done)
        return;
    m_closing = true;
    m_result = std::move(result);
    if (!widget_kit::animationsEnabled() || !isVisible() || m_options.durationMs <= 0) {
        complete();
        return;
    }
    m_entering = false;
    // A picture left from an unfinished entrance is reused, since the content is transparent by
    // then and a new grab would be empty. The exit starts at the current m_t, so closing at 0.4
    // runs from 0.4 down to 0 without a jump.
    if (m_contentPixmap.isNull())
        hideContentForAnimation();
    animate(m_t, 0.0, [this] { complete(); });
}

void ModalDialogHost::complete()
{
    if (m_done)
        return;
    m_done = true;
    // Read before hiding, because a hidden window is no longer the active one.
    const bool hadKeys = isActiveWindow();
    // The dialog code is Accepted for a dismissal too; the outcome is told by m_result alone.
    QDialog::done(QDialog::Accepted);
    hide();
    // The keys go back to the window beneath: without a window manager handing them back,
    // a shortcut pressed next would reach nothing until the window is clicked.
    if (hadKeys && m_window && m_window->isVisible())
        m_window->activateWindow();
    auto callback = std::move(m_onClosed);
    m_onClosed = nullptr;
    if (callback)
        callback(m_result);
    // Deferred because this can run inside a signal of the host's own animation or of a button in
    // its content.
    deleteLater();
}

QFuture<std::any> ModalDialogHost::present()
{
    // Shared because std::function needs a copyable callable and QPromise can only be moved. The
    // host holds one callback, so a later onClosed() would take the result away from this future.
    auto promise = std::make_shared<QPromise<std::any>>();
    promise->start();
    onClosed([promise](const std::any &result) {
        promise->addResult(result);
        promise->finish();
    });
    open();
    return promise->future();
}

QFuture<std::any> showModal(QWidget *context, QWidget *content, ModalOptions options)
{
    if (!context || !context->isVisible()) {
        // The content belongs to this function from the call on; with no host to take it, it is
        // deleted here and the caller must not use it again.
        delete content;
        return QtFuture::makeReadyFuture(std::any());
    }
    auto *host = new ModalDialogHost(context, content, std::move(options));
    return host->present();
}
