#include "features/intentions/domain/services/series_offering.h"

#include <cmath>

namespace intentions {

QList<double> splitSeriesOffering(double total, int masses)
{
    QList<double> shares;
    if (masses <= 0)
        return shares;
    shares.fill(0.0, masses);
    // Amounts above the grosz range of a double are refused where they are typed.
    if (!std::isfinite(total) || total <= 0 || total >= 9.0e15)
        return shares;
    const qint64 grosze = std::llround(total * 100.0);
    const qint64 each = grosze / masses;
    const qint64 rest = grosze % masses;
    for (int i = 0; i < masses; ++i)
        shares[i] = double(each + (i < rest ? 1 : 0)) / 100.0;
    return shares;
}

} // namespace intentions
