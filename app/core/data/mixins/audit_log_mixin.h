#pragma once

#include <QFuture>
#include <QString>

#include <optional>

namespace db {
class AppDatabase;
class Connection;
struct AuditLogsCompanion;
} // namespace db

// The user an audit row is written for. Read on the UI thread, where the backend client lives.
struct AuditUser {
    QString id;
    std::optional<QString> email;

    // The user signed in to the backend client; "unknown" without one; "local-user" while the
    // backend client was never initialised.
    static AuditUser current();
    bool operator==(const AuditUser &) const = default;
};

// Writes one row of the local audit journal per change of a record. An audit row never makes
// a change fail: every failure is swallowed.
class AuditLogMixin {
public:
    virtual ~AuditLogMixin() = default;
    virtual db::AppDatabase &database() = 0;
    // The local table of the host's records ("baptisms", "offerings" ...).
    virtual QString auditTableName() const = 0;

    // Action words: "create", "update", "delete", "upsert"; the import adds "duplicate" and
    // "update_import". The values are JSON texts of the record before and after. The future
    // never fails.
    QFuture<void> logAudit(const QString &action, const QString &parishId, const QString &recordId,
                           const std::optional<QString> &oldValuesJson = std::nullopt,
                           const std::optional<QString> &newValuesJson = std::nullopt);

    // The same on the database worker, inside the caller's job, for a user read beforehand.
    static void logAudit(db::Connection &connection, const AuditUser &user, const QString &affectedTable,
                         const QString &action, const std::optional<QString> &parishId, const QString &recordId,
                         const std::optional<QString> &oldValuesJson = std::nullopt,
                         const std::optional<QString> &newValuesJson = std::nullopt) noexcept;

    // The row that call writes, made beforehand on any thread (no parish: none), and its write.
    static std::optional<db::AuditLogsCompanion> auditRow(const AuditUser &user, const QString &affectedTable,
                                                          const QString &action, const std::optional<QString> &parishId,
                                                          const QString &recordId,
                                                          const std::optional<QString> &oldValuesJson,
                                                          const std::optional<QString> &newValuesJson);
    static void writeAuditRow(db::Connection &connection, const db::AuditLogsCompanion &row) noexcept;
    // The same, without values, for each record of `source`, a table with the columns
    // record_id and parish_id, by one statement; a record without a parish gets no row.
    static void logAuditFrom(db::Connection &connection, const AuditUser &user, const QString &affectedTable,
                             const QString &action, const QString &source) noexcept;
};
