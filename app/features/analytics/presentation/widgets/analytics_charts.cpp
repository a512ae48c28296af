/*
 * Draws the statistics charts with Qt Charts: a titled panel with an optional type switch, bars, a
 * smoothed line, a donut with a legend, and bars grouped by year, plus a button that opens a
 * route. The constructors build series, axes and view once from the given data; with empty data
 * they show a text and stop before creating a view. Hovering ends in a touch method, which turns
 * an index out of range into "none", stores it and updates the highlight, the tooltip or the
 * donut's centre. Bar widths and centre texts depend on pixels and are set again whenever the plot
 * area changes.
 */
#include "features/analytics/presentation/widgets/analytics_charts.h"

#include "kit/router/router_provider.h"
#include "kit/widgets/chart_labels.h"
#include "kit/theme/icon_view.h"
#include "base/utils/fixed_decimal.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/glass_container.h"
#include "features/analytics/presentation/widgets/analytics_formatting.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEasingCurve>
#include <QEvent>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using namespace analytics_ui;


namespace {

const QString emptyText = u"Brak danych w wybranym okresie"_s;

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

double largestOf(const QList<ChartDataPoint> &data)
{
    // Starting at 0 means that an empty list, or one with negative values alone, gives 0.
    double largest = 0;
    for (const ChartDataPoint &p : data)
        largest = std::max(largest, p.value);
    return largest;
}

QChartView *chartView(QChart *chart, int durationMs, QEasingCurve::Type easing)
{
    chart->legend()->setVisible(false);
    chart->setBackgroundVisible(false);
    // The last month's label is centred on the plot's right edge: room for its half.
    chart->setMargins(QMargins(0, 4, 18, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(durationMs);
    chart->setAnimationEasingCurve(easing);
    // The view takes ownership of the chart, and the chart owns the series and axes added to it.
    auto *view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(u"background: transparent;"_s);
    view->setFrameShape(QFrame::NoFrame);
    // Tracking makes the viewport report moves without a pressed button, which the line chart's
    // event filter needs for plain hovering.
    view->viewport()->setMouseTracking(true);
    return view;
}

QFont labelFont(int pixels, bool bold = false)
{
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The value axis: a label at every step and none above the top, dashed horizontal grid only.
QCategoryAxis *valueAxis(const ChartAxis &rule)
{
    auto *y = new QCategoryAxis;
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // Categories need a width: the first one, "0", starts a hair below the axis.
    y->setStartValue(-rule.top / 1000);
    // A category's label stands at its upper end, so the number passed is the value the label
    // marks: a step of 5 puts labels at 0, 5 and 10.
    for (int k = 0; k < rule.labels.size(); ++k)
        y->append(rule.labels.at(k), k * rule.step);
    // Starting the range at 0 hides the sliver below the axis that the start value added.
    y->setRange(0, rule.top);
    QPen grid(QColor(0, 0, 0, 13), 0.8, Qt::CustomDashLine);
    // Dash lengths count in pen widths: 4 / 0.8 is 5 widths of 0.8, which makes dashes and gaps of
    // 4 pixels.
    grid.setDashPattern({4 / 0.8, 4 / 0.8});
    y->setGridLinePen(grid);
    y->setLineVisible(false);
    y->setLabelsFont(labelFont(11));
    y->setLabelsColor(analyticsInks().faint);
    return y;
}

QBarCategoryAxis *categoryAxis(const QStringList &labels)
{
    auto *x = new QBarCategoryAxis;
    x->append(labels);
    x->setGridLineVisible(false);
    x->setLineVisible(false);
    x->setLabelsFont(labelFont(11));
    x->setLabelsColor(analyticsInks().faint);
    return x;
}

QString tooltipHtml(const QString &heading, const QString &value, const QColor &colour)
{
    // Both texts are escaped because the tooltip is rich text: a label with < or & appears as
    // typed. The three-argument arg fills all places in one pass, so a label containing "%3" is
    // not replaced in turn.
    return u"<div style='color:#64748B; font-size:11px;'>%1</div><div style='color:%2; font-size:15px; font-weight:800;'>%3</div>"_s
        .arg(heading.toHtmlEscaped(), colour.name(), value.toHtmlEscaped());
}

void showTooltip(QWidget *owner, const QString &html)
{
    // An empty text is how callers hide the tooltip. An owner that is not visible gets none
    // either, while the caller still keeps its text.
    if (owner->isVisible() && !html.isEmpty())
        QToolTip::showText(QCursor::pos(), html, owner);
    else
        QToolTip::hideText();
}

// A bar's width as a share of its category, from the pixels it should take.
void fitBarWidth(QChartView *view, QAbstractBarSeries *series, qsizetype categories, qsizetype barsPerCategory, int pixels)
{
    // A chart built from empty data has no view or series, and its category count would divide by
    // zero.
    if (!view || !series || categories == 0)
        return;
    // A plot 600 pixels wide with 12 categories gives 50 pixels each, so one bar of 20 pixels gets
    // 0.4. Three bars of 12 pixels in categories of 150 get 36 / 150 = 0.24, the share of the
    // whole group.
    const qreal category = view->chart()->plotArea().width() / qreal(categories);
    // Before the first layout the plot can have no width; the next change of the plot area calls
    // this again.
    if (category <= 0)
        return;
    // The upper bound keeps neighbouring categories from overlapping, the lower one keeps a bar
    // visible in a very wide category.
    series->setBarWidth(std::clamp(pixels * qreal(barsPerCategory) / category, 0.05, 1.0));
}

// The smooth curve through the points as a polyline, sampled per segment.
QList<QPointF> smoothCurve(const QList<ChartDataPoint> &data, qreal smoothness)
{
    // The x of a point is its index in the list, which the axis and the hit test of the line chart
    // rely on too.
    QList<QPointF> p;
    for (qsizetype i = 0; i < data.size(); ++i)
        p << QPointF(qreal(i), data.at(i).value);
    // One or two points have nothing to bend around and stay as they are.
    if (p.size() < 3)
        return p;
    QList<QPointF> out{p.first()};
    for (qsizetype i = 0; i + 1 < p.size(); ++i) {
        // At both ends the missing neighbour is replaced by the end point itself, so the curve
        // needs no points outside the data.
        const QPointF prev = p.at(std::max<qsizetype>(0, i - 1));
        const QPointF next2 = p.at(std::min<qsizetype>(p.size() - 1, i + 2));
        // Each segment is a cubic Bézier curve whose control points follow the line between a
        // point's two neighbours, so adjoining segments meet without a corner. With values 0, 10,
        // 10 and smoothness 0.32, the second segment's c1 is (1, 10) + (2, 10) * 0.16 = (1.32,
        // 11.6).
        const QPointF c1 = p.at(i) + (p.at(i + 1) - prev) * (smoothness / 2);
        const QPointF c2 = p.at(i + 1) - (next2 - p.at(i)) * (smoothness / 2);
        // k starts at 1 because the segment's start is already in the list. Twelve points have 11
        // segments and give 1 + 11 * 12 = 133 samples, and k = 12 lands exactly on the next data
        // point.
        for (int k = 1; k <= 12; ++k) {
            const qreal t = k / 12.0, u = 1 - t;
            QPointF q = u * u * u * p.at(i) + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p.at(i + 1);
            // The bend can swing below zero: for 10, 0, 0 the second segment's c1 has y = -1.6.
            // The clamp keeps the curve on or above the axis.
            q.setY(std::max<qreal>(0, q.y()));
            out << q;
        }
    }
    return out;
}

QIcon chartTypeIcon(AnalyticsChartVisualType type, const QColor &colour)
{
    // Drawn at 32 pixels while the switch shows it at 16, which leaves enough detail for a display
    // of double density.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    switch (type) {
    case AnalyticsChartVisualType::bar:
        p.drawRoundedRect(QRectF(5, 16, 5, 12), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13.5, 6, 5, 22), 1.5, 1.5);
        p.drawRoundedRect(QRectF(22, 11, 5, 17), 1.5, 1.5);
        break;
    case AnalyticsChartVisualType::line: {
        // The line icon is a stroke, so the pen and brush set above for the filled shapes are
        // swapped.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF points[] = {{4, 24}, {12, 14}, {19, 19}, {28, 7}};
        p.drawPolyline(points, 4);
        break;
    }
    case AnalyticsChartVisualType::pie:
        // QPainter counts angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Both pieces start at twelve o'clock; one runs 250 degrees clockwise, the other 110 the
        // opposite way, together a full circle.
        p.drawPie(QRectF(4, 4, 24, 24), 90 * 16, -250 * 16);
        p.drawPie(QRectF(6, 3, 24, 24), 90 * 16, 110 * 16);
        break;
    }
    return QIcon(pixmap);
}

} // namespace

QLabel *chartEmptyText(const QString &text)
{
    // Has no parent yet; the layout the caller adds it to hands it to its widget.
    auto *l = new QLabel(text);
    l->setObjectName(u"chartEmpty"_s);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(u"color: %1; font-size: 13px;"_s.arg(analyticsInks().faint.name()));
    return l;
}

// ---- panel ----

AnalyticsChartContainer::AnalyticsChartContainer(const QString &title, const QString &subtitle, QWidget *child, int height,
                                                 const QColor &accentColor, std::optional<AnalyticsChartVisualType> visualType,
                                                 TypeChanged onTypeChanged, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"analyticsChartPanel"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *accent = new QFrame;
    accent->setFixedSize(4, 18);
    accent->setStyleSheet(u"background: %1; border-radius: 2px;"_s.arg(accentColor.name()));
    header->addWidget(accent, 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto *titleLabel = new ElidedLabel(title);
    titleLabel->setObjectName(u"chartTitle"_s);
    titleLabel->setStyleSheet(u"font-size: 15px; font-weight: 800; color: %1;"_s.arg(analyticsInks().heading.name()));
    auto *subtitleLabel = new ElidedLabel(subtitle);
    subtitleLabel->setObjectName(u"chartSubtitle"_s);
    subtitleLabel->setStyleSheet(u"font-size: 12px; color: %1;"_s.arg(analyticsInks().faint.name()));
    titles->addWidget(titleLabel);
    titles->addWidget(subtitleLabel);
    header->addLayout(titles, 1);
    // Without a callback there is no switch at all, whatever visualType holds.
    if (onTypeChanged) {
        auto *track = new QFrame;
        track->setObjectName(u"chartTypeSwitch"_s);
        // The selector names the object so that the track's background does not spread to the
        // frames and buttons inside it.
        track->setStyleSheet(u"QFrame#chartTypeSwitch { background: rgba(0,0,0,10); border-radius: 8px; }"_s);
        auto *buttons = new QHBoxLayout(track);
        buttons->setContentsMargins(2, 2, 2, 2);
        buttons->setSpacing(2);
        const std::pair<AnalyticsChartVisualType, const char *> types[] = {
            {AnalyticsChartVisualType::bar, "Wykres słupkowy"},
            {AnalyticsChartVisualType::line, "Wykres liniowy"},
            {AnalyticsChartVisualType::pie, "Wykres kołowy"}};
        for (const auto &[type, tip] : types) {
            auto *button = new QToolButton;
            // An empty visualType equals none of the three, so no button is marked.
            const bool selected = visualType == type;
            button->setObjectName(u"chartType_"_s + QString::number(int(type)));
            button->setToolTip(QString::fromUtf8(tip));
            button->setCheckable(true);
            button->setChecked(selected);
            button->setCursor(Qt::PointingHandCursor);
            button->setIcon(chartTypeIcon(type, selected ? accentColor : QColor(0x94, 0xA3, 0xB8)));
            button->setIconSize(QSize(16, 16));
            button->setStyleSheet(selected ? u"QToolButton { background: white; border: none; border-radius: 6px; padding: 4px; }"_s
                                           : u"QToolButton { background: transparent; border: none; border-radius: 6px; padding: 4px; }"_s);
            // A click just passes the type on. Icon colours and backgrounds are fixed here at
            // construction, so showing the new choice takes a new panel.
            connect(button, &QToolButton::clicked, this, [onTypeChanged, type] { onTypeChanged(type); });
            buttons->addWidget(button);
        }
        header->addWidget(track, 0, Qt::AlignVCenter);
    }
    column->addLayout(header);
    auto *area = new QWidget;
    area->setObjectName(u"chartArea"_s);
    // The fixed height keeps the header and switch in place when the chart type, and with it the
    // child, differs.
    area->setFixedHeight(height);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(child);
    column->addWidget(area);
    // Room the page gives beyond the chart stays below it: taken by the header, it spread the
    // title, accent and subtitle apart.
    column->addStretch(1);

    GlassStyle style;
    style.borderRadius = 14;
    style.blur = 12;
    style.opacity = 0.5;
    style.padding = QMargins(16, 14, 16, 14);
    auto *glass = new GlassContainer(content, style);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(glass);
    // As tall as its chart: the page's spare height is not the card's.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

// ---- bars ----

InteractiveBarChart::InteractiveBarChart(const QList<ChartDataPoint> &data, const QColor &barColor,
                                         std::optional<QColor> secondaryColor, const QString &unitLabel, QWidget *parent)
    : QWidget(parent), m_data(data), m_color(barColor), m_unit(unitLabel)
{
    setObjectName(u"interactiveBarChart"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (data.isEmpty()) {
        layout->addWidget(chartEmptyText(emptyText));
        return;
    }
    // The axis is worked out first because the background bars below need its top.
    const ChartAxis rule = chartAxis(largestOf(data));
    m_bars = new QBarSet(QString());
    auto *background = new QBarSet(QString());
    QStringList labels;
    // With a top of 20, a value of 12 gets a background of 8. The bound of 0 keeps a value above
    // the top from adding a negative part to the stack.
    for (const ChartDataPoint &p : data) {
        *m_bars << p.value;
        *background << std::max(0.0, rule.top - p.value);
        labels << p.label;
    }
    // In object mode the coordinates run from 0 to 1 within each bar: the gradient starts at the
    // foot with the secondary colour and reaches the full colour at the top, however tall the bar
    // is.
    QLinearGradient fill(0, 1, 0, 0);
    fill.setCoordinateMode(QGradient::ObjectMode);
    fill.setColorAt(0, secondaryColor.value_or(withAlpha(barColor, 0.75)));
    fill.setColorAt(1, barColor);
    m_bars->setBrush(fill);
    m_bars->setPen(Qt::NoPen);
    m_bars->setSelectedColor(barColor);
    background->setColor(QColor(0, 0, 0, 6));
    background->setPen(Qt::NoPen);
    // The background bars stand on top of the value: together they reach the axis's top.
    auto *series = new QStackedBarSeries;
    series->append(m_bars);
    series->append(background);
    m_series = series;
    auto *chart = new QChart;
    chart->addSeries(series);
    QBarCategoryAxis *x = categoryAxis(labels);
    QCategoryAxis *y = valueAxis(rule);
    chart_labels::keepWhole(chart, x);
    // An axis has to belong to the chart before a series can be attached to it, so both are added
    // first.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    m_view = chartView(chart, 300, QEasingCurve::OutQuad);
    // Mouse events go to the view's viewport, not to this widget, so leaving the chart is noticed
    // through a filter there.
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view);
    // Connected for the value bars alone: hovering the pale background above a bar marks nothing.
    connect(m_bars, &QBarSet::hovered, this, [this](bool on, int index) { touch(on ? index : -1); });
    connect(m_bars, &QBarSet::released, this, [this] { touch(-1); });
    // The pixels per category are known only after layout and change with the size, hence the fit
    // on each change of the plot area.
    connect(chart, &QChart::plotAreaChanged, this, [this] { fitBars(); });
}

// One bar per category, since value and background are stacked in the same column.
void InteractiveBarChart::fitBars() { fitBarWidth(m_view, m_series, m_data.size(), 1, barWidth(m_data.size(), false)); }

void InteractiveBarChart::touch(int index)
{
    const int next = index >= 0 && index < m_data.size() ? index : -1;
    if (!m_bars) {
        m_touched = next;
        return;
    }
    // Selecting a bar does not deselect the others, so the old one is released before the new one
    // is marked.
    if (m_touched >= 0 && m_touched < m_bars->count())
        m_bars->deselectBar(m_touched);
    m_touched = next;
    m_tooltip.clear();
    if (next >= 0) {
        m_bars->selectBar(next);
        m_tooltip = tooltipHtml(m_data.at(next).label, tooltipValue(m_data.at(next).value, 1, m_unit), m_color);
    }
    showTooltip(this, m_tooltip);
}

bool InteractiveBarChart::eventFilter(QObject *watched, QEvent *event)
{
    // Clears the mark when the pointer leaves the viewport, without depending on a hover signal
    // from the bar. The event itself is passed on, so the chart still receives it.
    if (event->type() == QEvent::Leave)
        touch(-1);
    return QWidget::eventFilter(watched, event);
}

// ---- line ----

SmoothAreaLineChart::SmoothAreaLineChart(const QList<ChartDataPoint> &data, const QColor &lineColor, const QString &unitLabel,
                                         QWidget *parent)
    : QWidget(parent), m_data(data), m_color(lineColor), m_unit(unitLabel)
{
    setObjectName(u"smoothAreaLineChart"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (data.isEmpty()) {
        layout->addWidget(chartEmptyText(emptyText));
        return;
    }
    const ChartAxis rule = chartAxis(largestOf(data));
    const QList<QPointF> curve = smoothCurve(data, 0.32);
    // The curve is stored twice: the area uses one series as its upper edge and draws no outline,
    // while the other is added to the chart by itself and draws the stroke.
    auto *upper = new QLineSeries;
    auto *lower = new QLineSeries;
    auto *line = new QLineSeries;
    for (const QPointF &p : curve) {
        upper->append(p);
        // The lower edge lies at 0 under each sample, so the shading reaches down to the axis.
        lower->append(p.x(), 0);
        line->append(p);
    }
    auto *area = new QAreaSeries(upper, lower);
    QLinearGradient shade(0, 0, 0, 1);
    shade.setCoordinateMode(QGradient::ObjectMode);
    shade.setColorAt(0, withAlpha(lineColor, 0.28));
    shade.setColorAt(1, withAlpha(lineColor, 0.01));
    area->setBrush(shade);
    area->setPen(Qt::NoPen);
    line->setPen(QPen(lineColor, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    auto *dots = new QScatterSeries;
    dots->setMarkerSize(6);
    dots->setColor(lineColor);
    dots->setBorderColor(lineColor);
    // The dots stand on the data values themselves; the curve passes through them, so the two
    // agree.
    for (qsizetype i = 0; i < data.size(); ++i)
        dots->append(qreal(i), data.at(i).value);
    // A series of its own for the marked point: empty at first, then filled with a single point by
    // touch.
    m_touchedDot = new QScatterSeries;
    m_touchedDot->setMarkerSize(11);
    m_touchedDot->setColor(Qt::white);
    m_touchedDot->setPen(QPen(lineColor, 2.5));

    auto *chart = new QChart;
    // Series added later are painted on top: the area lies lowest, then the stroke, the dots and
    // the ring of the marked point.
    for (QAbstractSeries *s : std::initializer_list<QAbstractSeries *>{area, line, dots, m_touchedDot})
        chart->addSeries(s);
    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // As on the value axis, the first category needs some width, or the label at 0 could not be
    // placed.
    x->setStartValue(-0.001);
    // A label left out only widens the next category. The labels shown still stand at their own
    // index, because they are positioned on the value.
    for (qsizetype i = 0; i < data.size(); ++i)
        if (lineLabelShown(data.size(), i))
            x->append(data.at(i).label, qreal(i));
    // One point has no width to spread over: it stands in the middle.
    if (data.size() == 1)
        x->setRange(-0.5, 0.5);
    else
        x->setRange(0, qreal(data.size() - 1));
    x->setGridLineVisible(false);
    x->setLineVisible(false);
    x->setLabelsFont(labelFont(11));
    x->setLabelsColor(analyticsInks().faint);
    QCategoryAxis *y = valueAxis(rule);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // All four series need the same two axes; one left unattached would be scaled differently and
    // drift away from the curve.
    for (QAbstractSeries *s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    m_view = chartView(chart, 350, QEasingCurve::InOutCubic);
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view);
}

void SmoothAreaLineChart::touch(std::optional<int> index)
{
    // An index outside the data becomes "none", so the lookups below can use it directly.
    if (index && (*index < 0 || *index >= m_data.size()))
        index.reset();
    m_touched = index;
    m_tooltip.clear();
    // The ring moves by replacing its one point. After empty data there is no such series, and the
    // index has already been reset.
    if (m_touchedDot) {
        m_touchedDot->clear();
        if (index)
            m_touchedDot->append(qreal(*index), m_data.at(*index).value);
    }
    if (index)
        m_tooltip = tooltipHtml(m_data.at(*index).label, tooltipValue(m_data.at(*index).value, 2, m_unit), m_color);
    showTooltip(this, m_tooltip);
}

bool SmoothAreaLineChart::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && m_view) {
        const QPointF at = static_cast<QMouseEvent *>(event)->position();
        std::optional<int> hit;
        // Only the horizontal distance counts, so a point reacts along the full height of the
        // plot. The search stops at the first match: with points at 100 and 115 pixels, a pointer
        // at 108 takes the first.
        for (qsizetype i = 0; i < m_data.size() && !hit; ++i) {
            // The result is in chart coordinates, which match the viewport's because the chart
            // fills the view from its origin.
            const QPointF point = m_view->chart()->mapToPosition(QPointF(qreal(i), m_data.at(i).value));
            if (std::abs(point.x() - at.x()) <= 10)
                hit = int(i);
        }
        // Acting only on a change keeps the tooltip and ring from being rebuilt at every mouse
        // move.
        if (hit != m_touched)
            touch(hit);
    } else if (event->type() == QEvent::Leave) {
        touch(std::nullopt);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- donut ----

LuxuryPieDonutChart::LuxuryPieDonutChart(const QList<PieSectionItem> &sections, std::optional<QString> centerValue,
                                         const QString &centerLabel, QWidget *parent)
    : QWidget(parent), m_sections(visibleSections(sections)), m_centerValue(std::move(centerValue)), m_centerLabel(centerLabel)
{
    // Indexes in this class refer to m_sections as visibleSections returned it, not to the
    // caller's list. Slices and chips are created in that order, so one index names the same
    // section in all three.
    setObjectName(u"luxuryPieDonutChart"_s);
    if (m_sections.isEmpty()) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(chartEmptyText(emptyText));
        return;
    }
    m_series = new QPieSeries;
    // Ring 28 around a hole of 46; the touched section reaches out to 38.
    m_series->setPieSize(0.8);
    // Sizes are shares of the plot: the pie takes 0.8 of it, and the hole 46 of the 46 + 28 = 74
    // units of the radius, about 0.5.
    m_series->setHoleSize(0.8 * 46.0 / 74.0);
    const QList<double> shares = sectionShares(m_sections);
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        const PieSectionItem &item = m_sections.at(i);
        QPieSlice *slice = m_series->append(item.label, item.value);
        slice->setColor(item.color);
        slice->setBorderColor(Qt::white);
        slice->setBorderWidth(2.5);
        slice->setExplodeDistanceFactor(0.12);
        // Replaces the name given to append by the rounded share, such as "33%"; the name appears
        // in the legend and, on touch, in the centre.
        slice->setLabel(fixedDecimal(shares.at(i), 0) + u"%"_s);
        slice->setLabelColor(Qt::white);
        slice->setLabelFont(labelFont(11, true));
        slice->setLabelPosition(QPieSlice::LabelInsideNormal);
        slice->setLabelVisible(false);
        connect(slice, &QPieSlice::hovered, this, [this, i](bool on) { touch(on ? int(i) : -1); });
        connect(slice, &QPieSlice::released, this, [this] { touch(-1); });
    }
    auto *chart = new QChart;
    chart->addSeries(m_series);
    m_view = chartView(chart, 300, QEasingCurve::OutCubic);
    // Both texts are children of the chart, so they are painted with it and deleted with it.
    // Nothing lays them out, which is why place() positions them by hand.
    m_valueItem = new QGraphicsSimpleTextItem(chart);
    m_valueItem->setFont(labelFont(16, true));
    m_valueItem->setBrush(analyticsInks().heading);
    m_labelItem = new QGraphicsSimpleTextItem(chart);
    m_labelItem->setFont(labelFont(10));
    m_labelItem->setBrush(analyticsInks().faint);
    connect(chart, &QChart::plotAreaChanged, this, [this] { place(); });

    m_legend = new QWidget;
    m_legend->setObjectName(u"donutLegend"_s);
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        auto *chip = new QPushButton(m_sections.at(i).label + u" ("_s + fixedDecimal(shares.at(i), 0) + u"%)"_s);
        chip->setObjectName(u"legendChip"_s);
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, i] { tapLegend(int(i)); });
        m_chips << chip;
    }
    // Has to follow the creation of the view and the chips, which get their parents through this
    // layout. A narrow widget is rearranged on its first resize.
    arrange(true);
    // Gives the chips their first style and icon and fills the centre, although nothing is touched
    // yet.
    touch(-1);
}

void LuxuryPieDonutChart::arrange(bool wide)
{
    // Resizes that stay on the same side of the limit end here without rebuilding the layouts.
    if (m_wide == wide)
        return;
    m_wide = wide;
    // A widget accepts no second layout while it has one, so the old ones go first. Deleting a
    // layout leaves its widgets alive, and the view, legend and chips are used again below.
    delete layout();
    delete m_legend->layout();
    QLayout *chips = nullptr;
    if (wide) {
        auto *list = new QVBoxLayout(m_legend);
        list->setSpacing(6);
        list->addStretch();
        for (QPushButton *chip : std::as_const(m_chips))
            list->addWidget(chip);
        list->addStretch();
        chips = list;
    } else {
        auto *grid = new QGridLayout(m_legend);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(6);
        // Two columns, filled row by row: chip 5 goes to row 2, column 1.
        for (qsizetype i = 0; i < m_chips.size(); ++i)
            grid->addWidget(m_chips.at(i), int(i / 2), int(i % 2));
        chips = grid;
    }
    chips->setContentsMargins(0, 0, 0, 0);
    QBoxLayout *outer = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(wide ? 12 : 6);
    // Side by side, the spare width is split 3 to 2 between chart and legend; stacked, the spare
    // height goes to the chart.
    outer->addWidget(m_view, wide ? 3 : 1);
    outer->addWidget(m_legend, wide ? 2 : 0);
}

void LuxuryPieDonutChart::resizeEvent(QResizeEvent *event)
{
    // The queued call reads width() when it runs, so a series of resizes ends with the latest
    // width: 360 counts as wide, 359 as narrow. The empty chart has no legend and needs no
    // rearranging.
    QWidget::resizeEvent(event);
    // Not inside the layout's own resize: the layouts are replaced.
    if (m_legend)
        QMetaObject::invokeMethod(this, [this] { arrange(width() >= 360); }, Qt::QueuedConnection);
}

QString LuxuryPieDonutChart::centerValueText() const
{
    // The touched section comes first, then the value given by the caller, then the sum. With
    // sections of 30 and 20 and no given value, the centre shows 50, and 30 while the first is
    // touched.
    if (m_touched >= 0 && m_touched < m_sections.size())
        return chartNumber(m_sections.at(m_touched).value, 1);
    if (m_centerValue)
        return *m_centerValue;
    double total = 0;
    for (const PieSectionItem &s : m_sections)
        total += s.value;
    return chartNumber(total, 1);
}

QString LuxuryPieDonutChart::centerLabelText() const
{
    if (m_touched >= 0 && m_touched < m_sections.size())
        return shortLabel(m_sections.at(m_touched).label);
    return m_centerLabel;
}

void LuxuryPieDonutChart::place()
{
    if (!m_view)
        return;
    // The texts are set before measuring, because the bounding boxes used for centring depend on
    // them.
    m_valueItem->setText(centerValueText());
    m_labelItem->setText(centerLabelText());
    const QPointF centre = m_view->chart()->plotArea().center();
    const QRectF v = m_valueItem->boundingRect(), l = m_labelItem->boundingRect();
    // The two lines are centred as one block: with heights 20 and 14 around a centre of 100, the
    // value starts at 83 and the label at 103.
    m_valueItem->setPos(centre.x() - v.width() / 2, centre.y() - (v.height() + l.height()) / 2);
    m_labelItem->setPos(centre.x() - l.width() / 2, centre.y() - (v.height() + l.height()) / 2 + v.height());
}

void LuxuryPieDonutChart::touch(int index)
{
    m_touched = index >= 0 && index < m_sections.size() ? index : -1;
    if (!m_series)
        return;
    // Every slice is set anew, not just the touched one, so the previous one moves back and loses
    // its label without being remembered.
    const QList<QPieSlice *> slices = m_series->slices();
    for (qsizetype i = 0; i < slices.size(); ++i) {
        slices.at(i)->setExploded(i == m_touched);
        slices.at(i)->setLabelVisible(i == m_touched);
    }
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const QColor c = m_sections.at(i).color;
        const bool on = i == m_touched;
        m_chips.at(i)->setStyleSheet(
            on ? u"QPushButton { text-align: left; padding: 4px 10px; border-radius: 10px; background: %1; border: 1px solid %2; "
                 u"color: %3; font-weight: 700; }"_s.arg(withAlpha(c, 0.12).name(QColor::HexArgb), withAlpha(c, 0.6).name(QColor::HexArgb),
                                                        accentInk(c).name())
               : u"QPushButton { text-align: left; padding: 4px 10px; border-radius: 10px; background: rgba(0,0,0,8); border: none; "
                 u"color: %1; }"_s.arg(analyticsInks().faint.name()));
        m_chips.at(i)->setIcon([&] {
            QPixmap dot(8, 8);
            dot.fill(Qt::transparent);
            QPainter p(&dot);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QRectF(0, 0, 8, 8));
            return QIcon(dot);
        }());
        m_chips.at(i)->setIconSize(QSize(8, 8));
    }
    // Comes last because the centre texts follow m_touched; without it they would still describe
    // the previous section.
    place();
}

