/*
 * Draws four stacked columns, one per kind of sacrament, and feeds them with counts for the year
 * chosen on the dashboard. The inner chart knows nothing of where its figures come from: it takes
 * a list of counts and redraws, while its year chip writes the chosen year to the shared year
 * provider and shows that provider's state. The outer live widget listens to the count providers,
 * gathers a list in the order of the bars table and hands it to the inner chart. After the
 * container reports an invalidation, the outer widget binds again on a later turn of the event
 * loop.
 */
#include "features/dashboard/presentation/widgets/sacraments_analytics_chart.h"

#include "kit/widgets/chart_labels.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/readable_color.h"
#include "kit/widgets/popup_placement.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/widgets/dashboard_texts.h"

#include <QActionGroup>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedBarSeries>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One column of the chart. The label is UTF-8 bytes and has to pass through QString::fromUtf8, or
// the Polish letters break. The colour has no alpha byte, which QColor's QRgb constructor ignores,
// so it comes out opaque.
struct Bar {
    SacramentType type;
    const char *label;
    QRgb colour;
};

// The order here fixes the column index used in the bar sets, the counts list, the tooltips and
// the hover signal. The loops and the range test in tooltipOf use a literal 4 or 3, so a new row
// means changing those too.
const Bar bars[] = {
    {SacramentType::baptism, "Chrzty", 0x102C57},
    {SacramentType::confirmation, "Bierzmowania", 0xC5A059},
    {SacramentType::marriage, "Śluby", 0x1E3E6D},
    {SacramentType::funeral, "Pogrzeby", 0x334155},
};

} // namespace

SacramentsAnalyticsChart::SacramentsAnalyticsChart(ProviderContainer &container, QList<int> counts, QWidget *parent)
    : QFrame(parent), m_container(container)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->addWidget(dashboardIcon(QStringLiteral("analytics"), 20, QColor(dashboardGold), this));
    auto *title = new QLabel(QStringLiteral("Statystyki sakramentów"), this);
    title->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    header->addWidget(title, 1);
    m_chip = new QToolButton(this);
    m_chip->setObjectName(QStringLiteral("yearChip"));
    m_chip->setCursor(Qt::PointingHandCursor);
    m_chip->setToolTip(QStringLiteral("Wybierz rocznik"));
    // The gold as far as it reads on the theme's card: as it stands it is lost on the light one.
    m_chip->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: rgba(197,160,89,36); border-radius: 10px; "
                                         "padding: 3px 10px; font-weight: 600; }")
                              .arg(cssColor(readableOn(QColor(dashboardGold), themeOf(this).colors.card))));
    connect(m_chip, &QToolButton::clicked, this, [this] {
        QMenu *menu = buildYearMenu();
        // Each click builds a new menu as a child of the chart. Without this attribute, closed
        // menus would pile up until the chart itself is destroyed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        widget_kit::popupMenu(menu, m_chip->mapToGlobal(QPoint(0, 30)));
    });
    header->addWidget(m_chip);
    column->addLayout(header);

    auto *series = new QStackedBarSeries;
    series->setBarWidth(0.3);
    QStringList labels;
    // A stacked series piles up the values of its sets within each category. To give every column
    // its own colour, each sacrament gets a whole set that is zero except at its own category,
    // plus a pale track set built the same way.
    for (int i = 0; i < 4; ++i) {
        labels << QString::fromUtf8(bars[i].label);
        auto *bar = new QBarSet(labels.last());
        auto *track = new QBarSet(QString());
        QColor colour(bars[i].colour);
        bar->setColor(colour);
        bar->setBorderColor(colour);
        colour.setAlphaF(0.1);
        track->setColor(colour);
        track->setBorderColor(Qt::transparent);
        // replace() in setCounts needs an existing index, so the four places are filled with zeros
        // first.
        for (int j = 0; j < 4; ++j) {
            bar->append(0);
            track->append(0);
        }
        connect(bar, &QBarSet::hovered, this, [this, i](bool on, int) { hover(on, i); });
        series->append(bar);
        m_bars << bar;
        m_tracks << track;
    }
    // The tracks go in after the bars because sets stack in the order they are appended. Added
    // earlier, a track would sit at the bottom with its bar floating above it.
    for (auto *track : std::as_const(m_tracks))
        series->append(track);

    auto *chart = new QChart;
    chart->addSeries(series);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(150);
    chart->setAnimationEasingCurve(QEasingCurve::Linear);
    auto *categories = new QBarCategoryAxis;
    categories->append(labels);
    categories->setGridLineVisible(false);
    categories->setLineVisible(false);
    QFont font = categories->labelsFont();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    categories->setLabelsFont(font);
    // The chart's own grey is lost on the dark card: the books' names take the theme's text.
    categories->setLabelsColor(themeOf(this).colors.smallBody);
    chart_labels::keepWhole(chart, categories);
    // An axis must belong to the chart before a series can be attached to it. The chart owns the
    // series and both axes from here on, and the view below takes over the chart.
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    m_axis = new QValueAxis;
    // Hidden but still at work: its range scales the columns, and setCounts sets it anew with
    // every list.
    m_axis->setVisible(false);
    chart->addAxis(m_axis, Qt::AlignLeft);
    series->attachAxis(m_axis);

    m_view = new QChartView(chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFixedHeight(190);
    m_view->setStyleSheet(QStringLiteral("background: transparent;"));
    column->addWidget(m_view);

    connect(&selectedSacramentYearProvider(m_container), &SelectedSacramentYearNotifier::stateChanged, this,
            [this] { refreshYear(); });
    // These two calls come last because they need the chip, the bar sets and the value axis to
    // exist.
    refreshYear();
    setCounts(counts);
}

