#pragma once

#include "features/intentions/domain/services/series_offering.h"

#include <QString>

#include <optional>

namespace db {
class Connection;
}

namespace intentions {

// The series the stored intention was booked in, with the offering its live Masses carry
// together: the rows of the parish written in the same moment whose descriptions name the same
// series. Nothing for a single intention or one left alone of its series.
std::optional<SeriesOffering> seriesOfferingOf(db::Connection &c, const QString &intentionId);

} // namespace intentions
