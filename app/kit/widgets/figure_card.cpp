/*
 * Supplies the building blocks of a page: labels, panels, a title bar, card lists and figure
 * cards. The free functions return widgets without a parent, which belong to the caller until a
 * layout or parent takes them. FigureRow owns a set of FigureCards and moves them between one line
 * and several as its width crosses a limit.
 */
#include "kit/widgets/figure_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QResizeEvent>
#include <QVBoxLayout>

QLabel *pageLabel(const QString &text, int pixelSize, QFont::Weight weight)
{
    auto *l = new QLabel(text);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    l->setFont(f);
    return l;
}

// The view takes ownership of neither the model nor the delegate, so both have to outlive the list
// or be owned elsewhere.
QListView *growingCardList(const QString &objectName, QAbstractItemModel *model, QAbstractItemDelegate *delegate,
                           QObject *resizeWatcher)
{
    auto *list = new QListView;
    list->setObjectName(objectName);
    list->setModel(model);
    list->setItemDelegate(delegate);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setMouseTracking(true);
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    list->setResizeMode(QListView::Adjust);
    // The filter sits on the viewport, not on the list, because row widths follow the viewport.
    list->viewport()->installEventFilter(resizeWatcher);
    return list;
}

QFrame *pagePanel(const QString &objectName)
{
    auto *f = new QFrame;
    f->setObjectName(objectName);
    // The name goes into the selector, so it has to be valid as a style sheet id. Selecting by id
    // keeps the border off child labels, since QLabel is a QFrame too.
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: palette(base); border: 1px solid palette(midlight);"
                                    " border-radius: 16px; }")
                         .arg(objectName));
    return f;
}

QWidget *pageTitleBar(const QString &title, const QList<QWidget *> &actions)
{
    auto *bar = new QWidget;
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(24, 16, 24, 8);
    layout->setSpacing(8);
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("pageBarTitle"));
    // The stretch of 1 gives the title all the spare width and pushes the actions to the right
    // edge.
    layout->addWidget(label, 1);
    for (QWidget *action : actions)
        layout->addWidget(action);
    return bar;
}

FigureCard::FigureCard(const QString &title, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("figureCard"));
    setStyleSheet(QStringLiteral("QFrame#figureCard { background: palette(base); border: 1px solid palette(midlight);"
                                 " border-radius: 16px; }"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(2);
    m_title = pageLabel(title, 12, QFont::DemiBold);
    m_value = pageLabel(QString(), 26, QFont::Bold);
    m_value->setObjectName(QStringLiteral("figureValue"));
    m_line = pageLabel(QString(), 12);
    m_line->setObjectName(QStringLiteral("figureLine"));
    m_title->setWordWrap(true);
    m_line->setWordWrap(true);
    l->addWidget(m_title);
    l->addWidget(m_value);
    l->addWidget(m_line);
}

void FigureCard::setFigure(const QString &value, const QString &line)
{
    m_value->setText(value);
    m_line->setText(line);
}

QString FigureCard::title() const { return m_title->text(); }
QString FigureCard::value() const { return m_value->text(); }
QString FigureCard::line() const { return m_line->text(); }

FigureRow::FigureRow(const QStringList &titles, int wideFrom, int narrowColumns, QWidget *parent)
    : QWidget(parent), m_grid(new QGridLayout(this)), m_wideFrom(wideFrom), m_narrowColumns(qMax(1, narrowColumns))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(12);
    for (const QString &t : titles)
        m_cards << new FigureCard(t);
    // m_wide starts as true, so the first layout is a single line until a resize says otherwise.
    lay();
}

void FigureRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= m_wideFrom;
    // The cards are laid out again only when the limit is crossed; a width equal to m_wideFrom
    // counts as wide.
    if (wide != m_wide) {
        m_wide = wide;
        lay();
    }
}

void FigureRow::lay()
{
    // Taking a card out of the grid keeps it as a child of the row, ready for its new cell.
    for (FigureCard *card : m_cards)
        m_grid->removeWidget(card);
    const int columns = m_wide ? int(m_cards.size()) : m_narrowColumns;
    // With 4 cards and 2 narrow columns, card 3 lands in row 1, column 1; in the wide layout it is
    // row 0, column 3.
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards[i], i / columns, i % columns);
}
