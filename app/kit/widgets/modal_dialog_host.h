#pragma once

#include <QDialog>
#include <QEasingCurve>
#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <any>
#include <functional>

class QAbstractButton;
class QVariantAnimation;

// How a modal dialog enters, leaves and covers the page behind it.
struct ModalOptions {
    qreal barrierOpacity = 0.2;   // black over the page
    bool barrierDismissible = true; // a tap outside (and Esc) closes without a result
    qreal blurRadius = 10;        // of the page behind, at full entrance
    bool blurWithoutAnimations = false; // keep the blur when animations are off
    int durationMs = 350;
    qreal startScale = 0.85;
    QEasingCurve scaleIn = QEasingCurve(QEasingCurve::OutBack);
    QEasingCurve scaleOut = QEasingCurve(QEasingCurve::InCubic);
    QEasingCurve fade = QEasingCurve(QEasingCurve::OutCubic);
    // Without animations the dialog appears and goes at once, without blur.
};

// A frameless modal window over the whole window of its context: the page behind blurred
// and dimmed, the content centred. The content closes it with finish() and a result.
class ModalDialogHost : public QDialog {
    Q_OBJECT
public:
    ModalDialogHost(QWidget *context, QWidget *content, ModalOptions options = {});
    ~ModalDialogHost() override;

    QWidget *content() const { return m_content; }
    const ModalOptions &options() const { return m_options; }

    // Closes with the result (runs the exit animation first when animations play).
    void finish(std::any result);
    // Closes without a result.
    void dismiss() { finish(std::any()); }
    bool isClosing() const { return m_closing; }

    // The host of a content widget, or none when it is not shown in one.
    static ModalDialogHost *of(const QWidget *content);

    // The window a message over `window` shows in: the top open dialog host covering it (one
    // opened from another lies over that one), else the window itself.
    static QWidget *topmostOver(QWidget *window);

    // Marks the button that Enter presses (a form's "Zapisz", a wizard's "Dalej"). Without
    // one, Enter presses only a button that has the focus: never the first one of the row.
    static void setMainAction(QAbstractButton *button);
    // The visible main action inside the content, or none.
    QAbstractButton *mainAction() const;

    // Called once with the result after the host has closed.
    void onClosed(std::function<void(const std::any &)> callback) { m_onClosed = std::move(callback); }

    // Shows the host without blocking; the future gives the result.
    QFuture<std::any> present();

    // The entrance position 0..1 (1 once the content shows as itself).
    qreal progress() const { return m_t; }

    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void coverWindow();
    void takeSnapshot();
    void startEntrance();
    void animate(qreal from, qreal to, std::function<void()> done);
    void hideContentForAnimation();
    void showContentAfterAnimation();
    void complete();

    QPointer<QWidget> m_window;
    QWidget *m_content;
    ModalOptions m_options;
    QImage m_snapshot;
    QImage m_blurredSnapshot;
    quint64 m_snapshotsTaken = 0;
    QPixmap m_contentPixmap;
    QRect m_contentRect;
    qreal m_t = 1.0;
    bool m_entering = true;
    bool m_closing = false;
    bool m_done = false;
    bool m_started = false;
    std::any m_result;
    QPointer<QVariantAnimation> m_animation; // deletes itself when it stops
    std::function<void(const std::any &)> m_onClosed;
};

// Opens the content over the context's window and gives its result later; nothing (an empty
// any) when dismissed. A context that is gone gives an empty result at once.
QFuture<std::any> showModal(QWidget *context, QWidget *content, ModalOptions options = {});
