/*
 * Builds a rounded dialog frame around given content and lays out its action buttons in wrapping
 * rows. The constructor stacks title row, content and actions; content that cannot scroll by
 * itself goes into a scroll area whose size hints follow the content. Fonts, colours, language and
 * size limits wait for showEvent, because they are looked up from where the frame then stands. The
 * button row has no Qt layout: one routine both measures its height and places the children, so
 * the two agree on where lines break.
 */
#include "kit/widgets/app_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/kit_buttons.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/wheel_guard.h"
#include "kit/widgets/widget_kit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The content of a dialog, scrolling up and down once the window is too short for all of it:
// it asks for the content's whole height, and gives way down to a few lines.
class DialogContentScroll : public QScrollArea {
public:
    explicit DialogContentScroll(QWidget *content)
    {
        setObjectName(QStringLiteral("appDialogScroll"));
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setStyleSheet(QStringLiteral("QScrollArea#appDialogScroll { background: transparent; border: none; }"));
        viewport()->setAutoFillBackground(false);
        setWidget(content);
        viewport()->installEventFilter(this);
        // Must come after setWidget, which turns the content's background filling on; the frame's
        // painted surface would be covered otherwise.
        content->setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(content->sizePolicy().hasHeightForWidth());
        setSizePolicy(policy);
    }

    QSize sizeHint() const override
    {
        const QWidget *content = widget();
        // A content's own least size (a field set to the kit's input height) counts as well.
        const QSize hint = content->sizeHint().expandedTo(content->minimumSizeHint()).expandedTo(content->minimumSize());
        // Wrapped text can need more height than its hint says: a hint of 300 with 340 needed at
        // the current width gives 340. Before the first layout there may be no width to ask about,
        // so the hint stands.
        const int height = content->hasHeightForWidth() && width() > 0 ? qMax(hint.height(), content->heightForWidth(width()))
                                                                       : hint.height();
        return {hint.width(), height};
    }
    QSize minimumSizeHint() const override
    {
        const QSize least = widget()->minimumSizeHint();
        // Content with a least height of 400 may shrink to 96 and scroll, while content needing
        // just 40 keeps 40. The width does not give way, as there is no horizontal scroll bar.
        return {least.width(), qMin(least.height(), 96)};
    }
    bool hasHeightForWidth() const override { return widget()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return widget()->heightForWidth(width); }

protected:
    // The content's own layout asks its parent, the viewport, for room; the dialog around the
    // scroll would keep the content's first size (a field styled once shown, a row that
    // appears) and cut it behind a scroll bar, so the request is passed on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == viewport() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        // QScrollArea does work of its own in this filter, so the event still has to reach it.
        return QScrollArea::eventFilter(watched, event);
    }
};

} // namespace

