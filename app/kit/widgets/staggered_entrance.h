#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QVariantAnimation;
class QWidget;

// Lets the blocks of a page enter one after another: after its delay each fades in while it
// rises into place from a share of its height below, or grows to full size. Only painting
// moves: every block keeps its place in the layout throughout. It runs once, when the host
// is first shown; blocks set while it runs join it at its current time, blocks set after
// it show as they are. Nothing moves when animations are off.
class StaggeredEntrance : public QObject {
    Q_OBJECT
public:
    struct Step {
        int delayMs = 0;
        int durationMs = 450;
        qreal rise = 0.04;      // share of the block's height it rises from
        qreal scaleFrom = 1.0;  // the size it grows from
        bool operator==(const Step &) const = default;
    };
    // How a block is drawn at a time since the start: rise in pixels for a block that high.
    struct Frame {
        qreal opacity = 1.0;
        qreal offsetY = 0.0;
        qreal scale = 1.0;
        bool operator==(const Frame &) const = default;
    };
    static Frame frameAt(const Step &step, int elapsedMs, int height);

    explicit StaggeredEntrance(QWidget *host);

    // The page's blocks in order, each with its step; replaces the blocks set before.
    void setBlocks(const QList<std::pair<QWidget *, Step>> &blocks);
    QList<std::pair<QWidget *, Step>> blocks() const;

    bool isRunning() const;
    bool hasRun() const { return m_ran; }
    // The time after which every block is in place.
    int totalMs() const;
    // Draws every block as at that time since the start (the animation's own ticks).
    void seek(int elapsedMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();
    void finish();

    struct Block {
        QPointer<QWidget> widget;
        Step step;
    };
    QPointer<QWidget> m_host;
    QList<Block> m_blocks;
    QVariantAnimation *m_animation;
    bool m_ran = false;
};
