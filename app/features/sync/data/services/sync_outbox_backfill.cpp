#include "features/sync/data/services/sync_outbox_backfill.h"

#include "core/sync/outbox_writer.h"
#include "data/local/app_database.h"

#include <QSet>
#include <QUuid>

namespace {

template <typename Row>
void backfillTable(db::Connection &c, int &added)
{
    static const db::Table<Row> table(nullptr, {});
    static const db::SyncOutboxTable outbox;
    const QString tableName = table.tableName();
    const QList<Row> rows = c.select(table, {QStringLiteral("is_synced = 0"), {}});
    if (rows.isEmpty())
        return;
    QSet<QString> known;
    for (const auto &r : c.query(QStringLiteral("SELECT record_id FROM sync_outbox WHERE table_name = ? "
                                                "AND status IN ('queued', 'error', 'sent')"),
                                 {tableName}))
        known.insert(r.value(QStringLiteral("record_id")).toString());
    const int priority = OutboxTable::priorityOf(tableName);
    for (const Row &row : rows) {
        const db::JsonObject payload = rowToSnakeMap(row);
        const QString id = payload.value(QStringLiteral("id")).toString();
        if (id.isEmpty() || known.contains(id))
            continue;
        const db::DateTime now = db::DateTime::nowLocal();
        const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        auto entry = db::SyncOutboxCompanion::insert(
            requestId, tableName, id,
            QString::fromUtf8(OutboxWriter::payloadText(payload, OutboxWriter::upsertOperation, requestId, now, true)),
            requestId, now);
        entry.status = QStringLiteral("queued");
        entry.priority = qint64(priority);
        c.insert(outbox, entry);
        known.insert(id);
        ++added;
    }
}

} // namespace

int backfillSyncOutbox(db::Connection &c)
{
    int added = 0;
    std::exception_ptr failure;
    // One transaction for speed; a failure keeps what was queued before it.
    c.transaction([&] {
        try {
            backfillTable<db::Baptism>(c, added);
            backfillTable<db::Confirmation>(c, added);
            backfillTable<db::FirstCommunionEntry>(c, added);
            backfillTable<db::Marriage>(c, added);
            backfillTable<db::FuneralRow>(c, added);
            backfillTable<db::Intention>(c, added);
            backfillTable<db::Mass>(c, added);
            backfillTable<db::PriestRow>(c, added);
            backfillTable<db::Family>(c, added);
            backfillTable<db::FamilyMember>(c, added);
            backfillTable<db::ParishConfigurationRow>(c, added);
            backfillTable<db::IntentionType>(c, added);
            backfillTable<db::OfferingRow>(c, added);
            backfillTable<db::OfferingCategory>(c, added);
            backfillTable<db::MassSchedule>(c, added);
            backfillTable<db::FamilyCardVersion>(c, added);
            backfillTable<db::FamilyCardPerson>(c, added);
            backfillTable<db::FamilyCardCouple>(c, added);
            backfillTable<db::FamilyCardChild>(c, added);
            backfillTable<db::FamilyCardOtherResident>(c, added);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure)
        std::rethrow_exception(failure);
    return added;
}
