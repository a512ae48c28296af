/*
 * Creates the parts that content pages are assembled from; apart from the scroll area, which gets
 * its owner as parent, each comes back without a parent for the caller to place. Colours are read
 * while a part is built and fixed in its style sheet or icon, so a part already on screen keeps
 * them until it is built again. Builders with an out pointer hand back the inner layout or widget
 * to fill, and accept null there. clearLayout() takes such contents out again.
 */
#include "kit/widgets/page_parts.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/widget_kit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace page_parts {

SorviaTheme theme() { return themeOf(nullptr); }
QColor primary() { return theme().colors.primary; }
QColor muted() { return theme().colors.muted; }
// Lighter shades on the dark cards, where the light theme's would not read.
QColor success() { return theme().dark ? QColor(0x81, 0xC7, 0x84) : QColor(0x2E, 0x7D, 0x32); }
QColor amber() { return theme().dark ? QColor(0xFF, 0xB7, 0x4D) : QColor(0xB2, 0x6A, 0x00); }

// Takes index 0 each time because the remaining items move up; an empty layout gives null and ends
// the loop. The layout itself must not be null and stays usable.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        // deleteLater() lets a widget finish a signal it is just emitting, such as a click that
        // led here. It stays a child of its parent until the event loop runs.
        if (QWidget *w = item->widget())
            w->deleteLater();
        else if (QLayout *inner = item->layout())
            clearLayout(inner);
        // Frees the item only, not the widget it held. For a nested layout the item is the layout
        // object itself, so this deletes it too, after the recursive call has emptied it.
        delete item;
    }
}

QFrame *card(QVBoxLayout **layout, int padding, const QColor &fill, const QColor &edge, qreal edgeWidth)
{
    const SorviaTheme theme = page_parts::theme();
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("pageCard"));
    frame->setAttribute(Qt::WA_StyledBackground);
    // Chosen by a property, not the name: pages name their cards, and the look must stay.
    frame->setProperty("pageCard", true);
    // The property test also keeps the border off labels inside the card, since QLabel is a QFrame
    // as well. The first arg() fills %1 and %2, the second the %3 that remains: a width of 1.0
    // gives "1px".
    frame->setStyleSheet(QStringLiteral("QFrame[pageCard=\"true\"] { background: %1; border: %3px solid %2; border-radius: 16px; }")
                             .arg(cssColor(fill.isValid() ? fill : theme.colors.card),
                                  cssColor(edge.isValid() ? edge : theme.colors.divider))
                             .arg(edgeWidth));
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(8);
    if (layout)
        *layout = column;
    return frame;
}

// An invalid colour sets no style sheet, so the label keeps the text colour it inherits.
QLabel *text(const QString &value, int pixelSize, QFont::Weight weight, const QColor &color, bool oneLine)
{
    QLabel *label = oneLine ? new ElidedLabel(value) : new QLabel(value);
    label->setFont(widget_kit::font(pixelSize, weight));
    if (!oneLine)
        label->setWordWrap(true);
    if (color.isValid())
        label->setStyleSheet(widget_kit::labelStyle(color));
    return label;
}

QLabel *badge(const QString &value, const QColor &color, bool filled)
{
    auto *label = new QLabel(value);
    label->setFont(widget_kit::font(11, QFont::Bold));
    // A filled badge writes white on a dark fill and the deep navy on a light one (the dark
    // theme's sand).
    const QColor white(Qt::white);
    const QColor navy = darkTheme().colors.surface;
    // The ink with the higher contrast against the badge colour wins, and white wins a tie. It is
    // used only when `filled`; otherwise the text takes the colour itself on a 14 % tint of it.
    const QColor ink = contrastRatio(white, color) >= contrastRatio(navy, color) ? white : navy;
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 2px 8px; }")
                             .arg(cssColor(filled ? ink : color),
                                  cssColor(filled ? color : widget_kit::withAlpha(color, 0.14))));
    // Keeps a layout from stretching the badge beyond its text.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

// Only the icon is in the row yet; the caller adds the widget beside it. An invalid colour means
// the primary one.
QHBoxLayout *iconRow(const QString &icon, int size, const QColor &color)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *view = new IconView(icon, size);
    view->setStyleSheet(widget_kit::labelStyle(color.isValid() ? color : primary()));
    row->addWidget(view, 0, Qt::AlignTop);
    return row;
}

QScrollArea *scrollingColumn(QWidget *owner, QVBoxLayout **column, int horizontal, int vertical)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(horizontal, vertical, horizontal, vertical);
    layout->setSpacing(16);
    auto *scroll = widget_kit::transparentScrollArea(content);
    scroll->setParent(owner);
    if (column)
        *column = layout;
    return scroll;
}

QWidget *titleBar(const QString &title, const std::function<void()> &onBack, QWidget **actions)
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("pageTitleBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 16, 8);
    row->setSpacing(8);
    auto *back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoRaise(true);
    back->setIcon(QIcon(sorviaIcon(QStringLiteral("arrow_back"), theme().colors.heading, 22, 2.0)));
    back->setIconSize(QSize(22, 22));
    back->setToolTip(QStringLiteral("Wstecz"));
    // The bar is the connection's context, so the handler goes with it. `onBack` is copied into
    // the lambda and may be empty; the arrow then does nothing.
    QObject::connect(back, &QToolButton::clicked, bar, [onBack] {
        if (onBack)
            onBack();
    });
    row->addWidget(back);
    auto *heading = text(title, 20, QFont::Bold, theme().colors.heading, true);
    heading->setObjectName(QStringLiteral("pageTitle"));
    row->addWidget(heading, 1);
    // The tail holds the caller's buttons at the right. The heading has the only stretch, so it
    // takes the spare width and pushes the tail to the edge.
    auto *tail = new QWidget;
    auto *tailRow = new QHBoxLayout(tail);
    tailRow->setContentsMargins(0, 0, 0, 0);
    row->addWidget(tail);
    if (actions)
        *actions = tail;
    return bar;
}

} // namespace page_parts
