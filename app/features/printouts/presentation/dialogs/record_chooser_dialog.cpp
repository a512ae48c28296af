/*
 * Lists the acts of one register in a modal card and closes with the index of the one picked. The
 * rows come as a future, and a stack of four pages shows the spinner, the error, the empty message
 * or the list. Each edit of the search text runs setQuery() and showRows(), which hide list items
 * instead of rebuilding them, so an item's row, its place in m_rows and the reported index stay
 * the same number. choose() ends the modal host with that index, and showRecordChooser() turns it
 * into an optional.
 */
#include "features/printouts/presentation/dialogs/record_chooser_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Numbering starts above Qt::UserRole, so these values do not collide with the roles Qt uses
// itself.
enum Role { TitleRole = Qt::UserRole + 1, ChipRole, DetailRole, IndexRole };

// The gap belongs to the item: each one is 66 + 8 = 74 pixels high, and paint() leaves the gap
// free below the card.
constexpr int rowHeight = 66;
constexpr int rowGap = 8;

// Paints one act as a card; only rows in view are painted.
class RowDelegate : public QStyledItemDelegate {
public:
    // The parent owns the delegate, since a view does not take ownership of the one it is given.
    RowDelegate(QString icon, QObject *parent) : QStyledItemDelegate(parent), m_icon(std::move(icon)) {}

    // The height is the same for all items, as the list's uniform item sizes require. The width is
    // only a minimum, because the list stretches its items to the viewport and paint() works from
    // the actual rectangle.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {100, rowHeight + rowGap}; }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const SorviaTheme theme = themeOf(option.widget);
        // The view uses one painter for all items, so pen, brush, font and render hints are put
        // back by the restore() at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // For an item from 0 to 74 the card runs from 0.5 to 65.5, which leaves room for the
        // outline and the gap.
        const QRectF card = QRectF(option.rect).adjusted(1, 0.5, -1, -rowGap - 0.5);
        const bool hovered = option.state & QStyle::State_MouseOver;
        p->setPen(QPen(hovered ? widget_kit::withAlpha(theme.colors.primary, 0.5) : theme.colors.divider, 1));
        p->setBrush(hovered ? widget_kit::withAlpha(theme.colors.primary, 0.05) : theme.colors.card);
        p->drawRoundedRect(card, 14, 14);
        const QRectF tile(card.left() + 12, card.center().y() - 21, 42, 42);
        p->setPen(Qt::NoPen);
        p->setBrush(widget_kit::withAlpha(theme.colors.primary, 0.1));
        p->drawRoundedRect(tile, 10, 10);
        // Icons are rendered at the screen's pixel ratio to stay sharp; without a widget to ask, a
        // ratio of 1 is assumed.
        const qreal dpr = option.widget ? option.widget->devicePixelRatioF() : 1.0;
        p->drawPixmap(QPointF(tile.center().x() - 11, tile.center().y() - 11), sorviaIcon(m_icon, theme.colors.primary, 22, dpr));

