/*
 * Builds the offerings page: a summary tab with sums, a tab with one card per offering, and an app
 * bar for adding, undoing, importing and exporting. Both tabs draw from one OfferingsFigures
 * object owned by the page; its change signals call the render methods, which rebuild their part
 * of the view from the current state. Dialogs, undo and imports do not touch the view themselves
 * but end in refreshFigures. The longer actions are coroutines that may outlast the page, so they
 * hold it through a QPointer and test that after waiting before they use the page again.
 */
#include "features/offerings/presentation/pages/offerings_page.h"

#include "core/domain/import_stats.h"
#include "base/error/exceptions.h"
#include "kit/feedback/feedback_functions.h"
#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "base/async/future_utils.h"
#include "kit/printing/print_service.h"
#include "core/services/universal_import_handler.h"
#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "kit/theme/responsive.h"
#include "base/utils/cross_platform_file_saver.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/money_format.h"
#include "kit/widgets/csv_mapping_dialog.h"
#include "kit/widgets/empty_state_view.h"
#include "kit/widgets/glass_container.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/menu_entry.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/popup_placement.h"
#include "kit/widgets/undo_redo_bar.h"
#include "core/services/worker_future.h"
#include "kit/widgets/widget_import_flow_host.h"
#include "features/offerings/data/datasources/offering_csv_datasource.h"
#include "features/offerings/data/datasources/offering_pdf_generator.h"
#include "features/offerings/presentation/widgets/offering_form_dialog.h"
#include "features/offerings/presentation/widgets/website_status_card.h"
#include "features/sacraments/common/presentation/register_list_page_base.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace offerings {

// Holds the network manager and the 5000 ms limit that the summary tab hands to its website card.
const Provider<WebsiteCheckSettings> websiteCheckSettingsProvider{
    "websiteCheckSettingsProvider",
    [](ProviderContainer &) { return std::make_shared<WebsiteCheckSettings>(WebsiteCheckSettings{std::make_shared<QNetworkAccessManager>(), 5000}); }};

