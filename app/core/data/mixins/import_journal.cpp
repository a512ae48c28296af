/*
 * Keeps the record of what a file import wrote and carries out the part of an undo that deletes. A
 * run has one row in import_runs and a row per record in import_run_rows, where a NULL
 * previous_json marks a created record and JSON text an updated one; the queries tell the two
 * apart by that alone. RunNotes remembers in memory which records are already noted. lastRun finds
 * the run to undo, deleteCreated removes what it created, and markUndone and markStored switch its
 * state.
 */
#include "core/data/mixins/import_journal.h"

#include "core/data/mixins/audit_log_mixin.h"
#include "data/local/outbox_writer.h"
#include "data/local/date_time.h"

namespace import_journal {

void noteRun(db::Connection &c, const QString &runId, const QString &table, const QString &parishId,
             const QString &label)
{
    // Can be repeated for every batch: with the id already there the insert is ignored, and the
    // first label and start time stand. The state is not named, so it takes the column's default.
    c.execute(QStringLiteral("INSERT OR IGNORE INTO import_runs (id, table_name, parish_id, label, started_at) "
                             "VALUES (?, ?, ?, ?, ?)"),
              {runId, table, parishId, label, db::DateTime::nowUtc().storedSeconds()});
}

void noteRecord(db::Connection &c, const QString &runId, const QString &recordId, const QVariant &previous)
{
    c.execute(QStringLiteral("INSERT INTO import_run_rows (run_id, record_id, previous_json) VALUES (?, ?, ?)"),
              {runId, recordId, previous});
}

// For each pass over a batch the order is beginPass, then needsNote and noted per record, then
// passStored after the commit.
bool RunNotes::needsNote(const QString &runId, const QString &recordId)
{
    if (runId != m_run) {
        m_run = runId;
        m_stored.clear();
        m_pass.clear();
    }
    // A record met twice in a run must keep its first note: by the second time its columns already
    // hold what the import wrote, and an undo would restore that.
    return !m_stored.contains(recordId) && !m_pass.contains(recordId);
}

void RunNotes::passStored()
{
    if (m_stored.isEmpty())
        m_stored = std::move(m_pass);
    else
        m_stored.unite(m_pass);
    // Needed after the move as well, since a moved-from set has no promised content.
    m_pass.clear();
}

namespace {
QList<Entry> entriesWhere(db::Connection &c, const QString &runId, const QString &condition)
{
    QList<Entry> out;
    // The condition is added as it stands, so it has to start with " AND"; an empty one gives all
    // rows of the run. No order is asked for.
    for (const QVariantMap &row :
         c.query(QStringLiteral("SELECT record_id, previous_json FROM import_run_rows WHERE run_id = ?") + condition, {runId}))
        out.append({row.value(QStringLiteral("record_id")).toString(), row.value(QStringLiteral("previous_json"))});
    return out;
}
} // namespace

QList<Entry> entriesOf(db::Connection &c, const QString &runId) { return entriesWhere(c, runId, {}); }

QList<Entry> updatedEntriesOf(db::Connection &c, const QString &runId)
{
    return entriesWhere(c, runId, QStringLiteral(" AND previous_json IS NOT NULL"));
}

QStringList createdOf(db::Connection &c, const QString &runId)
{
    QStringList ids;
    for (const QVariantMap &row : c.query(QStringLiteral("SELECT record_id FROM import_run_rows WHERE run_id = ? "
                                                         "AND previous_json IS NULL ORDER BY rowid"),
                                          {runId}))
        ids << row.value(QStringLiteral("record_id")).toString();
    return ids;
}

void markUndone(db::Connection &c, const QString &runId)
{
    // Only the state changes. The run's record rows stay, which is what lets markStored make it
    // undoable again.
    c.execute(QStringLiteral("UPDATE import_runs SET state = 'undone' WHERE id = ?"), {runId});
}

int deleteCreated(db::Connection &c, const AuditUser &user, const QString &runId, const QString &table,
                  const QString &stampColumn, bool parishInPayload, const db::DateTime &now)
{
    // The run's live records, once; the writers below read them as a set. Each record is there
    // once: the journal holds one row per record and run.
    const QString source = QStringLiteral("temp.undone_records");
    // A temporary table lives as long as the connection, so it may exist from an earlier call; it
    // is emptied before and after use.
    c.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS undone_records (record_id TEXT, parish_id TEXT, payload TEXT)"));
    c.execute(QStringLiteral("DELETE FROM ") + source);
    // Records deleted since the import fail is_deleted = 0 and get no second audit row or outbox
    // entry. json('true') puts a JSON true into the payload, where a plain 'true' would become a
    // string. The table and column names are joined into the SQL as text and must come from the
    // code.
    c.execute(QStringLiteral("INSERT INTO ") + source
                  + QStringLiteral(" (record_id, parish_id, payload) SELECT r.id, r.parish_id, json_object('id', r.id, ")
                  + (parishInPayload ? QStringLiteral("'parish_id', r.parish_id, ") : QString())
                  + QStringLiteral("'is_deleted', json('true'), 'updated_at', ?) FROM import_run_rows w JOIN ") + table
                  + QStringLiteral(" r ON r.id = w.record_id WHERE w.run_id = ? AND w.previous_json IS NULL "
                                   "AND r.is_deleted = 0"),
              {now.toIso8601(), runId});
    // Has to follow the collecting step, which looks for is_deleted = 0 and would find nothing
    // once this has run.
    const int deleted = int(c.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET is_synced = 0, is_deleted = 1, ")
                                          + stampColumn + QStringLiteral(" = ? WHERE id IN (SELECT record_id FROM ")
                                          + source + QLatin1Char(')'),
                                      {now.storedSeconds()}));
    // This and the outbox call read the collected set, so both must come before it is emptied.
    AuditLogMixin::logAuditFrom(c, user, table, QStringLiteral("delete"), source);
    OutboxWriter::enqueueOutboxFrom(c, source, table, OutboxWriter::deleteOperation);
    c.execute(QStringLiteral("DELETE FROM ") + source);
    return deleted;
}

