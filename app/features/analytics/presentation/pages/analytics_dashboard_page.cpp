/*
 * Builds the statistics dashboard and rebuilds its whole body whenever the figures or the list of
 * years change. Controls write to the shared filter notifier or to a few view members; apart from
 * the comparison table, which is refilled in place, they do not patch existing widgets. The
 * rebuild reads the provider's value, shows an error or loading view when there is none, and
 * otherwise stacks header, toolbar, figures, insights, tab bar and active tab. Chart types, table
 * sorting, search text and the expanded insights live in the page, since the widgets showing them
 * are thrown away each time.
 */
#include "features/analytics/presentation/pages/analytics_dashboard_page.h"

#include "base/platform/clipboard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/fixed_decimal.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/premium_dialog.h"
#include "features/analytics/data/analytics_export_service.h"
#include "features/analytics/presentation/providers/analytics_providers.h"
#include "features/analytics/presentation/widgets/analytics_export_dialog.h"
#include "features/analytics/presentation/widgets/analytics_charts.h"
#include "features/analytics/presentation/widgets/analytics_formatting.h"
#include "features/analytics/presentation/widgets/analytics_topic_tabs.h"
#include "kit/theme/responsive.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace analytics_ui;

namespace {

// Tiles of equal width side by side, two to a line (or one) where the room is too narrow for
// all of them: a narrow window shows every figure without a sideways scroll.
class TileGrid : public QWidget {
public:
    // The grid has no QLayout and places its tiles itself. The height-for-width flag tells the
    // surrounding layout to ask for the height at the width it grants, because fewer columns mean
    // more lines.
    explicit TileGrid(int spacing) : m_spacing(spacing)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void addTile(QWidget *tile)
    {
        tile->setParent(this);
        m_tiles << tile;
        // setParent() hides a widget, so without this call a tile added to a visible grid would
        // stay hidden. Its position comes later, from the resize or layout event.
        tile->show();
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(width, false); }
    QSize sizeHint() const override
    {
        int w = 0;
        for (QWidget *t : m_tiles)
            w += t->sizeHint().width() + m_spacing;
        // The loop adds a gap after every tile, so the last one is taken off: tiles of 100, 120
        // and 80 with a gap of 6 ask for 312. The lower bound keeps an empty grid from asking for
        // a negative width.
        w = qMax(0, w - m_spacing);
        return {w, heightForWidth(w)};
    }
    // The grid may shrink to the width of its most demanding tile; the height given with it is
    // that of the tiles stacked at this width.
    QSize minimumSizeHint() const override { return {tileMinimum(), heightForWidth(tileMinimum())}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        arrange(width(), true);
    }
    bool event(QEvent *event) override
    {
        // Qt posts this event to the parent when a tile's size hint changes. With no layout to
        // react to it, the grid has to announce its own new size and place the tiles again, or
        // they would keep their old geometry until the next resize.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            arrange(width(), true);
        }
        return QWidget::event(event);
    }

private:
    int tileMinimum() const
    {
        int least = 0;
        for (QWidget *t : m_tiles)
            least = qMax(least, t->minimumSizeHint().width());
        return least;
    }
    // Tries all tiles on one line, then half of them rounded up, which makes two lines, then falls
    // back to one column. With 5 tiles at least 100 wide and a gap of 6, one line needs 524 and
    // three columns need 312: a width of 600 gives 5 columns, 400 gives 3 and 250 gives 1.
    int columnsFor(int width) const
    {
        const int n = int(m_tiles.size());
        const int least = tileMinimum();
        for (int columns : {n, (n + 1) / 2})
            if (columns > 0 && columns * least + (columns - 1) * m_spacing <= width)
                return columns;
        return 1;
    }
    // Measuring and placing share this one routine so that the reported height cannot differ from
    // the layout drawn. With apply false it only computes the height; with apply true it also
    // moves the tiles.
    int arrange(int width, bool apply) const
    {
        if (m_tiles.isEmpty())
            return 0;
        const int columns = columnsFor(width);
        // The gaps are taken off before dividing: a width of 400 with 3 columns and a gap of 6
        // leaves 388, so each tile is 129 wide and the odd pixel stays unused at the right. The
        // lower bound of 1 keeps the width positive in a very narrow grid.
        const int tileWidth = qMax(1, (width - (columns - 1) * m_spacing) / columns);
        int y = 0;
        for (qsizetype first = 0; first < m_tiles.size(); first += columns) {
            int lineHeight = 0;
            for (qsizetype i = first; i < qMin(first + columns, m_tiles.size()); ++i) {
                QWidget *t = m_tiles[i];
                // The line takes the height of its tallest tile. Tiles holding wrapped text are
                // asked at the final tile width, since narrower text needs more lines than the
                // plain size hint assumes.
                lineHeight = qMax(lineHeight, t->hasHeightForWidth() ? t->heightForWidth(tileWidth) : t->sizeHint().height());
            }
            if (apply)
                for (qsizetype i = first; i < qMin(first + columns, m_tiles.size()); ++i)
                    m_tiles[i]->setGeometry(int(i - first) * (tileWidth + m_spacing), y, tileWidth, lineHeight);
            y += lineHeight + m_spacing;
        }
        // Removes the gap added after the last line: two lines of 50 and 60 with a gap of 6 end at
        // 116, not 122.
        return y - m_spacing;
    }

    // The tiles are owned through Qt's parent link, and this list only points at them. Nothing
    // takes an entry out, so a tile has to live as long as its grid.
    QList<QWidget *> m_tiles;
    int m_spacing;
};

// QColor::name() writes #rrggbb and drops the alpha part, so translucent colours in this file are
// written as rgba() in the style text instead.
QString css(const QColor &c) { return c.name(); }

