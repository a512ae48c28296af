/*
 * Builds the search palette and runs it as a modal. Typing or choosing a category writes to two
 * provider notifiers; their change signals reload one asynchronous search, whose outcome
 * showResults turns into a progress, error or results page. Keys are caught by an event filter on
 * the search field, so typing and list navigation work without moving focus. The selected row is
 * held both in the dialog and in the model, and select and showResults keep the two in step.
 * Picking an item merely records it and closes the palette; its action runs afterwards, in the
 * continuation set up by showSorviaSpotlight.
 */
#include "features/spotlight/presentation/spotlight_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/test_env.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/kit_buttons.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/spotlight/presentation/spotlight_providers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QFontMetrics>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace spotlight {

namespace {

// An absent filter means no restriction, which is the state the first chip stands for. The label
// is read as UTF-8 because of its Polish letters, the icon name as Latin-1.
struct Chip {
    std::optional<SpotlightCategory> filter;
    const char *label;
    const char *icon;
};

// The order here is the order on screen. Masses and navigation have no chip, so while either is
// the filter, no chip is checked.
const Chip chipTable[] = {
    {std::nullopt, "Wszystko", "dashboard"},
    {SpotlightCategory::actions, "Akcje", "bolt"},
    {SpotlightCategory::baptisms, "Chrzty", "water_drop"},
    {SpotlightCategory::firstCommunions, "I Komunie", "menu_book"},
    {SpotlightCategory::confirmations, "Bierzmowania", "local_fire_department"},
    {SpotlightCategory::marriages, "Śluby", "favorite_border"},
    {SpotlightCategory::funerals, "Zgony", "church"},
    {SpotlightCategory::families, "Rodziny", "family_restroom"},
    {SpotlightCategory::parishioners, "Mieszkańcy", "person"},
    {SpotlightCategory::intentions, "Intencje", "calendar_month"},
};

// Takes the colour by value, so the theme's own colour stays as it was. Alpha runs from 0 to 1.
QColor withAlpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// One result row: icon tile, title and subtitle, the kind badge, and on the selected row a
// border and the Enter mark.
class ResultDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height is the same for each row, which the list relies on when it is set to uniform item
    // sizes.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {600, SpotlightDialog::rowHeight};
    }

    // Works from the outside in: tile on the left, badge on the right, then the texts in the width
    // left between them. The badge must therefore be measured before the title and subtitle can be
    // shortened.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const SorviaTheme theme = themeOf(option.widget);
        const bool selected = index.data(SpotlightResultsModel::SelectedRole).toBool();
        const QColor primary = theme.colors.primary;
        const QVariant colorValue = index.data(SpotlightResultsModel::ColorRole);
        // An item without a colour gives an invalid variant here, and the theme's primary colour
        // takes its place.
        const QColor accent = colorValue.isValid() ? colorValue.value<QColor>() : primary;
        // A 64 pixel row leaves a 56 pixel card after the 4 pixel insets, so neighbouring cards
        // stay 8 pixels apart.
        const QRectF row = QRectF(option.rect).adjusted(8, 4, -8, -4);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (selected) {
            p->setPen(QPen(primary, 1));
            p->setBrush(withAlpha(primary, 0.08));
            p->drawRoundedRect(row, 10, 10);
        }
        const QRectF tile(row.left() + 10, row.center().y() - 18, 36, 36);
        // Without this the selected card's border pen would also outline the tile and the badge
        // background.
        p->setPen(Qt::NoPen);
        p->setBrush(withAlpha(accent, 0.12));
        p->drawRoundedRect(tile, 8, 8);
        const qreal dpr = option.widget ? option.widget->devicePixelRatioF() : 1.0;
        // A 22 pixel icon in a 36 pixel tile leaves 7 pixels on each side, hence the offsets.
        p->drawPixmap(QPointF(tile.left() + 7, tile.top() + 7),
                      sorviaIcon(index.data(SpotlightResultsModel::IconRole).toString(), accent, 22, dpr));

        const QString badge = index.data(SpotlightResultsModel::BadgeRole).toString();
        QFont badgeFont = themeFont(11, QFont::DemiBold);
        // The 16 extra pixels are 8 of padding on each side: a 50 pixel text gives a 66 pixel
        // badge.
        const int badgeWidth = QFontMetrics(badgeFont).horizontalAdvance(badge) + 16;
        // The selected row keeps 40 pixels free on the right. The arrow takes the span from 32 to
        // 12 pixels before the edge, which leaves 8 between it and the badge.
        const qreal right = row.right() - (selected ? 40 : 12);
        const QRectF badgeRect(right - badgeWidth, row.center().y() - 11, badgeWidth, 22);
        p->setBrush(withAlpha(accent, 0.12));
        p->drawRoundedRect(badgeRect, 11, 11);
        p->setPen(accent);
        p->setFont(badgeFont);
        p->drawText(badgeRect, Qt::AlignCenter, badge);
        if (selected)
            p->drawPixmap(QPointF(row.right() - 32, row.center().y() - 10),
                          sorviaIcon(QStringLiteral("arrow_forward"), primary, 20, dpr));

        const qreal textLeft = tile.right() + 12;
        const qreal textWidth = badgeRect.left() - 12 - textLeft;
        // The selected title is bolder and so wider; it has to be shortened with the metrics of
        // this same font, or it could run into the badge.
        QFont titleFont = themeFont(14, selected ? QFont::Bold : QFont::DemiBold);
        QFont subFont = themeFont(12);
        p->setPen(theme.textColor(TextRole::bodyLarge));
        p->setFont(titleFont);
        const QString title = QFontMetrics(titleFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                                 int(textWidth));
        p->drawText(QRectF(textLeft, row.top() + 8, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, title);
        p->setPen(theme.textColor(TextRole::bodySmall));
        p->setFont(subFont);
        const QString sub = QFontMetrics(subFont).elidedText(index.data(SpotlightResultsModel::SubtitleRole).toString(),
                                                             Qt::ElideRight, int(textWidth));
        p->drawText(QRectF(textLeft, row.top() + 30, textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, sub);
        // The view passes one painter from row to row, so pen, brush, font and render hint are put
        // back.
        p->restore();
    }
};

