#pragma once

#include "data/local/tables/funerals.h"
#include "features/funerals/domain/entities/funeral.h"
#include "features/sacraments/common/register_descriptor.h"

namespace funerals {

using FuneralDescriptor = RegisterDescriptor<Funeral, db::FuneralRow>;

// The funeral register held as data.
const FuneralDescriptor &funeralDescriptor();

// The pieces, for the tests.
// The outbox payload of an added or updated act: 24 keys, updated_at = `nowUtc`.
db::JsonObject funeralOutboxPayload(const Funeral &funeral, const db::DateTime &nowUtc);
// {"funeralDate": ISO text, "deceased": first name, a blank, surname} as JSON text.
QString funeralAuditValues(const Funeral &funeral);
// None for a row whose "is_deleted" is the boolean true, or that cannot be read (logged).
std::optional<Funeral> funeralFromRemoteRow(const QJsonObject &row);

} // namespace funerals
