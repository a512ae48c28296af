#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

class QVariantAnimation;

// The standard toolbar button: a pill with an icon that grows to show its label while the
// pointer rests on it. Without an action it ignores presses and is announced as disabled,
// but looks the same.
class LiquidHoverExpandButton : public QAbstractButton {
    Q_OBJECT
public:
    struct Options {
        QString icon;  // name in the icon set, shown at 20 px
        QString label; // shown when expanded; also the accessible name
        std::function<void()> onPressed = {};
        QString tooltip = {}; // the label when empty
        std::optional<QColor> color = std::nullopt;
        std::optional<QColor> backgroundColor = std::nullopt;
        bool filled = false;
        bool alwaysExpanded = false;
    };

    static constexpr int pillHeight = 38;

    explicit LiquidHoverExpandButton(Options options, QWidget *parent = nullptr);

    bool isHovered() const { return m_hovered; }
    bool isExpanded() const { return m_hovered || m_options.alwaysExpanded; }
    bool hasAction() const { return bool(m_options.onPressed); }
    // 0 collapsed .. 1 expanded, following the animation.
    qreal expansion() const { return m_expansion; }
    const Options &options() const { return m_options; }
    void setAction(std::function<void()> onPressed);
    void setLabel(const QString &label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The colours of one state, for painting and for tests.
    struct Look {
        QColor background;
        QColor border;
        QColor content; // icon and label
        std::optional<QColor> shadow;
    };
    Look look(qreal hover) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void setHovered(bool hovered);
    int labelWidth() const;

    Options m_options;
    bool m_hovered = false;
    qreal m_expansion = 0;
    qreal m_hoverLevel = 0;
    QVariantAnimation *m_animation;
};

// The add button of the register and family lists: filled, and working only while a parish
// is known; with an empty parish id it stays in place and does nothing.
class ParishGuardedAddButton : public LiquidHoverExpandButton {
    Q_OBJECT
public:
    ParishGuardedAddButton(const QString &parishId, const QString &icon, const QString &label,
                           std::function<void()> onPressed, QWidget *parent = nullptr);
};