// Returned without a parent; the layout it is added to hands it to the widget that owns that
// layout. Wrapping is on for all these labels, so long Polish captions grow downward rather than
// widening the page.
QLabel *label(const QString &text, const QString &style = {}, const QString &name = {})
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    if (!style.isEmpty())
        l->setStyleSheet(style);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QFrame *panel(const QString &name = {})
{
    auto *frame = new QFrame;
    if (!name.isEmpty())
        frame->setObjectName(name);
    // The selector names the frame itself, so the border and background do not spread to child
    // widgets, as a bare property list would. The name in the selector has to match the object
    // name, which is why an unnamed frame is called "panel" in both places.
    frame->setStyleSheet(u"QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 14px; }"_s.arg(
        name.isEmpty() ? u"panel"_s : name, cssColor(analyticsInks().panel), cssColor(themeOf(nullptr).colors.divider)));
    if (name.isEmpty())
        frame->setObjectName(u"panel"_s);
    return frame;
}

QPushButton *pill(const QString &text, const QString &name)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

AnalyticsDashboardPage::AnalyticsDashboardPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_feedback(this, container)
{
    setObjectName(u"analyticsDashboardPage"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    // This layout stays for the life of the page; rebuild() only swaps the single body widget
    // inside it, so the scroll area itself is kept.
    m_content = new QVBoxLayout(inner);
    m_content->setContentsMargins(16, 14, 16, 14);
    scroll->setWidget(inner);
    outer->addWidget(scroll);

    // Both sources lead to the same full rebuild, since the year menu depends on one and
    // everything else on the other.
    connect(&comprehensiveAnalyticsProvider(container), &AsyncValueBase::changed, this, &AnalyticsDashboardPage::rebuild);
    connect(&availableAnalyticsYearsProvider(container), &AsyncValueBase::changed, this, &AnalyticsDashboardPage::rebuild);
    // The signals report later changes only, so the first view has to be built here, from figures
    // already present or as loading blocks.
    rebuild();
}

// Only asks the provider for new figures; the page itself redraws when the provider emits changed,
// as connected in the constructor.
void AnalyticsDashboardPage::refresh() { comprehensiveAnalyticsProvider(m_container).reload(); }

QList<int> AnalyticsDashboardPage::selectorYears() const
{
    const auto &years = availableAnalyticsYearsProvider(m_container).value();
    // Falls back to the current year while the list is missing or empty, so callers get at least
    // one entry and may rely on index 0.
    return years && !years->isEmpty() ? *years : QList<int>{QDate::currentDate().year()};
}

void AnalyticsDashboardPage::rebuild()
{
    if (m_body) {
        // Out of the tree at once, deleted later: the rebuild may run inside a handler of its own child.
        m_content->removeWidget(m_body);
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    // The old table goes away with the old body. With the pointer cleared, fillMultiYearTable
    // returns at once until buildMultiYear has made a new table.
    m_multiYearTable = nullptr;
    auto *body = new QWidget;
    body->setObjectName(u"analyticsBody"_s);
    auto *l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    m_body = body;
    m_content->addWidget(body);

    ComprehensiveAnalyticsValue &value = comprehensiveAnalyticsProvider(m_container);
    // The value is looked at before the error, so figures that are still held stay on screen even
    // when an error is reported. The error view and the loading blocks appear only when there is
    // nothing to show.
    if (!value.value()) {
        if (value.error()) {
            l->addStretch();
            l->addWidget(label(u"Problem z wczytaniem danych analitycznych"_s, u"font-size: 17px; font-weight: 600;"_s,
                               u"analyticsError"_s),
                         0, Qt::AlignHCenter);
            l->addWidget(label(*value.error(), u"color: %1; font-size: 12px;"_s.arg(css(analyticsInks().faint))), 0, Qt::AlignHCenter);
            QPushButton *retry = pill(u"Spróbuj ponownie"_s, u"retryButton"_s);
            connect(retry, &QPushButton::clicked, this, &AnalyticsDashboardPage::refresh);
            l->addWidget(retry, 0, Qt::AlignHCenter);
            l->addStretch();
        } else {
            // Grey blocks whose heights stand in for lines of text, tiles and a chart while the
            // first figures are loading.
            for (int h : {24, 14, 48, 76, 76, 280}) {
                auto *block = new QFrame;
                block->setObjectName(u"loadingBlock"_s);
                block->setFixedHeight(h);
                block->setStyleSheet(u"background: rgba(100,116,139,40); border-radius: 8px;"_s);
                l->addWidget(block);
            }
            l->addStretch();
        }
        // Leaves m_shownFilter as it was, so passing through the loading or error view does not by
        // itself reset the sorting, the search or the chart types.
        return;
    }
    const ComprehensiveAnalyticsData &data = *value.value();
    const AnalyticsFilter &filter = analyticsFilterNotifierProvider(m_container).state();
    // A changed filter builds the views anew; recomputed figures keep their view state.
    if (!m_shownFilter || !(filter == *m_shownFilter)) {
        // The tab and the insights switch are part of the filter, so changing either one also
        // lands here. Leaving the multi-year tab and coming back, for example, clears its search
        // text and sort order.
        m_shownFilter = filter;
        m_insightsExpanded = false;
        m_sortKey = u"default"_s;
        m_search.clear();
        m_sacramentsChart = AnalyticsChartVisualType::bar;
        m_offeringsChart = AnalyticsChartVisualType::pie;
    }
    // Has to be set before the tabs are built, because they choose their arrangement by it;
    // resizeEvent later compares against it to see whether that arrangement still fits.
    m_wide = isDesktop(this);
    l->addWidget(buildHeader(data));
    l->addWidget(buildTopBar(data));
    l->addWidget(buildQuickStats(data));
    if (filter.showAiInsights && !data.insights.isEmpty())
        l->addWidget(buildInsights(data.insights));
    // The tab bar and buildTab both take the active tab from the same filter state, so the marked
    // button and the content below it agree.
    l->addWidget(buildTabBar(filter.activeTab));
    l->addWidget(buildTab(data));
    l->addStretch();
}

// The year in the subtitle comes from the filter, while the overview charts take theirs from the
// computed data.
QWidget *AnalyticsDashboardPage::buildHeader(const ComprehensiveAnalyticsData &data)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto *text = new QVBoxLayout;
    text->addWidget(label(u"Kancelaria  /  Statystyki"_s, u"color: %1; font-size: 12px;"_s.arg(css(analyticsInks().faint))));
    text->addWidget(label(u"Statystyki"_s, u"font-size: 26px; font-weight: 700; color: %1;"_s.arg(css(analyticsInks().heading)), u"pageTitle"_s));
    text->addWidget(label(analyticsParishName(m_container) + u" • Rok "_s + QString::number(analyticsFilterNotifierProvider(m_container).state().selectedYear)
                              + u" • Zestawienie posług duszpasterskich i kartotek"_s,
                          u"color: %1;"_s.arg(css(analyticsInks().secondary)), u"pageSubtitle"_s));
    row->addLayout(text, 1);
    auto *refresh = new QToolButton;
    refresh->setObjectName(u"refreshButton"_s);
    // The kit's icon: the font's thin arrow is too faint to read.
    refresh->setIcon(QIcon(sorviaIcon(u"refresh"_s, analyticsInks().heading, 20, devicePixelRatioF())));
    refresh->setIconSize(QSize(20, 20));
    refresh->setAutoRaise(true);
    refresh->setToolTip(u"Odśwież dane"_s);
    connect(refresh, &QToolButton::clicked, this, &AnalyticsDashboardPage::refresh);
    row->addWidget(refresh, 0, Qt::AlignTop);
    Q_UNUSED(data);
    return w;
}

QWidget *AnalyticsDashboardPage::buildTopBar(const ComprehensiveAnalyticsData &)
{
    AnalyticsFilterNotifier &filter = analyticsFilterNotifierProvider(m_container);
    const AnalyticsFilter &state = filter.state();
    // A width of 0 counts as wide. The result only picks shorter captions, and it is read at build
    // time, so the captions change with the next rebuild and not with every resize.
    const bool narrow = width() > 0 && width() < 600;
    QFrame *bar = panel(u"analyticsTopBar"_s);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 8, 12, 8);

    auto *year = new QComboBox;
    year->setObjectName(u"yearSelector"_s);
    const QList<int> years = selectorYears();
    const int currentYear = QDate::currentDate().year();
    // The number is stored as item data, so the handler reads the year from there and the caption
    // may carry the extra word for the current year.
    for (int y : years)
        year->addItem(u"Rok "_s + QString::number(y) + (y == currentYear ? u"   Bieżący"_s : QString()), y);
    const int shown = years.indexOf(state.selectedYear);
    // indexOf gives -1 for a selected year that is not offered; the menu then shows its first
    // entry, while the filter keeps its own year.
    year->setCurrentIndex(shown >= 0 ? shown : 0);
    // activated fires only for a choice made by the user, so filling the menu and setting its
    // index during a rebuild does not write to the filter.
    connect(year, &QComboBox::activated, this, [this, year](int index) {
        analyticsFilterNotifierProvider(m_container).setYear(year->itemData(index).toInt());
    });
    row->addWidget(year);

    QPushButton *compare =
        pill(narrow ? u"Porównaj"_s : u"Porównaj ("_s + QString::number(state.comparisonYears.size()) + u")"_s, u"compareButton"_s);
    // The button is highlighted once at least two years are chosen, the smallest number that makes
    // a comparison.
    if (state.comparisonYears.size() >= 2)
        compare->setStyleSheet(u"QPushButton { background: rgba(16,44,87,25); border: 1px solid #102C57; border-radius: 10px; "
                               u"padding: 6px 12px; }"_s);
    connect(compare, &QPushButton::clicked, this, [this] { openComparisonDialog(); });
    row->addWidget(compare);
    // The period, hints, report and menu wrap under each other in a narrow window.
    auto *tools = new WrapRow(8, 6, Qt::AlignRight);

    auto *period = new QComboBox;
    period->setObjectName(u"periodSelector"_s);
    // Offers the full year and the four quarters, the first five values of the enum; single months
    // are not listed here. The loop depends on those values standing first and in this order.
    for (int p = 0; p <= 4; ++p)
        period->addItem(periodLabel(AnalyticsPeriodType(p)), p);
    period->setCurrentIndex(std::min(int(state.periodType), 4));
    connect(period, &QComboBox::activated, this, [this, period](int index) {
        analyticsFilterNotifierProvider(m_container).setPeriod(AnalyticsPeriodType(period->itemData(index).toInt()));
    });
    tools->addWidget(period);

    QPushButton *insights = pill(narrow ? u"💡"_s : u"💡 Wskazówki"_s, u"insightsToggle"_s);
    insights->setCheckable(true);
    insights->setChecked(state.showAiInsights);
    // The outline in the same readable gold as the mark: in a narrow window the button is the
    // bare "💡", whose outline is most of what shows.
    insights->setStyleSheet(state.showAiInsights ? u"QPushButton { color: %1; border: 1px solid %1; "
                                                   u"background: rgba(197,160,89,30); border-radius: 10px; padding: 6px 12px; }"_s.arg(
                                                       css(accentInk(gold())))
                                                 : QString());
    // The new state is taken from the filter and not from the button, so the filter remains the
    // one place that decides whether insights are shown.
    connect(insights, &QPushButton::clicked, this, [this] {
        AnalyticsFilterNotifier &f = analyticsFilterNotifierProvider(m_container);
        f.setShowAiInsights(!f.state().showAiInsights);
    });
    tools->addWidget(insights);

    QPushButton *exportButton = pill(narrow ? u"Eksport"_s : u"Raport PDF"_s, u"exportButton"_s);
    exportButton->setStyleSheet(u"QPushButton { background: #102C57; color: white; border-radius: 10px; padding: 6px 14px; }"_s);
    connect(exportButton, &QPushButton::clicked, this, [this] { showAnalyticsExportDialog(this, m_container); });
    tools->addWidget(exportButton);

    auto *more = new QToolButton;
    more->setObjectName(u"moreButton"_s);
    more->setText(u"⋮"_s);
    more->setToolTip(u"Więcej opcji"_s);
    more->setPopupMode(QToolButton::InstantPopup);
    // The button is the menu's parent, because setMenu() does not take ownership; the menu and its
    // actions are therefore deleted along with the toolbar on a rebuild.
    auto *menu = new QMenu(more);
    QAction *pdf = menu->addAction(u"Generuj raport PDF"_s);
    pdf->setData(u"pdf"_s);
    QAction *copy = menu->addAction(u"Kopiuj podsumowanie"_s);
    copy->setData(u"copy_summary"_s);
    QAction *again = menu->addAction(u"Odśwież dane"_s);
    again->setData(u"refresh"_s);
    connect(pdf, &QAction::triggered, this, [this] { showAnalyticsExportDialog(this, m_container); });
    connect(copy, &QAction::triggered, this, &AnalyticsDashboardPage::copySummary);
    connect(again, &QAction::triggered, this, &AnalyticsDashboardPage::refresh);
    more->setMenu(menu);
    tools->addWidget(more);
    row->addWidget(tools, 1);
    Q_UNUSED(filter);
    return bar;
}

