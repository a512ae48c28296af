/*
 * Lets sync tests run the real engine without a network or real waiting, and look at what it sent,
 * stored and logged. SyncFixture puts a FakeRemote and a temporary database into the provider
 * container, so engine() builds the service on top of them. Pushed rows pass through upsert() into
 * the fake's tables, and select() hands them back by the same order and cursor that the pull
 * relies on. Hooks on the fake make requests fail or wait. Futures here may need a running event
 * loop, so tests wait for them with await().
 */
#pragma once

// An engine over a temporary local database and an in-memory backend table API.

#include "base/async/async_task.h"
#include "core/sync/developer_log.h"
#include "data/local/outbox_writer.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/local/schema.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "base/config/test_mode.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

// The backend's tables in memory: rows as the backend keeps them, every call recorded.
class FakeRemote : public PostgrestApi {
public:
    // Only the fields of its kind are filled: options for a select, rows for an upsert, ids for a
    // delete.
    struct Call {
        QString kind; // "select", "upsert", "delete"
        QString table;
        PostgrestSelectOptions options;
        QList<db::JsonObject> rows;
        QStringList ids;
    };

    // Rows should come in through put(), which also notes their place in m_positions; a row
    // appended here directly would not be found by a later put() of the same id.
    QHash<QString, QList<QJsonObject>> tables;
    QList<Call> calls;
    // May throw (a failed request) or report refused ids.
    std::function<PostgrestUpsertOutcome(const QString &, const QList<db::JsonObject> &)> onUpsert;
    // An exception thrown from this hook or from onDelete becomes a failed future, as a failed
    // request would; the call has been recorded by then.
    std::function<void(const QString &, const PostgrestSelectOptions &)> onSelect;
    std::function<void(const QString &, const QStringList &)> onDelete;
    // Called before each page of a read is handed over, with the place of its first row.
    std::function<void(const QString &, qsizetype)> onPage;
    // While set, upserts wait until release().
    bool holdUpserts = false;
    // A backend that ignores the parish filter (hostile rows of other parishes reach the pull).
    bool ignoresParishFilter = false;
    // Starts at a fixed time and moves only through tick(), so the times given to rows are the
    // same on each run.
    QDateTime clock = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);

    QFuture<QList<QJsonObject>> select(QString table, PostgrestSelectOptions options, PageSink sink) override
    {
        calls.append({QStringLiteral("select"), table, options, {}, {}});
        try {
            if (onSelect)
                onSelect(table, options);
        } catch (...) {
            return async::failed<QList<QJsonObject>>(std::current_exception());
        }
        QList<QJsonObject> out;
        // A read with neither a cursor nor a date counts as the first one, and so does a date at
        // or before the epoch.
        const bool firstRead = !options.after && (!options.updatedAfter || options.updatedAfter->toMSecsSinceEpoch() <= 0);
        // The first read leaves out deleted rows for the tables on that list. Later reads include
        // them, because that is how a computer learns of a delete.
        const bool liveOnly = firstRead && !options.includeDeleted
                              && SupabasePostgrestApi::notDeletedFilterTables().contains(table);
        for (const QJsonObject &row : tables.value(table)) {
            if (liveOnly && row.value("is_deleted").toBool())
                continue;
            if (!ignoresParishFilter && !options.isParishes && options.parishId
                && row.value("parish_id").toString() != *options.parishId)
                continue;
            if (options.id && row.value("id").toString() != *options.id)
                continue;
            // The cursor is the pair of time and id, so rows with equal times are neither lost nor
            // repeated between reads. After (T, "b"), the rows (T, "a") and (T, "b") are skipped
            // and (T, "c") is given. The times are compared as text, which needs them all in one
            // format. A cursor takes precedence over updatedAfter.
            if (options.after) {
                const auto at = row.value("updated_at").toString();
                if (at < options.after->updatedAt
                    || (at == options.after->updatedAt && row.value("id").toString() <= options.after->id))
                    continue;
            } else if (options.updatedAfter && options.updatedAfter->toMSecsSinceEpoch() > 0
                       && QDateTime::fromString(row.value("updated_at").toString(), Qt::ISODateWithMs)
                              <= *options.updatedAfter) {
                // A row written exactly at updatedAfter is left out too.
                continue;
            }
            out << row;
        }
        // The backend's key order: updated_at, then id.
        std::stable_sort(out.begin(), out.end(), [](const QJsonObject &a, const QJsonObject &b) {
            const auto at = a.value("updated_at").toString(), bt = b.value("updated_at").toString();
            return at != bt ? at < bt : a.value("id").toString() < b.value("id").toString();
        });
        // Without a sink the rows are the result itself. With one they go to the sink page by
        // page, and the future ends with an empty list.
        if (!sink || out.isEmpty())
            return async::ready(out);
        // Pages of 500, each after the previous one was taken.
        auto result = std::make_shared<QPromise<QList<QJsonObject>>>();
        result->start();
        // The hook is copied as it stands now, so changing onPage during a read does not affect
        // the pages still to come.
        deliver(sink, out, 0, result, [onPage = onPage, table](qsizetype from) {
            if (onPage)
                onPage(table, from);
        });
        return result->future();
    }

    QFuture<PostgrestUpsertOutcome> upsert(QString table, QList<db::JsonObject> rows, QString) override
    {
        calls.append({QStringLiteral("upsert"), table, {}, rows, {}});
        if (holdUpserts) {
            auto promise = std::make_shared<QPromise<PostgrestUpsertOutcome>>();
            promise->start();
            // Only the request is kept. onUpsert is asked and the rows are stored in release(), so
            // a select made meanwhile does not see them.
            m_held.append({promise, table, rows});
            return promise->future();
        }
        return answer(table, rows);
    }

    QFuture<void> deleteByIds(QString table, QStringList ids) override
    {
        calls.append({QStringLiteral("delete"), table, {}, {}, ids});
        try {
            if (onDelete)
                onDelete(table, ids);
        } catch (...) {
            return async::failed<void>(std::current_exception());
        }
        // The row stays and is only marked. Its new updated_at puts it past the cursors of earlier
        // reads, so the next pull receives the delete.
        for (QJsonObject &row : tables[table])
            if (ids.contains(row.value("id").toString())) {
                row.insert("is_deleted", true);
                row.insert("updated_at", tick());
            }
        return async::ready();
    }

    // Lets the held upserts go on, in order.
    void release()
    {
        // Cleared first, and the list is taken out before the loop, so an upsert that starts when
        // a promise finishes is answered at once and does not change the list being walked.
        holdUpserts = false;
        const auto held = std::exchange(m_held, {});
        for (const auto &h : held) {
            QFuture<PostgrestUpsertOutcome> f = answer(h.table, h.rows);
            try {
                // result() throws again whatever answer() caught, so a held request fails in the
                // same way as a direct one.
                h.promise->addResult(f.result());
            } catch (...) {
                h.promise->setException(std::current_exception());
            }
            h.promise->finish();
        }
    }
    int heldCount() const { return int(m_held.size()); }

    QList<Call> callsOf(const QString &kind) const
    {
        QList<Call> out;
        for (const auto &c : calls)
            if (c.kind == kind)
                out << c;
        return out;
    }

    QString tick()
    {
        // The first row gets 10:00:00.250, the next 10:00:00.500. No two ticks are equal, and the
        // fixed-width text sorts in the order of time.
        clock = clock.addMSecs(250);
        return clock.toString(Qt::ISODateWithMs);
    }

    // A row as another computer would have pushed it.
    void put(const QString &table, QJsonObject row)
    {
        // A test may give its own updated_at, for instance to make a row older or equal in time to
        // another.
        if (!row.contains("updated_at"))
            row.insert("updated_at", tick());
        QList<QJsonObject> &rows = tables[table];
        // Found by id, not by a walk through the table: a long push stays linear (rows are only
        // ever added here, and never change their id).
        QHash<QString, qsizetype> &at = m_positions[table];
        const QString id = row.value("id").toVariant().toString();
        if (const auto it = at.constFind(id); it != at.constEnd()) {
            // The new row replaces the old one whole; columns it does not carry are not kept.
            rows[*it] = row;
            return;
        }
        // The size before the append is the place of the new row: with three rows stored, it goes
        // to place 3.
        at.insert(id, rows.size());
        rows << row;
    }

