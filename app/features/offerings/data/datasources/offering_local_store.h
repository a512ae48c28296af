#pragma once

#include "core/data/mixins/audit_log_mixin.h"
#include "features/offerings/domain/repositories/offering_repository.h"

namespace db {
class Connection;
}

// The offerings tables as the repository reads and writes them, on the database worker.
// Every write of an offering is its row, its outbox row and its audit row in one transaction.
namespace offerings::local_store {

// The newest parish configuration not deleted, else the first parishes row.
std::optional<QString> currentParishId(db::Connection &c);

void upsertOffering(db::Connection &c, const AuditUser &user, const OfferingEntity &offering);
// Marks the row deleted (nothing else changes); no row, no outbox or audit row.
void deleteOffering(db::Connection &c, const AuditUser &user, const QString &id);
// Deleted or not.
std::optional<OfferingEntity> offeringById(db::Connection &c, const QString &id);
// Not deleted, newest first, both ends included.
QList<OfferingEntity> offeringsInRange(db::Connection &c, const QString &parishId, const QDateTime &start,
                                       const QDateTime &end);
QList<OfferingCategoryEntity> categories(db::Connection &c, const QString &parishId);
// Inserts the system categories whose name the parish has never had as a system category
// (deleted and inactive ones count). No outbox row: the engine's back-fill queues new rows.
void ensureSystemCategories(db::Connection &c, const QString &parishId);

double totalForRange(db::Connection &c, const QString &parishId, const QDateTime &start, const QDateTime &end);
Totals totalsByCategory(db::Connection &c, const QString &parishId, const QDateTime &start, const QDateTime &end);
Totals totalsByPaymentMethod(db::Connection &c, const QString &parishId, const QDateTime &start, const QDateTime &end);

} // namespace offerings::local_store