// Every click on a year goes to the filter at once, so the dialog holds no pending choice and has
// nothing to undo. The content widget is returned to the caller as well as being handed to the
// dialog.
QWidget *AnalyticsDashboardPage::openComparisonDialog()
{
    auto *content = new QWidget;
    content->setObjectName(u"comparisonDialog"_s);
    content->setFixedWidth(360);
    auto *l = new QVBoxLayout(content);
    l->addWidget(label(u"⇄ Wybierz roczniki do zestawienia"_s, u"font-weight: 700; font-size: 16px;"_s));
    l->addWidget(label(u"Zaznacz lata, które mają być zestawione na wykresach i w tabeli porównawczej:"_s));
    auto *chips = new QGridLayout;
    const QList<int> years = selectorYears();
    // The lambda below is created before the boxes exist. Sharing the list through a pointer lets
    // it see the boxes appended later, whereas a captured copy of the list would stay empty.
    auto shared = std::make_shared<QList<QCheckBox *>>();
    // Sets every box from the stored years instead of trusting the click, so the boxes show what
    // the filter accepted. Box i belongs to year i, which holds because both are filled in the
    // same loop order.
    const auto show = [this, shared, years] {
        const QList<int> chosen = analyticsFilterNotifierProvider(m_container).state().comparisonYears;
        for (int i = 0; i < shared->size(); ++i) {
            // Keeps the boxes from emitting signals while they are being set by code.
            QSignalBlocker block(shared->at(i));
            shared->at(i)->setChecked(chosen.contains(years.at(i)));
        }
    };
    for (int i = 0; i < years.size(); ++i) {
        auto *box = new QCheckBox(u"Rok "_s + QString::number(years.at(i)));
        box->setObjectName(u"yearChip"_s);
        shared->append(box);
        // Three boxes to a row: index 4 lands in row 1, column 1.
        chips->addWidget(box, i / 3, i % 3);
        // The content widget is the context object, so these connections end with the dialog even
        // though the page lives on.
        connect(box, &QCheckBox::clicked, content, [this, year = years.at(i), show] {
            analyticsFilterNotifierProvider(m_container).toggleComparisonYear(year);
            show();
        });
    }
    // Calls the local lambda, which hides QWidget::show() in this function, and gives the boxes
    // their first state.
    show();
    l->addLayout(chips);
    auto *buttons = new QHBoxLayout;
    QPushButton *lastThree = pill(u"Ostatnie 3 lata"_s, u"lastThreeYears"_s);
    QPushButton *apply = pill(u"Zastosuj"_s, u"applyComparison"_s);
    apply->setStyleSheet(u"QPushButton { background: #102C57; color: white; border-radius: 10px; padding: 6px 14px; }"_s);
    // Looks up the dialog around the content only when it is called, since the content is placed
    // in one further down; without a host it does nothing.
    const auto close = [content] {
        if (ModalDialogHost *host = ModalDialogHost::of(content))
            host->finish(true);
    };
    connect(lastThree, &QPushButton::clicked, content, [this, years, close] {
        // Takes the first three years of the list, or fewer if it is shorter, so the caption holds
        // only while the list starts with the newest year. The choice replaces the earlier one and
        // the dialog closes directly.
        analyticsFilterNotifierProvider(m_container).setComparisonYears(years.mid(0, 3));
        close();
    });
    // The years were stored as they were clicked, so this button has nothing left to save and only
    // closes the dialog.
    connect(apply, &QPushButton::clicked, content, close);
    buttons->addStretch();
    buttons->addWidget(lastThree);
    buttons->addWidget(apply);
    l->addLayout(buttons);
    showPremiumDialog<bool>(this, content);
    return content;
}

