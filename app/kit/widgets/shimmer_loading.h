#pragma once

#include <QWidget>

class QVariantAnimation;
class ShimmerEffect;

// Sweeps a faint bright band across a skeleton view every 1.5 s, only where the skeleton
// paints. Runs while shown; stops with the view.
class ShimmerLoading : public QWidget {
    Q_OBJECT
public:
    explicit ShimmerLoading(QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    qreal phase() const;
    bool isRunning() const;

private:
    QWidget *m_child;
    ShimmerEffect *m_effect;
    QVariantAnimation *m_controller;
};