// Returns a box without a parent; the layout it is added to takes it over. With an empty label the
// key cap is the box's sole QLabel, which the constructor counts on for the Ctrl+K hint.
QWidget *keyHint(const QString &key, const QString &label)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *cap = new QLabel(key);
    cap->setObjectName(QStringLiteral("SpotlightKeyCap"));
    cap->setStyleSheet(QStringLiteral("QLabel#SpotlightKeyCap { border: 1px solid rgba(128,128,128,0.45);"
                                      " border-radius: 4px; padding: 1px 5px; font-size: 11px; }"));
    row->addWidget(cap);
    if (!label.isEmpty()) {
        auto *text = new QLabel(label);
        text->setStyleSheet(QStringLiteral("font-size: 11px;"));
        row->addWidget(text);
    }
    return box;
}

} // namespace

// ---- model -------------------------------------------------------------------------------

void SpotlightResultsModel::setItems(QList<SpotlightItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

// Repaints just the row that lost the mark and the one that gained it. The range check matters
// after the list has shrunk: going from row 5 to row 2 in a list of 3 announces row 2 alone.
void SpotlightResultsModel::setSelected(int row)
{
    const int before = m_selected;
    m_selected = row;
    for (int r : {before, row})
        if (r >= 0 && r < m_items.size())
            Q_EMIT dataChanged(index(r), index(r), {SelectedRole});
}

int SpotlightResultsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent must answer zero.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SpotlightResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const SpotlightItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.title;
    case Qt::ToolTipRole:
        return item.subtitle;
    case SubtitleRole:
        return item.subtitle;
    case IconRole:
        return item.icon;
    case BadgeRole:
        return item.categoryLabel;
    case ColorRole:
        // The invalid variant tells the delegate that the item has no colour of its own.
        return item.color ? QVariant(*item.color) : QVariant();
    case SelectedRole:
        return index.row() == m_selected;
    default:
        return {};
    }
}

// ---- dialog ------------------------------------------------------------------------------

