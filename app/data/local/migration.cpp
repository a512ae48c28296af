#include "data/local/migration.h"

#include "base/logging/secure_logger.h"
#include "data/local/connection.h"
#include "data/local/database_errors.h"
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
    const QStringList existing = columnNames(QString::fromLatin1(table.sqlName));
    for (const ColumnDef *c : columns) {
        if (existing.contains(QString::fromLatin1(c->sqlName)))
            continue;
        try {
            addColumnWithFallback(table, *c);
        } catch (const SqliteException &) {
            // No such table, or another refusal: nothing to do here.
        }
    }
}

void SchemaMigrator::addColumnWithFallback(const TableDef &table, const ColumnDef &column)
{
    if (column.nullable || column.hasDatabaseDefault()) {
        addColumn(table, column);
        return;
    }
    // SQLite adds a NOT NULL column only with a constant default, which the old rows then hold.
    QString definition = quoteIdentifier(QString::fromLatin1(column.sqlName)) + QLatin1Char(' ') + column.sqlType()
                         + QStringLiteral(" NOT NULL DEFAULT ") + fallbackValue(column, true);
    const QString constraint = column.constraintText();
    if (!constraint.isEmpty())
        definition += QLatin1Char(' ') + constraint;
    m_connection.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2;")
                             .arg(quoteIdentifier(QString::fromLatin1(table.sqlName)), definition));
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