private:
    static void deliver(PageSink sink, QList<QJsonObject> rows, qsizetype from,
                        std::shared_ptr<QPromise<QList<QJsonObject>>> result, std::function<void(qsizetype)> onPage)
    {
        // For 1200 rows the pages start at 0, 500 and 1000 and hold 500, 500 and 200 rows; the
        // call with 1500 ends the read.
        if (from >= rows.size()) {
            result->addResult(QList<QJsonObject>());
            result->finish();
            return;
        }
        onPage(from);
        QFuture<void> taken = sink(rows.mid(from, 500));
        auto *watcher = new QFutureWatcher<void>();
        // Connected before setFuture(), so a page that was taken at once is not missed. The signal
        // comes through the event loop, so the next page waits for the previous one and the calls
        // do not nest.
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [=] {
            watcher->deleteLater();
            // When the sink fails on a page, the read ends with its error and the pages after it
            // are not delivered.
            if (const auto error = async::errorOf(taken)) {
                result->setException(error);
                result->finish();
                return;
            }
            deliver(sink, rows, from + 500, result, onPage);
        });
        watcher->setFuture(taken);
    }

    struct Held {
        std::shared_ptr<QPromise<PostgrestUpsertOutcome>> promise;
        QString table;
        QList<db::JsonObject> rows;
    };

    QFuture<PostgrestUpsertOutcome> answer(const QString &table, const QList<db::JsonObject> &rows)
    {
        PostgrestUpsertOutcome outcome;
        try {
            // The hook decides before anything is stored: if it throws, the whole batch is left
            // out. Without a hook no id is refused.
            if (onUpsert)
                outcome = onUpsert(table, rows);
        } catch (...) {
            return async::failed<PostgrestUpsertOutcome>(std::current_exception());
        }
        for (const db::JsonObject &row : rows) {
            // Rows pass through the program's own preparation, so the tables hold what would
            // really be sent.
            QJsonObject stored = SupabasePostgrestApi::prepareRowForUpsert(table, row, "dev-test").toQJsonObject();
            if (outcome.failedIds.contains(stored.value("id").toString()))
                continue;
            // The backend's clock replaces the time the computer sent, so the order of a pull
            // follows the order of arrival.
            stored.insert("updated_at", tick());
            put(table, stored);
        }
        return async::ready(outcome);
    }

    QList<Held> m_held;
    // Table, then id, then the place in tables[table]. The places stay right because rows are
    // replaced or marked but not removed.
    QHash<QString, QHash<QString, qsizetype>> m_positions;
};