QWidget *AnalyticsDashboardPage::buildQuickStats(const ComprehensiveAnalyticsData &data)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    // Both strips share this builder: a titled frame with one card per tile, laid out by TileGrid,
    // so the cards fold into fewer columns when the page narrows. The tiles arrive with finished
    // texts and colours.
    const auto strip = [&](const QString &title, const QColor &accent, const QList<QuickStatTile> &tiles) {
        QFrame *frame = panel(u"quickStrip"_s);
        auto *v = new QVBoxLayout(frame);
        v->addWidget(label(title, u"font-weight: 700; color: %1;"_s.arg(css(accentInk(accent)))));
        auto *row = new TileGrid(6);
        for (const QuickStatTile &tile : tiles) {
            auto *card = new QFrame;
            card->setObjectName(u"quickTile"_s);
            card->setStyleSheet(u"QFrame#quickTile { border-left: 4px solid %1; padding-left: 6px; }"_s.arg(css(tile.color)));
            auto *c = new QVBoxLayout(card);
            c->addWidget(label(tile.label, u"color: %1; font-size: 12px;"_s.arg(css(analyticsInks().secondary)), u"tileLabel"_s));
            // The stripe at the card's edge uses the tile colour as it is, while the text passes
            // it through accentInk first, as the other coloured captions on this page do.
            c->addWidget(label(tile.value, u"font-size: 22px; font-weight: 700; color: %1;"_s.arg(css(accentInk(tile.color))), u"tileValue"_s));
            QLabel *badge = label(tile.subtitle,
                                  tile.isPositive ? u"color: %1; background: rgba(16,185,129,30); border-radius: 6px; padding: 2px 6px;"_s.arg(
                                                        css(accentInk(QColor(0x04, 0x78, 0x57))))
                                                  : u"color: %1; background: rgba(220,38,38,30); border-radius: 6px; padding: 2px 6px;"_s.arg(
                                                        css(accentInk(QColor(0xB9, 0x1C, 0x1C)))),
                                  u"tileSubtitle"_s);
            // Stores the sign as a property too, so it can be read from the badge without taking
            // its style text apart.
            badge->setProperty("positive", tile.isPositive);
            c->addWidget(badge);
            row->addTile(card);
        }
        v->addWidget(row);
        l->addWidget(frame);
    };
    strip(u"Ruch sakramentalny i bilans naturalny"_s, navy(), sacramentTiles(data));
    strip(u"Duszpasterstwo, finanse i wspólnota parafialna"_s, darkBlue(), communityTiles(data));
    return w;
}

