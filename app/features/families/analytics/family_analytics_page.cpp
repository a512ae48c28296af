/*
 * Shows the family statistics as a page with three stacked views: a spinner, an error with a retry
 * button, and the summary cards with their charts. follow binds the page to the provider's current
 * value, whose change signal leads to render; render asks stateKey which view applies and passes
 * data to showData. That rebuilds the whole data view unless the figures equal those shown, and
 * the chart functions turn the lists into Qt Charts widgets. A resize across the narrow limit
 * forces the same rebuild with another arrangement.
 */
#include "features/families/analytics/family_analytics_page.h"

#include "kit/widgets/chart_labels.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/figure_card.h"
#include "kit/widgets/liquid_hover_expand_button.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

namespace families {

namespace {

// Order matters: ageChart puts dark labels on the odd positions, which hold the two gold tones,
// and white ones on the rest.
const QList<QColor> chartColors{QColor(0x10, 0x2C, 0x57), QColor(0xC5, 0xA0, 0x59), QColor(0x1E, 0x3E, 0x6D),
                            QColor(0xE5, 0xC1, 0x58), QColor(0x33, 0x41, 0x55)};
const QColor gold(0xC5, 0xA0, 0x59);

// The count axis of a chart, from 0 to a round number above `top`.
QValueAxis *countAxis(int top)
{
    auto *y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%d"));
    // At least 1, because a chart whose counts are all zero would otherwise have an axis from 0 to
    // 0.
    y->setRange(0, std::max(1, top));
    y->applyNiceNumbers();
    return y;
}

QWidget *noData()
{
    auto *l = pageLabel(QStringLiteral("Brak danych"), 14);
    l->setObjectName(QStringLiteral("noData"));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The view takes ownership of the chart. The built-in legend is hidden: the age chart lays out its
// own beside the ring, and the other two show one kind of figure each.
QChartView *chartView(QChart *chart)
{
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->legend()->setVisible(false);
    auto *view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
    return view;
}

// `width` is the card's outer width; the label gets what the two 16-pixel side margins leave, 168
// for a card of 200.
QWidget *summaryCard(const QString &label, const QString &value, const QString &icon, int width)
{
    auto *card = pagePanel(QStringLiteral("summaryCard"));
    card->setFixedWidth(width);
    auto *l = new QVBoxLayout(card);
    l->setContentsMargins(16, 16, 16, 16);
    l->setSpacing(8);
    auto *iconBox = new QLabel;
    iconBox->setFixedSize(36, 36);
    iconBox->setAlignment(Qt::AlignCenter);
    iconBox->setPixmap(sorviaIcon(icon, gold, 20, card->devicePixelRatioF()));
    iconBox->setStyleSheet(QStringLiteral("background: rgba(197, 160, 89, 0.14); border-radius: 10px;"));
    l->addWidget(iconBox);
    auto *v = pageLabel(value, 24, QFont::Bold);
    v->setObjectName(QStringLiteral("summaryValue"));
    l->addWidget(v);
    auto *lab = pageLabel(label, 12);
    lab->setObjectName(QStringLiteral("summaryLabel"));
    // Gives the card's layout the card's width, so that rows of cards space them right.
    lab->setMinimumWidth(width - 32);
    l->addWidget(lab);
    return card;
}

QWidget *chartCard(const QString &title, QWidget *chart, const QString &objectName, int height)
{
    auto *card = pagePanel(objectName);
    card->setFixedHeight(height);
    auto *l = new QVBoxLayout(card);
    l->setContentsMargins(20, 16, 20, 16);
    l->setSpacing(24);
    l->addWidget(pageLabel(title, 15, QFont::Bold));
    l->addWidget(chart, 1);
    return card;
}

QWidget *ageChart(const QList<QPair<QString, int>> &groups)
{
    int total = 0;
    for (const auto &g : groups)
        total += g.second;
    // Covers an empty list as well as groups that are all zero, and keeps the share below from
    // dividing by zero.
    if (total == 0)
        return noData();
    auto *series = new QPieSeries;
    series->setHoleSize(0.45);
    auto *legend = new QWidget;
    auto *legendLayout = new QVBoxLayout(legend);
    legendLayout->setContentsMargins(0, 0, 0, 0);
    legendLayout->addStretch(1);
    for (int i = 0; i < groups.size(); ++i) {
        const QColor color = chartColors.at(i % chartColors.size());
        const double share = double(groups.at(i).second) / total * 100.0;
        // The slice is sized by the raw count and only its label carries the percentage: 3 of 8
        // people gives 37.5%.
        QPieSlice *slice = series->append(QString::number(share, 'f', 1) + QLatin1Char('%'), groups.at(i).second);
        slice->setColor(color);
        slice->setBorderColor(Qt::white);
        // An empty group has no room in the ring for its 0.0% label; the legend still lists it.
        slice->setLabelVisible(groups.at(i).second > 0);
        // Inside the ring: outside labels would run into the legend.
        slice->setLabelPosition(QPieSlice::LabelInsideNormal);
        slice->setLabelColor(i % 2 == 1 ? chartColors.at(0) : QColor(Qt::white));
        auto *row = new QHBoxLayout;
        auto *square = new QLabel;
        square->setFixedSize(12, 12);
        square->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(color.name()));
        row->addWidget(square);
        auto *entry = pageLabel(groups.at(i).first + QStringLiteral(": ") + QString::number(groups.at(i).second), 12);
        entry->setObjectName(QStringLiteral("ageLegendEntry"));
        row->addWidget(entry, 1);
        legendLayout->addLayout(row);
    }
    legendLayout->addStretch(1);
    auto *chart = new QChart;
    chart->addSeries(series);
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("ageChart"));
    auto *l = new QHBoxLayout(host);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(chartView(chart), 1);
    l->addWidget(legend);
    return host;
}

QWidget *growthChart(const QList<MonthlyGrowthData> &points)
{
    if (points.isEmpty())
        return noData();
    // The shaded area and the line over it.
    auto *upper = new QLineSeries;
    // The area uses one series as its upper edge and the line is drawn from a second with the same
    // points, so each has its own pen. The x value is the point's index, not its date.
    auto *line = new QLineSeries;
    int top = 0;
    for (int i = 0; i < points.size(); ++i) {
        upper->append(i, points.at(i).familyCount);
        line->append(i, points.at(i).familyCount);
        top = std::max(top, points.at(i).familyCount);
    }
    line->setPen(QPen(chartColors.at(0), 3));
    auto *area = new QAreaSeries(upper);
    QColor fill = chartColors.at(0);
    fill.setAlphaF(0.12);
    area->setBrush(fill);
    area->setPen(Qt::NoPen);
    auto *chart = new QChart;
    chart->addSeries(area);
    chart->addSeries(line);
    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Every second month is labelled: twelve points get labels at 0, 2 and so on to 10, leaving
    // the last one without. A category axis needs distinct labels with rising values, which holds
    // within twelve consecutive months.
    for (int i = 0; i < points.size(); i += 2)
        x->append(polishMonthLabel(points.at(i).month.date().month()), i);
    x->setRange(0, points.size() - 1);
    x->setGridLineVisible(false);
    auto *y = countAxis(top);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // Axes can be attached only after the chart has them. Area and line share both, since separate
    // scales would pull the fill away from the line.
    area->attachAxis(x);
    area->attachAxis(y);
    line->attachAxis(x);
    line->attachAxis(y);
    auto *view = chartView(chart);
    view->setObjectName(QStringLiteral("growthChart"));
    return view;
}

QWidget *functionChart(const QList<QPair<QString, int>> &counts)
{
    if (counts.isEmpty())
        return noData();
    auto *set = new QBarSet(QStringLiteral("Funkcje"));
    set->setColor(chartColors.at(0));
    set->setBorderColor(chartColors.at(0));
    QStringList categories;
    int top = 0;
    // Bar i belongs to category i, so the set and the names must grow together, one of each per
    // function.
    for (const auto &c : counts) {
        *set << c.second;
        // Categories must differ; a blank function is shown as a dash.
        categories << (c.first.isEmpty() ? QStringLiteral("—") : c.first);
        top = std::max(top, c.second);
    }
    auto *series = new QBarSeries;
    series->append(set);
    auto *chart = new QChart;
    chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    chart_labels::keepWhole(chart, x);
    auto *y = countAxis(top);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    auto *view = chartView(chart);
    view->setObjectName(QStringLiteral("functionChart"));
    return view;
}

} // namespace

