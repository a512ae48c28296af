#pragma once

#include "data/local/tables/first_communions.h"
#include "features/first_communions/domain/entities/first_communion.h"
#include "features/sacraments/common/register_descriptor.h"

namespace first_communions {

using FirstCommunionDescriptor = RegisterDescriptor<FirstCommunion, db::FirstCommunionEntry>;

// The first communion register held as data.
const FirstCommunionDescriptor &firstCommunionDescriptor();

// The pieces, for the tests and the CSV side.
FirstCommunion firstCommunionFromRow(db::FirstCommunionEntry row);
// The row an insert writes (created_at from the record, a fresh updated_at).
db::FirstCommunionEntry firstCommunionToRow(const FirstCommunion &record);
db::JsonObject firstCommunionOutboxPayload(const FirstCommunion &record, const db::DateTime &nowUtc);
// Four keys: certificate, book, page and entry numbers (absent values as the text null).
QString firstCommunionAuditValues(const FirstCommunion &record);
// None for a row marked deleted; throws std::runtime_error on a row it cannot read.
std::optional<FirstCommunion> firstCommunionFromRemoteRow(const QJsonObject &row);
db::JsonObject firstCommunionToRemoteRow(const FirstCommunion &record);

} // namespace first_communions