QWidget *AnalyticsDashboardPage::buildInsights(const QList<AiInsightItem> &insights)
{
    QFrame *frame = panel(u"insightsBanner"_s);
    auto *l = new QVBoxLayout(frame);
    auto *head = new QHBoxLayout;
    head->addWidget(label(u"Wnioski i spostrzeżenia duszpasterskie"_s, u"font-weight: 700; font-size: 15px; color: %1;"_s.arg(css(analyticsInks().heading))), 1);
    auto *copy = new QToolButton;
    copy->setObjectName(u"copyInsights"_s);
    copy->setText(u"⧉"_s);
    copy->setToolTip(u"Kopiuj wnioski do schowka"_s);
    // The list is captured by value, because the reference points into provider data that may be
    // replaced before the click. All insights are copied to the clipboard, including those hidden
    // while the banner is folded.
    connect(copy, &QToolButton::clicked, this, [this, insights] {
        clipboardProvider(m_container).setText(insightsCopyText(insights));
        m_feedback.success(u"Skopiowano wnioski do schowka"_s);
    });
    head->addWidget(copy);
    // The banner shows two cards when folded, so the button appears only when there is a third one
    // to reveal.
    if (insights.size() > 2) {
        QPushButton *more = pill(m_insightsExpanded ? u"Zwiń ▲"_s : u"Wszystkie ("_s + QString::number(insights.size()) + u") ▼"_s,
                                 u"expandInsights"_s);
        // The flag lives in the page and is read again by the rebuild it triggers. It survives a
        // refresh of the figures and is folded back when the filter changes.
        connect(more, &QPushButton::clicked, this, [this] {
            m_insightsExpanded = !m_insightsExpanded;
            rebuild();
        });
        head->addWidget(more);
    }
    l->addLayout(head);
    // With 5 insights this gives 2 cards when folded and 5 when expanded; the minimum covers a
    // list holding a single one.
    const qsizetype shown = m_insightsExpanded ? insights.size() : std::min<qsizetype>(2, insights.size());
    for (qsizetype i = 0; i < shown; ++i) {
        const AiInsightItem &item = insights.at(i);
        const QColor colour = insightTypeColor(item.type);
        auto *card = new QFrame;
        card->setObjectName(u"insightCard"_s);
        card->setStyleSheet(u"QFrame#insightCard { border: 1px solid %1; border-radius: 10px; }"_s.arg(css(colour)));
        auto *c = new QVBoxLayout(card);
        auto *top = new QHBoxLayout;
        top->addWidget(label(insightTypeLabel(item.type), u"color: %1; font-size: 11px; font-weight: 600;"_s.arg(css(accentInk(colour)))));
        top->addWidget(label(item.title, u"font-weight: 700;"_s, u"insightTitle"_s), 1);
        top->addWidget(label(item.metricLabel, u"color: %1; font-weight: 700;"_s.arg(css(accentInk(colour)))));
        c->addLayout(top);
        c->addWidget(label(item.description));
        c->addWidget(label(u"💡 "_s + item.recommendation, u"color: %1;"_s.arg(css(analyticsInks().secondary))));
        l->addWidget(card);
    }
    return frame;
}

