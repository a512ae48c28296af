#pragma once

#include "data/local/tables/baptisms.h"
#include "features/baptisms/domain/entities/baptism.h"
#include "features/sacraments/common/register_descriptor.h"

namespace baptisms {

using BaptismDescriptor = RegisterDescriptor<Baptism, db::Baptism>;

// The baptism register held as data.
const BaptismDescriptor &baptismDescriptor();

// The pieces, for the tests and the CSV side.
Baptism baptismFromRow(db::Baptism row);
db::Baptism baptismToRow(const Baptism &baptism);
db::JsonObject baptismOutboxPayload(const Baptism &baptism, const db::DateTime &nowUtc);
QString baptismAuditValues(const Baptism &baptism);
// None for a row marked deleted; throws std::runtime_error on a row it cannot read.
std::optional<Baptism> baptismFromRemoteRow(const QJsonObject &row);
// v5 (URL namespace) of prefix + "/baptisms/" + parish + "/" + trimmed number.
QString baptismV5Id(const QString &prefix, const QString &parishId, const QString &actNumber);

} // namespace baptisms