// A second tap on the same chip releases it; a tap on another one moves the mark there directly.
void LuxuryPieDonutChart::tapLegend(int index) { touch(index == m_touched ? -1 : index); }

// ---- grouped ----

namespace {

// The pointer to a member lets one loop read a different count from each year's snapshot, as in
// snapshot.*m.count.
struct Metric {
    const char *title;
    int YearMetricSnapshot::*count;
    QColor colour;
};

QList<Metric> comparedMetrics()
{
    // The order fixes the group index: axis titles, the values in each set and the tooltip all
    // follow it. fitBars and touch write the number of entries as 4, so a new entry means changing
    // them too.
    return {{"Chrzty", &YearMetricSnapshot::baptisms, navy()},
            {"Śluby", &YearMetricSnapshot::marriages, darkBlue()},
            {"Pogrzeby", &YearMetricSnapshot::funerals, slate()},
            {"Bierzmowania", &YearMetricSnapshot::confirmations, gold()}};
}

YearMetricSnapshot snapshotOf(const ComparativeAnalyticsData &data, int year)
{
    for (const YearMetricSnapshot &s : data.snapshots)
        if (s.year == year)
            return s;
    // A year without a snapshot of its own falls back to the first one. For an empty list,
    // value(0) returns a default snapshot where at(0) would be out of bounds.
    return data.snapshots.value(0);
}

} // namespace

