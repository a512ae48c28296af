/*
 * Adds rows to the table audit_logs and keeps every failure away from the change being recorded.
 * The member logAudit gathers user and table name on the calling thread and submits a job, which
 * calls the static logAudit on the database worker. That one builds the row with auditRow and
 * stores it with writeAuditRow, two steps a caller can also take separately. logAuditFrom covers a
 * whole set of records with one statement.
 */
#include "core/data/mixins/audit_log_mixin.h"

#include "base/async/future_utils.h"
#include "data/local/app_database.h"
#include "data/local/ordered_id.h"
#include "data/local/sql_functions.h"
#include "data/remote/supabase_client.h"


using namespace db;

AuditUser AuditUser::current()
{
    std::shared_ptr<SupabaseClient> client;
    // A std::logic_error from instance() leaves the client null, which counts as not initialised;
    // other exceptions pass to the caller.
    try {
        client = SupabaseClient::instance();
    } catch (const std::logic_error &) {
    }
    if (!client || !client->isInitialized())
        return {QStringLiteral("local-user"), std::nullopt};
    const auto user = client->auth().currentUser();
    if (!user || user->isEmpty())
        return {QStringLiteral("unknown"), std::nullopt};
    return {user->id, user->email.isEmpty() ? std::nullopt : std::optional<QString>(user->email)};
}

void AuditLogMixin::logAudit(Connection &c, const AuditUser &user, const QString &affectedTable, const QString &action,
                             const std::optional<QString> &parishId, const QString &recordId,
                             const std::optional<QString> &oldValuesJson,
                             const std::optional<QString> &newValuesJson) noexcept
{
    // The function is noexcept, so an exception that got out would end the process. The try is
    // there for building the row, since writeAuditRow catches its own.
    try {
        if (const auto row = auditRow(user, affectedTable, action, parishId, recordId, oldValuesJson, newValuesJson))
            writeAuditRow(c, *row);
    } catch (...) {
        // The change itself stands.
    }
}

std::optional<AuditLogsCompanion> AuditLogMixin::auditRow(const AuditUser &user, const QString &affectedTable,
                                                          const QString &action, const std::optional<QString> &parishId,
                                                          const QString &recordId,
                                                          const std::optional<QString> &oldValuesJson,
                                                          const std::optional<QString> &newValuesJson)
{
    if (!parishId)
        return std::nullopt; // the journal needs a parish
    // The id and the time are set here, not at the write: a row prepared beforehand carries the
    // moment it was made.
    auto row = AuditLogsCompanion::insert(newOrderedId(), *parishId, user.id, action,
                                          affectedTable, DateTime::nowLocal());
    row.userEmail = user.email;
    row.recordId = std::optional<QString>(recordId);
    row.oldValues = oldValuesJson;
    row.newValues = newValuesJson;
    return row;
}

void AuditLogMixin::writeAuditRow(Connection &c, const AuditLogsCompanion &row) noexcept
{
    static const AuditLogsTable auditLogs;
    try {
        c.insert(auditLogs, row);
    } catch (...) {
        // The change itself stands.
    }
}

void AuditLogMixin::logAuditFrom(Connection &c, const AuditUser &user, const QString &affectedTable,
                                 const QString &action, const QString &source) noexcept
{
    try {
        // A savepoint: a failure takes back this statement's rows alone. In the order of their
        // ids, which then go into the id index side by side, not at random places.
        c.transaction([&] {
            // A table name cannot be bound as a parameter, so source becomes part of the SQL text
            // and must be a name chosen by the code. The bound values follow the order of the
            // question marks: user id, email, action, table, time.
            c.execute(QStringLiteral("INSERT INTO audit_logs (id, parish_id, user_id, user_email, action, affected_table, "
                                     "record_id, created_at) SELECT ")
                          + newUuidSql() + QStringLiteral(" AS new_id, s.parish_id, ?, ?, ?, ?, s.record_id, ? FROM ") + source
                          + QStringLiteral(" AS s WHERE s.parish_id IS NOT NULL ORDER BY new_id"),
                      {user.id, user.email ? QVariant(*user.email) : QVariant(), action, affectedTable,
                       DateTime::nowLocal().storedSeconds()});
        });
    } catch (...) {
        // The change itself stands.
    }
}

QFuture<void> AuditLogMixin::logAudit(const QString &action, const QString &parishId, const QString &recordId,
                                      const std::optional<QString> &oldValuesJson,
                                      const std::optional<QString> &newValuesJson)
{
    // Catches what is thrown before a future exists, for instance by submit; onFailed below deals
    // with a job that fails later.
    try {
        // The job captures copies and not the host object, so it does not need the host to be
        // alive when it runs. AuditUser::current() is evaluated here, while the capture is made,
        // and so stays on the calling thread.
        return finishedHere(database()
            .submit([user = AuditUser::current(), table = auditTableName(), action, parishId, recordId, oldValuesJson,
                     newValuesJson](Connection &c) {
                logAudit(c, user, table, action, parishId, recordId, oldValuesJson, newValuesJson);
            }))
            .onFailed([] {});
    } catch (...) {
        return QtFuture::makeReadyFuture();
    }
}
