#pragma once

#include "core/services/future_utils.h"
#include "features/sacraments/common/register_local_store.h"
#include "features/sacraments/common/register_remote_source.h"
#include "features/sacraments/common/register_repository.h"

#include <QElapsedTimer>

#include <memory>
#include <optional>

namespace register_repository {

// The register's one realtime subscription of the process and the parish it follows; ended
// when the database scope changes (UI thread only).
struct RealtimeSlot {
    RegisterSubscriptionPtr subscription;
    QString parishId;
};
RealtimeSlot &realtimeSlot(const QString &table);
// Whether a realtime subscription of the table is open (for tests and diagnostics).
bool hasRealtimeSubscription(const QString &table);
std::optional<QString> followedParish(const QString &table);

// The message of a caught error: a data source's own text, else the error's text.
QString messageOf(std::exception_ptr error);
void log(const QString &line);

} // namespace register_repository

// The shared repository: local-first reads and writes, which the outbox and the engine carry
// to the backend; each watch refreshes the parish from the backend and keeps one realtime
// subscription of the register open. With `liveRemote` false (tests) the watch does no remote
// work.
template <typename T, typename Row>
class RegisterRepositoryImpl : public RegisterRepository<T> {
public:
    using Local = RegisterLocalStore<T, Row>;
    using Remote = RegisterRemoteSource<T, Row>;
    using ListSink = typename RegisterRepository<T>::ListSink;

    RegisterRepositoryImpl(std::shared_ptr<Local> local, std::shared_ptr<Remote> remote, bool liveRemote)
        : m_local(std::move(local)), m_remote(std::move(remote)), m_liveRemote(liveRemote),
          m_context(std::make_shared<QObject>())
    {
    }

    const std::shared_ptr<Local> &local() const { return m_local; }

    RegisterSubscriptionPtr watch(const QString &parishId, ListSink sink) override
    {
        register_repository::log(QStringLiteral("DEBUG: %1RepositoryImpl.watch called for parishId: %2").arg(tag(), parishId));
        if (m_liveRemote)
            startRemoteWork(parishId);
        const QString table = m_local->descriptor().table;
        return m_local->watch(parishId, [sink, parishId, table](const Result<QList<T>> &result) {
            if (result)
                register_repository::log(QStringLiteral("DEBUG: Watching %1 %2 from local for parishId: %3")
                                             .arg(result->size())
                                             .arg(table, parishId));
            else
                register_repository::log(QStringLiteral("DEBUG: Error watching local %1: %2").arg(table, result.error().message()));
            sink(result ? result : Result<QList<T>>(fail(UnknownFailure(result.error().message()))));
        });
    }

    QFuture<Result<QList<T>>> getAll(const QString &parishId) override
    {
        if (m_liveRemote)
            startRemoteWork(parishId);
        return finishedHere(m_local->fetchAll(parishId))
            .then([](const QList<T> &records) { return Result<QList<T>>(records); })
            .onFailed([](const std::exception &) {
                return Result<QList<T>>(fail(ServerFailure(register_repository::messageOf(std::current_exception()))));
            });
    }

    QFuture<Result<QList<T>>> readLocal(const QString &parishId) override
    {
        return finishedHere(m_local->fetchAll(parishId))
            .then([](const QList<T> &records) { return Result<QList<T>>(records); })
            .onFailed([](const std::exception &) {
                return Result<QList<T>>(fail(DatabaseFailure(register_repository::messageOf(std::current_exception()))));
            });
    }

    QFuture<Result<T>> getById(const QString &id) override
    {
        const QString notFound = m_local->descriptor().texts.notFound;
        return finishedHere(m_local->getById(id))
            .then([notFound](const std::optional<T> &found) {
                return found ? Result<T>(*found) : Result<T>(fail(ServerFailure(notFound)));
            })
            .onFailed([](const std::exception &) {
                return Result<T>(fail(ServerFailure(register_repository::messageOf(std::current_exception()))));
            });
    }

