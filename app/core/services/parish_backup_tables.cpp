/*
 * Reads the local SQLite tables into JSON and CSV text for an archive, and writes archived rows
 * back. The path out starts at layouts, which describes the tables, and readAll, which drops the
 * secret columns. The path back runs through parseDataEntries, which checks entries without
 * touching the database, then restore, which writes the rows and puts locally held secrets back
 * into them. Both directions rest on the same layouts, so a column's secrecy is decided in one
 * place. Failures in reading and writing are thrown, while bad entries come back as a failed
 * Result.
 */
#include "core/services/parish_backup_tables.h"

#include "base/error/exceptions.h"
#include "base/utils/csv_sanitizer.h"
#include "data/local/app_database.h"

#include <QHash>
#include <QLocale>
#include <QScopeGuard>

#include <sqlite3.h>

using db::JsonArray;
using db::JsonObject;
using db::JsonValue;

namespace {

// Identifiers cannot be bound as statement parameters, so they are spliced into the SQL text.
// Inner quotes are doubled to keep the name one token: a"b becomes "a""b".
QString quoted(const QString &identifier)
{
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Follows the type SQLite stored in this cell, not the column's declared type, so one column may
// give an integer in one row and a double in the next.
JsonValue cellValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: return JsonValue(static_cast<qint64>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT: return JsonValue(sqlite3_column_double(stmt, column));
    case SQLITE_NULL: return JsonValue(nullptr);
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
        // The byte count is asked for after sqlite3_column_text, so it measures the UTF-8 form.
        // Passing the length also keeps text with embedded NUL characters whole.
        return JsonValue(QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)));
    }
    }
}

// The way back from cellValue. SQLite has no boolean type, so true is stored as 1 and false as 0.
// Arrays and objects would turn into NULL here, which is why parseDataEntries refuses them first.
QVariant sqlValue(const JsonValue &v)
{
    switch (v.type()) {
    case JsonValue::Type::Null: return QVariant();
    case JsonValue::Type::Bool: return qint64(v.toBool() ? 1 : 0);
    case JsonValue::Type::Integer: return v.toInteger();
    case JsonValue::Type::Double: return v.toDouble();
    case JsonValue::Type::String: return v.toString();
    default: return QVariant();
    }
}

// The text of a primary-key value, as the local rows and the archive's rows are matched.
QString keyText(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// Numbers are written in C-locale form, a double with the fewest digits that still read back as
// the same value, so 0.1 stays 0.1. Null gives an empty cell.
QString csvCell(const JsonValue &v)
{
    switch (v.type()) {
    case JsonValue::Type::Null: return {};
    case JsonValue::Type::Integer: return QString::number(v.toInteger());
    case JsonValue::Type::Double: return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case JsonValue::Type::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default: break;
    }
    // Sanitizing comes before quoting, so it sees the bare text and not a leading quote mark.
    QString text = CsvSanitizer::sanitize(v.toString()).toString();
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('"'))) {
        // Inner quotes are doubled before the outer pair is added; the other order would double
        // the outer pair too. The text a,"b" ends up as "a,""b""".
        text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

// The pointer refers into the caller's list, so it is valid only while that list lives unchanged.
// An unknown name gives nullptr, and both callers then skip the table.
const BackupTableLayout *findLayout(const QList<BackupTableLayout> &layouts, const QString &name)
{
    for (const BackupTableLayout &s : layouts)
        if (s.name == name)
            return &s;
    return nullptr;
}

Failure entryError(const QString &entry, const QString &what)
{
    return LocalFailure(QStringLiteral("Nieprawidłowy wpis %1 w kopii zapasowej: %2").arg(entry, what));
}

} // namespace

// Built from the program's own table definitions rather than from the database file. Secret
// columns stay in the full column set as well, so an archive row naming one passes the column
// check and has the value dropped in restore.
QList<BackupTableLayout> ParishBackupTables::layouts(const db::AppDatabase &database)
{
    QList<BackupTableLayout> out;
    for (const db::TableInfo *table : database.allTables()) {
        const db::TableDef &def = table->def();
        BackupTableLayout layout;
        layout.name = table->tableName();
        layout.primaryKey = QString::fromLatin1(def.columns[def.primaryKeyColumn].sqlName);
        for (const db::ColumnDef &column : def.columns) {
            const QString name = QString::fromLatin1(column.sqlName);
            layout.columns.insert(name);
            if (column.secret) {
                layout.secretColumns << name;
                // A subset of the secret columns: a row that lacks these cannot be inserted, so
                // restore has to skip it when no local value is held.
                if (column.requiredOnInsert())
                    layout.requiredSecretColumns.insert(name);
            }
        }
        out.append(layout);
    }
    return out;
}

