#pragma once

#include "base/async/future_utils.h"
#include "core/services/serial_load.h"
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
// to the backend. The engine is the table's only other writer: each watch and each read of the
// list asks it for a prompt run of the register's table unless one is under way, and one
// realtime notice of the register, kept open, asks again whenever the backend's rows change;
// the local live list then shows what the engine stored. With `liveRemote` false (tests) nothing of this runs.
template <typename T, typename Row>
class RegisterRepositoryImpl : public RegisterRepository<T> {
public:
    using Local = RegisterLocalStore<T, Row>;
    using Remote = RegisterRemoteSource<T, Row>;
    using ListSink = typename RegisterRepository<T>::ListSink;
    using ActOrder = typename RegisterRepository<T>::ActOrder;
    using OrderedListSink = typename RegisterRepository<T>::OrderedListSink;
    // The engine's run of the register's table (its push, then its pull).
    using PullTable = std::function<QFuture<void>()>;

    RegisterRepositoryImpl(std::shared_ptr<Local> local, std::shared_ptr<Remote> remote, bool liveRemote,
                           PullTable pull = {})
        : m_local(std::move(local)), m_remote(std::move(remote)), m_liveRemote(liveRemote),
          m_pulling(std::make_shared<Pulling>())
    {
        if (pull)
            m_pulling->runs.setLoad([pulling = m_pulling.get(), pull = std::move(pull)] { return pulling->run(pull); });
        m_pulling->logTag = QLatin1Char('[') + tag() + QLatin1Char(']');
    }

    const std::shared_ptr<Local> &local() const { return m_local; }

    RegisterSubscriptionPtr watch(const QString &parishId, ListSink sink) override
    {
        return watchLocal(
            parishId, [sink = std::move(sink)](const Result<QList<T>> &result, ActOrder, RegisterSyncMarks) { sink(result); }, false);
    }

    RegisterSubscriptionPtr watchInActOrder(const QString &parishId, OrderedListSink sink, const QList<T> &shown = {}) override
    {
        return watchLocal(parishId, std::move(sink), true, shown);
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
    QFuture<Result<Unit>> redoImport(const QList<T> &records, const QString &runId) override
    {
        return unit(m_local->restore(records, runId));
    }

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

    void endFileImport() override { m_local->endFileImport(); }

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
    // The local live list (in act order, or newest first), with the repository's notes.
    RegisterSubscriptionPtr watchLocal(const QString &parishId, OrderedListSink sink, bool inActOrder, QList<T> shown = {})
    {
        register_repository::log(QStringLiteral("DEBUG: %1RepositoryImpl.watch called for parishId: %2").arg(tag(), parishId));
        if (m_liveRemote)
            startRemoteWork(parishId);
        const QString table = m_local->descriptor().table;
        auto logged = [sink = std::move(sink), parishId, table](const Result<QList<T>> &result, ActOrder order,
                                                                RegisterSyncMarks marks) {
            if (result)
                register_repository::log(QStringLiteral("DEBUG: Watching %1 %2 from local for parishId: %3")
                                             .arg(result->size())
                                             .arg(table, parishId));
            else
                register_repository::log(QStringLiteral("DEBUG: Error watching local %1: %2").arg(table, result.error().message()));
            sink(result ? result : Result<QList<T>>(fail(UnknownFailure(result.error().message()))), std::move(order),
                 std::move(marks));
        };
        if (inActOrder)
            return m_local->watchInActOrder(parishId, std::move(logged), std::move(shown));
        return m_local->watch(parishId,
                              [logged = std::move(logged)](const Result<QList<T>> &result) { logged(result, nullptr, nullptr); });
    }

    QString tag() const { return m_local->descriptor().texts.logTag; }

    QFuture<Result<Unit>> unit(QFuture<void> work) const
    {
        const FailureKind kind = m_local->descriptor().localFailureKind;
        return finishedHere(work).then([] { return Result<Unit>(Unit{}); }).onFailed([kind](const std::exception &) {
            return Result<Unit>(fail(Failure(kind, register_repository::messageOf(std::current_exception()))));
        });
    }

    // One engine run at a time: asks that come while it runs are one more run after it, so a
    // burst of notices costs a few runs and a change made during a run is still fetched.
    struct Pulling {
        SerialLoad runs;
        QString logTag;
        QObject context;

        // One run, logged; it ends when the run has.
        QFuture<void> run(const PullTable &pull)
        {
            QFuture<void> running;
            try {
                running = pull();
            } catch (...) {
                register_repository::log(logTag + QStringLiteral(" Engine pull error: ")
                                         + register_repository::messageOf(std::current_exception()));
                return QtFuture::makeReadyFuture();
            }
            auto ended = std::make_shared<QPromise<void>>();
            ended->start();
            QElapsedTimer clock;
            clock.start();
            whenFinished(running, &context, [this, clock, ended](QFuture<void> done) {
                if (const auto error = async::errorOf(done))
                    register_repository::log(logTag + QStringLiteral(" Engine pull error: ")
                                             + register_repository::messageOf(error));
                else
                    register_repository::log(logTag + QStringLiteral(" Engine pull done in %1 ms").arg(clock.elapsed()));
                ended->finish();
            });
            return ended->future();
        }
    };

    static void pullSoon(const std::shared_ptr<Pulling> &pulling) { pulling->runs.ask(); }

    // The engine's run of the table now, and the register's realtime notice of the parish. An
    // opening asks with its watch and with its first read: a run under way serves both (what
    // changes on the backend after its pull began comes with the notice).
    void startRemoteWork(const QString &parishId)
    {
        const QString &logTag = m_pulling->logTag;
        m_pulling->runs.join();
        try {
            auto &slot = register_repository::realtimeSlot(m_local->descriptor().table);
            if (slot.subscription && slot.parishId == parishId)
                return;
            slot.subscription.reset();
            slot.parishId = parishId;
            register_repository::log(logTag + QStringLiteral(" Starting remote real-time stream for parish ") + parishId
                                     + QStringLiteral("..."));
            std::shared_ptr<Pulling> pulling = m_pulling;
            slot.subscription = m_remote->watchChanges(
                parishId, [pulling] { pullSoon(pulling); },
                [logTag](const QString &error) {
                    register_repository::log(logTag + QStringLiteral(" Remote stream error: ") + error);
                });
        } catch (...) {
            register_repository::log(logTag + QStringLiteral(" Remote sync streaming setup failed: ")
                                     + register_repository::messageOf(std::current_exception()));
        }
    }

    std::shared_ptr<Local> m_local;
    std::shared_ptr<Remote> m_remote;
    bool m_liveRemote;
    std::shared_ptr<Pulling> m_pulling;
};