namespace {

// Without the fixed format QLabel guesses whether a text is rich text, and a description or donor
// name such as "<b>x</b>" would be shown as markup instead of as typed.
QLabel *plain(const QString &text)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel *sectionHeading(const QString &text)
{
    auto *l = plain(text);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    return l;
}

QLabel *bold(const QString &text)
{
    auto *l = plain(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Replaces what a section shows.
void setSection(QWidget *section, QWidget *content)
{
    // The cast is unchecked and holds because sections are made by newSection, which gives them a
    // QVBoxLayout. Another kind of container must not be passed here.
    auto *l = static_cast<QVBoxLayout *>(section->layout());
    while (QLayoutItem *item = l->takeAt(0)) {
        // takeAt hands over only the layout item; the widget is still a child of the section and
        // must be removed separately. deleteLater leaves it alive until control is back in the
        // event loop, so a render started by a signal does not destroy a widget that may still be
        // in use.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // Null content is allowed and leaves the section empty under its heading.
    if (content)
        l->addWidget(content);
}

// Gives the widget to show instead of the data, or null when the caller should draw the data. The
// widget has no parent yet, so the caller has to place it, as the render methods do with
// setSection. Loading is tested before the error, so a value that reports both shows the bar.
QWidget *sectionState(AsyncValueBase &value)
{
    if (value.isLoading()) {
        auto *bar = new QProgressBar;
        // An equal minimum and maximum of 0 turns the bar into a busy indicator without a
        // percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setMaximumHeight(4);
        return bar;
    }
    if (value.error())
        return plain(QStringLiteral("Błąd: ") + *value.error());
    return nullptr;
}

// The vertical layout made here is what setSection later empties and refills. It has no margins of
// its own, so the content lines up with the headings around it.
QWidget *newSection()
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
}

// The first match wins, and a key that is not in the list counts as 0, so a period without a sum
// still gets its tile.
double valueOf(const Totals &totals, const QString &key)
{
    for (const auto &[k, v] : totals)
        if (k == key)
            return v;
    return 0;
}

// Stores the records one after another, each awaited before the next starts. A failed result is
// counted and the rest go on: four records with one refused give created 3 and failed 1. The
// arguments are taken by value because the coroutine keeps using them after the caller has
// returned.
QFuture<ImportStats> storeOfferings(std::shared_ptr<OfferingRepositoryImpl> repository, QList<OfferingEntity> batch)
{
    ImportStats stats;
    for (const OfferingEntity &o : batch) {
        QFuture<Result<Unit>> adding = repository->addOffering(o);
        const Result<Unit> added = co_await adding;
        if (added)
            ++stats.created;
        else
            ++stats.failed;
    }
    co_return stats;
}

// Waits for a value and turns its failure into the fallback, so one broken figure does not stop an
// export or an import. The reference is used only to fetch the future, before the wait; afterwards
// the coroutine works on its own copy.
template <typename T>
QFuture<T> finished(AsyncValue<T> &value, T fallback)
{
    QFuture<T> pending = value.future();
    try {
        const T v = co_await pending;
        co_return v;
    } catch (...) {
        co_return fallback;
    }
}

} // namespace

// ---------------------------------------------------------------- summary tab

OfferingsSummaryTab::OfferingsSummaryTab(ProviderContainer &container, OfferingsFigures &figures, QWidget *parent)
    : QWidget(parent), m_container(container), m_figures(figures)
{
    setObjectName(QStringLiteral("offeringsSummaryTab"));
    auto *content = new QWidget;
    auto *l = new QVBoxLayout(content);
    l->setContentsMargins(16, 16, 16, 16);
    l->setSpacing(12);
    const auto &parish = currentParishProvider(container).state();
    const WebsiteCheckSettings &web = websiteCheckSettingsProvider(container);
    // The website address is read once, while the tab is being built; a parish without one, or no
    // parish at all, gives the card an empty optional.
    m_website = new WebsiteStatusCard(parish ? parish->website : std::nullopt, *web.network, web.timeoutMs);
    l->addWidget(m_website);
    l->addWidget(sectionHeading(QStringLiteral("Przegląd finansowy")));
    // The three sections are created empty and remembered; later renders swap only their content,
    // so the headings and the scroll position stay in place.
    l->addWidget(m_stats = newSection());
    l->addWidget(sectionHeading(QStringLiteral("Podsumowanie kategorii")));
    l->addWidget(m_categories = newSection());
    l->addWidget(sectionHeading(QStringLiteral("Metoda płatności")));
    l->addWidget(m_methods = newSection());
    l->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // The signals report later changes only. The direct calls below draw what is already known,
    // without which a figure that was ready before the tab existed would stay blank.
    connect(&figures.quickStats(), &AsyncValueBase::changed, this, &OfferingsSummaryTab::renderStats);
    connect(&figures.byCategory(), &AsyncValueBase::changed, this, &OfferingsSummaryTab::renderCategories);
    connect(&figures.byPaymentMethod(), &AsyncValueBase::changed, this, &OfferingsSummaryTab::renderMethods);
    renderStats();
    renderCategories();
    renderMethods();
}

void OfferingsSummaryTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool desktop = isDesktop(width());
    // The tiles are rebuilt only when the width crosses the desktop limit, not at every step of a
    // resize. The other sections do not depend on m_desktop and are left alone.
    if (desktop != m_desktop) {
        m_desktop = desktop;
        renderStats();
    }
}

// Draws four tiles from the sums by period, or the loading or error state in their place. The
// whole grid is built anew each time, so the method can be called again at will, after a change of
// data or of width.
void OfferingsSummaryTab::renderStats()
{
    if (QWidget *state = sectionState(m_figures.quickStats())) {
        setSection(m_stats, state);
        return;
    }
    const SorviaColors colors = themeOf(this).colors;
    const Totals stats = m_figures.quickStats().value().value_or(Totals());
    struct Tile {
        QString label, key, icon;
        QColor colour;
    };
    // A theme may come without a tertiary colour, which shows as an invalid QColor; the secondary
    // one then takes its place.
    const QColor tertiary = colors.tertiary.isValid() ? colors.tertiary : colors.secondary;
    // The keys must match those in quickStats: valueOf answers 0 for a key it does not find, so a
    // misspelt one would show a zero sum and no error. They also form the object names, such as
    // "stat_today".
    const QList<Tile> tiles{{QStringLiteral("Dziś"), QStringLiteral("today"), QStringLiteral("event_available"), colors.primary},
                            {QStringLiteral("Ten tydzień"), QStringLiteral("week"), QStringLiteral("edit_calendar"), tertiary},
                            {QStringLiteral("Ten miesiąc"), QStringLiteral("month"), QStringLiteral("calendar_month"), colors.secondary},
                            {QStringLiteral("Ten rok"), QStringLiteral("year"), QStringLiteral("calendar_today"), colors.error}};
    auto *grid = new QWidget;
    auto *g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(12);
    const int columns = m_desktop ? 4 : 2;
    for (int i = 0; i < tiles.size(); ++i) {
        const Tile &t = tiles.at(i);
        auto *inner = new QWidget;
        auto *tl = new QVBoxLayout(inner);
        auto *top = new QHBoxLayout;
        auto *icon = new QLabel;
        icon->setPixmap(sorviaIcon(t.icon, t.colour, 20));
        top->addWidget(icon);
        auto *label = plain(t.label);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
        top->addWidget(label, 1);
        tl->addLayout(top);
        tl->addStretch();
        auto *amount = plain(formatPln(valueOf(stats, t.key)));
        amount->setObjectName(QStringLiteral("stat_") + t.key);
        // The tile colours include pale ones (sand, beige): the figure takes a shade that reads.
        amount->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 20px;")
                                  .arg(readableOn(t.colour, colors.surface).name()));
        tl->addWidget(amount);
        auto *tile = new GlassContainer(inner);
        tile->setMinimumHeight(90);
        // With four columns the last tile, i = 3, lands in row 0, column 3; with two columns it
        // lands in row 1, column 1.
        g->addWidget(tile, i / columns, i % columns);
    }
    setSection(m_stats, grid);
}

