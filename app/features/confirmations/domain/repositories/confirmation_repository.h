#pragma once

#include "features/confirmations/domain/entities/confirmation.h"
#include "features/sacraments/common/register_repository.h"

namespace confirmations {

// watch / getAll / getById / add / update / remove / removeMany / restore / addMany /
// addManyWithStats / getAllActNumbers.
using ConfirmationRepository = RegisterRepository<Confirmation>;

using AddConfirmation = AddRecord<Confirmation>;
using UpdateConfirmation = UpdateRecord<Confirmation>;
using AddMultipleConfirmations = AddMultipleRecords<Confirmation>;
using AddMultipleConfirmationsWithStats = AddMultipleRecordsWithStats<Confirmation>;

} // namespace confirmations
