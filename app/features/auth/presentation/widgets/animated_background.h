#pragma once

#include <QPointF>
#include <QWidget>

class QVariantAnimation;

// The sign-in page's backdrop: a light fill with a soft dark glow that follows the pointer
// and slowly breathes (20 s there and back). The page lies inside it, so pointer moves over
// the card reach it too.
class AnimatedBackground : public QWidget {
    Q_OBJECT
public:
    static constexpr int cycleMs = 20000;

    // `animate` false: the animation is made but never started (tests).
    explicit AnimatedBackground(bool animate, QWidget *parent = nullptr);

    bool isAnimating() const;
    QPointF pointer() const { return m_pointer; }
    QPointF offset() const { return m_offset; }
    // The glow's radius as a share of the area: 0.35 to 0.7.
    static qreal glowRadius(QPointF offset);
    // The glow's centre as an alignment (-1..1 each way) for a pointer in an area.
    static QPointF glowAlignment(QPointF pointer, QSizeF area);
    // The glow's radius in whole pixels, as painted in an area.
    static int glowRadiusPixels(QPointF offset, QSizeF area);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setPointer(QPointF position);

    QVariantAnimation *m_animation;
    QPointF m_offset;
    QPointF m_pointer;
    // The glow's radius in the frame last painted (a resize repaints by itself).
    int m_paintedRadius = -1;
};