// Draws one row and one bar per category, then the sum. Without any totals the section is emptied
// and only its heading remains.
void OfferingsSummaryTab::renderCategories()
{
    if (QWidget *state = sectionState(m_figures.byCategory())) {
        setSection(m_categories, state);
        return;
    }
    const Totals totals = m_figures.byCategory().value().value_or(Totals());
    if (totals.isEmpty()) {
        setSection(m_categories, nullptr);
        return;
    }
    const SorviaColors colors = themeOf(this).colors;
    const QColor tertiary = colors.tertiary.isValid() ? colors.tertiary : colors.secondary;
    // The colours are picked with i % 5, so the palette must keep five entries; the sixth category
    // gets the first colour again.
    const QList<QColor> palette{colors.primary, colors.secondary, tertiary, colors.error,
                                colors.primaryContainer.isValid() ? colors.primaryContainer : colors.primary};
    // The sum has to be complete before the rows are built, since each bar shows its category's
    // share of it.
    double sum = 0;
    for (const auto &[name, amount] : totals)
        sum += amount;
    auto *inner = new QWidget;
    auto *l = new QVBoxLayout(inner);
    for (int i = 0; i < totals.size(); ++i) {
        const auto &[name, amount] = totals.at(i);
        auto *row = new QHBoxLayout;
        row->addWidget(plain(name), 1);
        row->addWidget(bold(formatPln(amount)));
        l->addLayout(row);
        auto *bar = new QProgressBar;
        bar->setObjectName(QStringLiteral("categoryBar"));
        bar->setRange(0, 1000);
        // The range of 1000 gives steps of a tenth of a percent: 300 out of 1200 becomes 250, a
        // quarter of the bar, and a third is cut to 333. The test of the sum keeps a total of zero
        // from being divided by.
        bar->setValue(sum > 0 ? int(amount / sum * 1000) : 0);
        bar->setTextVisible(false);
        bar->setMaximumHeight(6);
        QColor track = palette.at(i % 5);
        // The track is the bar's own colour at 15 percent opacity. It is written out with HexArgb
        // because the plain name() leaves the alpha out and would give a solid track.
        track.setAlphaF(0.15);
        bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                          "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                               .arg(track.name(QColor::HexArgb), palette.at(i % 5).name()));
        l->addWidget(bar);
    }
    // Adds up the rows shown above it rather than asking figures for its separate total, so the
    // line agrees with the list.
    auto *total = bold(QStringLiteral("Razem: ") + formatPln(sum));
    total->setObjectName(QStringLiteral("categoryTotal"));
    total->setAlignment(Qt::AlignRight);
    l->addWidget(total);
    setSection(m_categories, new GlassContainer(inner));
}