        const qreal left = tile.right() + 12;
        // The chevron starts 30 pixels from the card's right edge, so stopping the text at 36
        // leaves 6 pixels between them.
        const qreal right = card.right() - 36;
        QFont bold = widget_kit::font(14, QFont::Bold);
        QFont small = widget_kit::font(12);
        const QString title = index.data(TitleRole).toString();
        const QString chip = index.data(ChipRole).toString();
        p->setFont(bold);
        p->setPen(theme.colors.heading);
        const QFontMetricsF fm(bold);
        // The 16 pixels are padding, 8 on each side of the centred text. A row without an act
        // number has no chip and takes no width for one.
        const qreal chipWidth = chip.isEmpty() ? 0 : QFontMetricsF(small).horizontalAdvance(QStringLiteral("Akt nr ") + chip) + 16;
        // The chip's width is set aside first and the title is shortened to what remains, but not
        // below 20 pixels. With 400 pixels between left and right and a chip of 76, the title gets
        // at most 400 - 76 - 8 = 316.
        const QString shownTitle = fm.elidedText(title, Qt::ElideRight, std::max(20.0, right - left - chipWidth - 8));
        // The box is as wide as the shortened text, not the space available, so the chip follows
        // directly after a short title.
        const QRectF titleBox(left, card.top() + 12, fm.horizontalAdvance(shownTitle) + 1, fm.height());
        p->drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter, shownTitle);
        if (!chip.isEmpty()) {
            const QRectF chipBox(titleBox.right() + 8, titleBox.top() + 1, chipWidth, titleBox.height() - 2);
            p->setPen(Qt::NoPen);
            p->setBrush(widget_kit::withAlpha(theme.colors.primary, 0.12));
            p->drawRoundedRect(chipBox, chipBox.height() / 2, chipBox.height() / 2);
            p->setFont(small);
            p->setPen(theme.colors.primary);
            p->drawText(chipBox, Qt::AlignCenter, QStringLiteral("Akt nr ") + chip);
        }
        p->setFont(small);
        p->setPen(theme.colors.muted);
        const QFontMetricsF sm(small);
        p->drawText(QRectF(left, titleBox.bottom() + 4, right - left, sm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    sm.elidedText(index.data(DetailRole).toString(), Qt::ElideRight, right - left));
        p->drawPixmap(QPointF(card.right() - 30, card.center().y() - 9),
                      sorviaIcon(QStringLiteral("chevron_right"), theme.colors.muted, 18, dpr));
        p->restore();
    }

private:
    QString m_icon;
};

// The equal stretches above and below keep the widgets in the middle. The box becomes their parent
// through its layout, and has no parent itself until it is added to the stack.
QWidget *centredColumn(const QList<QWidget *> &widgets)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setSpacing(8);
    column->addStretch(1);
    for (QWidget *w : widgets)
        column->addWidget(w, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return box;
}

} // namespace