bool SchemaMigrator::hasTable(const QString &table)
{
    return m_connection
        .queryValue(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
        .isValid();
}

QStringList SchemaMigrator::columnNames(const QString &table)
{
    QStringList names;
    for (const QVariantMap &row : m_connection.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        names << row.value(QStringLiteral("name")).toString();
    return names;
}

static const QString randomUuidSql = QStringLiteral(
    "(lower(hex(randomblob(4)))||'-'||lower(hex(randomblob(2)))||'-4'||substr(lower(hex(randomblob(2))),2)||'-'||"
    "substr('89ab',abs(random()) % 4 + 1,1)||substr(lower(hex(randomblob(2))),2)||'-'||lower(hex(randomblob(6))))");

QString SchemaMigrator::fallbackValue(const ColumnDef &column, bool constantOnly)
{
    switch (column.defaultValue.kind) {
    case DefaultKind::Constant: return QString::fromUtf8(column.defaultValue.sql);
    case DefaultKind::Expression: return QLatin1Char('(') + QString::fromUtf8(column.defaultValue.sql) + QLatin1Char(')');
    case DefaultKind::ClientNow: return QString::number(DateTime::nowUtc().storedSeconds());
    case DefaultKind::ClientUuid:
        if (!constantOnly)
            return randomUuidSql;
        break;
    case DefaultKind::None: break;
    }
    return column.type == ValueType::Text ? QStringLiteral("''") : QStringLiteral("0");
}

namespace {

// INSERT ... SELECT of every column that `target` and `source` share, as the new form wants it.
QString copyStatement(const TableDef &def, const QString &target, const QStringList &targetColumns,
                      const QString &source, const QStringList &sourceColumns,
                      const SchemaMigrator::ReplaceOptions &options, const QString &verb)
{
    QStringList names;
    QStringList values;
    for (const QString &name : targetColumns) {
        const int index = def.columnIndexBySqlName(name);
        const ColumnDef *column = index >= 0 ? &def.columns[index] : nullptr;
        QString from;
        for (const QString &candidate : options.sources.value(name) + QStringList{name})
            if (sourceColumns.contains(candidate)) {
                from = quoteIdentifier(candidate);
                break;
            }
        const bool required = column && !column->nullable;
        if (from.isEmpty()) {
            if (!required || column->hasDatabaseDefault())
                continue; // the column's default or NULL
            values << SchemaMigrator::fallbackValue(*column);
        } else if (column && column->type == ValueType::Boolean) {
            // Any non-zero number reads as true; the new column admits only 0 and 1.
            values << QStringLiteral("COALESCE(%1 <> 0, %2)").arg(from, SchemaMigrator::fallbackValue(*column));
        } else {
            values << (required ? QStringLiteral("COALESCE(%1, %2)").arg(from, SchemaMigrator::fallbackValue(*column))
                                : from);
        }
        names << quoteIdentifier(name);
    }
    QString sql = QStringLiteral("%1 INTO %2 (%3) SELECT %4 FROM %5")
                      .arg(verb, quoteIdentifier(target), names.join(QStringLiteral(", ")),
                           values.join(QStringLiteral(", ")), quoteIdentifier(source));
    if (!options.orderBy.isEmpty()) {
        bool orderable = true;
        for (const QString &term : options.orderBy.split(QLatin1Char(',')))
            orderable = orderable && sourceColumns.contains(term.trimmed().section(QLatin1Char(' '), 0, 0));
        if (orderable)
            sql += QStringLiteral(" ORDER BY ") + options.orderBy;
    }
    return sql;
}

} // namespace

void SchemaMigrator::replaceTable(const TableDef &table, const QString &oldName, const ReplaceOptions &options)
{
    const QString name = QString::fromLatin1(table.sqlName);
    const bool leftover = hasTable(oldName);
    if (!hasTable(name)) {
        createTable(table);
        if (!leftover)
            return;
    }
    QStringList indexes;
    for (const QVariantMap &row : m_connection.query(
             QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL"), {name}))
        indexes << row.value(QStringLiteral("sql")).toString();

    // References to the table from other tables keep naming it, not the old copy.
    m_connection.execute(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    try {
        m_connection.transaction([&] {
            if (leftover) {
                // Rows an interrupted rebuild left behind join the live table first.
                m_connection.execute(copyStatement(table, name, columnNames(name), oldName, columnNames(oldName), options,
                                                   QStringLiteral("INSERT OR IGNORE")));
                dropTable(oldName);
            }
            m_connection.execute(
                QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdentifier(name), quoteIdentifier(oldName)));
            createTable(table);
            m_connection.execute(copyStatement(table, name, columnNames(name), oldName, columnNames(oldName), options,
                                               QStringLiteral("INSERT OR REPLACE")));
            m_connection.execute(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(oldName)));
        });
    } catch (...) {
        m_connection.execute(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
        throw;
    }
    m_connection.execute(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    for (const QString &sql : indexes) {
        try {
            m_connection.execute(sql);
        } catch (const SqliteException &) {
            // An index over columns the new form no longer has is left out.
        }
    }
}

const QString &pullConflictsTableSql()
{
    // Pulled rows the local database refused (an act number still held by a local act), kept
    // until a later pull can write them.
    static const QString sql = QStringLiteral(
        "CREATE TABLE IF NOT EXISTS sync_pull_conflicts (table_name TEXT NOT NULL, record_id TEXT NOT NULL, "
        "row_json TEXT NOT NULL, reason TEXT NOT NULL, act_number TEXT, seen_at INTEGER NOT NULL, "
        "PRIMARY KEY (table_name, record_id))");
    return sql;
}

namespace {

// The journal of file imports: each import, and per record it wrote either nothing (created)
// or the values the record had before. Local to this file: an import is undone on the
// computer that made it. With the outbox's lookup index, ensured at every opening, so an
// older file gets them as well.
const QStringList &importJournalSql()
{
    static const QStringList sql{
        QStringLiteral("CREATE TABLE IF NOT EXISTS import_runs (id TEXT PRIMARY KEY, table_name TEXT NOT NULL, "
                       "parish_id TEXT, label TEXT NOT NULL, started_at INTEGER NOT NULL, "
                       "state TEXT NOT NULL DEFAULT 'stored')"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_import_runs_table ON import_runs (table_name, parish_id, started_at)"),
        // Keyed by the run and the order of writing, not by the record: the records' ids are
        // random, and an index over them would be written at a random page for every row of a
        // large import. The run's writer keeps each record to one row.
        QStringLiteral("CREATE TABLE IF NOT EXISTS import_run_rows (run_id TEXT NOT NULL, record_id TEXT NOT NULL, "
                       "previous_json TEXT)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS idx_import_run_rows_run ON import_run_rows (run_id)"),
    };
    return sql;
}

// A journal of an earlier version, keyed by (run, record), takes the new shape with its rows in
// their order, so the runs it holds can still be undone.
void reshapeImportJournal(Connection &connection)
{
    const QString sql = connection
                            .queryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = "
                                                       "'import_run_rows'"))
                            .toString();
    if (!sql.contains(QStringLiteral("PRIMARY KEY"), Qt::CaseInsensitive))
        return;
    connection.transaction([&] {
        connection.execute(QStringLiteral("ALTER TABLE import_run_rows RENAME TO import_run_rows_keyed"));
        connection.execute(importJournalSql().at(2));
        connection.execute(QStringLiteral("INSERT INTO import_run_rows (run_id, record_id, previous_json) "
                                          "SELECT run_id, record_id, previous_json FROM import_run_rows_keyed ORDER BY rowid"));
        connection.execute(QStringLiteral("DROP TABLE import_run_rows_keyed"));
    });
}

void ensureLocalTables(Connection &connection)
{
    // A file of another program or a newer version is left as it is.
    if (!connection.queryValue(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'sync_outbox'"))
             .toInt())
        return;
    for (const IndexDef &index : creationIndexes())
        if (QByteArrayView(index.name) == QByteArrayView("idx_sync_outbox_record"))
            connection.execute(index.createSql());
    reshapeImportJournal(connection);
    for (const QString &statement : importJournalSql())
        connection.execute(statement);
}

} // namespace

void createSchema(SchemaMigrator &migrator)
{
    migrator.createAll();
    migrator.createIndexes();
    migrator.connection().execute(pullConflictsTableSql());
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
    return {createSchema, upgradeSchema, [](Connection &connection) {
                applyConnectionSettings(connection);
                try {
                    ensureLocalTables(connection);
                } catch (const DatabaseException &e) {
                    // A file that cannot take them still opens; imports then lack their undo journal.
                    SecureLoggerImpl::write(QStringLiteral("DATABASE: import journal unavailable: ") + e.message());
                }
            }};
}

} // namespace db
