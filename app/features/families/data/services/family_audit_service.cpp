/*
 * Stores entries of the family history and delivers them as a live list. Both ways of writing
 * build their row in entryRow: logAction submits a job of its own, while writeEntry inserts
 * through the connection of a job already running. Reading goes through liveRead, which repeats
 * the query after each change of the log table and converts the rows on the database worker.
 */
#include "features/families/data/services/family_audit_service.h"

#include "base/error/exceptions.h"
#include "data/local/app_database.h"
#include "features/families/data/datasources/live_read.h"

namespace families {

namespace {

const db::FamilyAuditLogsTable &logRows()
{
    static const db::FamilyAuditLogsTable t;
    return t;
}

std::optional<db::JsonObject> dataOf(const std::optional<QString> &text)
{
    // No stored text means no data, which is valid; a text such as "[1]" parses but is not an
    // object and throws.
    if (!text)
        return std::nullopt;
    QString error;
    const auto value = db::JsonValue::parse(text->toUtf8(), &error);
    if (!value || !value->isObject())
        throw CacheException(QStringLiteral("Nieprawidłowe dane wpisu historii: ") + *text);
    return value->toObject();
}

FamilyAuditLog toEntry(const db::FamilyAuditLogRow &row)
{
    FamilyAuditLog e;
    e.id = row.id;
    e.parishId = row.parishId;
    e.entityType = auditEntityTypeFromString(row.entityType);
    e.entityId = row.entityId;
    e.action = auditActionFromString(row.action);
    e.userId = row.userId;
    e.userName = row.userName;
    e.previousData = dataOf(row.previousData);
    e.newData = dataOf(row.newData);
    e.description = row.description;
    // The time is passed on as stored, without the toLocal that the family mappers apply.
    e.timestamp = row.timestamp;
    e.versionId = row.versionId;
    e.familyId = row.familyId;
    return e;
}

// The previous and new data and the version id are left unset, so entries written here describe a
// change by action and description alone.
db::FamilyAuditLogsCompanion entryRow(AuditAction action, const std::optional<QString> &description, const QString &entityId,
                                      const QString &familyId, const QString &parishId,
                                      const std::optional<QString> &userId, const std::optional<QString> &userName)
{
    db::FamilyAuditLogsCompanion row;
    row.action = storedName(action);
    row.entityType = storedName(AuditEntityType::family);
    row.entityId = entityId;
    row.familyId = std::optional<QString>(familyId);
    // An empty parish is no parish: the required column refuses it rather than storing "".
    if (!parishId.isEmpty())
        row.parishId = parishId;
    row.description = description;
    row.userId = userId;
    row.userName = userName;
    // Taken when the row is built: for logAction that is the moment of the call, not the later
    // moment when the worker inserts it.
    row.timestamp = db::DateTime::nowUtc();
    return row;
}

} // namespace

void FamilyAuditService::writeEntry(db::Connection &c, const FamilyAuditNote &note)
{
    // The family's id serves as entity id too, so a note that comes with a member's change is
    // filed under the family. An insert error is not caught here and reaches the caller's job.
    c.insert(logRows(), entryRow(note.action, note.description, note.familyId, note.familyId, note.parishId, note.userId,
                                 note.userName));
}

QFuture<void> FamilyAuditService::logAction(AuditAction action, const std::optional<QString> &description,
                                            const QString &entityId, const QString &familyId, const QString &parishId,
                                            const std::optional<QString> &userId, const std::optional<QString> &userName)
{
    const db::FamilyAuditLogsCompanion row = entryRow(action, description, entityId, familyId, parishId, userId, userName);
    // The job runs later on the worker, so it holds its own copy of the row.
    return m_database->submit([row](db::Connection &c) { c.insert(logRows(), row); });
}

LiveSubscription FamilyAuditService::watchLogsForFamily(const QString &familyId, LiveSink<QList<FamilyAuditLog>> sink)
{
    // With the database gone or closed, the sink gets a failure at once and the returned
    // subscription is null.
    return liveRead<QList<FamilyAuditLog>>(
        m_database, QStringLiteral("family_audit_logs"),
        [familyId](db::Connection &c) {
            QList<FamilyAuditLog> out;
            for (const db::FamilyAuditLogRow &row :
                 c.select(logRows(), db::Where{QStringLiteral("family_id = ?"), {familyId}}, QStringLiteral("timestamp DESC")))
                out.append(toEntry(row));
            return out;
        },
        std::move(sink));
}

} // namespace families
