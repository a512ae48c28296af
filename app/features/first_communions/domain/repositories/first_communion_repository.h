#pragma once

#include "features/first_communions/domain/entities/first_communion.h"
#include "features/sacraments/common/register_repository.h"

namespace first_communions {

using FirstCommunionRepository = RegisterRepository<FirstCommunion>;
// The CSV import road of the list: counts, nothing sent.
using AddMultipleFirstCommunionsWithStats = AddMultipleRecordsWithStats<FirstCommunion>;

} // namespace first_communions
