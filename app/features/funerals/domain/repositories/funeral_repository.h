#pragma once

#include "features/funerals/domain/entities/funeral.h"
#include "features/sacraments/common/register_repository.h"

namespace funerals {

// watch / getAll / getById / add / update / remove / removeMany / restore / addMany /
// addManyWithStats / getAllActNumbers.
using FuneralRepository = RegisterRepository<Funeral>;

using AddFuneral = AddRecord<Funeral>;
using UpdateFuneral = UpdateRecord<Funeral>;
using AddMultipleFunerals = AddMultipleRecords<Funeral>;
using AddMultipleFuneralsWithStats = AddMultipleRecordsWithStats<Funeral>;

} // namespace funerals
