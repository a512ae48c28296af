#pragma once

#include "core/data/mixins/audit_log_mixin.h"
#include "core/domain/import_stats.h"
#include "base/async/future_utils.h"
#include "data/local/app_database.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class DatabaseRequestQueue;

// The comparable summary of one record, incoming or stored.
struct ImportRecord {
    QString id;
    std::optional<QString> parishId;
    // The act number (the certificate number where a register has no act number).
    QString actNumber;
    // The date of the sacrament or burial.
    db::DateTime recordDate;
    bool isDeleted = false;
    bool operator==(const ImportRecord &) const = default;
};

// How one register's records are matched and written by the import. The lookups and writes
// run on the database worker, inside the batch's transaction.
template <typename T>
struct SmartImportConfig {
    std::function<ImportRecord(const T &item)> toImportRecord;
    // The stored record with that id, deleted ones included.
    std::function<std::optional<ImportRecord>(db::Connection &, const QString &id)> findById;
    // A stored record of that parish with that act number, deleted ones included.
    std::function<std::optional<ImportRecord>(db::Connection &, const std::optional<QString> &parishId,
                                              const QString &actNumber)>
        findByActNumber;
    std::function<void(db::Connection &, const T &item)> insertRecord;
    std::function<void(db::Connection &, const T &item, const ImportRecord &existing)> updateExisting;
    // Optional: a matched record that would change nothing is skipped (no write, audit row or count).
    std::function<bool(db::Connection &, const T &item, const ImportRecord &existing)> isUnchanged = {};
    // Optional: the item under another id. With it an id found in another parish is no match,
    // and the item is written under a new id instead of over the other parish's record.
    std::function<T(const T &item, const QString &id)> withId = {};
    // Optional: work that the writes of a batch leave for its end (one statement for many
    // records). `beginPass` before each pass over the batch (a pass may be started again),
    // `endPass` inside the pass's transaction after its last item; what it throws fails the pass.
    // `passStored` once the pass's transaction is committed.
    std::function<void()> beginPass = {};
    std::function<void(db::Connection &)> endPass = {};
    std::function<void()> passStored = {};
};

namespace smart_import {

// The import loop works on item positions; the typed config is bound to its items here.
struct Batch {
    int count = 0;
    std::function<ImportRecord(int)> toImportRecord;
    std::function<std::optional<ImportRecord>(db::Connection &, const QString &)> findById;
    std::function<std::optional<ImportRecord>(db::Connection &, const std::optional<QString> &, const QString &)>
        findByActNumber;
    std::function<void(db::Connection &, int)> insertRecord;
    std::function<void(db::Connection &, int, const ImportRecord &)> updateExisting;
    std::function<bool(db::Connection &, int, const ImportRecord &)> isUnchanged = {};
    // Inserts the item under the given id (set only when ids are kept per parish).
    std::function<void(db::Connection &, int, const QString &)> insertRecordAs = {};
    std::function<void()> beginPass = {};
    std::function<void(db::Connection &)> endPass = {};
    std::function<void()> passStored = {};
};

template <typename T>
Batch bind(const QList<T> &items, const SmartImportConfig<T> &config)
{
    Batch batch{int(items.size()),
                [&items, &config](int i) { return config.toImportRecord(items[i]); },
                config.findById,
                config.findByActNumber,
                [&items, &config](db::Connection &c, int i) { config.insertRecord(c, items[i]); },
                [&items, &config](db::Connection &c, int i, const ImportRecord &e) { config.updateExisting(c, items[i], e); }};
    if (config.isUnchanged)
        batch.isUnchanged = [&items, &config](db::Connection &c, int i, const ImportRecord &e) {
            return config.isUnchanged(c, items[i], e);
        };
    if (config.withId)
        batch.insertRecordAs = [&items, &config](db::Connection &c, int i, const QString &id) {
            config.insertRecord(c, config.withId(items[i], id));
        };
    batch.beginPass = config.beginPass;
    batch.endPass = config.endPass;
    batch.passStored = config.passStored;
    return batch;
}

// One transaction for the whole batch; the first item that can be neither written nor
// matched rolls everything back and is thrown.
void run(db::Connection &connection, const Batch &batch, const QString &table, const AuditUser &user);
// One transaction for the whole batch and a savepoint per item: a failing item is counted and
// undone, the others go on. When the transaction itself is lost, nothing was saved and every
// item counts as failed. Never throws.
ImportStats runWithStats(db::Connection &connection, const Batch &batch, const QString &table, const AuditUser &user);

// The one-line JSON notes of the console.
QString insertNote(const QString &table, const ImportRecord &record);
QString duplicateNote(const QString &table, const QString &existingId, const ImportRecord &incoming);

} // namespace smart_import

// The import loop that the registers share: each incoming record is inserted, matched to a
// stored one (by id, else by parish and act number) and updated, or skipped (a local deletion
// is never undone by an import, and a deleted record is never created). Writes an audit row
// per change.
class SmartImportMixin {
public:
    virtual ~SmartImportMixin() = default;
    virtual db::AppDatabase &database() = 0;
    virtual QString auditTableName() const = 0;

    // Fails with the first failure that ends the batch; nothing of the batch is kept then.
    // With a request queue the batch waits for the tasks queued before it.
    template <typename T>
    QFuture<void> smartImportBatch(const QList<T> &items, const SmartImportConfig<T> &config,
                                   DatabaseRequestQueue *queue = nullptr);

    // Counts created, updated and failed records; never fails.
    template <typename T>
    QFuture<ImportStats> smartImportBatchWithStats(const QList<T> &items, const SmartImportConfig<T> &config);

private:
    QFuture<void> enqueueBatch(std::function<QFuture<void>()> task, DatabaseRequestQueue *queue);
};

template <typename T>
QFuture<void> SmartImportMixin::smartImportBatch(const QList<T> &items, const SmartImportConfig<T> &config,
                                                 DatabaseRequestQueue *queue)
{
    QPointer<db::AppDatabase> database(&this->database());
    auto task = [database, items, config, table = auditTableName(), user = AuditUser::current()]() -> QFuture<void> {
        if (!database)
            throw db::DatabaseException(QStringLiteral("Baza danych została zamknięta."));
        return database->submit([items, config, table, user](db::Connection &c) {
            smart_import::run(c, smart_import::bind(items, config), table, user);
        });
    };
    return enqueueBatch(std::move(task), queue);
}

template <typename T>
QFuture<ImportStats> SmartImportMixin::smartImportBatchWithStats(const QList<T> &items,
                                                                 const SmartImportConfig<T> &config)
{
    const int count = int(items.size());
    return finishedHere(database()
        .submit([items, config, table = auditTableName(), user = AuditUser::current()](db::Connection &c) {
            return smart_import::runWithStats(c, smart_import::bind(items, config), table, user);
        }))
        .onFailed([count] { return ImportStats{0, 0, count}; });
}