FamilyAnalyticsPage::FamilyAnalyticsPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("familyAnalyticsPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *refreshButton = new LiquidHoverExpandButton(
        {QStringLiteral("refresh"), QStringLiteral("Odśwież"), [this] { refresh(); }});
    outer->addWidget(pageTitleBar(QStringLiteral("Analityka"), {refreshButton}));

    // render selects the pages by position, so the order they are added in is fixed: loading 0,
    // error 1, data 2.
    m_stack = new QStackedWidget;
    outer->addWidget(m_stack, 1);

    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusyIndicator(40, 4, chartColors.at(0), true), 0, Qt::AlignCenter);
    loadingLayout->addStretch(1);
    m_stack->addWidget(loading);

    auto *error = new QWidget;
    auto *errorLayout = new QVBoxLayout(error);
    errorLayout->addStretch(1);
    auto *errorIcon = new QLabel;
    errorIcon->setPixmap(sorviaIcon(QStringLiteral("error_outline"), QColor(0xD3, 0x2F, 0x2F), 48));
    errorLayout->addWidget(errorIcon, 0, Qt::AlignCenter);
    m_error = pageLabel(QString(), 14);
    m_error->setObjectName(QStringLiteral("analyticsError"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignCenter);
    errorLayout->addWidget(m_error);
    auto *retry = new QPushButton(QStringLiteral("Spróbuj ponownie"));
    retry->setObjectName(QStringLiteral("analyticsRetry"));
    retry->setIcon(QIcon(sorviaIcon(QStringLiteral("refresh"), chartColors.at(0), 18)));
    connect(retry, &QPushButton::clicked, this, &FamilyAnalyticsPage::refresh);
    errorLayout->addWidget(retry, 0, Qt::AlignCenter);
    errorLayout->addStretch(1);
    m_stack->addWidget(error);

    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_dataHost = new QWidget;
    m_dataLayout = new QVBoxLayout(m_dataHost);
    m_dataLayout->setContentsMargins(16, 16, 16, 16);
    scroll->setWidget(m_dataHost);
    m_stack->addWidget(scroll);

    // The provider is made again with a new database scope: follow the new one.
    connect(&m_container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        // Waits for the event loop, so that the provider is read again after the invalidation has
        // finished and not from within its signal. With the page as context, the timer does
        // nothing once the page is gone.
        if (name == QLatin1String("familyAnalyticsProvider"))
            QTimer::singleShot(0, this, [this] { follow(); });
    });
    follow();
}

