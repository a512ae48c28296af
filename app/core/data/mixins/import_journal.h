#pragma once

#include "core/domain/import_run.h"
#include "data/local/connection.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

struct AuditUser;

// The journal of file imports (tables import_runs and import_run_rows): written in each batch's
// own transaction, so what a break or a crash left stored can still be undone, also after a
// restart.
namespace import_journal {

// The run's own row, once: its register, parish and label.
void noteRun(db::Connection &c, const QString &runId, const QString &table, const QString &parishId,
             const QString &label);
// A record the run wrote: `previous` null for one it created, else its columns before as JSON
// text. For records new to the run: the journal keeps no index by record.
void noteRecord(db::Connection &c, const QString &runId, const QString &recordId, const QVariant &previous);

// The records a run has noted, so that the first value noted for a record is the one kept
// without a look into the journal (its rows are not indexed by record). Held by the importing
// store and used on its database worker. A record counts once its write is done, and a batch's
// records once its transaction is committed: a pass that is rolled back noted nothing.
class RunNotes {
public:
    // Whether the record has no row in the run's journal yet. Another run starts afresh.
    bool needsNote(const QString &runId, const QString &recordId);
    // The record's write, its note included, is done in the batch's current pass.
    void noted(const QString &recordId) { m_pass.insert(recordId); }
    // A pass over a batch begins: what an earlier pass noted was rolled back with it.
    void beginPass() { m_pass.clear(); }
    // The pass's transaction was committed.
    void passStored();

private:
    QString m_run;
    QSet<QString> m_stored;
    QSet<QString> m_pass;
};

struct Entry {
    QString recordId;
    QVariant previous; // null: created by the run
};
QList<Entry> entriesOf(db::Connection &c, const QString &runId);
// Only the records the run updated.
QList<Entry> updatedEntriesOf(db::Connection &c, const QString &runId);
// The ids of the records the run created, in the order it wrote them.
QStringList createdOf(db::Connection &c, const QString &runId);
void markUndone(db::Connection &c, const QString &runId);
// The undo was taken back (the run's records are back): the run can be undone again.
void markStored(db::Connection &c, const QString &runId);

// The records of `table` the run created that still live, deleted as the stores delete one:
// is_synced 0, is_deleted 1 and `stampColumn` now; each with its "delete" audit row and its
// outbox delete, whose payload holds id, parish_id (when `parishInPayload`), is_deleted and
// updated_at. By whole-set statements, in the caller's transaction. Returns how many.
int deleteCreated(db::Connection &c, const AuditUser &user, const QString &runId, const QString &table,
                  const QString &stampColumn, bool parishInPayload, const db::DateTime &now);
// The parish's latest run of the table that is not undone and wrote a record.
std::optional<ImportRun> lastRun(db::Connection &c, const QString &table, const QString &parishId);

// For the length of one batch of a file import: the log is carried into the database file in
// larger steps, so a long import writes each page there fewer times, and the file is read
// without its memory mapping. Restored after the batch.
class LargeCheckpoints {
public:
    struct Settings {
        int checkpointPages = 16384; // 64 MB of log instead of the usual 4 MB
        int cacheKib = 0;            // the page cache meanwhile; 0 keeps the connection's
    };
    // A register's import batch: a still larger log (its indexes are written at random keys,
    // so a page comes back often before it is carried over) and a page cache that holds the
    // pages one batch of 10 000 acts dirties in a book of 200 000: a smaller one writes them to
    // the log before the commit and reads them back (16 MB read 1.9 GB back and wrote 0.7 GB
    // early over such an import, and its time grew faster than the book).
    static constexpr Settings registerBatch{65536, 64 * 1024};
    // An undo: one transaction; a cache that holds its changed pages spares writing them to
    // the log twice.
    static constexpr Settings registerUndo{65536, 256 * 1024};

    explicit LargeCheckpoints(db::Connection &c) : LargeCheckpoints(c, Settings{}) {}
    LargeCheckpoints(db::Connection &c, Settings settings);
    LargeCheckpoints(const LargeCheckpoints &) = delete;
    LargeCheckpoints &operator=(const LargeCheckpoints &) = delete;

private:
    // A batch touches pages all over a large file.
    db::UnmappedReads m_unmapped;
    db::ScopedPragma m_checkpoints;
    std::optional<db::ScopedPragma> m_cache;
};

} // namespace import_journal
