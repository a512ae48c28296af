/*
 * Puts one record into the sync_outbox table so that its newest content waits there in one row
 * instead of piling up. It opens no transaction of its own; a caller that needs the data and its
 * queue entry to stand or fall together must wrap both.
 */
#include "features/parish_setup/data/datasources/local/outbox_queue.h"

#include "data/local/tables/sync_outbox.h"

#include <QUuid>

void enqueueParishOutbox(db::Connection &c, const db::JsonObject &payload, const QString &recordId,
                         const QString &tableName, const QString &operation)
{
    const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const db::DateTime now = db::DateTime::nowUtc();
    db::JsonObject body = payload;
    body.insert(QStringLiteral("_op"), operation);
    body.insert(QStringLiteral("_req_id"), requestId);
    body.insert(QStringLiteral("_queued_at"), now.toIso8601());
    const QString json = QString::fromUtf8(body.toJson());

    static const db::SyncOutboxTable outbox;
    const auto pending = c.selectOne(outbox, {QStringLiteral("table_name = ? AND record_id = ? AND status IN ('queued', 'error')"),
                                              {tableName, recordId}});
    // Two edits before a push thus leave one row with the second payload. The row keeps its id and
    // its retry count.
    if (pending) {
        db::SyncOutboxCompanion change;
        change.payloadJson = json;
        change.priority = qint64(1);
        change.createdAt = now;
        c.updateById(outbox, change, pending->id);
        return;
    }
    // Only rows marked "sent" are removed; a row in some other state stays.
    c.deleteWhere(outbox, {QStringLiteral("table_name = ? AND record_id = ? AND status = 'sent'"), {tableName, recordId}});
    db::SyncOutboxCompanion row;
    row.id = requestId;
    row.tableNameColumn = tableName;
    row.recordId = recordId;
    row.payloadJson = json;
    row.requestId = requestId;
    row.retries = qint64(0);
    row.status = QStringLiteral("queued");
    row.priority = qint64(1);
    row.createdAt = now;
    c.insert(outbox, row);
}
