#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

// Marks a field that dictation filled: a green glow around it and a small badge on its top
// edge. Not highlighted, the field shows exactly as it is. The mark has no timer: it lasts
// while the form keeps the flag.
class AiFieldHighlight : public QWidget {
    Q_OBJECT
public:
    static inline const QColor green{0x10, 0xB9, 0x81};
    static constexpr int glowRoom = 14; // around the field, for the glow and the badge

    AiFieldHighlight(QWidget *child, bool isHighlighted = false,
                     const QString &label = QStringLiteral("Uzupełniono z dyktowania"), qreal borderRadius = 12,
                     QWidget *parent = nullptr);
    ~AiFieldHighlight() override;

    QWidget *child() const { return m_child; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    const QString &label() const { return m_label; }
    // The mark drawn over the field's surroundings; none while not highlighted.
    QWidget *overlay() const { return m_overlay; }
    // 0..1 over the entrance (700 ms: glow 300, badge 250, fade 200, shimmer 700).
    qreal entrance() const { return m_t; }

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class AiHighlightOverlay;
    void placeOverlay();

    QWidget *m_child;
    bool m_highlighted = false;
    QString m_label;
    qreal m_radius;
    qreal m_t = 1.0;
    QPointer<QWidget> m_overlay;
    QVariantAnimation *m_animation;
};
