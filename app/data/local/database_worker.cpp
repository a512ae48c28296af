/*
 * Runs the queued jobs of one database scope in order on a single thread. The first post() starts
 * the thread, run() takes items from the front until it meets a Stop, and close() queues an item
 * that destroys the connection, followed by that Stop. m_mutex guards the queue and the two flags.
 * The opener is read without a lock, so it must be set before the first job is posted.
 */
#include "data/local/database_worker.h"

#include "data/local/connection.h"
#include "data/local/database_errors.h"

#include <QCoreApplication>
#include <QList>
#include <QPromise>

namespace db {

namespace {
std::exception_ptr closedError()
{
    return std::make_exception_ptr(DatabaseException(QStringLiteral("Baza danych została zamknięta.")));
}

// Workers whose thread was started. A database is closed without waiting, so a worker may still
// be opening or closing when the program ends: the application's teardown lets them finish
// before the statics their work reads are destroyed. Never destroyed itself for the same reason.
struct StartedWorkers {
    std::mutex mutex;
    QList<DatabaseWorker *> workers;
};
StartedWorkers &startedWorkers()
{
    static auto *started = new StartedWorkers;
    return *started;
}

void finishStartedWorkers()
{
    QList<DatabaseWorker *> workers;
    {
        std::lock_guard lock(startedWorkers().mutex);
        workers = startedWorkers().workers;
    }
    // The lock is released by now, because a worker's destructor takes the same mutex. The future
    // is not needed: wait() returns when the thread has ended, which comes after the closing item.
    for (DatabaseWorker *worker : std::as_const(workers)) {
        (void)worker->close();
        worker->wait();
    }
}
} // namespace

DatabaseWorker::DatabaseWorker(const QString &scope) : m_scope(scope)
{
    setObjectName(QStringLiteral("sorvia-db-") + scope);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

DatabaseWorker::~DatabaseWorker()
{
    {
        std::lock_guard lock(startedWorkers().mutex);
        startedWorkers().workers.removeOne(this);
    }
    if (isRunning()) {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
            // An empty item is a Stop. It goes behind the work already queued, so those jobs still
            // run before wait() returns.
            m_jobs.push_back({});
        }
        m_wake.notify_one();
        wait();
    }
}

void DatabaseWorker::post(Job job)
{
    {
        std::unique_lock lock(m_mutex);
        if (!m_closing) {
            m_jobs.push_back({Item::Work, std::move(job)});
            if (!m_started) {
                // Set under the lock, so that another post() arriving before start() only queues
                // its job and does not start the thread again.
                m_started = true;
                lock.unlock();
                {
                    static std::once_flag atTeardown;
                    std::call_once(atTeardown, [] { qAddPostRoutine(finishStartedWorkers); });
                    std::lock_guard started(startedWorkers().mutex);
                    startedWorkers().workers.append(this);
                }
                start();
            }
            m_wake.notify_one();
            return;
        }
    }
    // Reached only while closing; the job runs on the calling thread, with m_mutex already
    // released.
    job(nullptr, closedError());
}

QFuture<void> DatabaseWorker::close()
{
    QPromise<void> promise;
    QFuture<void> future = promise.future();
    promise.start();
    std::unique_lock lock(m_mutex);
    if (m_closing) {
        promise.finish();
        return future;
    }
    m_closing = true;
    // Without a thread, finished() is never emitted, so the deletion connected to it has to be
    // requested here.
    if (!m_started) {
        lock.unlock();
        promise.finish();
        deleteLater();
        return future;
    }
    m_jobs.push_back({Item::Close, [this, p = std::move(promise)](Connection *, std::exception_ptr) mutable {
                          m_connection.reset();
                          p.finish();
                      }});
    m_jobs.push_back({});
    lock.unlock();
    m_wake.notify_one();
    return future;
}

Connection &DatabaseWorker::connection()
{
    if (m_connection)
        return *m_connection;
    if (m_openError)
        std::rethrow_exception(m_openError);
    try {
        // Thrown inside the try so that a missing opener is remembered like any other opening
        // failure.
        if (!m_opener)
            throw DatabaseOpenException(QStringLiteral("Brak sposobu otwarcia bazy danych."));
        m_connection = m_opener();
    } catch (...) {
        m_openError = std::current_exception();
        throw;
    }
    return *m_connection;
}

void DatabaseWorker::run()
{
    for (;;) {
        Item item;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return !m_jobs.empty(); });
            // The item is moved out and the lock dropped before the job runs, so a job can post
            // further work without deadlock.
            item = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        if (item.kind == Item::Stop)
            break;
        Connection *c = nullptr;
        std::exception_ptr error;
        // Only real work opens the connection; closing a worker whose database was never opened
        // must not open it.
        if (item.kind == Item::Work) {
            try {
                c = &connection();
            } catch (...) {
                error = std::current_exception();
            }
        }
        item.job(c, error);
        if (m_connection) {
            // The rollback comes first, so the flush happens outside any transaction and reports
            // only what was committed. After the closing item m_connection is empty and both are
            // skipped.
            m_connection->rollbackAll();
            m_connection->flushChanges();
        }
    }
}

} // namespace db