SpotlightDialog::SpotlightDialog(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("SpotlightDialog"));
    // A QWidget subclass does not paint its style sheet background or border without this
    // attribute. The selector names this object, so child widgets do not inherit the frame.
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(680);
    setMaximumHeight(560);
    setMinimumHeight(420);
    const SorviaTheme theme = themeOf(parent);
    setStyleSheet(QStringLiteral("QWidget#SpotlightDialog { background: %1; border-radius: 18px;"
                                 " border: 1px solid rgba(128,128,128,0.25); }")
                      .arg(cssColor(withAlpha(theme.colors.dialog, 0.97))));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Search bar.
    auto *bar = new QWidget;
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(20, 14, 16, 14);
    barRow->addWidget(new IconView(QStringLiteral("search"), 22));
    bar->findChild<IconView *>()->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.primary)));
    m_field = new QLineEdit;
    m_field->setObjectName(QStringLiteral("SpotlightSearchField"));
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; font-size: 17px; }"));
    m_field->setPlaceholderText(
        QStringLiteral("Szukaj w parafii lub wpisz akcję (np. Kowalski, Chrzest, Jakość bazy)..."));
    barRow->addWidget(m_field, 1);
    m_clear = new QToolButton;
    m_clear->setToolTip(QStringLiteral("Wyczyść"));
    m_clear->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), theme.colors.muted, 18, devicePixelRatioF())));
    m_clear->setAutoRaise(true);
    barRow->addWidget(m_clear);
    // Points to the key cap, not to its box. Showing or hiding the hint therefore goes through
    // parentWidget(), as updateClearButton does.
    m_shortcut = qobject_cast<QLabel *>(keyHint(QStringLiteral("Ctrl+K"), {})->findChild<QLabel *>());
    barRow->addWidget(m_shortcut->parentWidget());
    layout->addWidget(bar);

    // The part below the bar: progress, error or results.
    m_stack = new QStackedWidget;
    // Pages must be added in the order progress, error, results: showResults and handleKey address
    // them by the bare indexes 0, 1 and 2.
    auto *loading = new QWidget;
    auto *loadingBox = new QVBoxLayout(loading);
    loadingBox->setContentsMargins(0, 48, 0, 48);
    loadingBox->addWidget(new BusyIndicator(32, 3, theme.colors.primary, !isTestEnvImpl()), 0, Qt::AlignHCenter);
    loadingBox->addStretch();
    m_stack->addWidget(loading);

    auto *errorPage = new QWidget;
    auto *errorBox = new QVBoxLayout(errorPage);
    errorBox->setContentsMargins(24, 24, 24, 24);
    m_error = new QLabel;
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.error)));
    errorBox->addWidget(m_error);
    errorBox->addStretch();
    m_stack->addWidget(errorPage);

    // The chips and the footer belong to this page, so they disappear while a search is running or
    // has failed. Tab still changes the category then.
    m_resultsPage = new QWidget;
    auto *resultsBox = new QVBoxLayout(m_resultsPage);
    resultsBox->setContentsMargins(0, 0, 0, 0);
    resultsBox->setSpacing(0);
    // The category chips wrap onto a second line rather than hide behind a sideways scroll.
    auto *chipsArea = new QWidget;
    chipsArea->setObjectName(QStringLiteral("SpotlightChips"));
    auto *chipsBox = new QVBoxLayout(chipsArea);
    chipsBox->setContentsMargins(16, 6, 16, 10);
    auto *chipsLayout = new WrapRow(6, 6, Qt::AlignLeft);
    chipsBox->addWidget(chipsLayout);
    for (const Chip &chip : chipTable) {
        auto *button = new QPushButton(QString::fromUtf8(chip.label));
        button->setObjectName(QStringLiteral("SpotlightChip"));
        button->setIcon(QIcon(sorviaIcon(QString::fromLatin1(chip.icon), theme.colors.primary, 16, devicePixelRatioF())));
        button->setCheckable(true);
        // Neither the chips nor the list may take focus, since the keys are caught on the search
        // field.
        button->setFocusPolicy(Qt::NoFocus);
        button->setCursor(Qt::PointingHandCursor);
        const auto filter = chip.filter;
        // Bound to clicked rather than toggled, because updateChips calls setChecked, which emits
        // toggled and would start another selection.
        connect(button, &QPushButton::clicked, this, [this, filter] { onCategorySelected(filter); });
        chipsLayout->addWidget(button);
        // The two lists run in parallel: entry i of one belongs to entry i of the other, and
        // updateChips compares them by index.
        m_chips << button;
        m_chipFilters << filter;
    }
    for (QPushButton *chip : std::as_const(m_chips))
        widget_kit::setChipLook(chip, theme.colors.primary);
    // A chosen chip's label turns bold: each chip is wide enough for that from the start.
    for (QPushButton *chip : std::as_const(m_chips)) {
        // Applies the style first, so that font and size hint are the ones the chip will be drawn
        // with.
        chip->ensurePolished();
        QFont bold = chip->font();
        bold.setBold(true);
        // If a label takes 60 pixels in the normal font and 64 in bold, the chip's minimum width
        // grows by 4. A bold font that happens to be narrower adds nothing.
        const int growth = QFontMetrics(bold).horizontalAdvance(chip->text()) - chip->fontMetrics().horizontalAdvance(chip->text());
        chip->setMinimumWidth(chip->sizeHint().width() + std::max(0, growth));
    }
    resultsBox->addWidget(chipsArea);
    auto divider = [] {
        auto *line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: rgba(128,128,128,0.25);"));
        return line;
    };
    resultsBox->addWidget(divider());

    // Page 0 is the list and page 1 the message for no results; showResults picks between them by
    // index.
    m_listStack = new QStackedWidget;
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("SpotlightResults"));
    m_list->setModel(&m_model);
    m_list->setItemDelegate(new ResultDelegate(m_list));
    m_list->setUniformItemSizes(true);
    // The view's entered signal needs mouse tracking; without it, hovering would not move the
    // selection.
    m_list->setMouseTracking(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(m_list, &QListView::entered, this, [this](const QModelIndex &index) {
        // Hover and the arrow keys share one selection, so the row under the pointer becomes the
        // one Enter opens.
        if (index.isValid() && index.row() != m_selected)
            select(index.row());
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index.row() < m_model.items().size())
            executeItem(m_model.items().at(index.row()));
    });
    m_listStack->addWidget(m_list);
    auto *empty = new QWidget;
    auto *emptyBox = new QVBoxLayout(empty);
    emptyBox->addStretch();
    auto *emptyIcon = new IconView(QStringLiteral("search"), 40);
    emptyBox->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    auto *emptyTitle = new QLabel(QStringLiteral("Brak wyników wyszukiwania"));
    emptyTitle->setAlignment(Qt::AlignCenter);
    emptyTitle->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    emptyBox->addWidget(emptyTitle);
    auto *emptyHint = new QLabel(QStringLiteral("Spróbuj wpisać inne nazwisko, numer aktu, ulicę lub nazwę akcji."));
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyHint->setWordWrap(true);
    emptyBox->addWidget(emptyHint);
    emptyBox->addStretch();
    m_listStack->addWidget(empty);
    resultsBox->addWidget(m_listStack, 1);
    resultsBox->addWidget(divider());

    auto *footer = new QWidget;
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 8, 16, 10);
    footerRow->setSpacing(14);
    footerRow->addWidget(keyHint(QStringLiteral("↑↓"), QStringLiteral("Nawigacja")));
    footerRow->addWidget(keyHint(QStringLiteral("↵"), QStringLiteral("Otwórz")));
    footerRow->addWidget(keyHint(QStringLiteral("Tab"), QStringLiteral("Kategoria")));
    footerRow->addWidget(keyHint(QStringLiteral("Esc"), QStringLiteral("Zamknij")));
    footerRow->addStretch();
    footerRow->addWidget(new IconView(QStringLiteral("auto_awesome"), 14));
    auto *brand = new QLabel(QStringLiteral("Sorvia Spotlight"));
    brand->setStyleSheet(QStringLiteral("font-size: 11px;"));
    footerRow->addWidget(brand);
    resultsBox->addWidget(footer);
    m_stack->addWidget(m_resultsPage);
    layout->addWidget(m_stack, 1);

    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        updateClearButton();
        onQueryChanged(text);
    });
    // Clearing emits textChanged, so the button takes the same path as deleting the text by hand.
    connect(m_clear, &QToolButton::clicked, this, [this] { m_field->clear(); });
    m_field->installEventFilter(this);

    // Each opening starts with an empty field, so the kept text is cleared to match it.
    spotlightQueryProvider(m_container).setState(QString());
    // The search function reads query, category and parish afresh on each run, so a reload needs
    // no arguments. It holds the container by pointer, so the container must outlive the dialog.
    ProviderContainer *c = &m_container;
    m_results = std::make_unique<AsyncValue<QList<SpotlightItem>>>([c]() -> QFuture<QList<SpotlightItem>> {
        const std::shared_ptr<SpotlightSearchService> service = spotlightSearchServiceProvider(*c);
        return service->search(spotlightQueryProvider(*c).state(), spotlightCategoryFilterProvider(*c).state(),
                               spotlightParishId(*c));
    });
    auto *results = m_results.get();
    connect(results, &AsyncValueBase::changed, this, &SpotlightDialog::showResults);
    // The search object is the receiver of both connections, so they end with it when the dialog
    // is destroyed, even if the notifiers live on.
    connect(&spotlightQueryProvider(m_container), &SpotlightQueryNotifier::stateChanged, results,
            [results] { results->reload(); });
    connect(&spotlightCategoryFilterProvider(m_container), &SpotlightCategoryFilterNotifier::stateChanged, results,
            [results] { results->reload(); });
    updateClearButton();
    // The category, unlike the text, is not reset on opening, so the chips have to pick up the
    // filter already in force.
    updateChips();
    // Shows the state the search is in now, without waiting for its next change signal.
    showResults();
}

