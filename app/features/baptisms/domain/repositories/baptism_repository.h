#pragma once

#include "features/baptisms/domain/entities/baptism.h"
#include "features/sacraments/common/register_repository.h"

namespace baptisms {

// watch / getAll / getById / add / update / remove / removeMany / restore / addMany /
// addManyWithStats / getAllActNumbers.
using BaptismRepository = RegisterRepository<Baptism>;

using AddBaptism = AddRecord<Baptism>;
using UpdateBaptism = UpdateRecord<Baptism>;
using AddMultipleBaptisms = AddMultipleRecords<Baptism>;
using AddMultipleBaptismsWithStats = AddMultipleRecordsWithStats<Baptism>;

} // namespace baptisms