// Leaves 30% of room above the highest count, but never returns less than 10, so that small years
// do not fill the card. With a highest count of 12 the top is 15.6; with 7 the product is 9.1 and
// the top stays 10. An empty list or one without a positive count also gives 10.
double SacramentsAnalyticsChart::trackTop(const QList<int> &counts)
{
    const int highest = counts.isEmpty() ? 0 : *std::max_element(counts.begin(), counts.end());
    if (highest <= 0)
        return 10;
    return std::max(10.0, highest * 1.3);
}

double SacramentsAnalyticsChart::axisTop() const { return m_axis->max(); }

QString SacramentsAnalyticsChart::tooltipOf(int index, int count)
{
    // An index outside the table gives an empty text instead of a read past its end.
    if (index < 0 || index > 3)
        return {};
    return QString::fromUtf8(bars[index].label) + QLatin1Char('\n') + QString::number(count) + QStringLiteral(" wpisów");
}

// Keeps the list, padded to four places, and redraws each column as bar plus track. Both parts add
// up to the same top, so the columns are equally tall and only the coloured share differs. For 12,
// 5, 0, 0 the top is 15.6: the first column is 12 with a track of 3.6, the second 5 with 10.6, the
// others track alone.
void SacramentsAnalyticsChart::setCounts(const QList<int> &counts)
{
    m_counts = counts;
    // A short or empty list is filled with zeros, which keeps the at(i) calls below within range.
    while (m_counts.size() < 4)
        m_counts << 0;
    const double top = trackTop(m_counts);
    for (int i = 0; i < 4; ++i) {
        // A negative count is drawn as zero; otherwise its track would rise above the common top.
        const int n = std::max(0, m_counts.at(i));
        m_bars.at(i)->replace(i, n);
        m_tracks.at(i)->replace(i, top - n);
    }
    // The axis must end exactly where the tracks do, or they would be cut off or leave a gap.
    m_axis->setRange(0, top);
}

// Runs on entering and on leaving a bar. Each colour is computed from the table and not from the
// bar's present colour, so repeated hovering does not brighten it step by step. On leaving, the
// hovered index becomes -1, which matches no bar, and the four return to their base colours.
void SacramentsAnalyticsChart::hover(bool on, int index)
{
    m_hovered = on ? index : -1;
    for (int i = 0; i < 4; ++i) {
        QColor colour(bars[i].colour);
        m_bars.at(i)->setColor(i == m_hovered ? colour.lighter(115) : colour);
    }
    if (on)
        QToolTip::showText(QCursor::pos(), tooltipOf(index, m_counts.value(index)), m_view);
    else
        QToolTip::hideText();
}