void FamilyAnalyticsPage::follow()
{
    FamilyAnalyticsValue &value = familyAnalyticsProvider(m_container);
    // Connects once per value object: being called again for the same one only renders. The render
    // below is needed because a value that already has its result may emit nothing more.
    if (m_value != &value) {
        m_value = &value;
        connect(&value, &AsyncValueBase::changed, this, [this] { render(); });
    }
    render();
}

QString FamilyAnalyticsPage::stateKey() const
{
    // A reload keeps the earlier figures on screen; the spinner appears only while there are none
    // to show. An error is tested before data, so it wins over an earlier value.
    if (!m_value || (m_value->isLoading() && !m_value->value()))
        return QStringLiteral("loading");
    return m_value->error() ? QStringLiteral("error") : QStringLiteral("data");
}

QString FamilyAnalyticsPage::errorText() const { return m_error->text(); }

void FamilyAnalyticsPage::refresh()
{
    if (m_value)
        m_value->reload();
}

void FamilyAnalyticsPage::render()
{
    const QString key = stateKey();
    if (key == QLatin1String("loading")) {
        m_stack->setCurrentIndex(0);
    } else if (key == QLatin1String("error")) {
        m_error->setText(QStringLiteral("Błąd ładowania analityki: ") + *m_value->error());
        m_stack->setCurrentIndex(1);
    } else {
        showData(*m_value->value());
        m_stack->setCurrentIndex(2);
    }
}

void FamilyAnalyticsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = event->size().width() < 600;
    // Only crossing the limit of 600 rebuilds the view, as when the width goes from 700 to 550.
    // m_narrow is set first because showData reads it.
    if (narrow != m_narrow && m_shown) {
        m_narrow = narrow;
        // A copy, since the reset on the next line destroys the original. The reset in turn is
        // needed because showData skips figures equal to m_shown.
        const FamilyAnalyticsData data = *m_shown;
        m_shown.reset();
        showData(data);
    }
    // Also records the width before the first data arrive, so that the first view is built in the
    // right arrangement.
    m_narrow = narrow;
}

void FamilyAnalyticsPage::showData(const FamilyAnalyticsData &data)
{
    if (m_shown && *m_shown == data && m_view)
        return;
    m_shown = data;
    // Deleting the old view takes it out of m_dataLayout along with its cards and charts, so the
    // new one does not end up beneath it.
    delete m_view;
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("analyticsView"));
    auto *column = new QVBoxLayout(m_view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    // Two cards per row when narrow: 48 is the two 16-pixel margins and the gap between the cards,
    // so a page 500 wide gives cards of 226. Below 288 the floor of 120 applies.
    const int cardWidth = m_narrow ? std::max(120, (width() - 48) / 2) : 200;
    auto *cards = new WrapRow(16, 16, Qt::AlignLeft);
    cards->setObjectName(QStringLiteral("summaryCards"));
    cards->addWidget(summaryCard(QStringLiteral("Liczba rodzin"), QString::number(data.totalFamilies),
                                 QStringLiteral("groups"), cardWidth));
    cards->addWidget(summaryCard(QStringLiteral("Liczba mieszkańców"), QString::number(data.totalMembers),
                                 QStringLiteral("people_alt"), cardWidth));
    cards->addWidget(summaryCard(QStringLiteral("Wymagają uwagi"), QString::number(data.attentionRequiredCount),
                                 QStringLiteral("warning_amber"), cardWidth));
    cards->addWidget(summaryCard(QStringLiteral("Status życia"),
                                 QString::number(data.livingCount) + QStringLiteral(" / ") +
                                     QString::number(data.deceasedCount),
                                 QStringLiteral("favorite_border"), cardWidth));
    column->addWidget(cards);

    const QString growthTitle = QStringLiteral("Wzrost liczby rodzin (ostatnie 12 m-cy)");
    auto *charts = new QVBoxLayout;
    charts->setSpacing(16);
    // Narrow pages stack the charts with the age structure first; wide ones put growth and age
    // side by side at 3 to 2 and the functions beneath.
    if (m_narrow) {
        charts->addWidget(chartCard(QStringLiteral("Struktura wiekowa"), ageChart(data.ageGroups), QStringLiteral("ageCard"), 360));
        charts->addWidget(chartCard(growthTitle, growthChart(data.monthlyGrowth), QStringLiteral("growthCard"), 320));
        charts->addWidget(chartCard(QStringLiteral("Funkcje w rodzinie"), functionChart(data.functionCounts),
                                    QStringLiteral("functionCard"), 320));
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(16);
        row->addWidget(chartCard(growthTitle, growthChart(data.monthlyGrowth), QStringLiteral("growthCard"), 400), 3);
        row->addWidget(chartCard(QStringLiteral("Struktura wiekowa"), ageChart(data.ageGroups), QStringLiteral("ageCard"), 400), 2);
        charts->addLayout(row);
        charts->addWidget(chartCard(QStringLiteral("Funkcje w rodzinie"), functionChart(data.functionCounts),
                                    QStringLiteral("functionCard"), 350));
    }
    column->addLayout(charts);
    column->addStretch(1);
    m_dataLayout->addWidget(m_view);
}

} // namespace families

// The entry the module opens through deferred_library.
extern "C" Q_DECL_EXPORT QWidget *sorvia_family_analytics_page(ProviderContainer *container, QWidget *parent)
{
    // The C linkage keeps the name unmangled, so that the symbol can be looked up by it.
    // `container` must not be null and must outlive the page, which keeps a reference to it. A
    // page created without a parent belongs to the caller.
    return new families::FamilyAnalyticsPage(*container, parent);
}