// Here the key of a total is the stored name of the payment method, not a label. It picks the icon
// and is turned into the Polish label only for display.
void OfferingsSummaryTab::renderMethods()
{
    if (QWidget *state = sectionState(m_figures.byPaymentMethod())) {
        setSection(m_methods, state);
        return;
    }
    const Totals totals = m_figures.byPaymentMethod().value().value_or(Totals());
    if (totals.isEmpty()) {
        setSection(m_methods, nullptr);
        return;
    }
    const SorviaColors colors = themeOf(this).colors;
    auto *inner = new QWidget;
    auto *l = new QVBoxLayout(inner);
    for (const auto &[name, amount] : totals) {
        auto *row = new QHBoxLayout;
        auto *icon = new QLabel;
        // Only cards and bank transfers have their own icon; BLIK, other methods and unknown names
        // share the one used for cash.
        const QString iconName = name == QLatin1String("cash")       ? QStringLiteral("receipt")
                                 : name == QLatin1String("stripe")   ? QStringLiteral("credit_card")
                                 : name == QLatin1String("transfer") ? QStringLiteral("account_balance")
                                                                     : QStringLiteral("receipt");
        icon->setPixmap(sorviaIcon(iconName, colors.primary, 20));
        row->addWidget(icon);
        row->addWidget(plain(paymentMethodLabel(name)), 1);
        row->addWidget(bold(formatPln(amount)));
        l->addLayout(row);
    }
    setSection(m_methods, new GlassContainer(inner));
}

// ---------------------------------------------------------------- page