// Looks for the one parish id this database stands for, first in parishes, then in
// parish_configurations. It never throws for a failed query: any std::exception gives the default
// id, so callers cannot tell an error from an undecided database.
QString ParishBackupTables::parishIdSafe(db::Connection &connection)
{
    const QString fallback = parish_backup_naming::defaultParishId;
    try {
        // LIMIT 2 is enough to tell one row from several without reading the whole table.
        const auto parishes = connection.query(QStringLiteral("SELECT id FROM parishes LIMIT 2"));
        if (parishes.size() > 1)
            return fallback;
        // No parish row, or one with an empty id, falls through to the configuration table.
        if (parishes.size() == 1) {
            const QString id = parishes.first().value(QStringLiteral("id")).toString();
            if (!id.isEmpty())
                return id;
        }
        const auto configurations = connection.query(QStringLiteral("SELECT parish_id, id FROM parish_configurations LIMIT 2"));
        if (configurations.size() != 1)
            return fallback;
        const QString parishId = configurations.first().value(QStringLiteral("parish_id")).toString();
        if (!parishId.isEmpty())
            return parishId;
        // With no parish_id, the configuration's own id is used. For example, an empty parishes
        // table and one configuration with an empty parish_id and id "c1" give "c1".
        const QString id = configurations.first().value(QStringLiteral("id")).toString();
        return id.isEmpty() ? fallback : id;
    } catch (const std::exception &) {
        return fallback;
    }
}

// Unlike parishIdSafe, the second query here may throw to the caller. Without a configuration row,
// firstConfigurationId keeps its initial value.
BackupParishCheck ParishBackupTables::readParishCheck(db::Connection &connection)
{
    BackupParishCheck check;
    check.currentParishId = parishIdSafe(connection);
    const auto first = connection.query(QStringLiteral("SELECT id FROM parish_configurations LIMIT 1"));
    if (!first.isEmpty())
        check.firstConfigurationId = first.first().value(QStringLiteral("id")).toString();
    return check;
}

// The values in each row must stand in the order of the column names. An empty table gives no text
// at all, not even the header line.
QByteArray ParishBackupTables::csvText(const QStringList &columns, const QList<QList<JsonValue>> &rows)
{
    if (rows.isEmpty())
        return {};
    QString out = columns.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const auto &row : rows) {
        QStringList cells;
        cells.reserve(row.size());
        for (const JsonValue &v : row)
            cells << csvCell(v);
        out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// Throws instead of returning a partial snapshot. The tables follow the order of the layouts.
BackupDatabaseSnapshot ParishBackupTables::readAll(db::Connection &connection, const QList<BackupTableLayout> &layouts)
{
    BackupDatabaseSnapshot snapshot;
    // One job of the scope's only connection: no write of this program comes in between.
    snapshot.parishId = parishIdSafe(connection);
    for (const BackupTableLayout &layout : layouts) {
        const QByteArray sql = QStringLiteral("SELECT * FROM %1").arg(quoted(layout.name)).toUtf8();
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(connection.handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(connection.handle()));
            sqlite3_finalize(stmt);
            throw CacheException(QStringLiteral("Nie udało się odczytać tabeli %1: %2").arg(layout.name, message));
        }
        // Frees the statement on every way out of this loop pass, including the throw after a
        // failed step.
        auto finalize = qScopeGuard([stmt] { sqlite3_finalize(stmt); });
        // Parallel lists: names[k] belongs to result column kept[k]. With columns id, token, name
        // and token secret, kept is 0, 2 and names is id, name, so neither JSON nor CSV gets the
        // token.
        QList<int> kept;
        QStringList names;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
            if (layout.secretColumns.contains(name))
                continue;
            kept << i;
            names << name;
        }
        BackupTableExport table;
        table.table = layout.name;
        QByteArray json("[");
        QList<QList<JsonValue>> csvRows;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            JsonObject row;
            QList<JsonValue> values;
            values.reserve(kept.size());
            for (int k = 0; k < kept.size(); ++k) {
                const JsonValue v = cellValue(stmt, kept[k]);
                row.insert(names[k], v);
                values << v;
            }
            // The count before this row decides on the comma, so the first row gets none. A table
            // without rows becomes "[]".
            if (table.rowCount++ > 0)
                json += ',';
            json += row.toJson();
            csvRows << values;
        }
        // The loop also ends when a step fails; without this check a truncated table would pass
        // for a complete one.
        if (rc != SQLITE_DONE)
            throw CacheException(QStringLiteral("Nie udało się odczytać tabeli %1: %2")
                                     .arg(layout.name, QString::fromUtf8(sqlite3_errmsg(connection.handle()))));
        json += ']';
        table.json = json;
        table.csv = csvText(names, csvRows);
        snapshot.tables.append(table);
    }
    const auto configurations =
        connection.query(QStringLiteral("SELECT logo_path, signature_path FROM parish_configurations LIMIT 2"));
    // With two configurations there is no telling whose logo and signature belong in the archive.
    // applyAssetPaths refuses the same state.
    if (configurations.size() > 1)
        throw CacheException(QStringLiteral("Nie można utworzyć kopii zapasowej: w bazie jest więcej niż jedna "
                                            "konfiguracja parafii."));
    if (configurations.size() == 1) {
        const QVariant logo = configurations.first().value(QStringLiteral("logo_path"));
        const QVariant signature = configurations.first().value(QStringLiteral("signature_path"));
        if (!logo.isNull())
            snapshot.logoPath = logo.toString();
        if (!signature.isNull())
            snapshot.signaturePath = signature.toString();
    }
    return snapshot;
}