// Null content becomes an empty widget, so m_content can be used without a check. The parts are
// created without a parent and get one when the layout takes them in.
AppDialog::AppDialog(const QString &title, QWidget *content, const QList<QWidget *> &actions, int width,
                     std::optional<int> height, QWidget *parent)
    : QWidget(parent), m_width(width), m_height(height), m_title(new QLabel(title)), m_titleIcon(new QLabel),
      m_close(new QToolButton),
      m_content(content ? content : new QWidget)
{
    setObjectName(QStringLiteral("appDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    installWheelGuard();
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_title->setObjectName(QStringLiteral("appDialogTitle"));
    m_title->setWordWrap(true);
    m_titleIcon->setFixedSize(24, 24);
    // A hidden widget takes no room in the layout, so the title starts at the edge until
    // setTitleIcon shows the mark.
    m_titleIcon->hide();
    header->addWidget(m_titleIcon, 0, Qt::AlignVCenter);
    header->addWidget(m_title, 1);
    m_close->setObjectName(QStringLiteral("appDialogClose"));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setAutoRaise(true);
    m_close->setFixedSize(36, 36);
    m_close->setIconSize(QSize(20, 20));
    header->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addSpacing(16);
    // Content that scrolls on its own is placed as it is.
    if (qobject_cast<QAbstractScrollArea *>(m_content))
        column->addWidget(m_content, 1);
    else
        column->addWidget(new DialogContentScroll(m_content), 1);
    connect(m_close, &QToolButton::clicked, this, &AppDialog::closeDialog);

    // Without actions there is neither row nor gap, and actionRow() stays null.
    if (!actions.isEmpty()) {
        column->addSpacing(20);
        auto *row = new WrapRow(12, 10, Qt::AlignRight);
        row->setObjectName(QStringLiteral("appDialogActions"));
        styleActions(actions);
        for (QWidget *action : actions)
            row->addWidget(action);
        m_actionRow = row;
        column->addWidget(row);
    }
}

// The order of the list decides the look: of three plain buttons the first two become text buttons
// and the third the filled one, which is also registered as the main action.
void AppDialog::styleActions(const QList<QWidget *> &actions)
{
    if (actions.isEmpty())
        return;
    for (QWidget *action : actions) {
        // Buttons with a look of their own keep it.
        auto *button = qobject_cast<QPushButton *>(action);
        if (widget_kit::isPlainButton(button))
            widget_kit::setButtonVariant(button, action == actions.last() ? QStringLiteral("filled") : QStringLiteral("text"));
    }
    ModalDialogHost::setMainAction(qobject_cast<QAbstractButton *>(actions.last()));
}

// Pure arithmetic, with an empty or invalid screen size meaning no limit. A width of 560 becomes
// 380 on a screen 400 wide (95 %) and stays 560 on one 1280 wide.
QSize AppDialog::boxSize(int width, std::optional<int> height, QSize screen)
{
    int w = width;
    if (screen.width() > 0) {
        if (screen.width() < 700)
            w = qMin(w, int(screen.width() * 0.95));
        else
            w = qMin(w, screen.width() - 32);
    }
    // The 48 px margin is the tighter limit below a height of 600: at 500 it gives 452 against
    // 460, while at 800 the 92 % wins with 736 against 752.
    int maxH = screen.height() > 0 ? qMin(int(screen.height() * 0.92), screen.height() - 48) : QWIDGETSIZE_MAX;
    int h = height ? qMin(*height, maxH) : maxH;
    // On a tiny screen the margins exceed the size, for example 30 - 48 = -18, and a negative size
    // is no use to the setters.
    return {qMax(0, w), qMax(0, h)};
}

int AppDialog::innerSpacing(int screenWidth) { return screenWidth >= 500 ? 24 : 16; }

void AppDialog::fitToScreen()
{
    // A frame that is its own window has no surrounding size to fit into; the invalid QSize then
    // switches the limits off.
    const QSize screen = window() != this ? window()->size() : QSize();
    const QSize box = boxSize(m_width, m_height, screen);
    setFixedWidth(box.width());
    // A requested height is fixed. Otherwise the frame follows its content up to the limit, and
    // beyond that the scroll area gives way.
    if (m_height)
        setFixedHeight(box.height());
    else
        setMaximumHeight(box.height());
    const int inner = innerSpacing(screen.width() > 0 ? screen.width() : m_width);
    layout()->setContentsMargins(inner, inner, inner, inner);
}

void AppDialog::showEvent(QShowEvent *event)
{
    const SorviaTheme theme = themeOf(this);
    m_title->setFont(theme.font(TextRole::headlineSmall));
    m_title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(theme.colors.heading)));
    m_close->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), theme.colors.muted, 20, devicePixelRatioF())));
    m_close->setToolTip(widget_kit::byLanguage(this, QStringLiteral("Zamknij"), QStringLiteral("Chiudi"),
                                               QStringLiteral("Close")));
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; background: transparent; }"
                                          "QToolButton:hover { background: %1; }")
                               .arg(cssColor(theme.colors.hover)));
    // Runs before the base handler, once the frame is inside the window whose size it reads.
    fitToScreen();
    QWidget::showEvent(event);
}

void AppDialog::closeDialog()
{
    if (auto *host = ModalDialogHost::of(this)) {
        host->dismiss();
        return;
    }
    if (window() != this || isWindow())
        window()->close();
}

