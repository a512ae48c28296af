#pragma once

#include "core/data/mixins/audit_log_mixin.h"
#include "core/data/mixins/import_journal.h"
#include "core/domain/import_run.h"
#include "core/data/mixins/smart_import_mixin.h"
#include "base/error/exceptions.h"
#include "core/services/serial_load.h"
#include "data/local/outbox_writer.h"
#include "features/sacraments/common/register_descriptor.h"
#include "features/sacraments/common/register_list_types.h"
#include "features/sacraments/common/register_repository.h"

#include <QFuture>
#include <QPointer>
#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

class DatabaseRequestQueue;

namespace register_store {

// The act-number rule: the trimmed number must be free among the parish's other records that
// are not deleted (exact, case-sensitive); an empty number is never checked. Throws the
// register's CacheException.
void checkActNumber(db::Connection &c, const QString &table, const QString &column, const RegisterTexts &texts,
                    const QString &parishId, const QString &actNumber, const QString &id);

// The ids of the table's records with a pending ("queued" or "error") outbox row, or with any
// outbox row written at or after `since`.
QSet<QString> locallyChangedIds(db::Connection &c, const QString &table, const std::optional<db::DateTime> &since);

// Turns any error of a write into the register's Polish CacheException: its own
// CacheException unchanged, anything else through the database error handler.
[[noreturn]] void rethrowFriendly(std::exception_ptr error, const QString &label);
[[noreturn]] void rethrowWithPrefix(std::exception_ptr error, const QString &prefix);

// The console note of a local write: {"local_insert": table, "id": …, "parishId": …}.
void printWriteNote(const QString &key, const QString &table, const QString &id, const QString &parishId);

// Compares and writes the columns of an import update (see importUpdate).
QVariantMap differingColumns(const db::ColumnValues &stored, const db::ColumnValues &incoming,
                             const QStringList &columns, bool keepOnNull = false);

// The act numbers of a table's stored records (deleted ones too), read once per import batch:
// the table's own index on the number holds only live, numbered rows, so a lookup in SQL would
// scan the table once per imported record. The batch's writes keep it current; a failed write
// drops it (the next lookup reads the table again).
class ActNumberIndex {
public:
    ActNumberIndex(QString table, QString column) : m_table(std::move(table)), m_column(std::move(column)) {}
    std::optional<QString> find(db::Connection &c, const QString &parishId, const QString &number);
    void add(const QString &parishId, const QString &number, const QString &id);
    void reset();

private:
    static QString key(const QString &parishId, const QString &number) { return parishId + QChar(0) + number; }
    QString m_table;
    QString m_column;
    bool m_built = false;
    QHash<QString, QString> m_ids;
};

// Re-reads a live list whenever its table changes; one read at a time, changes during a read
// make one more read afterwards.
class LiveQuery : public QObject, public RegisterSubscription {
    Q_OBJECT
public:
    using Read = std::function<QFuture<void>()>;
    // `changes` is the table's change signal (db::TableChanges); it may be null.
    LiveQuery(QObject *changes, Read read);
    void setRead(Read read) { m_reads.setLoad(std::move(read)); }
    void start();
    void hold() override { m_reads.hold(); }
    void release() override { m_reads.release(); }

private Q_SLOTS:
    void onChanged();

private:
    SerialLoad m_reads;
};

// The outbox rows of an import batch, written together after its last record: those of new
// acts built from their rows as written, the others' ids to read back as stored.
template <typename Row>
struct QueuedOutbox {
    QList<OutboxWriter::PreparedRow> built;
    QStringList reread;
    // Made by the caller before the batch reaches the database, so the database's worker
    // spends no time on them: each record's row as it would be inserted and its outbox row
    // from it, by record id. Taken only for a row inserted equal to this one.
    QHash<QString, std::pair<Row, OutboxWriter::PreparedRow>> ready;
    db::DateTime queuedAt = db::DateTime::nowLocal();
};

} // namespace register_store

// The local store of a register: every read, and every write of one record (record, outbox
// row and audit row in one transaction); the imports through the shared smart import.
template <typename T, typename Row>
class RegisterLocalStore : public AuditLogMixin, public SmartImportMixin {
public:
    using Descriptor = RegisterDescriptor<T, Row>;
    using ListSink = std::function<void(const Result<QList<T>> &)>;

    RegisterLocalStore(db::AppDatabase &database, const Descriptor &descriptor, DatabaseRequestQueue *queue = nullptr);

    db::AppDatabase &database() override { return *m_database; }
    QString auditTableName() const override { return m_d.table; }
    const Descriptor &descriptor() const { return m_d; }
    bool isOpen() const { return m_database && !m_database->isClosed(); }

