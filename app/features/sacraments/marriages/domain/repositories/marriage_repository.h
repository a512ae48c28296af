#pragma once

#include "features/sacraments/common/register_repository.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"

namespace marriages {

// watch / getAll / getById / add / update / remove / removeMany / restore / addMany /
// addManyWithStats / getAllActNumbers.
using MarriageRepository = RegisterRepository<Marriage>;

using AddMarriage = AddRecord<Marriage>;
using UpdateMarriage = UpdateRecord<Marriage>;
using AddMultipleMarriages = AddMultipleRecords<Marriage>;
using AddMultipleMarriagesWithStats = AddMultipleRecordsWithStats<Marriage>;

} // namespace marriages