// Lists ten years, newest first: in 2030 that is 2030 down to 2021. The selected year is read
// while building, so an already open menu does not follow later changes. If the selected year lies
// outside the ten, no entry is checked. The caller has to show the menu and see to its deletion.
QMenu *SacramentsAnalyticsChart::buildYearMenu()
{
    auto *menu = new QMenu(this);
    const bool dark = themeOf(this).dark;
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid #C5A059; border-radius: 10px; }")
                            .arg(dark ? QStringLiteral("#131D31") : QStringLiteral("#FFFFFF")));
    auto *group = new QActionGroup(menu);
    group->setExclusive(true);
    const int selected = selectedSacramentYearProvider(m_container).state();
    const int current = QDate::currentDate().year();
    for (int year = current; year > current - 10; --year) {
        QAction *entry = menu->addAction(QStringLiteral("Rok ") + QString::number(year));
        entry->setCheckable(true);
        entry->setChecked(year == selected);
        if (year == selected) {
            QFont bold = entry->font();
            bold.setBold(true);
            entry->setFont(bold);
        }
        group->addAction(entry);
        // The entry writes only to the provider; the chip's text follows through the stateChanged
        // connection made in the constructor.
        connect(entry, &QAction::triggered, this, [this, year] { selectedSacramentYearProvider(m_container).setState(year); });
    }
    return menu;
}

void SacramentsAnalyticsChart::refreshYear()
{
    m_chip->setText(QStringLiteral("Rok ") + QString::number(selectedSacramentYearProvider(m_container).state()) +
                    QStringLiteral(" ▾"));
}

SacramentsAnalyticsLiveChart::SacramentsAnalyticsLiveChart(ProviderContainer &container, QWidget *parent)
    : QFrame(parent), m_container(container)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_chart = new SacramentsAnalyticsChart(container, {0, 0, 0, 0}, this);
    column->addWidget(m_chart);
    bind();
    // Rebinding waits for the next turn of the event loop instead of asking for providers in the
    // middle of the container's own signal. The timer has this widget as its context, so nothing
    // runs if the widget is gone by then.
    connect(&m_container, &ProviderContainer::invalidated, this, [this] { QTimer::singleShot(0, this, [this] { bind(); }); });
}

// Drops the old connections before making new ones, so it can run any number of times. Without
// that, each invalidation would add another set and one change would call refresh several times
// over. The closing refresh picks up values that were already there before the connections were
// made.
void SacramentsAnalyticsLiveChart::bind()
{
    for (const auto &link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    auto again = [this] { refresh(); };
    m_links << connect(&yearlySacramentCountsProvider(m_container), &AsyncValueBase::changed, this, again);
    for (const Bar &bar : bars)
        m_links << connect(&yearCountOf(m_container, bar.type), &LiveCount::changed, this, again);
    refresh();
}

void SacramentsAnalyticsLiveChart::refresh()
{
    auto &yearly = yearlySacramentCountsProvider(m_container);
    QList<int> counts;
    for (const Bar &bar : bars) {
        int n = 0;
        // The test asks whether a live value exists, not whether it is above zero: a live 0 wins
        // over a yearly 7. The yearly figure steps in only when it has loaded without an error,
        // and a type missing from its map counts as 0.
        if (const auto live = yearCountOf(m_container, bar.type).value())
            n = *live;
        else if (yearly.value() && !yearly.isLoading() && !yearly.error())
            n = yearly.value()->value(bar.type, 0);
        counts << n;
    }
    m_chart->setCounts(counts);
}

// The entry the module opens through deferred_library.
extern "C" Q_DECL_EXPORT QWidget *sorvia_sacraments_live_chart(ProviderContainer *container, QWidget *parent)
{
    // The pointer is dereferenced at once, so it must not be null, and the container must outlive
    // the widget, which keeps a reference to it.
    return new SacramentsAnalyticsLiveChart(*container, parent);
}
