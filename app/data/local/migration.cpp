#include "data/local/migration.h"

#include "core/utils/secure_logger.h"
#include "data/local/connection.h"
#include "data/local/schema.h"

namespace db {

void SchemaMigrator::createTable(const TableDef &table) { m_connection.execute(table.createTableSql()); }

void SchemaMigrator::createTable(const TableInfo &table) { createTable(table.def()); }

void SchemaMigrator::createAll()
{
    for (const TableDef *t : schemaTables())
        createTable(*t);
}

void SchemaMigrator::addColumn(const TableDef &table, const ColumnDef &column)
{
    m_connection.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2;")
                             .arg(quoteIdentifier(QString::fromLatin1(table.sqlName)), column.definition()));
}

void SchemaMigrator::addColumn(const TableInfo &table, const Column &column) { addColumn(table.def(), column.def()); }

void SchemaMigrator::dropTable(const QString &name)
{
    m_connection.execute(QStringLiteral("DROP TABLE IF EXISTS %1;").arg(quoteIdentifier(name)));
}

void SchemaMigrator::renameColumn(const QString &table, const QString &oldName, const QString &newName)
{
    m_connection.execute(QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3;")
                             .arg(quoteIdentifier(table), quoteIdentifier(oldName), quoteIdentifier(newName)));
}

void SchemaMigrator::dropColumn(const QString &table, const QString &name)
{
    m_connection.execute(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteIdentifier(table), quoteIdentifier(name)));
}

void SchemaMigrator::issueCustomQuery(const QString &sql, const QVariantList &args) { m_connection.execute(sql, args); }

void SchemaMigrator::createIndexes()
{
    for (const IndexDef &index : creationIndexes()) {
        try {
            m_connection.execute(index.createSql());
        } catch (const SqliteException &) {
            // An index that cannot be made is left out; the file still opens.
        }
    }
}

void SchemaMigrator::ensureSyncColumns(const TableDef &table, const QList<const ColumnDef *> &columns)
{
    for (const ColumnDef *c : columns) {
        try {
            addColumn(table, *c);
        } catch (const SqliteException &) {
            // Already there, or refused as NOT NULL without a default: nothing to do.
        }
    }
}

void SchemaMigrator::ensureSyncColumns(const TableInfo &table, const QList<const Column *> &columns)
{
    QList<const ColumnDef *> defs;
    for (const Column *c : columns)
        defs << &c->def();
    ensureSyncColumns(table.def(), defs);
}

void SchemaMigrator::backfill(const QString &table)
{
    const QString t = quoteIdentifier(table);
    m_connection.execute(QStringLiteral("UPDATE %1 SET revision = 0 WHERE revision IS NULL;").arg(t));
    m_connection.execute(QStringLiteral("UPDATE %1 SET is_synced = 0 WHERE is_synced IS NULL;").arg(t));
    m_connection.execute(QStringLiteral("UPDATE %1 SET is_deleted = 0 WHERE is_deleted IS NULL;").arg(t));
    const qint64 now = DateTime::nowUtc().storedSeconds();
    m_connection.execute(QStringLiteral("UPDATE %1 SET created_at = ? WHERE created_at IS NULL;").arg(t), {now});
    m_connection.execute(QStringLiteral("UPDATE %1 SET updated_at = ? WHERE updated_at IS NULL;").arg(t), {now});
}

void createSchema(SchemaMigrator &migrator)
{
    migrator.createAll();
    migrator.createIndexes();
}

void upgradeSchema(SchemaMigrator &migrator, int from, int to)
{
    SecureLoggerImpl::write(QStringLiteral("DATABASE MIGRATION: Upgrading from v%1 to v%2").arg(from).arg(to));
    if (from >= to)
        return;
    // The step-by-step ladder for older files hooks in here. Until then an older file gets
    // the tables and indexes it lacks; tables it has are left as they are.
    migrator.createAll();
    migrator.createIndexes();
}

void applyConnectionSettings(Connection &connection)
{
    static const char *const pragmas[] = {
        "PRAGMA journal_mode = WAL;",    "PRAGMA busy_timeout = 15000;",  "PRAGMA synchronous = NORMAL;",
        "PRAGMA wal_autocheckpoint = 1000;", "PRAGMA cache_size = -64000;", "PRAGMA temp_store = MEMORY;",
        "PRAGMA mmap_size = 268435456;",
    };
    for (const char *pragma : pragmas) {
        try {
            connection.execute(QString::fromLatin1(pragma));
        } catch (const DatabaseException &) {
            // A setting this SQLite build refuses leaves the others in force.
        }
    }
}

MigrationStrategy defaultMigrationStrategy()
{
    return {createSchema, upgradeSchema, applyConnectionSettings};
}

} // namespace db