QColor ComparisonGroupedBarChart::yearColor(int position)
{
    // Colours follow the place in the list of years, not the year itself, and start over after
    // six: position 6 looks like position 0. The position must not be negative.
    const QColor palette[] = {navy(), navy(), gold(), gold(), gold(), darkBlue()};
    return palette[position % 6];
}

ComparisonGroupedBarChart::ComparisonGroupedBarChart(const ComparativeAnalyticsData &data, QWidget *parent)
    : QWidget(parent), m_data(data)
{
    setObjectName(u"comparisonGroupedBarChart"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    if (data.snapshots.isEmpty()) {
        layout->addWidget(chartEmptyText(u"Brak danych do porównania"_s));
        return;
    }
    auto *legend = new QHBoxLayout;
    legend->setSpacing(12);
    legend->addStretch();
    auto *series = new QBarSeries;
    double largest = 0;
    const QList<Metric> metrics = comparedMetrics();
    // Each year becomes one bar set with a value per metric, so the years stand side by side
    // within a metric's group. The largest count is gathered over all years because they share one
    // axis.
    for (int i = 0; i < data.years.size(); ++i) {
        const int year = data.years.at(i);
        const YearMetricSnapshot snapshot = snapshotOf(data, year);
        auto *set = new QBarSet(u"Rok "_s + QString::number(year));
        set->setColor(yearColor(i));
        set->setPen(Qt::NoPen);
        for (const Metric &m : metrics) {
            *set << snapshot.*m.count;
            largest = std::max(largest, double(snapshot.*m.count));
        }
        series->append(set);
        // The signal's index is the metric's group; the year's position is captured from the loop,
        // since the bar set does not report it.
        connect(set, &QBarSet::hovered, this, [this, i](bool on, int group) { touch(on ? group : -1, i); });
        connect(set, &QBarSet::released, this, [this] { touch(-1); });
        auto *square = new QFrame;
        square->setFixedSize(10, 10);
        square->setStyleSheet(u"background: %1; border-radius: 2px;"_s.arg(yearColor(i).name()));
        auto *chip = new QHBoxLayout;
        chip->setSpacing(6);
        chip->addWidget(square);
        auto *text = new QLabel(u"Rok "_s + QString::number(year));
        text->setObjectName(u"legendYear"_s);
        text->setStyleSheet(u"font-size: 12px; color: %1;"_s.arg(analyticsInks().secondary.name()));
        chip->addWidget(text);
        legend->addLayout(chip);
    }
    legend->addStretch();
    layout->addLayout(legend);
    m_series = series;
    auto *chart = new QChart;
    chart->addSeries(series);
    QStringList titles;
    for (const Metric &m : metrics)
        titles << QString::fromUtf8(m.title);
    QBarCategoryAxis *x = categoryAxis(titles);
    QCategoryAxis *y = valueAxis(chartAxis(largest, true));
    chart_labels::keepWhole(chart, x);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    m_view = chartView(chart, 300, QEasingCurve::OutQuad);
    m_view->viewport()->installEventFilter(this);
    layout->addWidget(m_view, 1);
    connect(chart, &QChart::plotAreaChanged, this, [this] { fitBars(); });
}

void ComparisonGroupedBarChart::fitBars()
{
    // The width covers a whole group: 3 years at 12 pixels take 36, while 5 years at 8 take 40, so
    // more years do not widen the groups much.
    fitBarWidth(m_view, m_series, 4, m_data.years.size(), m_data.years.size() <= 3 ? 12 : 8);
}

void ComparisonGroupedBarChart::touch(int group, int yearPosition)
{
    m_touched = group >= 0 && group < 4 ? group : -1;
    m_tooltip.clear();
    // The year's position is checked apart from the group, because clearing calls pass no position
    // and it indexes another list.
    if (m_touched >= 0 && yearPosition >= 0 && yearPosition < m_data.years.size() && !m_data.snapshots.isEmpty()) {
        const Metric m = comparedMetrics().at(m_touched);
        const int year = m_data.years.at(yearPosition);
        m_tooltip = tooltipHtml(QString::fromUtf8(m.title) + u" (Rok "_s + QString::number(year) + u")"_s,
                                QString::number(snapshotOf(m_data, year).*m.count) + u" aktów"_s, yearColor(yearPosition));
    }
    showTooltip(this, m_tooltip);
}

bool ComparisonGroupedBarChart::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Leave)
        touch(-1);
    return QWidget::eventFilter(watched, event);
}

