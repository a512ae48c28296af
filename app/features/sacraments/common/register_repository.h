#pragma once

#include "core/domain/import_run.h"
#include "core/domain/import_stats.h"
#include "base/error/failures.h"
#include "core/providers/act_number_repository.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A live subscription; destroying it ends the deliveries.
class RegisterSubscription {
public:
    virtual ~RegisterSubscription() = default;
    // While held, the changes are noted and the list is delivered once, at the release.
    virtual void hold() {}
    virtual void release() {}
};
using RegisterSubscriptionPtr = std::unique_ptr<RegisterSubscription>;

// The sync marks as stored, by act id, of the acts of a delivered list whose own mark is older
// (null: none). A push marks every act it sent: its marks come this way, with no second copy of
// the book beside the one on show.
using RegisterSyncMarks = std::shared_ptr<const QHash<QString, bool>>;

// The one entry of a register's screens to its data: local-first reads and writes, which the
// synchronisation engine carries; a prompt engine run of the register's table per watch and one
// realtime notice per register. Every operation answers a failure or a value; none throws.
template <typename T>
class RegisterRepository : public ActNumberRepository {
public:
    using ListSink = std::function<void(const Result<QList<T>> &)>;

    // The parish's records that are not deleted, delivered at once and after every change of
    // the local table, on the UI thread, until the subscription is destroyed. Asks the engine
    // for a run of the table and opens the realtime notice of the parish.
    virtual RegisterSubscriptionPtr watch(const QString &parishId, ListSink sink) = 0;
    // The positions of a delivered list's acts in act-number order.
    using ActOrder = std::shared_ptr<std::vector<qsizetype>>;
    using OrderedListSink = std::function<void(const Result<QList<T>> &, ActOrder, RegisterSyncMarks)>;
    // watch() as a list screen takes it: a store may deliver the acts as they lie in its table
    // with their act-number order beside them, made while it read them, so the list need not
    // sort them again. Without an order (null), as watch() delivers them. For a list already on
    // show (`shown`, as delivered before) a store may take the acts its first read finds
    // unchanged from it rather than hold the book twice. A store may deliver the list delivered
    // before again with the sync marks that changed since (a push's) beside it.
    virtual RegisterSubscriptionPtr watchInActOrder(const QString &parishId, OrderedListSink sink, const QList<T> &shown = {})
    {
        Q_UNUSED(shown);
        return watch(parishId, [sink = std::move(sink)](const Result<QList<T>> &result) { sink(result, nullptr, nullptr); });
    }
    // The first local list; starts the same remote work.
    virtual QFuture<Result<QList<T>>> getAll(const QString &parishId) = 0;
    // One record by id, deleted or not.
    virtual QFuture<Result<T>> getById(const QString &id) = 0;
    // Stored unsynced; the outbox carries it.
    virtual QFuture<Result<Unit>> add(const T &record) = 0;
    virtual QFuture<Result<Unit>> update(const T &record) = 0;
    virtual QFuture<Result<Unit>> remove(const QString &id) = 0;
    virtual QFuture<Result<Unit>> removeMany(const QStringList &ids) = 0;
    // Brings records back (the undo of a delete, the redo of an import): a row stored as
    // deleted is un-deleted, any other is written as given.
    virtual QFuture<Result<Unit>> restore(const QList<T> &records) = 0;
    // The import of a list (plain batch), then its upload, best effort.
    virtual QFuture<Result<Unit>> addMany(const QList<T> &records) = 0;
    // The CSV import road: counts, nothing sent.
    virtual QFuture<Result<ImportStats>> addManyWithStats(const QList<T> &records) = 0;
    // Whether addFileBatch keeps the import's journal (then undoImport can take it back).
    virtual bool journalsImports() const { return false; }
    // One batch of a file import, noted in the import's journal (`runId`, `label`) with the
    // batch, so the import can be undone after a break. Without a journal: the plain road.
    virtual QFuture<Result<ImportStats>> addFileBatch(const QList<T> &records, const QString &runId, const QString &label)
    {
        Q_UNUSED(runId);
        Q_UNUSED(label);
        return addManyWithStats(records);
    }
    // A file's import (its batches) has ended: what its batches shared is let go.
    virtual void endFileImport() {}
    // Undoes a journalled import; the number of records undone.
    virtual QFuture<Result<int>> undoImport(const QString &runId)
    {
        Q_UNUSED(runId);
        return QtFuture::makeReadyFuture(Result<int>(fail(LocalFailure(QStringLiteral("Brak importu do cofnięcia.")))));
    }
    // Takes back the undo of a journalled import: its records as the import left them, and
    // the import can be undone again (also from the register's menu).
    virtual QFuture<Result<Unit>> redoImport(const QList<T> &records, const QString &runId)
    {
        Q_UNUSED(runId);
        return restore(records);
    }
    // The parish's latest import that can still be undone.
    virtual QFuture<Result<std::optional<ImportRun>>> lastImport(const QString &parishId)
    {
        Q_UNUSED(parishId);
        return QtFuture::makeReadyFuture(Result<std::optional<ImportRun>>(std::optional<ImportRun>()));
    }
    // The parish's local records that are not deleted, read once, without any remote work.
    virtual QFuture<Result<QList<T>>> readLocal(const QString &parishId) { return getAll(parishId); }
    // getAllActNumbers (ActNumberRepository): the numbers of the parish's records.
};

// The use cases: callable objects over the repository.
template <typename T, typename Arg, typename R, QFuture<Result<R>> (RegisterRepository<T>::*Op)(const Arg &)>
class RegisterUseCase {
public:
    explicit RegisterUseCase(std::shared_ptr<RegisterRepository<T>> repository) : m_repository(std::move(repository)) {}
    QFuture<Result<R>> call(const Arg &arg) const { return ((*m_repository).*Op)(arg); }
    QFuture<Result<R>> operator()(const Arg &arg) const { return call(arg); }

private:
    std::shared_ptr<RegisterRepository<T>> m_repository;
};

template <typename T>
using AddRecord = RegisterUseCase<T, T, Unit, &RegisterRepository<T>::add>;
template <typename T>
using UpdateRecord = RegisterUseCase<T, T, Unit, &RegisterRepository<T>::update>;
template <typename T>
using AddMultipleRecords = RegisterUseCase<T, QList<T>, Unit, &RegisterRepository<T>::addMany>;
template <typename T>
using AddMultipleRecordsWithStats = RegisterUseCase<T, QList<T>, ImportStats, &RegisterRepository<T>::addManyWithStats>;
