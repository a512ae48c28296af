#pragma once

#include "data/local/tables/confirmations.h"
#include "features/confirmations/domain/entities/confirmation.h"
#include "features/sacraments/common/register_descriptor.h"

namespace confirmations {

using ConfirmationDescriptor = RegisterDescriptor<Confirmation, db::Confirmation>;

// The confirmation register held as data.
const ConfirmationDescriptor &confirmationDescriptor();

// The pieces, for the tests and the CSV side.
Confirmation confirmationFromRow(db::Confirmation row);
db::Confirmation confirmationToRow(const Confirmation &confirmation);
db::JsonObject confirmationOutboxPayload(const Confirmation &confirmation, const db::DateTime &nowUtc);
// {"certificateNumber", "bookNumber", "pageNumber", "entryNumber"}, an absent value as "null".
QString confirmationAuditValues(const Confirmation &confirmation);

} // namespace confirmations