RecordChooserDialog::RecordChooserDialog(RecordChooserTexts texts, QFuture<QList<RecordChooserRow>> rows, QWidget *parent)
    : QWidget(parent), m_texts(std::move(texts))
{
    setObjectName(QStringLiteral("recordChooser"));
    // The fixed size keeps the dialog steady when the pages change or a search shortens the list.
    setFixedSize(620, 700);
    const SorviaTheme theme = themeOf(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *tile = new QLabel;
    tile->setFixedSize(44, 44);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(sorviaIcon(m_texts.headerIcon, theme.colors.primary, 24, devicePixelRatioF()));
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(cssColor(widget_kit::withAlpha(theme.colors.primary, 0.12))));
    header->addWidget(tile);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(m_texts.title);
    title->setObjectName(QStringLiteral("chooserTitle"));
    title->setFont(widget_kit::font(20, QFont::Bold));
    auto *subtitle = new QLabel(m_texts.subtitle);
    subtitle->setObjectName(QStringLiteral("chooserSubtitle"));
    subtitle->setWordWrap(true);
    subtitle->setFont(widget_kit::font(12));
    subtitle->setStyleSheet(widget_kit::labelStyle(theme.colors.muted));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    m_close = widget_kit::dialogCloseButton(QStringLiteral("chooserClose"), theme.colors.muted, theme.colors.hover, devicePixelRatioF());
    m_close->setToolTip(QStringLiteral("Zamknij"));
    connect(m_close, &QToolButton::clicked, this, [this] {
        // Dismissing passes no index, which showRecordChooser() reports as an empty optional.
        if (auto *host = ModalDialogHost::of(this))
            host->dismiss();
    });
    header->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *searchRow = new QWidget;
    auto *searchLine = new QHBoxLayout(searchRow);
    searchLine->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("chooserSearch"));
    m_search->setPlaceholderText(m_texts.hint);
    m_search->setMinimumHeight(44);
    m_search->addAction(QIcon(sorviaIcon(QStringLiteral("search"), theme.colors.muted, 20, devicePixelRatioF())),
                        QLineEdit::LeadingPosition);
    m_clear = new QToolButton(m_search);
    m_clear->setObjectName(QStringLiteral("chooserClear"));
    m_clear->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), theme.colors.muted, 18, devicePixelRatioF())));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setVisible(false);
    searchLine->addWidget(m_search, 1);
    // Adding the button to this layout makes searchRow its parent, so it stands beside the search
    // field, not inside it.
    searchLine->addWidget(m_clear);
    // Clearing the field emits textChanged, so setQuery() hides this button and brings back all
    // rows without further code here.
    connect(m_clear, &QToolButton::clicked, this, [this] { m_search->clear(); });
    connect(m_search, &QLineEdit::textChanged, this, &RecordChooserDialog::setQuery);
    column->addWidget(searchRow);

    m_stack = new QStackedWidget;
    m_loading = centredColumn({new BusyIndicator(36, 3, theme.colors.primary, widget_kit::animationsEnabled())});
    auto *errorIcon = new QLabel;
    errorIcon->setPixmap(sorviaIcon(QStringLiteral("error_outline"), theme.colors.error, 56, devicePixelRatioF()));
    m_errorText = new QLabel;
    m_errorText->setObjectName(QStringLiteral("chooserError"));
    m_errorText->setWordWrap(true);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setStyleSheet(widget_kit::labelStyle(theme.colors.error));
    m_error = centredColumn({errorIcon, m_errorText});
    auto *emptyIcon = new QLabel;
    emptyIcon->setFixedSize(72, 72);
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyIcon->setPixmap(sorviaIcon(QStringLiteral("search"), theme.colors.primary, 32, devicePixelRatioF()));
    emptyIcon->setStyleSheet(QStringLiteral("background: %1; border-radius: 36px;").arg(cssColor(widget_kit::withAlpha(theme.colors.primary, 0.1))));
    m_messageTitle = new QLabel;
    m_messageTitle->setObjectName(QStringLiteral("chooserEmptyTitle"));
    m_messageTitle->setFont(widget_kit::font(15, QFont::Bold));
    m_messageHint = new QLabel;
    m_messageHint->setObjectName(QStringLiteral("chooserEmptyHint"));
    m_messageHint->setStyleSheet(widget_kit::labelStyle(theme.colors.muted));
    m_empty = centredColumn({emptyIcon, m_messageTitle, m_messageHint});
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("chooserList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setItemDelegate(new RowDelegate(m_texts.rowIcon, m_list));
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item { background: transparent; }"));
    m_list->setCursor(Qt::PointingHandCursor);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(item->data(IndexRole).toInt()); });
    // Clicks are covered by the connection above; activation adds the keyboard, so Enter picks the
    // current row.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { choose(item->data(IndexRole).toInt()); });
    // The cast gives the braced list a single element type, which the loop needs to deduce it.
    for (QWidget *w : {m_loading, m_error, m_empty, static_cast<QWidget *>(m_list)})
        m_stack->addWidget(w);
    column->addWidget(m_stack, 1);
    m_stack->setCurrentWidget(m_loading);

    // The handlers are attached last because a future that has already finished may run them
    // straight away, and they use the list, the error label and the stack.
    QPointer<RecordChooserDialog> self(this);
    rows.then(this,
              [self](const QList<RecordChooserRow> &list) {
                  if (!self)
                      return;
                  self->m_rows = list;
                  // showRows() does nothing until this is set. A query typed during loading is
                  // already stored in m_query and takes effect with the call after the loop.
                  self->m_loaded = true;
                  for (int i = 0; i < list.size(); ++i) {
                      // Giving the list as parent appends the item, so item i stands in row i.
                      auto *item = new QListWidgetItem(self->m_list);
                      item->setData(TitleRole, list[i].title);
                      item->setData(ChipRole, list[i].actNumber);
                      item->setData(DetailRole, list[i].detail);
                      item->setData(IndexRole, i);
                      // The painted title may be cut short, so the tooltip holds it in full.
                      item->setToolTip(list[i].title);
                  }
                  self->showRows();
              })
        .onFailed(this, [self](const std::exception &e) {
            if (!self)
                return;
            self->m_errorText->setText(QStringLiteral("Błąd ładowania danych: ") + QString::fromUtf8(e.what()));
            // m_loaded stays false after a failure, so typing in the search field cannot replace
            // the error page.
            self->m_stack->setCurrentWidget(self->m_error);
        });
}

