#pragma once

#include "data/local/tables/marriages.h"
#include "features/sacraments/common/register_descriptor.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"

namespace marriages {

using MarriageDescriptor = RegisterDescriptor<Marriage, db::Marriage>;

// The marriage register held as data.
const MarriageDescriptor &marriageDescriptor();

// The pieces, for the tests and the CSV side.
Marriage marriageFromRow(db::Marriage row);
db::Marriage marriageToRow(const Marriage &marriage);
db::JsonObject marriageOutboxPayload(const Marriage &marriage, const db::DateTime &nowUtc);
QString marriageAuditValues(const Marriage &marriage);
// None for a row marked deleted; throws MarriageFormatError on a row it cannot read.
std::optional<Marriage> marriageFromRemoteRow(const QJsonObject &row);
// A fetched act over the stored one: what the backend does not send (banns) or sends empty
// never clears what this device holds.
Marriage keepStoredValues(const Marriage &incoming, const Marriage &stored);

} // namespace marriages