QWidget *AnalyticsDashboardPage::buildTabBar(AnalyticsTab active)
{
    // The position equals the AnalyticsTab number, so the captions must stay in the order of the
    // enum, and the loop limit of 7 must match both.
    static const char *const labels[] = {"Przegląd", "Sakramenty", "Rodziny", "Intencje", "Ofiary", "Komunikacja", "Wieloletnie"};
    // The tabs wrap onto a second line in a narrow window rather than widen the page.
    auto *w = new WrapRow(6, 6, Qt::AlignLeft);
    w->setObjectName(u"analyticsTabBar"_s);
    auto *row = w;
    for (int i = 0; i < 7; ++i) {
        // The object name is built from the part after the dot: "AnalyticsTab.families" becomes
        // "tab_families". Renaming an enum text therefore renames the button as well.
        QPushButton *tab = pill(QString::fromUtf8(labels[i]), u"tab_"_s + enumText(AnalyticsTab(i)).section(u'.', 1));
        tab->setCheckable(true);
        tab->setChecked(int(active) == i);
        tab->setStyleSheet(int(active) == i ? u"QPushButton { background: #102C57; color: white; font-weight: 700; border-radius: 14px; "
                                              u"padding: 6px 14px; }"_s
                                            : u"QPushButton { border: 1px solid #CBD5E1; border-radius: 14px; padding: 6px 14px; }"_s);
        connect(tab, &QPushButton::clicked, this, [this, i] { analyticsFilterNotifierProvider(m_container).setTab(AnalyticsTab(i)); });
        row->addWidget(tab);
    }
    return w;
}

QWidget *AnalyticsDashboardPage::buildTab(const ComprehensiveAnalyticsData &data)
{
    // Lists every tab without a default branch, so a compiler can warn when a new one is not
    // handled. The overview and the multi-year tab are built by the page itself because they use
    // its view members; the others need only the data and the width flag.
    switch (analyticsFilterNotifierProvider(m_container).state().activeTab) {
    case AnalyticsTab::overview:
        return buildOverview(data);
    case AnalyticsTab::multiYear:
        return buildMultiYear(data);
    case AnalyticsTab::sacraments:
        return analytics_tabs::sacramentsTab(m_container, data, m_wide);
    case AnalyticsTab::families:
        return analytics_tabs::familiesTab(m_container, data, m_wide);
    case AnalyticsTab::intentions:
        return analytics_tabs::intentionsTab(m_container, data, m_wide);
    case AnalyticsTab::offerings:
        return analytics_tabs::offeringsTab(m_container, data, m_wide);
    case AnalyticsTab::campaigns:
        return analytics_tabs::campaignsTab(m_container, data, m_wide);
    }
    // Reached only by a number outside the enum; without it the function could end without
    // returning a widget.
    return buildOverview(data);
}

QWidget *AnalyticsDashboardPage::sacramentsChart(const ComprehensiveAnalyticsData &data)
{
    const SacramentAnalyticsData &s = data.sacraments;
    // The captions double as keys: the pie branch passes them to colorForSacrament, so a reworded
    // caption can also change the colour of its slice.
    const QList<ChartDataPoint> points{{u"Chrzty"_s, double(s.totalBaptisms)},
                                       {u"Bierzmowania"_s, double(s.totalConfirmations)},
                                       {u"Śluby"_s, double(s.totalMarriages)},
                                       {u"Pogrzeby"_s, double(s.totalFunerals)}};
    switch (m_sacramentsChart) {
    case AnalyticsChartVisualType::line:
        return new SmoothAreaLineChart(points, navy(), u"posług"_s);
    case AnalyticsChartVisualType::pie: {
        QList<PieSectionItem> sections;
        for (const ChartDataPoint &p : points)
            sections << PieSectionItem{p.label, p.value, colorForSacrament(p.label)};
        return new LuxuryPieDonutChart(sections, std::nullopt, u"Posługi"_s);
    }
    // The bar chart is built after the switch, so it also serves as the result for any value not
    // handled above.
    case AnalyticsChartVisualType::bar:
        break;
    }
    return new InteractiveBarChart(points, navy(), navy(), u"posług"_s);
}

QWidget *AnalyticsDashboardPage::offeringsChart(const ComprehensiveAnalyticsData &data)
{
    QList<PieSectionItem> sections;
    QList<ChartDataPoint> points;
    // Both lists are filled from the same map in its stored order, so the categories keep their
    // sequence when the user switches between chart types.
    for (const auto &[bucket, sum] : data.offerings.amountByCategory) {
        sections << PieSectionItem{bucket, sum, categoryColor(bucket)};
        points << ChartDataPoint{bucket, sum};
    }
    switch (m_offeringsChart) {
    case AnalyticsChartVisualType::line:
        return new SmoothAreaLineChart(points, gold(), u"zł"_s);
    case AnalyticsChartVisualType::bar:
        return new InteractiveBarChart(points, gold(), std::nullopt, u"zł"_s);
    // The pie is the default here, as set in rebuild(), and is built below the switch.
    case AnalyticsChartVisualType::pie:
        break;
    }
    return new LuxuryPieDonutChart(sections, std::nullopt, u"Suma"_s);
}

