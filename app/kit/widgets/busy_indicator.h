#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// A circular progress indicator of undetermined length: a turning arc.
class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    BusyIndicator(int size, qreal stroke, const QColor &color, bool animated, QWidget *parent = nullptr);

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The arc turns only while it can be seen: a hidden one would wake the window 60 times a
    // second for nothing.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_size;
    qreal m_stroke;
    QColor m_color;
    qreal m_angle = 0;
    QVariantAnimation *m_spin = nullptr;
};