OfferingsPage::OfferingsPage(ProviderContainer &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("offeringsPage"));
    // A session that runs past a month's end shows the new month when the page opens again.
    refreshOfferingsDateRange(container);
    // Made after the date range is refreshed and before the summary tab, which takes it by
    // reference and connects to it in its constructor.
    m_figures = new OfferingsFigures(container, this);
    const SorviaColors colors = themeOf(this).colors;

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("offeringsAppBar"));
    auto *bl = new QHBoxLayout(bar);
    bl->setContentsMargins(16, 12, 16, 8);
    auto *title = new QLabel(QStringLiteral("Ofiary"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.6);
    title->setFont(tf);
    bl->addWidget(title, 1);
    bl->setSpacing(8);
    auto *menuButton = new LiquidHoverExpandButton(
        {QStringLiteral("download"), QStringLiteral("Eksport / Import"), {}, QStringLiteral("Eksportuj lub importuj dane ofiar")});
    menuButton->setObjectName(QStringLiteral("exportImportButton"));
    // The action runs long after this constructor, so the button is held weakly; if it is gone,
    // the menu opens at the mouse pointer instead.
    QPointer<LiquidHoverExpandButton> anchor(menuButton);
    menuButton->setAction([this, anchor] {
        auto *menu = new QMenu(this);
        // A new menu is made for each click. Deleting it on close keeps old menus from piling up
        // as children of the page.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Each entry is key, icon, label and explanation, and an empty one stands for a separator.
        // The key travels to handleAction, which silently ignores a key it does not know, so a new
        // entry needs a branch there too.
        const QList<std::tuple<QString, QString, QString, QString>> entries{
            {QStringLiteral("import_csv"), QStringLiteral("upload_file"), QStringLiteral("Importuj z CSV"), QStringLiteral("Wgraj plik z ofiarami")},
            {QStringLiteral("download_template"), QStringLiteral("description"), QStringLiteral("Pobierz szablon CSV"), QStringLiteral("Wzór do wypełnienia")},
            {},
            {QStringLiteral("csv"), QStringLiteral("table_chart"), QStringLiteral("Eksport CSV"), QStringLiteral("Lista transakcji")},
            {QStringLiteral("csv_summary"), QStringLiteral("fact_check"), QStringLiteral("Raport CSV"), QStringLiteral("Podsumowanie kategorii")},
            {},
            {QStringLiteral("pdf"), QStringLiteral("picture_as_pdf"), QStringLiteral("Drukuj / PDF"), QStringLiteral("Raport miesięczny")},
        };
        QPointer<OfferingsPage> self(this);
        for (const auto &[key, icon, label, subtitle] : entries) {
            if (key.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            auto *sub = plain(subtitle);
            sub->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(themeOf(this).colors.muted.name()));
            // The entry acts only while the page still exists and is on screen. The returned
            // future is dropped on purpose, since nothing here waits for the action to end.
            QAction *a = addMenuEntry(menu, {.icon = icon, .label = label, .trailing = sub, .value = key}, [self, key] {
                if (self && self->isVisible())
                    (void)self->handleAction(key);
            });
            a->setToolTip(subtitle);
        }
        // The menu opens at the lower left corner of the button, in screen coordinates.
        const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
        widget_kit::popupMenu(menu, at);
    });
    bl->addWidget(menuButton);
    auto *add = new LiquidHoverExpandButton({QStringLiteral("add"), QStringLiteral("Dodaj ofiarę"),
                                             [this] { (void)showAddOfferingDialog(); },
                                             QStringLiteral("Dodaj nowy wpis ofiary"), std::nullopt, std::nullopt, true});
    add->setObjectName(QStringLiteral("addOfferingButton"));
    bl->addWidget(add);
    // An undo or redo changes records behind the page's back, so the bar is given a callback that
    // reloads the figures.
    bl->addWidget(new UndoRedoBar(container, [this] { refreshFigures(); }));
    QColor surface = colors.surface;
    surface.setAlphaF(0.8);
    bar->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the buttons and the title inside it do not take over
    // the translucent background.
    bar->setStyleSheet(QStringLiteral("#offeringsAppBar { background: %1; }").arg(surface.name(QColor::HexArgb)));
    l->addWidget(bar);

    m_tabs = new QTabWidget;
    m_summary = new OfferingsSummaryTab(container, *m_figures);
    m_tabs->addTab(m_summary, QIcon(sorviaIcon(QStringLiteral("dashboard"), colors.primary, 18)), QStringLiteral("Podsumowanie"));
    // renderList switches by index, so the order of these pages is fixed: 0 loading, 1 error, 2
    // empty, 3 the cards. Inserting a page in between means changing the numbers there.
    m_listStack = new QStackedWidget;
    m_listStack->addWidget(new KartotekaLoadingView(QStringLiteral("Wczytywanie ofiar...")));
    auto *failure = plain(QString());
    failure->setObjectName(QStringLiteral("listError"));
    failure->setAlignment(Qt::AlignCenter);
    m_listStack->addWidget(failure);
    m_listStack->addWidget(new EmptyStateView({.icon = QStringLiteral("receipt"),
                                                .title = QStringLiteral("Brak ofiar w kartotece"),
                                                .message = QStringLiteral("Zmień kartotekę lub dodaj nowy wpis."),
                                                .actionLabel = QStringLiteral("Dodaj ofiarę"),
                                                .onAction = [this] { (void)showAddOfferingDialog(); }}));
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listContent = new QWidget;
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setContentsMargins(16, 16, 16, 16);
    m_listLayout->setSpacing(8);
    scroll->setWidget(m_listContent);
    m_listStack->addWidget(scroll);
    m_tabs->addTab(m_listStack, QIcon(sorviaIcon(QStringLiteral("list_alt"), colors.primary, 18)), QStringLiteral("Wpisy"));
    l->addWidget(m_tabs, 1);

    connect(m_figures, &OfferingsFigures::listChanged, this, &OfferingsPage::renderList);
    // The categories load apart from the offerings. A card without a description is titled by its
    // category, so the list has to be drawn again once the names arrive.
    connect(&m_figures->categories(), &AsyncValueBase::changed, this, &OfferingsPage::renderList);
    renderList();
}

// The description comes first, then the category's name, then a fixed text. An empty description
// counts as none, and a category id missing from the hash ends in "Bez kategorii" just like no
// category.
QString OfferingsPage::cardTitle(const OfferingEntity &o, const QHash<QString, QString> &categoryNames)
{
    if (o.description && !o.description->isEmpty())
        return *o.description;
    const QString category = o.categoryId ? categoryNames.value(*o.categoryId) : QString();
    return category.isEmpty() ? QStringLiteral("Bez kategorii") : category;
}

// Joins the date and the payment label, and adds the donor only when there is a name that is not
// empty, so no separator is left dangling at the end.
QString OfferingsPage::cardSubtitle(const OfferingEntity &o)
{
    QString s = o.offeringDate.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" · ") +
                paymentMethodLabel(o.paymentMethod);
    if (o.donorName && !o.donorName->isEmpty())
        s += QStringLiteral(" · ") + *o.donorName;
    return s;
}