QWidget *AnalyticsDashboardPage::buildOverview(const ComprehensiveAnalyticsData &data)
{
    auto *w = new QWidget;
    w->setObjectName(u"overviewTab"_s);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(analytics_tabs::linkBar(m_container, u"Księgi i kartoteki:"_s,
                                         {{u"Chrzty"_s, u"/baptisms"_s, u"water_drop"_s, navy()},
                                          {u"Bierzmowania"_s, u"/confirmations"_s, u"local_fire_department"_s, gold()},
                                          {u"Śluby"_s, u"/marriages"_s, u"favorite_border"_s, darkBlue()},
                                          {u"Zgony"_s, u"/funerals"_s, u"church"_s, slate()},
                                          {u"Rodziny"_s, u"/families"_s, u"family_restroom"_s, gold()},
                                          {u"Intencje"_s, u"/intentions"_s, u"calendar_month"_s, gold()},
                                          {u"Ofiary"_s, u"/offerings"_s, u"account_balance"_s, gold()}}));
    // Read from the computed figures, so the chart captions name the year that was counted.
    const QString year = QString::number(data.sacraments.selectedYear);
    // The picked type is the view's own: the panel is built again around the new chart.
    auto *sacraments = new AnalyticsChartContainer(
        u"Bilans posług sakramentalnych"_s,
        m_wide ? u"Liczba posług duszpasterskich w "_s + year + u" roku"_s : u"Liczba posług w "_s + year + u" roku"_s,
        sacramentsChart(data), 290, navy(), m_sacramentsChart, [this](AnalyticsChartVisualType type) {
            // Stored before the rebuild is queued, because the new chart is chosen from this
            // member. The filter has not changed, so the rebuild does not put the default back.
            // Queuing lets the chart container finish its callback before the body it sits in is
            // replaced.
            m_sacramentsChart = type;
            QMetaObject::invokeMethod(this, &AnalyticsDashboardPage::rebuild, Qt::QueuedConnection);
        });
    sacraments->setObjectName(u"sacramentsPanel"_s);
    auto *offerings = new AnalyticsChartContainer(
        u"Struktura finansowa ofiar"_s,
        m_wide ? u"Rozkład wpływów parafialnych według kategorii ("_s + year + u")"_s : u"Rozkład wpływów ("_s + year + u")"_s,
        offeringsChart(data), 290, gold(), m_offeringsChart, [this](AnalyticsChartVisualType type) {
            // Kept apart from the sacraments choice, so each panel remembers its own chart type
            // across rebuilds until the filter changes.
            m_offeringsChart = type;
            QMetaObject::invokeMethod(this, &AnalyticsDashboardPage::rebuild, Qt::QueuedConnection);
        });
    offerings->setObjectName(u"offeringsPanel"_s);
    l->addWidget(analytics_tabs::panelRow({sacraments, offerings}, m_wide));
    // The comparison panel is left out altogether when there are no yearly snapshots, whereas the
    // multi-year tab shows a short notice in that case.
    if (!data.comparative.snapshots.isEmpty()) {
        QStringList years;
        for (int y : data.comparative.years)
            years << QString::number(y);
        l->addWidget(new AnalyticsChartContainer(u"Wieloletnie zestawienie posług sakramentalnych"_s,
                                                 u"Porównanie lat: "_s + years.join(u", "_s),
                                                 new ComparisonGroupedBarChart(data.comparative), 280, navy()));
    }
    return w;
}

// Builds the year chips, the grouped chart and the table from the comparison data. The chips and
// buttons change the filter; sorting and searching stay within the page and only refill the table.
QWidget *AnalyticsDashboardPage::buildMultiYear(const ComprehensiveAnalyticsData &data)
{
    auto *w = new QWidget;
    w->setObjectName(u"multiYearTab"_s);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    const ComparativeAnalyticsData &c = data.comparative;
    // Returning here leaves m_multiYearTable null, as rebuild() set it, and a null table is what
    // fillMultiYearTable checks for.
    if (c.snapshots.isEmpty()) {
        l->addWidget(label(u"Brak danych porównawczych"_s, u"color: %1;"_s.arg(css(analyticsInks().faint))), 0, Qt::AlignHCenter);
        return w;
    }
    QFrame *yearsPanel = panel();
    auto *yl = new QVBoxLayout(yearsPanel);
    auto *caption = new QHBoxLayout;
    caption->addWidget(label(u"Aktywne roczniki w zestawieniu:"_s, u"font-weight: 600;"_s), 1);
    QPushButton *three = pill(u"Ostatnie 3 lata"_s, u"tabLastThree"_s);
    QPushButton *all = pill(u"Wszystkie"_s, u"tabAllYears"_s);
    // A copy for the button handlers, which run after this function has returned and after its
    // reference to the data may have ended.
    const QList<int> available = data.availableYears;
    connect(three, &QPushButton::clicked, this,
            [this, available] { analyticsFilterNotifierProvider(m_container).setComparisonYears(available.mid(0, 3)); });
    connect(all, &QPushButton::clicked, this,
            [this, available] { analyticsFilterNotifierProvider(m_container).setComparisonYears(available); });
    caption->addWidget(three);
    caption->addWidget(all);
    yl->addLayout(caption);
    auto *chips = new QHBoxLayout;
    for (int year : available) {
        auto *chip = new QCheckBox(u"Rok "_s + QString::number(year) + (year == c.baseYear ? u" (baza)"_s : QString()));
        chip->setObjectName(u"tabYearChip"_s);
        // Set before the connection is made and without calling the filter: the chip reflects the
        // years in the computed comparison, and only a click changes the stored choice.
        chip->setChecked(c.years.contains(year));
        connect(chip, &QCheckBox::clicked, this, [this, year] { analyticsFilterNotifierProvider(m_container).toggleComparisonYear(year); });
        chips->addWidget(chip);
    }
    chips->addStretch();
    yl->addLayout(chips);
    l->addWidget(yearsPanel);

    QStringList years;
    for (int y : c.years)
        years << QString::number(y);
    l->addWidget(new AnalyticsChartContainer(u"Wieloletnie zestawienie posług sakramentalnych"_s,
                                             u"Porównanie wolumenu w latach: "_s + years.join(u", "_s),
                                             new ComparisonGroupedBarChart(c), 300, navy()));

    QFrame *tablePanel = panel();
    auto *tl = new QVBoxLayout(tablePanel);
    auto *head = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->addWidget(label(u"Tabela porównawcza wskaźników (wartości i dynamika %)"_s, u"font-weight: 700;"_s));
    titles->addWidget(label(u"Zmiany procentowe obliczane względem roku bazowego ("_s + QString::number(c.baseYear) + u")"_s,
                            u"color: %1; font-size: 12px;"_s.arg(css(analyticsInks().faint))));
    head->addLayout(titles, 1);
    auto *sort = new QComboBox;
    sort->setObjectName(u"multiYearSort"_s);
    sort->addItem(u"Domyślna kolejność"_s, u"default"_s);
    sort->addItem(u"Alfabetycznie"_s, u"name_asc"_s);
    sort->addItem(u"Według dynamiki wzrostu"_s, u"growth_desc"_s);
    // findData gives -1 for a key that is not in the menu, and the maximum turns that into 0, the
    // default order.
    sort->setCurrentIndex(std::max(0, sort->findData(m_sortKey)));
    // Starts with the remembered text. As the handlers are connected further down, neither this
    // nor the restored sort index refills the table before it exists.
    auto *search = new QLineEdit(m_search);
    search->setObjectName(u"multiYearSearch"_s);
    search->setPlaceholderText(u"Szukaj..."_s);
    search->setFixedWidth(120);
    head->addWidget(sort);
    head->addWidget(search);
    tl->addLayout(head);
    m_multiYearTable = new QTableWidget;
    m_multiYearTable->setObjectName(u"multiYearTable"_s);
    m_multiYearTable->verticalHeader()->hide();
    m_multiYearTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_multiYearTable->setMinimumHeight(280);
    tl->addWidget(m_multiYearTable);
    l->addWidget(tablePanel);
    // The handlers below outlive this call, while c refers to data owned by the provider, so they
    // work on a copy of their own.
    const ComparativeAnalyticsData copy = c;
    connect(sort, &QComboBox::activated, this, [this, sort, copy](int index) {
        m_sortKey = sort->itemData(index).toString();
        fillMultiYearTable(copy);
    });
    // Refills only the table on each keystroke. A full rebuild would replace the search field
    // itself and take the keyboard focus away while the user is typing.
    connect(search, &QLineEdit::textChanged, this, [this, copy](const QString &text) {
        m_search = text;
        fillMultiYearTable(copy);
    });
    // The first fill, which has to come after the table is created and applies the remembered sort
    // order and search text.
    fillMultiYearTable(c);
    return w;
}