void markStored(db::Connection &c, const QString &runId)
{
    c.execute(QStringLiteral("UPDATE import_runs SET state = 'stored' WHERE id = ?"), {runId});
}

std::optional<ImportRun> lastRun(db::Connection &c, const QString &table, const QString &parishId)
{
    // Start times are stored in seconds; for two runs within the same second the higher rowid, the
    // later insert, wins. The count takes in created and updated records alike.
    const auto rows = c.query(QStringLiteral("SELECT r.id AS id, r.label AS label, r.started_at AS started, "
                                             "(SELECT COUNT(*) FROM import_run_rows w WHERE w.run_id = r.id) AS n "
                                             "FROM import_runs r WHERE r.table_name = ? AND r.parish_id = ? AND r.state = 'stored' "
                                             "ORDER BY r.started_at DESC, r.rowid DESC LIMIT 1"),
                              {table, parishId});
    if (rows.isEmpty() || rows.first().value(QStringLiteral("n")).toInt() == 0)
        return std::nullopt;
    const QVariantMap &r = rows.first();
    return ImportRun{r.value(QStringLiteral("id")).toString(), r.value(QStringLiteral("label")).toString(),
                     r.value(QStringLiteral("n")).toInt(), r.value(QStringLiteral("started")).toLongLong()};
}

LargeCheckpoints::LargeCheckpoints(db::Connection &c, Settings settings)
    : m_unmapped(c), m_checkpoints(c, "wal_autocheckpoint", settings.checkpointPages)
{
    if (settings.cacheKib > 0)
        m_cache.emplace(c, "cache_size", -qint64(settings.cacheKib));
}

} // namespace import_journal