QList<QWidget *> OfferingsPage::cards() const
{
    // Cards are direct children of the list content because its layout adopts them. The search
    // stops at that level and does not walk through the labels inside each card.
    return m_listContent->findChildren<QWidget *>(QStringLiteral("offeringCard"), Qt::FindDirectChildrenOnly);
}

// Picks exactly one page of the stack, in the order loading, error, empty, list. The early returns
// leave the old cards where they are, hidden behind the chosen page, until a list with entries
// replaces them.
void OfferingsPage::renderList()
{
    if (m_figures->listLoading()) {
        m_listStack->setCurrentIndex(0);
        return;
    }
    if (const auto &error = m_figures->listError()) {
        // The cast relies on page 1 being the label that the constructor put there.
        static_cast<QLabel *>(m_listStack->widget(1))->setText(QStringLiteral("Błąd: ") + *error);
        m_listStack->setCurrentIndex(1);
        return;
    }
    const QList<OfferingEntity> list = m_figures->list().value_or(QList<OfferingEntity>());
    if (list.isEmpty()) {
        // An empty table while the parish data is still being fetched does not mean that there are
        // no offerings, so the loading page is shown until then rather than the invitation to add
        // one.
        m_listStack->setCurrentIndex(isKartotekaHydratingProvider(m_container) ? 0 : 2);
        return;
    }
    // Also takes out the stretch at the end, an item without a widget. The cards are deleted at
    // once, not later as in setSection, so cards() cannot find old ones beside the new.
    while (QLayoutItem *item = m_listLayout->takeAt(0)) {
        if (item->widget())
            delete item->widget();
        delete item;
    }
    const SorviaColors colors = themeOf(this).colors;
    const QHash<QString, QString> names = m_figures->categoryNames();
    for (const OfferingEntity &o : list) {
        // A button serves as the card, so the whole row can be clicked and reached by keyboard.
        auto *card = new QPushButton;
        card->setObjectName(QStringLiteral("offeringCard"));
        card->setCursor(Qt::PointingHandCursor);
        card->setStyleSheet(QStringLiteral("#offeringCard { text-align: left; border-radius: 12px; padding: 8px; "
                                           "background: %1; border: 1px solid %2; }")
                                .arg(colors.card.name(), colors.divider.name()));
        auto *row = new QHBoxLayout(card);
        auto *avatar = new QLabel;
        avatar->setFixedSize(40, 40);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setPixmap(sorviaIcon(QStringLiteral("receipt"), colors.primary, 22));
        avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(colors.primaryContainer.name()));
        row->addWidget(avatar);
        auto *texts = new QVBoxLayout;
        auto *title = bold(cardTitle(o, names));
        title->setObjectName(QStringLiteral("cardTitle"));
        auto *subtitle = plain(cardSubtitle(o));
        subtitle->setObjectName(QStringLiteral("cardSubtitle"));
        subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
        texts->addWidget(title);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        auto *amount = bold(formatPln(o.amount));
        amount->setObjectName(QStringLiteral("cardAmount"));
        amount->setStyleSheet(QStringLiteral("color: %1;").arg(colors.primary.name()));
        row->addWidget(amount);
        // A QPushButton takes its size hint from its own text and icon, which are empty here, and
        // not from the layout inside it; without a minimum height the row would be squeezed.
        card->setMinimumHeight(64);
        // Captures its own copy of the offering, so the click does not depend on the list that was
        // current when the card was drawn.
        connect(card, &QPushButton::clicked, this, [this, o] { (void)openOffering(o); });
        m_listLayout->addWidget(card);
    }
    // Takes up the free space below, so that a few cards stay at the top instead of spreading over
    // the height.
    m_listLayout->addStretch();
    m_listStack->setCurrentIndex(3);
}

void OfferingsPage::refreshFigures() { m_figures->refresh(); }

// Waits for the form to close and then reloads, whatever the dialog answered. The page may be
// destroyed while the form is open, hence the test before the reload.
QFuture<void> OfferingsPage::showAddOfferingDialog()
{
    QPointer<OfferingsPage> self(this);
    QFuture<bool> closing = OfferingFormDialog::open(m_container, this, std::nullopt);
    co_await closing;
    if (self)
        self->refreshFigures();
}

