#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class QWidget;

// Fades a view in while it rises into place, once when it first appears and again on
// restart() (a new key of the view). `shift` receives the offset still to rise, in pixels.
class EntranceAnimation : public QObject {
    Q_OBJECT
public:
    EntranceAnimation(QWidget *view, int durationMs, std::function<void(qreal offset)> shift);

    void setRise(int pixels) { m_rise = pixels; }
    void restart();
    bool hasRun() const { return m_ran; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish();

    QPointer<QWidget> m_view;
    int m_durationMs;
    int m_rise = 8;
    bool m_ran = false;
    std::function<void(qreal)> m_shift;
    QVariantAnimation *m_animation;
};
