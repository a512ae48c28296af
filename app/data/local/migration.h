#pragma once

#include "data/local/column.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <QHash>
#include <QStringList>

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
    // Adds each missing column in list order. A NOT NULL column without a database default,
    // which SQLite refuses to add, comes with the value that old rows lack (fallbackValue()), so
    // later writes and reads find every column. Any other refusal is skipped silently.
    void ensureSyncColumns(const TableDef &table, const QList<const ColumnDef *> &columns);
    void ensureSyncColumns(const TableInfo &table, const QList<const Column *> &columns);
    // The column added with fallbackValue() as its database default when it is NOT NULL without
    // one; as declared otherwise. Throws what SQLite refuses (the column exists ...).
    void addColumnWithFallback(const TableDef &table, const ColumnDef &column);
    // Fills NULLs left in the sync columns by old files: revision, is_synced and is_deleted
    // with 0, created_at and updated_at with the current time. The first failure escapes.
    void backfill(const QString &table);

    bool hasTable(const QString &table);
    // The table's column names; empty when there is no such table.
    QStringList columnNames(const QString &table);

    struct ReplaceOptions {
        // Column of the new form → old column names to read it from, first present one wins
        // (the column of the same name is tried last).
        QHash<QString, QStringList> sources;
        // ORDER BY of the copy, used when the old table has the columns it names.
        QString orderBy;
    };
    // Replaces a table by its current form without losing a row: renames it to `oldName`,
    // creates the new form, copies every column the two share (NULL, or a column the old one
    // lacks, becomes fallbackValue() in a NOT NULL column), drops the old table and makes its
    // indexes again. One transaction: on any failure the table stays as it was and the error is
    // thrown. A leftover `oldName` of an earlier interrupted rebuild is merged in first.
    void replaceTable(const TableDef &table, const QString &oldName, const ReplaceOptions &options = {});

    // What a NOT NULL column holds where an old row has nothing: its database default, the
    // current time for the client-timestamped columns, a new UUID for a client id (not in a
    // constant default: the empty text), else the empty text or 0.
    static QString fallbackValue(const ColumnDef &column, bool constantOnly = false);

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
// The engine's table of pulled rows kept back for a later pull (made with the schema and by v61).
const QString &pullConflictsTableSql();
// Raises an older file to the current version: the steps of the ladder in their fixed order,
// each when the stored version is below its number.
void upgradeSchema(SchemaMigrator &migrator, int from, int to);
// The connection settings of every opening, each applied on its own; a refused one is skipped.
void applyConnectionSettings(Connection &connection);

MigrationStrategy defaultMigrationStrategy();

} // namespace db
