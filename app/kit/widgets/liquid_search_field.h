#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;
class QVariantAnimation;
class TextController;

// The search box of the list toolbars: a small circle with a magnifier that widens into a
// text field while the pointer is over it, while it has the focus or while it holds text.
// Every change of the text is reported at once.
class LiquidSearchField : public QWidget {
    Q_OBJECT
public:
    static constexpr int fieldHeight = 34;

    LiquidSearchField(std::function<void(const QString &)> onChanged, const QString &hint,
                      TextController *controller = nullptr, QWidget *parent = nullptr);
    ~LiquidSearchField() override;

    bool isExpanded() const;
    // 165 px below 400 px of screen width, 190 px below 600, else 220.
    static int expandedWidth(int screenWidth);
    TextController *controller() const { return m_controller; }
    QLineEdit *input() const { return m_input; }
    QToolButton *clearButton() const { return m_clear; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeChildren();

    std::function<void(const QString &)> m_onChanged;
    QPointer<TextController> m_controller;
    bool m_ownsController;
    QLineEdit *m_input;
    QToolButton *m_clear;
    bool m_hovered = false;
    bool m_focused = false;
    qreal m_width = fieldHeight;
    QVariantAnimation *m_animation;
};
