/*
 * Gives the mixin tests one host that combines the audit, mirror and import mixins over a test
 * database, and a reader for the audit rows they write.
 */
#pragma once

#include "core/data/mixins/audit_log_mixin.h"
#include "core/data/mixins/parish_mirror_mixin.h"
#include "core/data/mixins/smart_import_mixin.h"
#include "data/local/database_fixture.h"
#include "support/log_capture.h"

// A local data source of baptisms as the registers build theirs.
struct BaptismHost : AuditLogMixin, ParishMirrorMixin, SmartImportMixin {
    explicit BaptismHost(db::AppDatabase &database) : m_database(database) {}
    db::AppDatabase &database() override { return m_database; }
    QString auditTableName() const override { return QStringLiteral("baptisms"); }
    // Held by reference, so the database must outlive the host.
    db::AppDatabase &m_database;
};

// Ordering by rowid returns the rows in the order they were written.
inline QList<db::AuditLogData> auditRows(TestDatabase &t)
{
    return t->run([&](db::Connection &c) { return c.select(t->auditLogs(), {}, QStringLiteral("rowid")); });
}
