#pragma once

#include "pg_client.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QMutex>
#include <QReadWriteLock>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

// The pages of a key-paged read (each page asks for the rows after the last one before it),
// read ahead of their requests on threads of their own: while one page goes out, the database
// already reads the next ones, in one statement and one snapshot. A page made ahead is handed
// out only for the request that continues exactly where the page before it ended, and only
// after the gateway checked in the database that the table saw no write since that snapshot
// and that the caller's access is the same (see RestService::read).
class PageReadAhead {
public:
    // How more pages of one read are made: run as the caller, rows in the key order.
    struct Plan {
        QByteArray claimsJson;
        // The rows after a key place: its placeholders after `params` take the key's values
        // (PostgreSQL's text of them), then the number of rows.
        QByteArray sql;
        PgParams params;
        // The snapshot's text and the caller's access, in the statement's transaction.
        QByteArray stateSql;
        // The answer's columns; the key's values as text follow them.
        int columns = 0;
        // Per key column: whether it is an instant (its place in a request reads as in the answers).
        QList<bool> instantKey;
        int pageRows = 0;
    };
    struct Page {
        QByteArray body;
        int rows = 0;
        QByteArray snapshot;
        QByteArray access;
    };
    // A place in the key order: the key's values as a request names them, and as PostgreSQL
    // writes them.
    struct Place {
        QStringList asAsked;
        PgParams asStored;
    };

    explicit PageReadAhead(QByteArray conninfo, int chains = 8, qint64 lifetimeMs = 60 * 1000);
    ~PageReadAhead();
    PageReadAhead(const PageReadAhead &) = delete;
    PageReadAhead &operator=(const PageReadAhead &) = delete;

    // The key place of a row's key values (PostgreSQL's text), none when no request can name it.
    static std::optional<Place> placeOf(const QList<std::optional<QByteArray>> &keyTexts, const QList<bool> &instantKey);

    // A page of `read` just went out that ended at `end`: the pages after it are read ahead.
    void start(const QByteArray &read, Plan plan, Place end);
    // The page of `read` that follows `after` (waits for it while it is being read); none when
    // no such page was read ahead. Any other place ends the read's pages made ahead.
    std::optional<Page> take(const QByteArray &read, const QStringList &after);
    void drop(const QByteArray &read);
    // Runs `prune` while no page is being read, with the oldest transaction horizon that a page
    // held still needs (none: nothing is needed).
    void whileNoneRead(const std::function<void(std::optional<quint64>)> &prune);

private:
    struct ReadPage {
        QStringList after;
        QFuture<QByteArray> body;
        int rows = 0;
        QByteArray snapshot;
        QByteArray access;
    };
    struct Batch {
        QList<ReadPage> pages;
        std::optional<Place> end; // none: the read is complete (or failed)
    };
    // Shared by the request thread and the chain's reader.
    struct Chain {
        QMutex mutex;
        QWaitCondition changed;
        Plan plan;
        std::deque<ReadPage> ready;
        // The reader makes the page after this place next (none: nothing more comes).
        std::optional<QStringList> coming;
        int taken = 0;
        bool dropped = false;
        qint64 usedAt = 0; // request thread only
    };
    static Batch readBatch(const QByteArray &conninfo, const Plan &plan, const Place &after, int pages,
                           QThreadPool &writers);
    static void readOn(const std::shared_ptr<Chain> &chain, const QByteArray &conninfo, Place from,
                       QThreadPool &writers, QReadWriteLock &reading, qint64 idleMs);
    void end(const QByteArray &read);
    void dropStale();

    QByteArray m_conninfo;
    int m_chains;
    qint64 m_lifetimeMs;
    QHash<QByteArray, std::shared_ptr<Chain>> m_reads;
    // Held for reading while a batch's snapshot is not yet among the pages held.
    QReadWriteLock m_reading;
    QThreadPool m_readers;
    QThreadPool m_writers;
    QElapsedTimer m_clock;
};