SpotlightDialog::~SpotlightDialog() = default;

// Loading and error are checked before the rows because the model keeps the previous result until
// a later search succeeds.
QString SpotlightDialog::stateName() const
{
    if (m_results->isLoading())
        return QStringLiteral("loading");
    if (m_results->error())
        return QStringLiteral("error");
    return m_model.items().isEmpty() ? QStringLiteral("empty") : QStringLiteral("results");
}

// The label is not emptied after a later success, so this text is current only while stateName()
// gives "error".
QString SpotlightDialog::errorText() const { return m_error->text(); }

QString SpotlightDialog::selectedChipLabel() const
{
    for (QPushButton *chip : m_chips)
        if (chip->isChecked())
            return chip->text();
    return {};
}

// Maps the search's state onto the page stack. The model is touched on success alone, so old rows
// stay in it behind the progress and error pages.
void SpotlightDialog::showResults()
{
    if (m_results->isLoading()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (m_results->error()) {
        m_error->setText(QStringLiteral("Wystąpił błąd wyszukiwania: ") + *m_results->error());
        m_stack->setCurrentIndex(1);
        return;
    }
    QList<SpotlightItem> items = m_results->value().value_or(QList<SpotlightItem>());
    // Keeps the selection inside a shorter list: row 5 with 3 new items becomes row 2. An empty
    // list leaves the number as it is, and handleKey checks the range before using it.
    if (!items.isEmpty() && m_selected >= items.size())
        m_selected = int(items.size()) - 1;
    m_model.setItems(std::move(items));
    // Replacing the items does not change the model's own selected row, so a clamped value must be
    // passed on here.
    m_model.setSelected(m_selected);
    m_listStack->setCurrentIndex(m_model.items().isEmpty() ? 1 : 0);
    m_stack->setCurrentIndex(2);
    updateChips();
}

// Accepts a row outside the list, such as 0 while it is empty; scrolling is then skipped.
void SpotlightDialog::select(int row)
{
    m_selected = row;
    m_model.setSelected(row);
    if (row >= 0 && row < m_model.rowCount())
        m_list->scrollTo(m_model.index(row), QAbstractItemView::EnsureVisible);
}

void SpotlightDialog::onQueryChanged(const QString &text)
{
    // The selection goes back to the top before the state changes, so anything that change sets
    // off already sees row 0.
    select(0);
    spotlightQueryProvider(m_container).setState(text);
}

void SpotlightDialog::onCategorySelected(std::optional<SpotlightCategory> category)
{
    select(0);
    spotlightCategoryFilterProvider(m_container).setState(category);
    // A checkable button flips itself when clicked. Clicking the chosen chip again would leave it
    // unchecked if this did not restore it from the filter.
    updateChips();
}

// Steps from no filter to actions, on through the enum to navigation, and back to no filter. The
// addition relies on consecutive enum values, with actions first and navigation last.
void SpotlightDialog::cycleCategory()
{
    const auto current = spotlightCategoryFilterProvider(m_container).state();
    std::optional<SpotlightCategory> next;
    if (!current)
        next = SpotlightCategory::actions;
    else if (*current != SpotlightCategory::navigation)
        next = static_cast<SpotlightCategory>(static_cast<int>(*current) + 1);
    onCategorySelected(next);
}

void SpotlightDialog::updateChips()
{
    const auto current = spotlightCategoryFilterProvider(m_container).state();
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(m_chipFilters[i] == current);
}

// The clear button and the Ctrl+K hint take turns in the same corner; a single space already
// counts as text.
void SpotlightDialog::updateClearButton()
{
    const bool hasText = !m_field->text().isEmpty();
    m_clear->setVisible(hasText);
    m_shortcut->parentWidget()->setVisible(!hasText);
}

// The item may be a reference into the model's list; close receives its own copy, which stays
// valid if the rows are replaced.
void SpotlightDialog::executeItem(const SpotlightItem &item) { close(item); }

void SpotlightDialog::close(std::optional<SpotlightItem> item)
{
    if (m_closed)
        return;
    // Set before the callback runs, so a second Enter, click or Escape during closing, or a nested
    // call, does nothing.
    m_closed = true;
    if (m_onClose)
        m_onClose(std::move(item));
}

// Returns true when the key is used up, which keeps it from the search field. Arrow and Enter
// presses are used up even with nothing to select.
bool SpotlightDialog::handleKey(QKeyEvent *event)
{
    // Repeats of a held key are not handled here, so holding an arrow moves one row and a held
    // Enter does not trigger again.
    if (event->isAutoRepeat())
        return false;
    const int count = int(m_model.items().size());
    // The model may still hold the last successful rows during loading or after an error; this
    // keeps Enter and the arrows from acting on rows that are not visible.
    const bool showingResults = m_stack->currentIndex() == 2;
    switch (event->key()) {
    case Qt::Key_Down:
        if (showingResults && count > 0)
            select(qMin(m_selected + 1, count - 1));
        return true;
    case Qt::Key_Up:
        if (showingResults && count > 0)
            select(qMax(m_selected - 1, 0));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (showingResults && m_selected >= 0 && m_selected < count)
            executeItem(m_model.items().at(m_selected));
        return true;
    case Qt::Key_Escape:
        close(std::nullopt);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        cycleCategory();
        return true;
    default:
        return false;
    }
}

bool SpotlightDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the press before the field does, so Tab switches the category here instead
    // of moving focus.
    if (watched == m_field && event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Covers key presses that reach the dialog itself, for instance when the field does not have
// focus.
void SpotlightDialog::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

void SpotlightDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus is set on the next turn of the event loop, after the show has been processed. The
    // timer is tied to the dialog, so it does not fire once that is destroyed.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            m_field->setFocus(Qt::OtherFocusReason);
    });
}