QList<int> RecordChooserDialog::filter(const QList<RecordChooserRow> &rows, const QString &query)
{
    // The query is normalised here too, since this static method can be called without setQuery().
    // For example " AB " becomes "ab" and matches the key "Cab".
    const QString q = query.trimmed().toLower();
    QList<int> kept;
    for (int i = 0; i < rows.size(); ++i) {
        // An empty query keeps every row, even one without keys; with any other query a row
        // without keys drops out.
        if (q.isEmpty()) {
            kept << i;
            continue;
        }
        for (const QString &key : rows[i].keys)
            if (key.toLower().contains(q)) {
                kept << i;
                // One matching key is enough, and stopping here keeps a row with several matches
                // from being listed twice.
                break;
            }
    }
    return kept;
}

// The view is derived from the page on top, so there is no second state to keep in step. Whatever
// is not one of the three other pages counts as loading.
RecordChooserDialog::View RecordChooserDialog::view() const
{
    QWidget *current = m_stack->currentWidget();
    if (current == m_error)
        return View::Error;
    if (current == m_empty)
        return View::Empty;
    if (current == m_list)
        return View::List;
    return View::Loading;
}

void RecordChooserDialog::setQuery(const QString &text)
{
    // query() returns this normalised form, not the typed text. Spaces alone count as no query:
    // the clear button stays hidden and all rows are shown.
    m_query = text.trimmed().toLower();
    m_clear->setVisible(!m_query.isEmpty());
    showRows();
}

void RecordChooserDialog::showRows()
{
    if (!m_loaded)
        return;
    m_shown = filter(m_rows, m_query);
    // A set makes the test for each list row quick however many rows are kept. Of three rows with
    // 0 and 2 kept, only row 1 is hidden.
    QSet<int> shown(m_shown.cbegin(), m_shown.cend());
    for (int row = 0; row < m_list->count(); ++row)
        m_list->setRowHidden(row, !shown.contains(row));
    if (!m_shown.isEmpty()) {
        m_stack->setCurrentWidget(m_list);
        return;
    }
    // An empty result has two causes with different texts: a query that matches nothing, or a
    // register without acts.
    const bool searching = !m_query.isEmpty();
    m_messageTitle->setText(searching ? m_texts.noMatch : m_texts.emptyTitle);
    m_messageHint->setText(searching ? QStringLiteral("Spróbuj zmienić zapytanie wyszukiwania") : m_texts.emptyHint);
    m_stack->setCurrentWidget(m_empty);
}

// The index has to go out as an int, the one type showRecordChooser() looks for. Its range is not
// checked here; chooseRecord() does that before it uses the index.
void RecordChooserDialog::choose(int index)
{
    if (auto *host = ModalDialogHost::of(this))
        host->finish(index);
}

// The widget draws its own card, and asks for the theme at each paint instead of storing it.
void RecordChooserDialog::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    widget_kit::paintDialogCard(this, theme.colors.surface, theme.colors.divider, 20);
}

QFuture<std::optional<int>> showRecordChooser(QWidget *context, RecordChooserTexts texts, QFuture<QList<RecordChooserRow>> rows)
{
    auto *dialog = new RecordChooserDialog(std::move(texts), std::move(rows));
    return showModal(context, dialog, {}).then([](const std::any &value) -> std::optional<int> {
        // The pointer form of any_cast gives null instead of throwing when the value is empty or
        // not an int, so a dismissed chooser ends in the empty optional.
        if (const int *index = std::any_cast<int>(&value))
            return *index;
        return std::nullopt;
    });
}