// Stops at the first bad entry and returns no tables, so errors surface before anything is
// written. Entries for unknown tables are passed over, whereas an unknown column in a known table
// is an error.
Result<QList<BackupRestoreTable>> ParishBackupTables::parseDataEntries(const QList<ParishBackupEntry> &entries,
                                                                       const QList<BackupTableLayout> &layouts)
{
    static const QString prefix = QStringLiteral("data/");
    static const QString suffix = QStringLiteral(".json");
    QList<BackupRestoreTable> tables;
    for (const ParishBackupEntry &entry : entries) {
        if (entry.isDirectory || !entry.name.startsWith(prefix) || !entry.name.endsWith(suffix))
            continue;
        // For "data/parishes.json" this takes 18 - 5 - 5 = 8 characters from position 5:
        // "parishes". Prefix and suffix cannot overlap, so the length is never negative.
        const QString tableName = entry.name.mid(prefix.size(), entry.name.size() - prefix.size() - suffix.size());
        const BackupTableLayout *layout = findLayout(layouts, tableName);
        if (!layout)
            continue;
        if (!isStrictUtf8(entry.data))
            return fail(entryError(entry.name, QStringLiteral("to nie jest tekst UTF-8.")));
        QString parseError;
        const auto parsed = JsonValue::parse(entry.data, &parseError);
        if (!parsed)
            return fail(entryError(entry.name, QStringLiteral("to nie jest poprawny JSON (%1).").arg(parseError)));
        if (!parsed->isArray())
            return fail(entryError(entry.name, QStringLiteral("oczekiwano tablicy wierszy.")));
        BackupRestoreTable table;
        table.table = tableName;
        for (const JsonValue &item : parsed->toArray()) {
            if (!item.isObject())
                return fail(entryError(entry.name, QStringLiteral("wiersz nie jest obiektem JSON.")));
            const JsonObject row = item.toObject();
            for (const auto &[key, value] : row) {
                // Keys become column names in the INSERT built by restore, so only names from the
                // layout get through.
                if (!layout->columns.contains(key))
                    return fail(entryError(entry.name, QStringLiteral("tabela %1 nie ma kolumny \"%2\".").arg(tableName, key)));
                if (value.isArray() || value.isObject())
                    return fail(entryError(entry.name, QStringLiteral("kolumna \"%1\" ma wartość złożoną.").arg(key)));
            }
            table.rows.append(row);
        }
        tables.append(std::move(table));
    }
    return tables;
}

