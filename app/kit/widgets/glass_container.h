#pragma once

#include <QMargins>
#include <QWidget>

struct GlassStyle {
    qreal borderRadius = 24;
    qreal blur = 12;
    qreal opacity = 0.5;
    QMargins padding = {16, 16, 16, 16};
    QMargins margin = {};
};

// The frosted panel of many cards: the surface colour at `opacity`, a hairline border and
// rounded corners around its child. The blur of what lies behind is not drawn: widgets
// cannot read their backdrop.
class GlassContainer : public QWidget {
    Q_OBJECT
public:
    using Style = GlassStyle;

    explicit GlassContainer(QWidget *child, Style style = {}, QWidget *parent = nullptr);

    const Style &style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
};
