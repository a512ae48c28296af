/*
 * Chooses the axis's label angle anew whenever the chart's plot area changes.
 */
#include "kit/widgets/chart_labels.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QFontMetricsF>

#include <algorithm>

namespace chart_labels {

void keepWhole(QChart *chart, QBarCategoryAxis *axis)
{
    axis->setTruncateLabels(false);
    QObject::connect(chart, &QChart::plotAreaChanged, axis, [axis](const QRectF &plot) {
        const QStringList labels = axis->categories();
        if (labels.isEmpty())
            return;
        const QFontMetricsF metrics(axis->labelsFont());
        qreal widest = 0;
        for (const QString &label : labels)
            widest = std::max(widest, metrics.horizontalAdvance(label));
        // Five labels on a 400 px plot get 80 each: a widest label of 75 needs 83, so they slant.
        const int angle = widest + 8 > plot.width() / labels.size() ? -35 : 0;
        // A new angle can change the plot area again, so an unchanged one is left alone.
        if (axis->labelsAngle() != angle)
            axis->setLabelsAngle(angle);
    });
}

} // namespace chart_labels
