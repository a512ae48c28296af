/*
 * Centres a mark, a title and a message in a scroll area and has the subclass size them through
 * applySizes(). The first show calls it unconditionally; later shows and the Resize events of the
 * watched window call it only when isMobile() gives another answer than before. m_compact holds
 * the last answer and m_sized whether there has been one. The subclass can pass its numbers to
 * setMarkSize() and styleTexts().
 */
#include "kit/widgets/state_view_frame.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/responsive.h"
#include "kit/widgets/widget_kit.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The tinted circle behind the mark.
class MarkCircle : public QWidget {
public:
    bool framed = true;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QColor primary = themeOf(this).colors.primary;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(widget_kit::withAlpha(primary, 0.08));
        p.setPen(framed ? QPen(widget_kit::withAlpha(primary, 0.18), 1.5) : Qt::NoPen);
        // One pixel of inset keeps the outer half of the 1.5 pixel pen, 0.75, inside the widget.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};
} // namespace

StateViewFrame::StateViewFrame(QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollArea), m_inner(new QWidget), m_column(new QVBoxLayout),
      m_mark(new MarkCircle), m_title(new QLabel), m_message(new QLabel)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The inner widget fills the viewport, which gives the stretches room to centre the column; it
    // scrolls once the content is taller.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    m_inner->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->setWidget(m_inner);
    outer->addWidget(m_scroll);

    auto *centre = new QVBoxLayout(m_inner);
    centre->setContentsMargins(16, 16, 16, 16);
    centre->addStretch(1);
    centre->addLayout(m_column);
    centre->addStretch(1);
    m_column->setSpacing(0);
    m_column->setAlignment(Qt::AlignHCenter);

    auto *markLayout = new QVBoxLayout(m_mark);
    markLayout->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_mark, 0, Qt::AlignHCenter);
    m_column->addSpacing(16);
    m_title->setObjectName(QStringLiteral("stateTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_column->addWidget(m_title, 0, Qt::AlignHCenter);
    m_column->addSpacing(8);
    m_message->setObjectName(QStringLiteral("stateMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_column->addWidget(m_message, 0, Qt::AlignHCenter);
}

void StateViewFrame::setShift(qreal offset)
{
    // The constructor gave m_inner this layout, so the cast holds. An offset of 7.6 gives 16 + 15
    // = 31 for the top margin, as the doubled offset is cut to a whole number.
    auto *centre = static_cast<QVBoxLayout *>(m_inner->layout());
    // Two pixels of margin move the centred column by one.
    centre->setContentsMargins(16, 16 + int(2 * offset), 16, 16);
}

void StateViewFrame::styleTexts(qreal titlePx, qreal messagePx, int messageWidth)
{
    const SorviaTheme theme = themeOf(this);
    m_title->setFont(widget_kit::font(titlePx, QFont::Bold));
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(theme.colors.heading)));
    m_title->setFixedWidth(messageWidth);
    m_message->setFont(widget_kit::font(messagePx));
    m_message->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(theme.colors.muted)));
    m_message->setFixedWidth(messageWidth);
    // An empty message is hidden. This is decided only here, so the text has to be set before the
    // call.
    m_message->setVisible(!m_message->text().isEmpty());
}

void StateViewFrame::setMarkSize(int diameter, bool framed)
{
    static_cast<MarkCircle *>(m_mark)->framed = framed;
    m_mark->setFixedSize(diameter, diameter);
}

void StateViewFrame::updateCompact(bool force)
{
    const bool compact = isMobile(this);
    if (!force && m_sized && compact == m_compact)
        return;
    // Stored first, so isCompact() already gives the new answer inside applySizes().
    m_compact = compact;
    m_sized = true;
    applySizes(compact);
}

void StateViewFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Repeated at each show, as the view may have moved to another window.
    widget_kit::watchWindow(this, m_watched);
    updateCompact(!m_sized);
}

bool StateViewFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watched && event->type() == QEvent::Resize)
        updateCompact(false);
    return QWidget::eventFilter(watched, event);
}