    // Writes are local only (record, audit and outbox row together); the outbox's change
    // asks the engine for a prompt push, so there is one road to the backend.
    QFuture<Result<Unit>> add(const T &record) override
    {
        return unit(m_local->add(m_local->descriptor().withSynced(record, false)));
    }

    QFuture<Result<Unit>> update(const T &record) override
    {
        return unit(m_local->update(m_local->descriptor().withSynced(record, false)));
    }

    QFuture<Result<Unit>> remove(const QString &id) override { return unit(m_local->remove(id)); }

    QFuture<Result<Unit>> removeMany(const QStringList &ids) override
    {
        if (ids.isEmpty())
            return async::ready(Result<Unit>(Unit{}));
        return unit(m_local->removeMany(ids));
    }

    QFuture<Result<Unit>> restore(const QList<T> &records) override { return unit(m_local->restore(records)); }

    // A bulk add of local origin (a scan): stored unsynced, each record queued in the outbox.
    QFuture<Result<Unit>> addMany(const QList<T> &records) override
    {
        if (records.isEmpty())
            return async::ready(Result<Unit>(Unit{}));
        const auto &d = m_local->descriptor();
        QList<T> unsynced;
        unsynced.reserve(records.size());
        for (const T &r : records)
            unsynced.append(d.withSynced(r, false));
        return finishedHere(m_local->importBatch(unsynced))
            .then([] { return Result<Unit>(Unit{}); })
            .onFailed([](const std::exception &) {
                return Result<Unit>(fail(UnknownFailure(register_repository::messageOf(std::current_exception()))));
            });
    }

    QFuture<Result<ImportStats>> addManyWithStats(const QList<T> &records) override
    {
        return finishedHere(m_local->importWithStats(records))
            .then([](const ImportStats &stats) { return Result<ImportStats>(stats); })
            .onFailed([](const ServerException &e) { return Result<ImportStats>(fail(ServerFailure(e.message()))); })
            .onFailed([](const std::exception &) {
                return Result<ImportStats>(fail(UnknownFailure(register_repository::messageOf(std::current_exception()))));
            });
    }

    bool journalsImports() const override { return true; }

    QFuture<Result<ImportStats>> addFileBatch(const QList<T> &records, const QString &runId,
                                              const QString &label) override
    {
        return finishedHere(m_local->importWithStats(records, runId, label))
            .then([](const ImportStats &stats) { return Result<ImportStats>(stats); })
            .onFailed([](const std::exception &) {
                return Result<ImportStats>(fail(UnknownFailure(register_repository::messageOf(std::current_exception()))));
            });
    }

    QFuture<Result<int>> undoImport(const QString &runId) override
    {
        const FailureKind kind = m_local->descriptor().localFailureKind;
        return finishedHere(m_local->undoImport(runId))
            .then([](int n) { return Result<int>(n); })
            .onFailed([kind](const std::exception &) {
                return Result<int>(fail(Failure(kind, register_repository::messageOf(std::current_exception()))));
            });
    }

    QFuture<Result<std::optional<ImportRun>>> lastImport(const QString &parishId) override
    {
        using R = Result<std::optional<ImportRun>>;
        return finishedHere(m_local->lastImport(parishId))
            .then([](const std::optional<ImportRun> &run) { return R(run); })
            .onFailed([](const std::exception &) {
                return R(fail(LocalFailure(register_repository::messageOf(std::current_exception()))));
            });
    }

    QFuture<Result<QStringList>> getAllActNumbers(const QString &parishId) override
    {
        const QString prefix = m_local->descriptor().texts.actNumbersError;
        return finishedHere(m_local->getAllActNumbers(parishId))
            .then([](const QStringList &numbers) { return Result<QStringList>(numbers); })
            .onFailed([prefix](const std::exception &) {
                return Result<QStringList>(fail(LocalFailure(prefix + register_repository::messageOf(std::current_exception()))));
            });
    }

private:
    QString tag() const { return m_local->descriptor().texts.logTag; }

    QFuture<Result<Unit>> unit(QFuture<void> work) const
    {
        const FailureKind kind = m_local->descriptor().localFailureKind;
        return finishedHere(work).then([] { return Result<Unit>(Unit{}); }).onFailed([kind](const std::exception &) {
            return Result<Unit>(fail(Failure(kind, register_repository::messageOf(std::current_exception()))));
        });
    }