QFuture<void> showSorviaSpotlight(ProviderContainer &container, QWidget *context)
{
    if (!context)
        return QtFuture::makeReadyFuture();
    // A guarded pointer, because the window may be destroyed while the palette is open.
    QPointer<QWidget> window = context->window();
    auto *dialog = new SpotlightDialog(container);
    ModalOptions options;
    options.barrierOpacity = 0.45;
    // A click beside the palette does not close it; Escape does, through handleKey.
    options.barrierDismissible = false;
    options.durationMs = 200;
    options.startScale = 0.96;
    options.scaleIn = QEasingCurve(QEasingCurve::OutCubic);
    options.scaleOut = QEasingCurve(QEasingCurve::OutCubic);
    // Shared by the close callback, which writes the choice, and the continuation, which reads it.
    // It stays empty when the palette is closed without a pick, and then no action runs.
    auto picked = std::make_shared<std::optional<SpotlightItem>>();
    QPointer<SpotlightDialog> guard(dialog);
    dialog->setOnClose([guard, picked](std::optional<SpotlightItem> item) {
        *picked = std::move(item);
        if (auto *host = guard ? ModalDialogHost::of(guard) : nullptr)
            host->dismiss();
    });
    QFuture<std::any> shown = showModal(context, dialog, options);
    ProviderContainer *c = &container;
    // The returned future finishes after this step, so whoever waits on it resumes once the action
    // has returned.
    return shown.then(QtFuture::Launch::Sync, [picked, window, c](const std::any &) {
        // The palette is gone: a form the item opens lies over the page, not over the palette.
        if (*picked && (*picked)->action)
            (*picked)->action(window, *c);
    });
}

} // namespace spotlight