// Rewrites the whole table from the comparison data and the current m_sortKey and m_search. Column
// 0 holds the metric and column i + 1 holds year i of data.years.
void AnalyticsDashboardPage::fillMultiYearTable(const ComparativeAnalyticsData &data)
{
    if (!m_multiYearTable)
        return;
    QStringList headers{u"Wskaźnik / metryka"_s};
    for (int y : data.years)
        headers << u"Rok "_s + QString::number(y) + (y == data.baseYear ? u" (baza)"_s : QString());
    const QList<MetricComparisonRow> rows = multiYearRows(data, m_sortKey, m_search);
    // clear() removes items and headings but keeps the dimensions, so both counts are set again
    // below. The column count comes before the labels, since headings are given only to columns
    // that exist.
    m_multiYearTable->clear();
    m_multiYearTable->setColumnCount(int(headers.size()));
    m_multiYearTable->setHorizontalHeaderLabels(headers);
    m_multiYearTable->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const MetricComparisonRow &row = rows.at(r);
        // The unit stands in brackets after the name, as in "● name [PLN]". The table takes
        // ownership of each item passed to setItem, so the old ones were freed by clear().
        auto *name = new QTableWidgetItem(u"● "_s + row.metricName + u" ["_s + row.unit + u"]"_s);
        name->setForeground(colorForSacrament(row.metricName));
        m_multiYearTable->setItem(r, 0, name);
        for (int i = 0; i < data.years.size(); ++i) {
            const int year = data.years.at(i);
            QString text = multiYearValueText(row, year);
            const std::optional<double> change = row.changeFor(year);
            // The base year is skipped, as comparing it with itself says nothing. The plus sign is
            // added by hand because a negative number brings its own minus: a change of 12.0 adds
            // "+12%", -7.0 adds "-7%" and 0 adds "+0%".
            if (year != data.baseYear && change)
                text += u"  "_s + (*change >= 0 ? u"+"_s : QString()) + fixedDecimal(*change, 0) + u"%"_s;
            auto *item = new QTableWidgetItem(text);
            // Repeats the condition above, so a cell is coloured only when it carries a change;
            // zero counts as growth, in line with its plus sign.
            if (year != data.baseYear && change)
                item->setForeground(*change >= 0 ? green() : red());
            m_multiYearTable->setItem(r, i + 1, item);
        }
    }
    // Done once after all rows are in, because the widths depend on the longest text in each
    // column.
    m_multiYearTable->resizeColumnsToContents();
}

void AnalyticsDashboardPage::copySummary()
{
    const auto &data = comprehensiveAnalyticsProvider(m_container).value();
    // Without figures the call ends quietly: the clipboard keeps its content and no success
    // message appears.
    if (!data)
        return;
    clipboardProvider(m_container).setText(AnalyticsExportService::generateMarkdownSummary(*data, analyticsParishName(m_container)));
    m_feedback.success(u"Skopiowano podsumowanie duszpasterskie do schowka"_s);
}

// Only a change across the desktop width leads to a rebuild; other resizes are left to the
// layouts. The rebuild is queued so that the body is not replaced while Qt is still handling the
// resize.
void AnalyticsDashboardPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The tabs lay out anew when the window crosses the desktop width.
    if (m_body && isDesktop(this) != m_wide)
        QMetaObject::invokeMethod(this, &AnalyticsDashboardPage::rebuild, Qt::QueuedConnection);
}

// The entry the module opens through deferred_library.
extern "C" Q_DECL_EXPORT QWidget *sorvia_analytics_dashboard_page(ProviderContainer *container, QWidget *parent)
{
    // The pointer is dereferenced at once, so the caller has to pass a valid container and keep it
    // alive as long as the page, whose handlers go on using it. Without a parent, the returned
    // widget belongs to the caller.
    return new AnalyticsDashboardPage(*container, parent);
}