    // The parish's records that are not deleted, newest first, at once and after each change.
    RegisterSubscriptionPtr watch(const QString &parishId, ListSink sink);
    // The positions of the acts of a delivered list in act-number order.
    using ActOrder = std::shared_ptr<std::vector<qsizetype>>;
    using OrderedListSink = std::function<void(const Result<QList<T>> &, ActOrder, RegisterSyncMarks)>;
    // The same live list as a list screen shows it: the acts as they lie in the table, and
    // beside them their act-number order, made while they were read. For a list already on show
    // (`shown`, as delivered before) the first read takes what it finds unchanged from it, so a
    // reload does not hold the whole book twice. A read that finds every act as delivered but for
    // its sync mark delivers that very list again, with the marks as stored beside it.
    RegisterSubscriptionPtr watchInActOrder(const QString &parishId, OrderedListSink sink, QList<T> shown = {});
    // The parish's records that are not deleted, newest first, read once.
    QFuture<QList<T>> fetchAll(const QString &parishId);
    QFuture<QList<T>> fetchBefore(const QString &parishId, const db::DateTime &before, int limit);
    QFuture<std::optional<T>> getById(const QString &id);
    QFuture<void> add(const T &record);
    QFuture<void> update(const T &record);
    QFuture<void> remove(const QString &id);
    QFuture<void> removeMany(const QStringList &ids);
    // Un-deletes a record still stored as deleted (unsynced, revision + 1, audit "update",
    // outbox upsert); writes any other as an add (or an update when it is stored).
    // `reopenedRun`: the import whose undo this takes back; it can then be undone again.
    QFuture<void> restore(const QList<T> &records, const std::optional<QString> &reopenedRun = std::nullopt);
    // The plain batch (backend lists, bulk adds). Records with a pending local change, or
    // changed since `changedSince`, are left alone when `skipLocalChanges` is set (the batch
    // then holds backend rows).
    QFuture<void> importBatch(const QList<T> &records, bool skipLocalChanges = false,
                              std::optional<db::DateTime> changedSince = std::nullopt);
    // The counted batch of the CSV road: unsynced, only the columns the file carries. With a
    // run id the batch's records go into the import journal in the batch's own transaction
    // (created, or the values they had before), so a break never leaves them without an undo.
    QFuture<ImportStats> importWithStats(const QList<T> &records, const QString &runId = {}, const QString &label = {});
    // Undoes a journalled import in one transaction: created records deleted (audit "delete"),
    // changed ones given back their values (audit "update"), each with its outbox row.
    // Gives the number of records undone.
    QFuture<int> undoImport(const QString &runId);
    // The parish's latest import that can still be undone.
    QFuture<std::optional<ImportRun>> lastImport(const QString &parishId);
    QFuture<QStringList> getAllActNumbers(const QString &parishId);

    // The strategy of the smart import; `carried` are the columns an update compares. With
    // `keepOnNull` an incoming null never clears a stored value; rows of the backend
    // (`fromBackend`) never clear the descriptor's kept columns either. With `queuedLater` the
    // written records' outbox rows are noted there instead of being queued one by one.
    // `numbers`: the act numbers the import finds stored acts by; none reads them afresh for this
    // import alone.
    SmartImportConfig<T> importConfig(const QStringList &carried, bool keepOnNull = false, bool fromBackend = false,
                                      std::shared_ptr<register_store::QueuedOutbox<Row>> queuedLater = nullptr,
                                      std::shared_ptr<register_store::ActNumberIndex> numbers = nullptr) const;
    // A file's import has ended: the act numbers its batches shared are let go (the next import
    // reads them again, as they are then).
    void endFileImport();

private:
    // The work on the database worker uses the descriptor (process-wide) and never the store,
    // which may be gone before its queued work runs.
    static QList<T> readList(const Descriptor &d, db::Connection &c, const QString &parishId,
                             const std::optional<db::DateTime> &before, int limit);
    struct ReadActs {
        QList<T> acts;
        ActOrder order;
        RegisterSyncMarks marks;
    };
    // `earlier`: the acts of the list delivered before (as they lay in the table), whose
    // unchanged acts the new list shares.
    static ReadActs readInActOrder(const Descriptor &d, db::Connection &c, const QString &parishId,
                                   const QList<T> &earlier = {});
    RegisterSubscriptionPtr watchList(const QString &parishId, bool inActOrder, OrderedListSink sink, QList<T> shown = {});
    static void writeAdd(const Descriptor &d, db::Connection &c, const AuditUser &user, const T &record);
    static void writeUpdate(const Descriptor &d, db::Connection &c, const AuditUser &user, const T &record);
    // An add whose id is held by a deleted row: that row is written over as the new act.
    static void reviveAsNew(const Descriptor &d, db::Connection &c, const AuditUser &user, const T &record,
                            const Row &stored);
    // The outbox rows of the stored records with these ids, in one go.
    static void queueAll(const Descriptor &d, db::Connection &c, const register_store::QueuedOutbox<Row> &queued);
    // The delete of RegisterDeletePolicy::markOnly.
    static void writeMarkDeleted(const Descriptor &d, db::Connection &c, const AuditUser &user, const QString &id);
    // One record's delete as the register's policy has it, with its audit and outbox rows.
    static void writeRemove(const Descriptor &d, db::Connection &c, const AuditUser &user, const QString &id);
    QFuture<void> writeOne(const T &record, bool isUpdate);
    static const db::Table<Row> &table()
    {
        static const db::Table<Row> t(nullptr, {});
        return t;
    }

    QPointer<db::AppDatabase> m_database;
    const Descriptor &m_d;
    DatabaseRequestQueue *m_queue;
    // The act numbers of a file's import, read once and kept up to date by its batches: they
    // never read the whole table again. A stale entry is caught by the table itself. Let go when
    // the import ends: a book of 100 000 acts makes them megabytes.
    std::shared_ptr<register_store::ActNumberIndex> m_numbers;
    // The records the file's import has journaled, let go with the act numbers.
    std::shared_ptr<import_journal::RunNotes> m_runNotes = std::make_shared<import_journal::RunNotes>();
};

#include "features/sacraments/common/register_local_store_impl.h"