// One local database with its backend. The sink and the directory override are global to the
// process, so two fixtures must not be alive at once.
struct SyncFixture {
    QTemporaryDir documents;
    std::shared_ptr<db::AppDatabase> database;
    std::shared_ptr<FakeRemote> remote = std::make_shared<FakeRemote>();
    std::unique_ptr<ProviderContainer> container = std::make_unique<ProviderContainer>();
    QList<std::chrono::milliseconds> waits;
    QList<DeveloperLogEntry> log;
    // Guards log, which the sink fills from whatever thread happens to write a line.
    QMutex logMutex;

    explicit SyncFixture(const QString &scope = QStringLiteral("guest"))
    {
        db::setDocumentsDirectoryOverride(documents.path());
        database = std::make_shared<db::AppDatabase>(db::connect(scope));
        // The overrides are in place before engine() or status() first asks the container, so the
        // service is built on the fakes.
        container->overrideWithValue(appDatabaseProvider, database);
        container->overrideWithValue<PostgrestApi>(postgrestApiProvider, remote);
        container->overrideWith(testModeProvider, [](ProviderContainer &) { return std::make_shared<bool>(true); });
        setDeveloperLogSink([this](const DeveloperLogEntry &e) {
            QMutexLocker lock(&logMutex);
            log << e;
        });
    }
    ~SyncFixture()
    {
        // The sink goes first because it holds this object. The container, with the engine in it,
        // is dropped before the database is closed, and the directory override is lifted last.
        setDeveloperLogSink({});
        onOutboxChanged = nullptr;
        container.reset();
        database->close().waitForFinished();
        db::setDocumentsDirectoryOverride({});
    }