QFuture<void> OfferingsPage::openOffering(const OfferingEntity &offering)
{
    QPointer<OfferingsPage> self(this);
    // Passing the record is what sets this apart from adding, where the dialog gets an empty
    // optional.
    QFuture<bool> closing = OfferingFormDialog::open(m_container, this, offering);
    co_await closing;
    if (self)
        self->refreshFigures();
}

// Sends a menu key to its action. Each path returns a future, a finished one for the template and
// for unknown keys, so callers can treat all actions alike.
QFuture<void> OfferingsPage::handleAction(const QString &key)
{
    if (key == QLatin1String("import_csv"))
        return importCsv();
    if (key == QLatin1String("download_template")) {
        downloadTemplate();
        return QtFuture::makeReadyFuture();
    }
    if (key == QLatin1String("csv") || key == QLatin1String("csv_summary") || key == QLatin1String("pdf"))
        return handleExport(key);
    return QtFuture::makeReadyFuture();
}

// Collects everything a report needs, then makes the PDF or one of two CSV files. The key is taken
// by value because the coroutine still reads it after the menu and its string may be gone.
QFuture<void> OfferingsPage::handleExport(QString key)
{
    QPointer<OfferingsPage> self(this);
    // The container, the range, the list and the futures are all taken before the first wait.
    // After it the coroutine uses only these locals and the checked self, never the page directly.
    ProviderContainer *c = &m_container;
    OfferingsFigures *figures = m_figures;
    const auto &parish = currentParishProvider(m_container).state();
    const QString parishName = parish && !parish->name.isEmpty() ? parish->name : QStringLiteral("Parafia");
    const DateRange range = figures->range();
    // All four figures are requested before the first is awaited, so they load side by side. One
    // that fails leaves its part of the report empty or zero instead of stopping the export.
    QFuture<QList<OfferingCategoryEntity>> categoriesPending = finished(figures->categories(), QList<OfferingCategoryEntity>());
    QFuture<Totals> byCategoryPending = finished(figures->byCategory(), Totals());
    QFuture<Totals> byMethodPending = finished(figures->byPaymentMethod(), Totals());
    QFuture<double> totalPending = finished(figures->total(), 0.0);
    const QList<OfferingEntity> list = figures->list().value_or(QList<OfferingEntity>());
    OfferingReportInput in;
    in.offerings = list;
    in.parishName = parishName;
    in.start = range.start;
    in.end = range.end;
    // The report needs names by id, the opposite direction from the import below, which looks up
    // ids by name.
    for (const OfferingCategoryEntity &cat : co_await categoriesPending)
        in.categoryNames.insert(cat.id, cat.name);
    in.byCategory = co_await byCategoryPending;
    in.byPaymentMethod = co_await byMethodPending;
    in.total = co_await totalPending;
    // One test after the four waits is enough, since nothing between them touches the page.
    if (!self)
        co_return;
    const QString label = QStringLiteral("ofiar");
    try {
        if (key == QLatin1String("pdf")) {
            // The exception is kept and handled after the catch block, where it can be thrown
            // again to sort it: a std::exception goes to the common print report, anything else to
            // the general export message. If the page is gone, nothing is shown.
            std::exception_ptr failure;
            try {
                QFuture<void> printing = OfferingPdfGenerator::previewReport(*c, self, in);
                co_await printing;
            } catch (...) {
                failure = std::current_exception();
            }
            // A print that failed says why, as every print button does.
            if (failure && self) {
                try {
                    std::rethrow_exception(failure);
                } catch (const std::exception &e) {
                    reportPrintFailure(*c, e, {});
                } catch (...) {
                    showExportError(self, *c, label, describeException(failure));
                }
            }
            co_return;
        }
        const bool summary = key == QLatin1String("csv_summary");
        const Result<QString> saved =
            summary ? OfferingCsvDatasource::exportSummaryToCsv(in.byCategory, in.byPaymentMethod, in.start, in.end,
                                                                parishName, in.total)
                    : OfferingCsvDatasource::exportToCsv(in.offerings, in.categoryNames, parishName);
        // The messages below use the page as their parent, so it is tested once more after the
        // file has been written.
        if (!self)
            co_return;
        // There are three outcomes: an error is reported, a path is confirmed, and an empty path
        // passes without a message.
        if (!saved)
            showExportError(self, *c, label, saved.error().message());
        else if (!saved->isEmpty())
            showExportSuccess(self, *c, summary ? QStringLiteral("raportu ofiar") : label, *saved);
    } catch (...) {
        if (self)
            showExportError(self, *c, label, describeException(std::current_exception()));
    }
}