    // Each list of the live stream is the whole list as the stream sees it: while one is being
    // stored only the newest waits, so a burst of events costs a few imports, not one per event.
    struct RemoteStoring {
        bool busy = false;
        std::optional<QList<T>> waiting;
    };

    static void storeNewest(std::weak_ptr<Local> weakLocal, QString logTag, std::shared_ptr<RemoteStoring> storing)
    {
        if (storing->busy || !storing->waiting)
            return;
        auto local = weakLocal.lock();
        if (!local || !local->isOpen()) {
            storing->waiting.reset();
            return;
        }
        const auto &d = local->descriptor();
        QList<T> synced;
        synced.reserve(storing->waiting->size());
        for (const T &r : std::as_const(*storing->waiting))
            synced.append(d.withSynced(r, true));
        storing->waiting.reset();
        storing->busy = true;
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        const int count = int(synced.size());
        finishedHere(local->importBatch(synced, true))
            .then([logTag, count, clock] {
                register_repository::log(logTag + QStringLiteral(" Remote real-time sync ok (%1) in %2 ms")
                                                      .arg(count)
                                                      .arg(clock->elapsed()));
            })
            .onFailed([logTag](const std::exception &) {
                register_repository::log(logTag + QStringLiteral(" Error storing remote stream data locally: ")
                                         + register_repository::messageOf(std::current_exception()));
            })
            .onCanceled([] {})
            .then([weakLocal, logTag, storing] {
                storing->busy = false;
                storeNewest(weakLocal, logTag, storing);
            });
    }

    // The REST refresh of the parish and the register's realtime subscription.
    void startRemoteWork(const QString &parishId)
    {
        const QString logTag = QLatin1Char('[') + tag() + QLatin1Char(']');
        try {
            std::weak_ptr<Local> weakLocal = m_local;
            const auto &d = m_local->descriptor();
            const db::DateTime began = db::DateTime::nowLocal();
            unwrappedHere(finishedHere(m_remote->fetchAll(parishId))
                .then(m_context.get(),
                      [weakLocal, began, logTag, &d](const QList<T> &records) -> QFuture<void> {
                          auto local = weakLocal.lock();
                          if (!local || !local->isOpen())
                              return async::ready();
                          QList<T> synced;
                          synced.reserve(records.size());
                          for (const T &r : records)
                              synced.append(d.withSynced(r, true));
                          const int count = int(records.size());
                          return finishedHere(local->importBatch(synced, true, began)).then([logTag, count] {
                              register_repository::log(logTag + QStringLiteral(" Initial REST fetch ok: ") + QString::number(count));
                          });
                      })
                )
                .onFailed([logTag](const std::exception &) {
                    register_repository::log(logTag + QStringLiteral(" Initial REST fetch error: ")
                                             + register_repository::messageOf(std::current_exception()));
                });

            auto &slot = register_repository::realtimeSlot(d.table);
            if (slot.subscription && slot.parishId == parishId)
                return;
            slot.subscription.reset();
            slot.parishId = parishId;
            register_repository::log(logTag + QStringLiteral(" Starting remote real-time stream for parish ") + parishId
                                     + QStringLiteral("..."));
            auto storing = std::make_shared<RemoteStoring>();
            slot.subscription = m_remote->watch(parishId, [weakLocal, logTag, storing](const Result<QList<T>> &result) {
                if (!result) {
                    register_repository::log(logTag + QStringLiteral(" Remote stream error: ") + result.error().message());
                    return;
                }
                storing->waiting = *result;
                storeNewest(weakLocal, logTag, storing);
            });
        } catch (...) {
            register_repository::log(logTag + QStringLiteral(" Remote sync streaming setup failed: ")
                                     + register_repository::messageOf(std::current_exception()));
        }
    }

    std::shared_ptr<Local> m_local;
    std::shared_ptr<Remote> m_remote;
    bool m_liveRemote;
    std::shared_ptr<QObject> m_context;
};
