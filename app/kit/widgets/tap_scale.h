#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

class QVariantAnimation;

// Shrinks its child a little while it is pressed (100 ms in, 150 ms back) and reports a
// completed tap. With animations off it does not shrink but still reports the tap.
class TapScale : public QWidget {
    Q_OBJECT
public:
    TapScale(QWidget *child, std::function<void()> onTap, qreal scale = 0.97, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    qreal currentScale() const { return m_current; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void runTo(qreal target, int ms, const QEasingCurve &curve);
    void pressed();
    void released(bool inside);

    QWidget *m_child;
    std::function<void()> m_onTap;
    qreal m_scale;
    qreal m_current = 1.0;
    bool m_down = false;
    QPixmap m_frame;
    QVariantAnimation *m_animation;
};