void AppDialog::setTitleIcon(const QString &icon, const QColor &color)
{
    m_titleIcon->setPixmap(sorviaIcon(icon, color, 24, devicePixelRatioF()));
    m_titleIcon->show();
}

void AppDialog::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(theme.colors.surface);
    p.setPen(QPen(widget_kit::withAlpha(theme.colors.onSurface, 0.08), 1));
    // The half pixel inset puts the 1 px pen on whole pixels and keeps the border from being cut
    // at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
}

WrapRow::WrapRow(int spacing, int lineSpacing, Qt::Alignment alignment, QWidget *parent)
    : QWidget(parent), m_spacing(spacing), m_lineSpacing(lineSpacing), m_alignment(alignment)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WrapRow::addWidget(QWidget *widget)
{
    // Changing the parent hides a widget, hence the show() below. A widget meant to be hidden must
    // be hidden after it was added.
    widget->setParent(this);
    m_items << widget;
    widget->show();
    updateGeometry();
}

// Breaks the items into lines, then measures or, with apply, places them. Widths 120, 100 and 90
// with spacing 12 in a row of 300: the first two use 232, the third would reach 334 and wraps.
// Aligned right, the lines start at 68 and 210.
int WrapRow::arrange(int width, bool apply) const
{
    // A widget's size within its own least and most, as a layout would give it.
    const auto hint = [](const QWidget *w) { return w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize()); };
    // Lines filled left to right, then shifted to the end of the row.
    QList<QList<QWidget *>> lines{{}};
    int used = 0;
    for (QWidget *w : m_items) {
        // A widget hidden on purpose takes no room (one not shown yet, before its row is, does).
        if (w->isHidden() && (apply || w->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            continue;
        const int wWidth = hint(w).width();
        // The first item of a line is taken even when it is wider than the row, so no empty line
        // comes before it.
        if (!lines.last().isEmpty() && used + m_spacing + wWidth > width) {
            lines.append(QList<QWidget *>());
            used = 0;
        }
        used += (lines.last().isEmpty() ? 0 : m_spacing) + wWidth;
        lines.last().append(w);
    }
    int y = 0;
    for (const auto &line : lines) {
        int lineWidth = 0, lineHeight = 0;
        for (QWidget *w : line) {
            lineWidth += hint(w).width();
            lineHeight = qMax(lineHeight, hint(w).height());
        }
        lineWidth += m_spacing * qMax(0, int(line.size()) - 1);
        int x = m_alignment & Qt::AlignRight ? width - lineWidth : (m_alignment & Qt::AlignHCenter ? (width - lineWidth) / 2 : 0);
        for (QWidget *w : line) {
            const QSize s = hint(w);
            if (apply)
                w->setGeometry(x, y + (lineHeight - s.height()) / 2, s.width(), s.height());
            x += s.width() + m_spacing;
        }
        if (!line.isEmpty())
            y += lineHeight + m_lineSpacing;
    }
    // Drops the gap after the last line: two lines of 36 with 10 between give 92 - 10 = 82. An
    // empty row gives 0, not -10.
    return qMax(0, y - m_lineSpacing);
}

int WrapRow::heightForWidth(int width) const { return arrange(width, false); }

// Asks for room to put the items on one line: 120, 100 and 90 with spacing 12 make 334, the gap
// after the last one removed.
QSize WrapRow::sizeHint() const
{
    int w = 0;
    for (QWidget *item : m_items)
        w += item->sizeHint().expandedTo(item->minimumSize()).width() + m_spacing;
    w = qMax(0, w - m_spacing);
    return {w, heightForWidth(w)};
}

// The narrowest useful row holds the widest item, and its height is that of the items wrapped at
// this width.
QSize WrapRow::minimumSizeHint() const
{
    int w = 0;
    for (QWidget *item : m_items)
        w = qMax(w, item->sizeHint().expandedTo(item->minimumSize()).width());
    return {w, heightForWidth(w)};
}

bool WrapRow::event(QEvent *event)
{
    // A child changed its size hint (a search box widening, a button growing its label).
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        // The row may keep its size after the request, and then no resize event would come to
        // place the children anew.
        arrange(width(), true);
    }
    return QWidget::event(event);
}

void WrapRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}
