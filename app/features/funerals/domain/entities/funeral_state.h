#pragma once

#include "features/funerals/domain/entities/funeral.h"
#include "features/sacraments/common/register_list_types.h"

namespace funerals {

// The phase of the funeral list.
using FuneralStatus = RegisterListStatus;
// "FuneralStatus." and the value's name.
QString funeralStatusText(FuneralStatus status);

// The funeral list as the page shows it: items are the funerals in the list's order.
using FuneralState = RegisterListState<Funeral>;

} // namespace funerals
