#pragma once

#include <QList>

namespace intentions {

// One offering taken for a whole series, shared out over its Masses in whole grosze so that the
// shares add up to exactly the total. The grosze that do not divide evenly go one each to the
// first Masses, in order, so no two shares differ by more than a grosz. A total that is not a
// positive number gives 0 to every Mass.
QList<double> splitSeriesOffering(double total, int masses);

} // namespace intentions
