/*
 * Paints a plain-text label itself, so the text is cut to the width the layout gives it.
 * shownText() does the cutting for both the painting and the tooltip, which is worked out again on
 * each resize. The size hints ask for no minimum width and, past one line, for the height of the
 * full line count.
 */
#include "kit/widgets/elided_label.h"

#include "kit/widgets/widget_kit.h"

#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setMaxLines(int lines)
{
    m_maxLines = std::max(1, lines);
    updateGeometry();
    update();
}

QSize ElidedLabel::minimumSizeHint() const
{
    if (m_maxLines == 1)
        return {0, QLabel::minimumSizeHint().height()};
    // With 3 lines, a line spacing of 16 and no margins the height is 48.
    const QMargins m = contentsMargins();
    return {0, fontMetrics().lineSpacing() * m_maxLines + m.top() + m.bottom()};
}

QSize ElidedLabel::sizeHint() const
{
    return m_maxLines == 1 ? QLabel::sizeHint() : QSize(QLabel::sizeHint().width(), minimumSizeHint().height());
}

QString ElidedLabel::shownText() const
{
    if (m_maxLines > 1)
        return widget_kit::elideLines(text(), font(), contentsRect().width(), m_maxLines);
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    // Wrapped lines start at the top, as a paragraph does.
    const int vertical = m_maxLines == 1 ? Qt::AlignVCenter : Qt::AlignTop;
    p.drawText(contentsRect(), (int(alignment()) & Qt::AlignHorizontal_Mask) | vertical, shownText());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // Once the text fits again, the empty string clears the earlier tooltip.
    setToolTip(shownText() == text() ? QString() : text());
}