    ImprovedSyncService &engine()
    {
        auto &e = improvedSyncServiceProvider(*container);
        // Waits between attempts are noted and end at once, so a test can check their lengths
        // without spending the time.
        e.setSleeper([this](std::chrono::milliseconds wait) {
            waits << wait;
            return async::ready();
        });
        return e;
    }
    SyncStatusNotifier &status() { return syncStatusProvider(*container); }

    QStringList syncLines()
    {
        QMutexLocker lock(&logMutex);
        QStringList out;
        for (const auto &e : log)
            out << e.message;
        return out;
    }
    QStringList linesOf(const QString &event)
    {
        QStringList out;
        // A line that is not a JSON object has no "sync" value and is passed over.
        for (const QString &line : syncLines())
            if (QJsonDocument::fromJson(line.toUtf8()).object().value("sync").toString() == event)
                out << line;
        return out;
    }

    qint64 exec(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.execute(sql, args); });
    }
    QList<QVariantMap> query(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.query(sql, args); });
    }
    QVariant value(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.queryValue(sql, args); });
    }

    // A local row with every required column filled ("x" texts, 1 for the rest) and the given values.
    void insertRow(const QString &table, const QVariantMap &values)
    {
        // The table has to be one the database knows, since the result is used right away.
        const db::TableInfo *info = database->tableByName(table);
        QVariantMap row;
        for (const auto &c : info->columnList())
            if (c.isRequiredOnInsert())
                row.insert(c.sqlName(), c.type() == db::ValueType::Text ? QVariant(QStringLiteral("x")) : QVariant(1));
        // The given values go in last and so win over the fillers; they may also set columns that
        // are not required.
        for (auto it = values.begin(); it != values.end(); ++it)
            row.insert(it.key(), it.value());
        database->run([&](db::Connection &c) { c.insert(*info, row); });
    }

    void enqueue(const QString &table, const QString &id, const db::JsonObject &payload)
    {
        // Goes through the program's own writer, so the entry has the usual form; the record's own
        // table is not touched.
        database->run([&](db::Connection &c) { OutboxWriter::enqueueOutbox(c, payload, id, table); });
    }

    QList<QVariantMap> outbox()
    {
        // The rowid settles the order of entries created at the same time.
        return query(QStringLiteral("SELECT * FROM sync_outbox ORDER BY created_at, rowid"));
    }

    // A configured parish, so that the pull has a parish to ask for.
    void configureParish(const QString &id = QStringLiteral("p1"))
    {
        insertRow("parish_configurations", {{"id", id}, {"name", "Parafia"}, {"is_synced", 1}});
    }
};

// A row as the backend returns it: every column a local insert needs, then the given values.
inline QJsonObject remoteRow(const QString &table, const QJsonObject &values)
{
    QJsonObject row;
    const db::TableDef *def = db::schemaTable(table);
    for (const auto &c : def->columns) {
        if (!c.requiredOnInsert())
            continue;
        switch (c.type) {
        case db::ValueType::Text: row.insert(c.sqlName, "x"); break;
        case db::ValueType::DateTime: row.insert(c.sqlName, "2024-01-01T00:00:00.000Z"); break;
        case db::ValueType::Boolean: row.insert(c.sqlName, false); break;
        default: row.insert(c.sqlName, 1);
        }
    }
    // Set before the given values, so a test can ask for a deleted row by passing is_deleted.
    row.insert("is_deleted", false);
    for (auto it = values.begin(); it != values.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

template <typename T>
T await(QFuture<T> future, int timeoutMs = 10000)
{
    // Keeps the event loop running while it waits; without that the paged reads above would not
    // move on. On a timeout there is no value to return, so the process is stopped.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs))
        qFatal("future did not finish");
    if constexpr (!std::is_void_v<T>)
        return future.result();
    else
        future.waitForFinished();
}