// ---- link ----

AnalyticsKartotekaLinkButton::AnalyticsKartotekaLinkButton(ProviderContainer &container, const QString &label, const QString &route,
                                                           const QString &icon, const QColor &color, QWidget *parent)
    : QPushButton(label + u"  ›"_s, parent), m_route(route)
{
    setObjectName(u"kartotekaLink"_s);
    setCursor(Qt::PointingHandCursor);
    // Rendered for the screen's pixel ratio, so the 16-pixel icon stays sharp on dense displays.
    setIcon(QIcon(sorviaIcon(icon, color, 16, devicePixelRatioF())));
    setIconSize(QSize(16, 16));
    setStyleSheet(u"QPushButton { background: %1; border: 1px solid %2; border-radius: 12px; padding: 5px 12px; color: %3; "
                  u"font-weight: 700; }"_s.arg(withAlpha(color, 0.1).name(QColor::HexArgb), withAlpha(color, 0.35).name(QColor::HexArgb),
                                               accentInk(color).name()));
    // The slot keeps the container's address, so the container has to outlive the button. The
    // route is captured by value, and the router is looked up at the click, not during
    // construction.
    ProviderContainer *c = &container;
    connect(this, &QPushButton::clicked, this, [c, route] { routerProvider(*c).go(route); });
}
