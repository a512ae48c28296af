#pragma once

class QBarCategoryAxis;
class QChart;

namespace chart_labels {

// The chart library cuts a category's label that is wider than its category ("Bierzmow…"):
// labels that would not fit side by side are slanted instead, and drawn whole.
void keepWhole(QChart *chart, QBarCategoryAxis *axis);

} // namespace chart_labels
