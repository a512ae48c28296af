#pragma once

#include "data/local/column.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

namespace db {

class Connection;
class TableInfo;

// The schema operations that the creation and the upgrade ladder issue on the connection.
class SchemaMigrator {
public:
    explicit SchemaMigrator(Connection &connection) : m_connection(connection) {}

    Connection &connection() { return m_connection; }

    void createTable(const TableDef &table);
    void createTable(const TableInfo &table);
    // Every table of the schema, in creation order.
    void createAll();
    void addColumn(const TableDef &table, const ColumnDef &column);
    void addColumn(const TableInfo &table, const Column &column);
    void dropTable(const QString &name);
    void renameColumn(const QString &table, const QString &oldName, const QString &newName);
    void dropColumn(const QString &table, const QString &name);
    void issueCustomQuery(const QString &sql, const QVariantList &args = {});

    // The index statements of a new database, each on its own: a failing one is left out.
    void createIndexes();
    // Adds each column in list order; a column that SQLite refuses (already there, NOT NULL
    // without default ...) is skipped silently.
    void ensureSyncColumns(const TableDef &table, const QList<const ColumnDef *> &columns);
    void ensureSyncColumns(const TableInfo &table, const QList<const Column *> &columns);
    // Fills NULLs left in the sync columns by old files: revision, is_synced and is_deleted
    // with 0, created_at and updated_at with the current time. The first failure escapes.
    void backfill(const QString &table);

private:
    Connection &m_connection;
};

// The three callbacks of a database's migration: creation of a new file, upgrade of an older
// one, and the settings applied on every opening.
struct MigrationStrategy {
    std::function<void(SchemaMigrator &)> onCreate;
    std::function<void(SchemaMigrator &, int from, int to)> onUpgrade;
    std::function<void(Connection &)> beforeOpen;
};

// A new file: all tables in creation order (an error escapes), then the indexes.
void createSchema(SchemaMigrator &migrator);
// Raises an older file to the current version.
void upgradeSchema(SchemaMigrator &migrator, int from, int to);
// The connection settings of every opening, each applied on its own; a refused one is skipped.
void applyConnectionSettings(Connection &connection);

MigrationStrategy defaultMigrationStrategy();

} // namespace db
