#pragma once

#include <QAbstractButton>

#include <functional>

struct SorviaTheme;
class QPainter;
class QVariantAnimation;

// The selection box of a register row: a 20 px box in a 44 px target. Ticking it bounces
// it once; unticking and the first build do not.
class RecordsSelectionCheckbox : public QAbstractButton {
    Q_OBJECT
public:
    enum class Mark { empty, tick, dash };

    static constexpr int boxSize = 20;
    static constexpr int targetSize = 44;
    static constexpr int bounceMs = 220;

    RecordsSelectionCheckbox(bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    bool value() const { return m_value; }
    // A rebuild with a new value; false → true bounces.
    void setValue(bool value);
    qreal currentScale() const { return m_scale; }

    QSize sizeHint() const override { return {targetSize, targetSize}; }

    // The box as the rows and the header draw it.
    static void paintBox(QPainter &painter, const QRectF &box, Mark mark, bool hovered, const SorviaTheme &theme,
                         qreal scale = 1.0);
    // The bounce's size at a time 0..1 of its 220 ms: 1 → 1.14 → 0.96 → 1.
    static qreal bounceScale(qreal t);
    static QString tooltipFor(bool ticked)
    {
        return ticked ? QStringLiteral("Odznacz wpis") : QStringLiteral("Zaznacz wpis");
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_value;
    bool m_hovered = false;
    qreal m_scale = 1.0;
    std::function<void(bool)> m_onChanged;
    QVariantAnimation *m_bounce;
};