// Returns how many rows were left out for lack of required secrets. Call it outside an open
// transaction, or the foreign key switch does nothing.
int ParishBackupTables::restore(db::Connection &connection, const QList<BackupTableLayout> &layouts,
                                ParishBackupRestoreMode mode, const QList<BackupRestoreTable> &tables)
{
    // The pragma has no effect inside a transaction: switch it around the transaction.
    const bool foreignKeys = connection.queryValue(QStringLiteral("PRAGMA foreign_keys")).toInt() != 0;
    // With enforcement off, tables can be emptied and filled in any order, and replacing a parent
    // row does not set off cascading deletes in its children.
    if (foreignKeys)
        connection.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // Declared before the transaction starts, so it runs after the transaction has ended, also
    // when that throws. The inner catch keeps an exception from leaving a destructor, which would
    // end the program.
    auto restoreForeignKeys = qScopeGuard([&] {
        if (foreignKeys) {
            try {
                connection.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
            } catch (const std::exception &) {
            }
        }
    });

    int skipped = 0;
    connection.transaction([&] {
        // The credentials held locally, by table and key: an archive never carries them.
        QHash<QString, QHash<QString, QVariantMap>> credentials;
        for (const BackupTableLayout &layout : layouts) {
            if (layout.secretColumns.isEmpty())
                continue;
            QStringList columns{quoted(layout.primaryKey)};
            for (const QString &c : layout.secretColumns)
                columns << quoted(c);
            const auto rows = connection.query(
                QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), quoted(layout.name)));
            auto &byKey = credentials[layout.name];
            for (QVariantMap row : rows) {
                // take removes the key from the row, leaving only the secrets. Otherwise the key
                // column would be listed twice when they are appended to the INSERT.
                const QString key = keyText(row.take(layout.primaryKey));
                byKey.insert(key, row);
            }
        }

        // Must come after the credentials are collected, since this deletes the rows they were
        // read from. It empties every table in the layouts, including those the archive has no
        // entry for.
        if (mode == ParishBackupRestoreMode::replaceAll) {
            for (const BackupTableLayout &layout : layouts)
                connection.execute(QStringLiteral("DELETE FROM %1;").arg(quoted(layout.name)));
        }

        for (const BackupRestoreTable &table : tables) {
            const BackupTableLayout *layout = findLayout(layouts, table.table);
            if (!layout)
                continue;
            const auto &held = credentials.value(layout->name);
            for (const JsonObject &row : table.rows) {
                QStringList columns;
                QVariantList values;
                // Stays unset when the archived row has no primary key column, and such a row
                // matches no local credentials.
                std::optional<QString> key;
                for (const auto &[column, value] : row) {
                    if (layout->secretColumns.contains(column))
                        continue;
                    // Keys are compared as text, so an integer 7 in the archive matches a local
                    // key held as "7".
                    if (column == layout->primaryKey)
                        key = keyText(sqlValue(value));
                    columns << quoted(column);
                    // An is_synced value from the archive is overridden with 0, whatever it was
                    // there.
                    values << (column == QLatin1String("is_synced") ? QVariant(qint64(0)) : sqlValue(value));
                }
                if (!layout->secretColumns.isEmpty()) {
                    const auto local = key ? held.constFind(*key) : held.constEnd();
                    // Only required secrets cause a skip. If all secret columns of the table are
                    // optional, the row is inserted without them.
                    if (local == held.constEnd() && !layout->requiredSecretColumns.isEmpty()) {
                        ++skipped;
                        continue;
                    }
                    // INSERT OR REPLACE deletes the old row first, so the local secrets must be
                    // supplied again or they would be lost with it.
                    if (local != held.constEnd()) {
                        for (auto it = local->constBegin(); it != local->constEnd(); ++it) {
                            columns << quoted(it.key());
                            values << it.value();
                        }
                    }
                }
                // An empty object, or one holding nothing but secret columns, leaves nothing to
                // insert and is not counted as skipped.
                if (columns.isEmpty())
                    continue;
                QStringList marks;
                // One placeholder per column, so three columns give ?,?,? and the values are bound
                // in the same order.
                for (qsizetype i = 0; i < columns.size(); ++i)
                    marks << QStringLiteral("?");
                connection.execute(QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3);")
                                       .arg(quoted(layout->name), columns.join(QLatin1Char(',')),
                                            marks.join(QLatin1Char(','))),
                                   values);
            }
        }
    });
    return skipped;
}

// Does nothing when there is no configuration row.
void ParishBackupTables::applyAssetPaths(db::Connection &connection, const ParishBackupAssets &assets)
{
    const qint64 rows = connection.queryValue(QStringLiteral("SELECT COUNT(*) FROM parish_configurations")).toLongLong();
    if (rows > 1)
        throw CacheException(QStringLiteral("Nie można przywrócić ścieżek logo i podpisu: w bazie jest więcej niż "
                                            "jedna konfiguracja parafii."));
    if (rows == 0)
        return;
    // A path absent from the assets is written as null, which clears the stored one instead of
    // keeping it.
    auto value = [](const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); };
    // There is no WHERE clause: the count check above guarantees that this touches a single row.
    connection.execute(QStringLiteral("UPDATE parish_configurations SET logo_path = ?, signature_path = ?"),
                       {value(assets.logoPath), value(assets.signaturePath)});
}