void OfferingsPage::downloadTemplate()
{
    const QString label = QStringLiteral("szablonu ofiar");
    const auto saved = CrossPlatformFileSaver::saveCsv(OfferingCsvDatasource::generateEmptyTemplate(),
                                                       QStringLiteral("szablon_importu_ofiar"));
    // The result wraps an optional path: a failure is reported, a success without a path stays
    // silent, and the double dereference takes first the optional and then the path. The import
    // flow calls this method as well.
    if (!saved)
        showExportError(this, m_container, label, saved.error().message());
    else if (*saved)
        showExportSuccess(this, m_container, label, **saved);
}

// Prepares the callbacks for the shared import flow and waits for it to finish. The flow reads the
// file in parts, turns each entry into a record, stores the records in batches and refreshes the
// page at the end.
QFuture<void> OfferingsPage::importCsv()
{
    QPointer<OfferingsPage> self(this);
    // The flow gets the host by reference. The shared pointer lives in this coroutine until the
    // import has ended, so the host stays valid all that time.
    auto host = std::make_shared<WidgetImportFlowHost>(m_container, this);
    const auto &parish = currentParishProvider(m_container).state();
    const QString parishId = parish ? parish->id : QString();
    QFuture<QList<OfferingCategoryEntity>> categoriesPending = finished(m_figures->categories(), QList<OfferingCategoryEntity>());
    QHash<QString, QString> ids;
    for (const OfferingCategoryEntity &cat : co_await categoriesPending)
        ids.insert(cat.name, cat.id); // of two with one name, the later one
    if (!self)
        co_return;
    ProviderContainer *c = &self->m_container;
    // Shared between this flow and the reading job, which writes into it while parts come in, so
    // neither side depends on the other's lifetime.
    auto report = std::make_shared<CsvImportReport>();
    ImportCallbacks<OfferingEntity, OfferingEntity, ImportStats> cb;
    cb.report = report;
    cb.pickAndStream = [self, parishId, ids, report](ImportPartSink<OfferingEntity> sink) -> QFuture<void> {
        // The file is chosen before the job goes to the worker, so only the finished path is
        // handed over and cancelling starts no job.
        const QString path = register_list_detail::pickCsvPath(); // throws when nothing is chosen
        // Read as the registers read theirs: the encoding the file was saved in (Excel's
        // Windows-1250 too), part by part on a worker, the refused lines kept for the summary.
        return onWorker([path, parishId, ids, report, sink, context = QPointer<QWidget>(self.data())] {
            CsvMappingPromptImpl dialog(context);
            // One prompt object serves all parts of the file; it is created outside the part
            // callback so that it lasts from one part to the next.
            RememberedMappingPrompt prompt(dialog);
            UniversalImportHandler::readCsvInParts<OfferingEntity>(
                register_list_detail::readCsvBytes(path), *report, sink, [&](const QString &text, CsvImportReport *part) {
                    return OfferingCsvDatasource::importOfferingsFromCsv(parishId, text, ids, &prompt, part);
                });
        });
    };
    cb.templateDownload = [self] {
        if (self)
            self->downloadTemplate();
    };
    // Stamps the record with the parish that the flow names at the time of storing, in place of
    // the one given while reading; the other fields stay as read.
    cb.toRecord = [](const OfferingEntity &o, const QString &activeParish) {
        OfferingEntity::Patch stamp;
        stamp.parishId = activeParish;
        return o.copyWith(stamp);
    };
    auto repository = offeringRepositoryProvider(*c);
    // The callback owns a share of the repository, so a batch can be stored even after the page
    // has been closed.
    cb.storeBatch = [repository](const QList<OfferingEntity> &batch) { return storeOfferings(repository, batch); };
    cb.onAfterImport = [self] {
        if (self)
            self->refreshFigures();
    };
    QFuture<void> importing = UniversalImportHandler::importData(*host, QStringLiteral("ofiar"), cb);
    // Awaiting here, and not just starting the import, keeps the host and the callbacks alive
    // until the flow is done with them.
    co_await importing;
}

} // namespace offerings
