#pragma once

#include <QFuture>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace db {

class Connection;

// The background thread of one database scope. It owns the scope's SQLite connection, opens it
// at the first piece of work and runs the queued work one item at a time. Nothing else touches
// the connection.
class DatabaseWorker : public QThread {
    Q_OBJECT
public:
    // Work receives the open connection, or nullptr and the reason why there is none.
    using Job = std::move_only_function<void(Connection *, std::exception_ptr)>;
    // Opens the connection (file, creation or upgrade, settings); runs on the worker thread.
    using Opener = std::function<std::unique_ptr<Connection>()>;

    explicit DatabaseWorker(const QString &scope);
    ~DatabaseWorker() override;

    const QString &scope() const { return m_scope; }
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // Queues work. Once the worker is closing, the work runs at once with an error.
    void post(Job job);
    // Closes the connection after the work queued so far and ends the thread; the worker then
    // deletes itself. The future completes when the connection is closed.
    QFuture<void> close();

    bool isWorkerThread() const { return QThread::currentThread() == this; }
    // The open connection; only on the worker thread. Opens on first use; an opening error is
    // kept and thrown again on every later use.
    Connection &connection();

protected:
    void run() override;

private:
    QString m_scope;
    Opener m_opener;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    struct Item {
        enum Kind { Work, Close, Stop } kind = Stop;
        Job job;
    };
    std::deque<Item> m_jobs;
    bool m_started = false;
    bool m_closing = false;
    std::unique_ptr<Connection> m_connection;
    std::exception_ptr m_openError;
};

} // namespace db
