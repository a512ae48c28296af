/*
 * Runs the SQL behind the offerings register on a connection passed in by the caller, and keeps no
 * data of its own. Changes to an offering write the row, then queue an outbox payload, then log
 * the audit entry. Reads turn rows into entities, or grouped sums into ordered name and amount
 * pairs through totalsOf. The list and the three sums filter by the same parish, date range and
 * deletion flag; a change to one of these filters belongs in all four, or a report's total stops
 * agreeing with its parts.
 */
#include "features/offerings/data/datasources/offering_local_store.h"

#include "data/local/outbox_writer.h"
#include "data/local/app_database.h"

#include <QSet>

namespace offerings::local_store {

namespace {

const QString offeringsTable = QStringLiteral("offerings");

// Built on the first call and shared by later ones; C++ makes the initialisation of a local static
// thread-safe.
const db::OfferingsTable &table()
{
    static const db::OfferingsTable t;
    return t;
}

const db::OfferingCategoriesTable &categoriesTable()
{
    static const db::OfferingCategoriesTable t;
    return t;
}

QList<OfferingEntity> toRecords(const QList<db::OfferingRow> &rows)
{
    QList<OfferingEntity> out;
    out.reserve(rows.size());
    for (const db::OfferingRow &row : rows)
        out << OfferingEntity::fromRow(row);
    return out;
}

// Keeps the order of the rows, so any sorting has to be done by the query. A NULL group key is
// replaced by nullKey, and the query must name its sum "total".
Totals totalsOf(const QList<QVariantMap> &rows, const QString &keyColumn, const QString &nullKey)
{
    Totals out;
    for (const QVariantMap &row : rows) {
        const QVariant key = row.value(keyColumn);
        out.append({key.isNull() ? nullKey : key.toString(), row.value(QStringLiteral("total")).toDouble()});
    }
    return out;
}

} // namespace

// An id that is absent, NULL or empty counts as not found, so a configuration with an empty id
// still falls through to the parishes table.
std::optional<QString> currentParishId(db::Connection &c)
{
    const QVariant config = c.queryValue(
        QStringLiteral("SELECT id FROM parish_configurations WHERE is_deleted = 0 ORDER BY updated_at DESC LIMIT 1"));
    if (config.isValid() && !config.isNull() && !config.toString().isEmpty())
        return config.toString();
    const QVariant first = c.queryValue(QStringLiteral("SELECT id FROM parishes LIMIT 1"));
    if (first.isValid() && !first.isNull() && !first.toString().isEmpty())
        return first.toString();
    return std::nullopt;
}

// The shared transaction keeps a stored change from being left without the outbox row that queues
// it. Adding and editing both come through here, so the audit log says "upsert" for either.
void upsertOffering(db::Connection &c, const AuditUser &user, const OfferingEntity &offering)
{
    c.transaction([&] {
        c.upsert(table(), offering.toCompanion());
        OutboxWriter::enqueueOutbox(c, offering.toOutboxPayload(), offering.id, offeringsTable);
        AuditLogMixin::logAudit(c, user, offeringsTable, QStringLiteral("upsert"), offering.parishId, offering.id);
    });
}

void deleteOffering(db::Connection &c, const AuditUser &user, const QString &id)
{
    c.transaction([&] {
        // Read first because the audit entry needs the parish id, which the caller does not pass.
        // The return leaves just the lambda, so the transaction ends with nothing written.
        const std::optional<OfferingEntity> found = offeringById(c, id);
        if (!found)
            return;
        // A companion with two fields set updates those two columns; the outbox payload likewise
        // carries the id and the two flags, not the whole offering.
        db::OfferingsCompanion values;
        values.isDeleted = true;
        values.isSynced = false;
        c.updateById(table(), values, id);
        db::JsonObject payload;
        payload.insert(QStringLiteral("id"), id);
        payload.insert(QStringLiteral("is_deleted"), true);
        payload.insert(QStringLiteral("is_synced"), false);
        OutboxWriter::enqueueOutbox(c, payload, id, offeringsTable, OutboxWriter::deleteOperation);
        AuditLogMixin::logAudit(c, user, offeringsTable, QStringLiteral("delete"), found->parishId, id);
    });
}

std::optional<OfferingEntity> offeringById(db::Connection &c, const QString &id)
{
    const auto row = c.selectOne(table(), {QStringLiteral("id = ?"), {id}});
    return row ? std::optional<OfferingEntity>(OfferingEntity::fromRow(*row)) : std::nullopt;
}

// BETWEEN includes both ends, so two ranges that meet at the same instant would both contain an
// offering made exactly then.
QList<OfferingEntity> offeringsInRange(db::Connection &c, const QString &parishId, const QDateTime &start,
                                       const QDateTime &end)
{
    return toRecords(c.select(table(),
                              {QStringLiteral("parish_id = ? AND offering_date BETWEEN ? AND ? AND is_deleted = 0"),
                               {parishId, start, end}},
                              QStringLiteral("offering_date DESC")));
}

QList<OfferingCategoryEntity> categories(db::Connection &c, const QString &parishId)
{
    QList<OfferingCategoryEntity> out;
    for (const db::OfferingCategory &row :
         c.select(categoriesTable(), {QStringLiteral("parish_id = ? AND is_deleted = 0"), {parishId}}))
        out << OfferingCategoryEntity::fromRow(row);
    return out;
}

// The names are read without a filter on deletion, so a system category the user deleted is not
// brought back. Calling this again is harmless: names already present are skipped, and a run that
// stopped halfway is completed by the next one.
void ensureSystemCategories(db::Connection &c, const QString &parishId)
{
    QSet<QString> present;
    for (const QVariantMap &row : c.query(
             QStringLiteral("SELECT name FROM offering_categories WHERE parish_id = ? AND is_system = 1"), {parishId}))
        present.insert(row.value(QStringLiteral("name")).toString());
    const db::DateTime now = db::DateTime::nowUtc();
    const QList<SystemCategory> &system = systemCategories();
    for (int i = 0; i < system.size(); ++i) {
        if (present.contains(system.at(i).name))
            continue;
        db::OfferingCategoriesCompanion row;
        row.id = systemCategoryId(parishId, system.at(i).name);
        row.parishId = parishId;
        row.name = system.at(i).name;
        row.icon = std::optional<QString>(system.at(i).icon);
        // The position in the full system list, not among the inserted rows: if the first two are
        // present, the third still gets 2.
        row.sortOrder = qint64(i);
        row.isSystem = true;
        row.isSynced = false;
        row.createdAt = now;
        row.updatedAt = now;
        // Another computer's copy may have arrived by the pull with the same id.
        c.insert(categoriesTable(), row, db::InsertMode::InsertOrIgnore);
    }
}

// SUM over no rows is NULL, which COALESCE turns into 0 for an empty range.
double totalForRange(db::Connection &c, const QString &parishId, const QDateTime &start, const QDateTime &end)
{
    const QVariant total = c.queryValue(
        QStringLiteral("SELECT COALESCE(SUM(amount), 0) as total FROM offerings WHERE parish_id = ? AND offering_date "
                       "BETWEEN ? AND ? AND is_deleted = 0"),
        {parishId, start, end});
    return total.isNull() ? 0.0 : total.toDouble();
}

// The LEFT JOIN keeps offerings without a matching category; an inner join would drop them and the
// parts would fall short of the total. With 100 in an offering without a category id and 50 in one
// whose category row is absent, both have a NULL name and form one "Bez kategorii" entry of 150.
// Grouping is by name, so categories of the same name are added together.
Totals totalsByCategory(db::Connection &c, const QString &parishId, const QDateTime &start, const QDateTime &end)
{
    return totalsOf(
        c.query(QStringLiteral("SELECT oc.name as category_name, COALESCE(SUM(o.amount), 0) as total FROM offerings o "
                               "LEFT JOIN offering_categories oc ON o.category_id = oc.id WHERE o.parish_id = ? AND "
                               "o.offering_date BETWEEN ? AND ? AND o.is_deleted = 0 GROUP BY oc.name ORDER BY total DESC"),
                {parishId, start, end}),
        QStringLiteral("category_name"), QStringLiteral("Bez kategorii"));
}

// The keys are the stored method texts, not labels; the CSV and PDF reports pass them through
// paymentMethodLabel when they print them.
Totals totalsByPaymentMethod(db::Connection &c, const QString &parishId, const QDateTime &start, const QDateTime &end)
{
    return totalsOf(c.query(QStringLiteral("SELECT payment_method, COALESCE(SUM(amount), 0) as total FROM offerings "
                                           "WHERE parish_id = ? AND offering_date BETWEEN ? AND ? AND is_deleted = 0 "
                                           "GROUP BY payment_method"),
                            {parishId, start, end}),
                    QStringLiteral("payment_method"), QStringLiteral("other"));
}

} // namespace offerings::local_store
