#include "features/sync/data/services/improved_sync_service.h"

#include "base/platform/connectivity.h"
#include "base/platform/platform_facilities.h"
#include "core/services/device_id_service.h"
#include "base/async/future_utils.h"
#include "core/services/monitoring_service.h"
#include "base/error/error_guard.h"
#include "core/sync/developer_log.h"
#include "core/sync/json_line.h"
#include "data/local/outbox_writer.h"
#include "core/sync/postgrest_api.h"
#include "core/sync/push_refusal.h"
#include "core/sync/supabase_exception.h"
#include "base/utils/freed_memory.h"
#include "base/utils/test_env.h"
#include "data/local/app_database.h"
#include "data/local/schema.h"
#include "data/remote/supabase_client.h"
#include "features/sync/data/services/pulled_row_applier.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/data/services/sync_outbox_backfill.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "core/providers/selected_parish_id_provider.h"

#include <QRandomGenerator>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using async::Async;

namespace {

// Runs of a push between two hand-backs of its freed memory (4 000 records).
constexpr qsizetype trimEveryRuns = 2;

QString nowLocalText() { return db::DateTime::nowLocal().toIso8601(); }

JsonLine syncLine(const QString &event) { return JsonLine(QStringLiteral("sync"), event); }

const QStringList &parishTables()
{
    static const QStringList tables{QStringLiteral("parishes"), QStringLiteral("parish_configurations")};
    return tables;
}

bool isParishTable(const QString &t) { return parishTables().contains(t); }

// The outbox rows still waiting, by status. A row refused for an act number that the backend
// holds for another act is no fault to report: it waits, as queued rows do, for a renumbering.
struct PendingCounts {
    int queued = 0;
    int errors = 0;
};

QString clashKey(const QString &table, const QString &recordId) { return table + QLatin1Char('/') + recordId; }

void countPending(PendingCounts &counts, const QString &status, const QString &table, const QString &recordId,
                  const QSet<QString> &clashed)
{
    const bool error = status == QLatin1String("error") && !clashed.contains(clashKey(table, recordId));
    (error ? counts.errors : counts.queued)++;
}

// The backend refused the row because another act of the parish holds its act number.
bool isActNumberClash(const QString &table, const SupabaseError &error)
{
    return error.code == QLatin1String("23505") && registerActNumberColumn(table);
}

// The backend's row security refused the row: for a table that needs other rows first (its
// parish's configuration, a member's family), most likely one of those is not there yet.
bool isMissingNeed(const QString &table, const SupabaseError &error)
{
    return error.code == QLatin1String("42501") && !OutboxTable::needsOf(table).isEmpty();
}

// The stored created_at of the records of `rows`, by record id (tables without it: none).
QHash<QString, QVariant> createdAtOf(db::Connection &c, const QString &table, const QList<PushedOutboxRow> &rows)
{
    QHash<QString, QVariant> out;
    const db::TableDef *def = db::schemaTable(table);
    if (!def || def->columnIndexBySqlName(u"created_at") < 0 || def->columnIndexBySqlName(u"id") < 0)
        return out;
    constexpr qsizetype perQuery = 500;
    for (qsizetype start = 0; start < rows.size(); start += perQuery) {
        const qsizetype n = std::min(perQuery, rows.size() - start);
        QVariantList args;
        for (qsizetype i = start; i < start + n; ++i)
            args << rows[i].recordId;
        for (const QVariantMap &r :
             c.query(QStringLiteral("SELECT id, created_at FROM %1 WHERE id IN (").arg(db::quoteIdentifier(table))
                         + QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
                     args))
            out.insert(r.value(QStringLiteral("id")).toString(), r.value(QStringLiteral("created_at")));
    }
    return out;
}

// An outbox payload as this computer pushes it: written by this computer (a pulled record
// edited here carries the other computer's name in its stored row), and with the record's
// creation time where the payload has none, which the backend would else set to the push's.
// A deletion goes as it is.
void asPushedFromHere(db::JsonObject &payload, const std::optional<QString> &device, const QVariant &createdAt)
{
    if (device)
        payload.insert(QStringLiteral("updated_by"), *device);
    else
        payload.remove(QStringLiteral("updated_by"));
    const bool deletion = payload.value(QStringLiteral("_op")).toString() == OutboxWriter::deleteOperation
                          || payload.value(QStringLiteral("is_deleted")).toBool();
    // A record brought back after its delete is live: the backend keeps a column it is not sent,
    // so without this the delete's time stays on the live row and comes back with every pull.
    if (!deletion && payload.contains(QStringLiteral("is_deleted")) && !payload.contains(QStringLiteral("deleted_at")))
        payload.insert(QStringLiteral("deleted_at"), db::JsonValue(nullptr));
    if (deletion || !payload.value(QStringLiteral("created_at")).isNull() || !createdAt.isValid() || createdAt.isNull())
        return;
    if (createdAt.typeId() == QMetaType::QString) {
        if (!createdAt.toString().isEmpty())
            payload.insert(QStringLiteral("created_at"), createdAt.toString());
        return;
    }
    bool number = false;
    const qint64 seconds = createdAt.toLongLong(&number);
    if (number)
        payload.insert(QStringLiteral("created_at"), db::DateTime::fromMSecs(seconds * 1000, true).toIso8601());
}

// The outbox rows of one pushed chunk as stored, and their records' creation times.
struct StoredChunk {
    QList<PushedOutboxRow> rows;
    QHash<QString, QVariant> createdAt;
};

// What one chunk sends: each record once, in the place of its first row, with the payload of
// its last.
struct ChunkPayloads {
    QStringList records;
    QList<db::JsonObject> payloads;
};

// Pure: runs on a worker.
ChunkPayloads payloadsOf(const StoredChunk &stored, const std::optional<QString> &device)
{
    ChunkPayloads out;
    QHash<QString, db::JsonObject> payloadOf;
    for (const PushedOutboxRow &row : stored.rows) {
        const auto parsed = db::JsonValue::parse(row.payload.toString().toUtf8());
        if (!parsed || !parsed->isObject())
            continue;
        db::JsonObject payload = parsed->toObject();
        payload.remove(QStringLiteral("request_id"));
        const QString &recordId = row.recordId;
        asPushedFromHere(payload, device, stored.createdAt.value(recordId));
        if (!payloadOf.contains(recordId))
            out.records << recordId;
        payloadOf.insert(recordId, payload);
    }
    out.payloads.reserve(out.records.size());
    for (const QString &id : std::as_const(out.records))
        out.payloads << payloadOf.take(id);
    return out;
}

// The pending rows in the order a push takes them, `columns` of each; a push reads the payloads
// of each run of records just before it sends them, so a long outbox (a big import) is never held
// whole.
void forEachPending(db::Connection &c, const QString &columns, const std::function<void(const QVariantList &)> &onRow)
{
    c.queryEach(QStringLiteral("SELECT %1 FROM sync_outbox WHERE status IN ('queued', 'error') AND retries < %2 "
                               "ORDER BY priority DESC, created_at ASC, rowid ASC")
                    .arg(columns)
                    .arg(ImprovedSyncService::maxRetries),
                {}, onRow);
}

// A push's jobs walk the outbox and the records they mark, each page about once, all over a large
// file after a big import: read without the file's mapping, whose pages would stay resident, and
// not kept in the connection's large cache, which would hold its 64 MB of them from then on.
class PushPages {
public:
    explicit PushPages(db::Connection &c) : m_unmapped(c), m_once(c) {}

private:
    db::UnmappedReads m_unmapped;
    db::SmallPageCache m_once;
};

PendingCounts pendingCounts(db::Connection &c, const QSet<QString> &clashed)
{
    PendingCounts counts;
    forEachPending(c, QStringLiteral("status, table_name, record_id"), [&](const QVariantList &row) {
        countPending(counts, row[0].toString(), row[1].toString(), row[2].toString(), clashed);
    });
    return counts;
}

// One table's pending rows as a push sends them: runs of ImprovedSyncService::pushChunkRecords
// records, each record in the place of its first row, each run holding the rows of its records
// in their order, so the newest payload of a record wins.
using PushRuns = QList<QList<PushedOutboxRow>>;

// Pure: runs on a worker (a big import leaves 100 000 rows).
PushRuns runsOf(const QList<PushedOutboxRow> &rows)
{
    // A row goes in the run of its record's place among the records; taken in their order, the
    // rows of a run stay in theirs.
    QHash<QString, qsizetype> placeOf;
    placeOf.reserve(rows.size());
    PushRuns out;
    for (const PushedOutboxRow &row : rows) {
        auto it = placeOf.constFind(row.recordId);
        if (it == placeOf.cend())
            it = placeOf.insert(row.recordId, placeOf.size());
        const qsizetype run = *it / ImprovedSyncService::pushChunkRecords;
        if (run == out.size())
            out.append(QList<PushedOutboxRow>());
        out[run].append(row);
    }
    return out;
}

// A push as planned where the outbox is read, so the UI thread never walks the whole outbox:
// the pending counts, and the tables in the order of each table's best row, parents before the
// rows that need them, each split into its runs.
struct PushPlan {
    PendingCounts counts;
    QList<QPair<QString, PushRuns>> tables;
};

// On the database worker.
std::shared_ptr<PushPlan> planPush(db::Connection &c, const QSet<QString> &clashed)
{
    auto plan = std::make_shared<PushPlan>();
    QStringList order;
    QHash<QString, QList<PushedOutboxRow>> groups;
    forEachPending(c, QStringLiteral("id, table_name, record_id, retries, status"), [&](const QVariantList &row) {
        const QString table = row[1].toString();
        const QString recordId = row[2].toString();
        countPending(plan->counts, row[4].toString(), table, recordId, clashed);
        auto it = groups.find(table);
        if (it == groups.end()) {
            order << table;
            it = groups.insert(table, {});
        }
        it->append(PushedOutboxRow{row[0].toString(), recordId, row[3].toInt(), {}});
    });
    for (const QString &table : OutboxTable::inPushOrder(order))
        plan->tables.append({table, runsOf(groups.take(table))});
    return plan;
}

// The rows with their current payloads, in their order; a row gone meanwhile (replaced by a
// newer one, which the next push takes) is left out.
QList<PushedOutboxRow> withPayloads(db::Connection &c, const QList<PushedOutboxRow> &rows)
{
    constexpr qsizetype perQuery = 500;
    QHash<QString, QVariant> payloadOf;
    for (qsizetype start = 0; start < rows.size(); start += perQuery) {
        const qsizetype n = std::min(perQuery, rows.size() - start);
        QVariantList args;
        for (qsizetype i = start; i < start + n; ++i)
            args << rows[i].id;
        for (const QVariantMap &r :
             c.query(QStringLiteral("SELECT id, payload_json FROM sync_outbox WHERE id IN (")
                         + QStringList(n, QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')'),
                     args))
            payloadOf.insert(r.value(QStringLiteral("id")).toString(), r.value(QStringLiteral("payload_json")));
    }
    QList<PushedOutboxRow> out;
    out.reserve(rows.size());
    for (PushedOutboxRow row : rows) {
        const auto it = payloadOf.constFind(row.id);
        if (it == payloadOf.cend())
            continue;
        row.payload = *it;
        out << row;
    }
    return out;
}

// A record counts as synced only when no pending row of it is left.
void markSynced(db::Connection &c, const QString &table, const QStringList &written)
{
    if (!db::schemaTable(table))
        return;
    const QString name = db::quoteIdentifier(table);
    for (qsizetype start = 0; start < written.size(); start += ImprovedSyncService::syncedMarkChunk) {
        const QStringList chunk = written.mid(start, ImprovedSyncService::syncedMarkChunk);
        QVariantList args;
        for (const QString &id : chunk)
            args << id;
        args << table;
        c.execute(QStringLiteral("UPDATE %1 SET is_synced = 1 WHERE id IN (%2) AND NOT EXISTS (SELECT 1 FROM "
                                 "sync_outbox o WHERE o.table_name = ? AND o.record_id = %1.id AND o.status IN "
                                 "('queued', 'error'))")
                      .arg(name, QStringList(chunk.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                  args);
    }
}

// After a successful upsert: a row becomes "sent" only while it still holds the payload that
// went up (a row rewritten meanwhile waits for the next push). Rows of refused records become
// "error"; a clash of act numbers does not bring them closer to being given up (it lasts until
// an act is renumbered, on either computer, and the row must go up then). The records whose rows
// went up are added to written, for markSynced.
int markSent(db::Connection &c, const QList<PushedOutboxRow> &rows, const QSet<QString> &failedRecords,
             const QSet<QString> &clashedRecords, QStringList &written)
{
    int sent = 0;
    QSet<QString> seen;
    for (const PushedOutboxRow &row : rows) {
        const QString &recordId = row.recordId;
        const QVariant id = row.id;
        if (clashedRecords.contains(recordId)) {
            c.execute(QStringLiteral("UPDATE sync_outbox SET status = 'error' WHERE id = ?"), {id});
            continue;
        }
        if (failedRecords.contains(recordId)) {
            c.execute(QStringLiteral("UPDATE sync_outbox SET status = 'error', retries = retries + 1 WHERE id = ?"),
                      {id});
            continue;
        }
        sent += int(c.execute(QStringLiteral("UPDATE sync_outbox SET status = 'sent', retries = retries + 1 "
                                             "WHERE id = ? AND payload_json = ?"),
                              {id, row.payload}));
        if (!seen.contains(recordId)) {
            seen.insert(recordId);
            written << recordId;
        }
    }
    return sent;
}

// Both of the above in one transaction, for rows that went up in one upsert.
int markPushed(db::Connection &c, const QString &table, const QList<PushedOutboxRow> &rows,
               const QSet<QString> &failedRecords, const QSet<QString> &clashedRecords = {})
{
    int sent = 0;
    c.transaction([&] {
        QStringList written;
        sent = markSent(c, rows, failedRecords, clashedRecords, written);
        markSynced(c, table, written);
    });
    return sent;
}

// countAttempt false: the backend never answered (no connection, time-out), which says nothing
// about the rows, so it does not bring them closer to being given up.
void markAllError(db::Connection &c, const QList<PushedOutboxRow> &rows, bool countAttempt)
{
    c.transaction([&] {
        for (const PushedOutboxRow &row : rows)
            c.execute(countAttempt
                          ? QStringLiteral("UPDATE sync_outbox SET status = 'error', retries = retries + 1 WHERE id = ?")
                          : QStringLiteral("UPDATE sync_outbox SET status = 'error' WHERE id = ?"),
                      {row.id});
    });
}

bool isUnanswered(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SupabaseException &e) {
        return e.error().isTransport();
    } catch (...) {
        return false;
    }
}

void report(const QString &error, const QString &reason, const QVariantMap &extras)
{
    try {
        MonitoringService::instance().captureException(error, reason, CaptureOptions{extras});
    } catch (...) {
    }
}

} // namespace

const QStringList &ImprovedSyncService::syncableTables()
{
    static const QStringList tables = [] {
        QStringList out;
        for (const db::TableDef *t : db::schemaTables()) {
            const bool syncable = t->columnIndexBySqlName(u"is_synced") >= 0 && t->columnIndexBySqlName(u"is_deleted") >= 0
                                  && t->columnIndexBySqlName(u"revision") >= 0
                                  && t->columnIndexBySqlName(u"updated_by") >= 0
                                  && t->columnIndexBySqlName(u"parish_id") >= 0;
            if (syncable)
                out << QString::fromLatin1(t->sqlName);
        }
        return out;
    }();
    return tables;
}

ImprovedSyncService::ImprovedSyncService(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(&container), m_sleeper(async::realSleeper()), m_checkConnectivity(!isTestEnvImpl())
{
    m_outboxDebounce.setSingleShot(true);
    m_outboxDebounce.setInterval(outboxDebounceMs);
    m_preparePool.setMaxThreadCount(2);
    connect(&m_outboxDebounce, &QTimer::timeout, this, [this] {
        // Nobody waits for this push; a failure goes to the error guard.
        QFuture<int> push = processOutbox();
        auto *watcher = new QFutureWatcher<int>();
        connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, push] {
            watcher->deleteLater();
            if (const auto error = async::errorOf(push))
                handleZoneError(describeException(error));
        });
        watcher->setFuture(push);
    });
    QPointer<ImprovedSyncService> self(this);
    onOutboxChanged = [self] {
        if (self)
            self->debounceProcessOutbox();
    };
}

ImprovedSyncService::~ImprovedSyncService() = default;

ProviderContainer &ImprovedSyncService::container() const
{
    if (!m_container)
        throw std::runtime_error("the synchronisation engine outlived its container");
    return *m_container;
}

db::AppDatabase &ImprovedSyncService::database() const { return appDatabaseProvider(container()); }
PostgrestApi &ImprovedSyncService::api() const
{
    PostgrestApi &tables = postgrestApiProvider(container());
    // A session that ended during a run: the rest of the run asks the backend nothing.
    if (!tables.canBeAsked())
        throw SupabaseException(SupabaseError::sessionMissing());
    return tables;
}

bool ImprovedSyncService::signedOut() const
{
    try {
        return !postgrestApiProvider(container()).canBeAsked();
    } catch (...) {
        return false;
    }
}
SyncStatusNotifier &ImprovedSyncService::status() const { return syncStatusProvider(container()); }

std::optional<QString> ImprovedSyncService::thisDevice() const
{
    try {
        if (const Result<QString> id = deviceIdServiceProvider(container()).getDeviceId(); id && !id->isEmpty())
            return *id;
    } catch (...) {
    }
    return std::nullopt;
}

std::optional<QString> ImprovedSyncService::authUid() const
{
    try {
        const auto user = supabaseProvider(container()).auth().currentUser();
        if (user && !user->id.isEmpty())
            return user->id;
    } catch (...) {
    }
    return std::nullopt;
}

void ImprovedSyncService::logSync(const QString &message, const QString &error, const QString &stack) const
{
    developerLog(logName, message, error, stack);
}

void ImprovedSyncService::debounceProcessOutbox() { m_outboxDebounce.start(); }

QFuture<SyncResult> ImprovedSyncService::synchronizeAll() { return synchronizeTables(std::nullopt); }

QFuture<SyncResult> ImprovedSyncService::synchronizeTables(std::optional<QStringList> tables)
{
    return runTables(std::move(tables));
}

QFuture<int> ImprovedSyncService::processOutbox() { return runOutboxAlone(); }

QFuture<SyncResult> ImprovedSyncService::synchronizeNoticed(std::optional<QStringList> tables)
{
    if (!m_syncInProgress && !m_noticedRun)
        return runTables(std::move(tables));
    if (!tables)
        m_noticedAll = true;
    else
        for (const QString &table : *tables)
            if (!m_noticedTables.contains(table))
                m_noticedTables << table;
    if (!m_noticedRun) {
        m_noticedRun = std::make_shared<QPromise<SyncResult>>();
        m_noticedRun->start();
    }
    return m_noticedRun->future();
}

void ImprovedSyncService::startNoticedRun()
{
    if (!m_noticedRun || m_syncInProgress)
        return;
    auto promise = std::exchange(m_noticedRun, nullptr);
    std::optional<QStringList> tables;
    if (!std::exchange(m_noticedAll, false))
        tables = m_noticedTables;
    m_noticedTables.clear();
    const QFuture<SyncResult> run = runTables(std::move(tables));
    whenFinished(run, this, [promise](QFuture<SyncResult> done) {
        try {
            promise->addResult(done.result());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
}

QFuture<void> ImprovedSyncService::showHeldAside()
{
    try {
        QPointer<ImprovedSyncService> self(this);
        return finishedHere(database().submit([](db::Connection &c) { return keptPulledRows(c); }))
            .then(this, [self](const QList<PulledRowRefusal> &kept) {
                if (!self)
                    return;
                QStringList tables;
                for (const PulledRowRefusal &r : kept)
                    if (!tables.contains(r.table))
                        tables << r.table;
                try {
                    SyncStatusNotifier &status = self->status();
                    for (const QString &table : tables) {
                        // A pull of the table since has the newer word.
                        if (std::any_of(status.state().pullRefusals.cbegin(), status.state().pullRefusals.cend(),
                                        [&](const PulledRowRefusal &r) { return r.table == table; }))
                            continue;
                        QList<PulledRowRefusal> ofTable;
                        for (const PulledRowRefusal &r : kept)
                            if (r.table == table)
                                ofTable << r;
                        status.recordPullRefusals(table, ofTable);
                    }
                } catch (...) {
                }
            })
            .onFailed([] {});
    } catch (...) {
        return async::ready();
    }
}

Async<int> ImprovedSyncService::runOutboxAlone()
{
    auto self = shared_from_this();
    // One push at a time: two pushes in flight could carry two payloads of one record, and the
    // backend would keep whichever arrived last, an older one over a newer. A later call waits.
    while (m_outboxRunning) {
        const QFuture<void> running = m_outboxRunning->future();
        co_await running;
    }
    m_outboxRunning = std::make_shared<QPromise<void>>();
    m_outboxRunning->start();
    std::exception_ptr failure;
    int written = 0;
    try {
        // Signed out, the rows wait for the next session instead of being refused.
        if (!signedOut())
            written = co_await runOutbox();
    } catch (...) {
        failure = std::current_exception();
    }
    std::exchange(m_outboxRunning, nullptr)->finish();
    if (written >= pushChunkRecords)
        releaseFreedMemory();
    if (failure)
        std::rethrow_exception(failure);
    co_return written;
}

// ---- the run ------------------------------------------------------------------------------

Async<SyncResult> ImprovedSyncService::runTables(std::optional<QStringList> tables)
{
    auto self = shared_from_this();
    if (m_syncInProgress) {
        if (!m_runCompleter) {
            m_runCompleter = std::make_shared<QPromise<void>>();
            m_runCompleter->start();
        }
        const QFuture<void> running = m_runCompleter->future();
        co_await running;
        co_return SyncResult{true, std::nullopt, 0, 0};
    }
    m_syncInProgress = true;
    auto finishRun = [this] {
        m_syncInProgress = false;
        if (auto completer = std::exchange(m_runCompleter, nullptr))
            completer->finish();
        if (m_noticedRun)
            QTimer::singleShot(0, this, [this] { startNoticedRun(); });
    };

    if (m_checkConnectivity) {
        bool offline = false;
        try {
            if (auto connectivity = PlatformFacilities::instance().get<Connectivity>())
                offline = connectivity->currentConnections().contains(ConnectionKind::None);
        } catch (...) {
            // A failing check counts as online.
        }
        if (offline) {
            finishRun();
            co_return SyncResult{false, offlineMessage, 0, 0};
        }
    }
    // Signed out, every table of the backend refuses: nothing is asked, the outbox waits.
    if (signedOut()) {
        finishRun();
        co_return SyncResult{false, signedOutMessage, 0, 0};
    }

    QElapsedTimer stopwatch;
    stopwatch.start();
    {
        JsonLine start = syncLine(QStringLiteral("start"));
        if (tables)
            start.add(QStringLiteral("tables"), *tables);
        logSync(start.add(QStringLiteral("ts"), nowLocalText()));
    }

    try {
        auto &collaborators = syncCollaboratorsProvider(container());
        if (collaborators.createSnapshot) {
            QFuture<void> snapshot = collaborators.createSnapshot(QStringLiteral("pre_sync"));
            co_await snapshot;
        }
    } catch (...) {
        // The run goes on without a snapshot.
    }

    SyncResult result;
    std::exception_ptr failure;
    bool pullBegun = false;
    try {
        std::optional<QSet<QString>> set;
        if (tables)
            set = QSet<QString>(tables->begin(), tables->end());

        status().clearAllErrors();
        m_runRefusals.clear();
        m_runBrokenPages.clear();
        status().beginPush();
        PushResult pushed;
        std::exception_ptr stepError;
        try {
            pushed = co_await pushAllLocalChanges(set);
        } catch (...) {
            stepError = std::current_exception();
        }
        if (!stepError)
            status().recordPush(pushed.count);
        status().endPush();
        if (stepError)
            std::rethrow_exception(stepError);

        status().beginPull();
        pullBegun = true;
        PullResult pulled;
        try {
            pulled = co_await pullAllRemoteChanges(set);
        } catch (...) {
            stepError = std::current_exception();
        }
        if (!stepError)
            status().recordPull(pulled.count);
        status().endPull();
        if (stepError)
            std::rethrow_exception(stepError);

        logSync(syncLine(QStringLiteral("end"))
                    .add(QStringLiteral("pushed"), pushed.count)
                    .add(QStringLiteral("pulled"), pulled.count)
                    .add(QStringLiteral("duration_ms"), stopwatch.elapsed())
                    .add(QStringLiteral("ts"), nowLocalText()));

        std::exception_ptr maintenanceError;
        try {
            auto job = database().submit([](db::Connection &c) { return cleanOldSentOutboxEntries(c); });
            const int cleaned = co_await job;
            if (cleaned > 0)
                logSync(syncLine(QStringLiteral("outbox_maintenance")).add(QStringLiteral("cleaned"), cleaned));
        } catch (...) {
            maintenanceError = std::current_exception();
        }
        if (maintenanceError)
            logSync(syncLine(QStringLiteral("outbox_maintenance_warning"))
                        .add(QStringLiteral("error"), describeException(maintenanceError)));

        result = SyncResult{true, std::nullopt, pushed.count, pulled.count};
        if (!m_runRefusals.isEmpty()) {
            // Not a clean success: the caller hears which tables kept rows back.
            QStringList parts;
            for (const auto &[table, count] : m_runRefusals)
                parts << QStringLiteral("%1 (%2)").arg(table).arg(count);
            result.success = false;
            result.refusedByTable = m_runRefusals;
            result.message = QStringLiteral("Nie zapisano części pobranych wierszy: ") + parts.join(QStringLiteral(", "));
            // A clash of act numbers is named with both acts, so the office knows what to renumber.
            QStringList clashes;
            for (const PulledRowRefusal &refusal : status().state().pullRefusals)
                if (refusal.actNumber && refusal.kept)
                    clashes << refusal.reason;
            if (!clashes.isEmpty())
                result.message = *result.message + QStringLiteral(". ") + clashes.join(QLatin1Char(' '));
        }
        if (!m_runBrokenPages.isEmpty()) {
            // The table's watermark stayed where its last good page left it: the next run asks again.
            result.success = false;
            const QString broken =
                QStringLiteral("Nieprawidłowa odpowiedź serwera, nie pobrano tabel: ") + m_runBrokenPages.join(QStringLiteral(", "));
            result.message = result.message ? *result.message + QStringLiteral("; ") + broken : broken;
        }
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        const QString text = describeException(failure);
        logSync(syncLine(QStringLiteral("error"))
                    .add(QStringLiteral("message"), text)
                    .add(QStringLiteral("stack"), QString())
                    .add(QStringLiteral("ts"), nowLocalText()),
                text);
        QVariantMap extras;
        extras.insert(QStringLiteral("tables"), tables ? QVariant(*tables) : QVariant());
        const auto uid = authUid();
        extras.insert(QStringLiteral("auth_uid"), uid ? QVariant(*uid) : QVariant());
        report(text, QStringLiteral("synchronizeTables Failed"), extras);
        result = SyncResult{false, text, 0, 0};
    }
    finishRun();
    // The pull's log is folded back into the database behind the run: the rows are committed,
    // and whoever reads next waits for it on the worker, not the run's caller.
    if (pullBegun) {
        try {
            QFuture<void> folded = database().submit([](db::Connection &c) {
                c.query(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
            });
            Q_UNUSED(folded);
        } catch (...) {
        }
    }
    // A big run's pages and payloads are freed between live blocks; the allocator keeps them.
    // Its writes, and its reads without the file's mapping, went through the connection's own
    // cache, which now holds tens of megabytes of the book's pages: they go first, then the
    // allocator gives all of it back.
    if (result.pushed + result.pulled >= pushChunkRecords) {
        try {
            QFuture<void> shrunk = database().submit([](db::Connection &c) { c.execute(QStringLiteral("PRAGMA shrink_memory")); });
            shrunk.then([] { releaseFreedMemory(); }).onFailed([](const std::exception &) { releaseFreedMemory(); });
        } catch (...) {
            releaseFreedMemory();
        }
    }
    co_return result;
}

// ---- push ---------------------------------------------------------------------------------

Async<int> ImprovedSyncService::runOutbox()
{
    auto self = shared_from_this();
    std::exception_ptr backfillError;
    try {
        // Its look for unsynced records reads each book once.
        auto job = database().submit([](db::Connection &c) {
            const PushPages pages(c);
            return backfillSyncOutbox(c);
        });
        const int added = co_await job;
        if (added > 0)
            logSync(syncLine(QStringLiteral("backfill_done")).add(QStringLiteral("count"), added));
    } catch (...) {
        backfillError = std::current_exception();
    }
    if (backfillError) {
        const QString text = describeException(backfillError);
        logSync(syncLine(QStringLiteral("backfill_error")).add(QStringLiteral("message"), text), text);
    }

    try {
        auto job = database().submit([](db::Connection &c) {
            const PushPages pages(c);
            c.execute(QStringLiteral("DELETE FROM sync_outbox WHERE status = 'sent'"));
        });
        co_await job;
    } catch (...) {
    }

    // Counted, grouped and split on the worker: here only its runs are handed on, one at a time.
    auto planning = database().submit([clashed = m_clashedRecords](db::Connection &c) {
        const PushPages pages(c);
        return planPush(c, clashed);
    });
    const std::shared_ptr<PushPlan> plan = co_await planning;
    status().recordOutboxSnapshot(plan->counts.queued, plan->counts.errors);
    if (plan->tables.isEmpty())
        co_return 0;

    int count = 0;
    QSet<QString> tablesUp;
    QList<QPair<QString, QList<PushedOutboxRow>>> held;
    for (qsizetype t = 0; t < plan->tables.size(); ++t) {
        const QString table = plan->tables[t].first;
        auto step = pushGroup(table, std::move(plan->tables[t].second), true);
        const PushedGroup pushed = co_await step;
        count += pushed.written;
        if (pushed.written > 0)
            tablesUp.insert(table);
        if (!pushed.held.isEmpty())
            held.append({table, pushed.held});
    }
    // A row refused for want of a row it needs goes again once that row went up in this run;
    // only a second refusal is one.
    for (qsizetype h = 0; h < held.size(); ++h) {
        const QString table = held[h].first;
        QList<PushedOutboxRow> rows = std::move(held[h].second);
        const QStringList needs = OutboxTable::needsOf(table);
        if (std::any_of(needs.cbegin(), needs.cend(), [&](const QString &t) { return tablesUp.contains(t); })) {
            // A whole table may have been held: split again on a worker.
            QFuture<std::shared_ptr<PushRuns>> splitting = QtConcurrent::run(
                QThreadPool::globalInstance(), [rows = std::move(rows)] { return std::make_shared<PushRuns>(runsOf(rows)); });
            const std::shared_ptr<PushRuns> runs = co_await splitting;
            auto again = pushGroup(table, std::move(*runs), false);
            const PushedGroup pushed = co_await again;
            count += pushed.written;
        } else {
            co_await refuseHeld(table, std::move(rows));
        }
    }

    try {
        // Only the statuses: the payloads are not needed to count.
        auto counting = database().submit([clashed = m_clashedRecords](db::Connection &c) {
            // The count walks the whole outbox (its pushed rows stay until the next push), each
            // page once.
            const PushPages pages(c);
            return pendingCounts(c, clashed);
        });
        const PendingCounts after = co_await counting;
        status().recordOutboxSnapshot(after.queued, after.errors);
    } catch (...) {
        // The next push counts again.
    }
    co_return count;
}

Async<ImprovedSyncService::PushedGroup> ImprovedSyncService::pushGroup(QString table, PushRuns runs,
                                                                      bool holdMissingNeeds)
{
    // The backend's parish row is kept by the remote parish check; its outbox rows are done.
    if (table == QLatin1String("parishes")) {
        try {
            auto job = database().submit([table, runs = std::move(runs)](db::Connection &c) {
                QList<PushedOutboxRow> rows;
                for (const QList<PushedOutboxRow> &run : runs)
                    rows << run;
                return markPushed(c, table, withPayloads(c, rows), {});
            });
            const int sent = co_await job;
            status().recordOutboxProcessed(sent);
        } catch (...) {
        }
        co_return PushedGroup{};
    }

    // Each run of records is read, sent and marked on its own.
    PushedGroup result;
    int &written = result.written;
    std::exception_ptr failure;
    QStringList synced;
    qsizetype next = 0;
    for (; next < runs.size() && !failure; ++next) {
        auto step = pushChunk(table, runs[next], holdMissingNeeds);
        const PushedChunk pushed = co_await step;
        written += pushed.written;
        failure = pushed.error;
        synced << pushed.synced;
        result.held << pushed.held;
        if (!failure)
            releaseOnWorker(std::move(runs[next]));
        // A long push frees a chunk's rows and bodies between the blocks still in use: handed
        // back as it goes, not only at its end.
        if ((next + 1) % trimEveryRuns == 0)
            releaseFreedMemory();
    }
    // The records are marked synced once for the table: each mark is a change of the table
    // that its open list reads again.
    if (!synced.isEmpty()) {
        try {
            auto job = database().submit([table, synced = std::move(synced)](db::Connection &c) {
                const PushPages pages(c);
                c.transaction([&] { markSynced(c, table, synced); });
            });
            co_await job;
        } catch (...) {
            // The rows are sent; the records keep their flag until their next push marks it.
        }
    }
    if (!failure)
        co_return result;

    // The failed run and the ones after it wait for the next push, as one failure. Their rows are
    // counted and marked on the worker, and let go there.
    const qsizetype failed = next - 1;
    qsizetype leftRows = 0;
    for (qsizetype r = failed; r < runs.size(); ++r)
        leftRows += runs[r].size();
    // The failed run's first row is the first of them all: records keep the place of their first row.
    const int retries = runs[failed].first().retries;
    try {
        const bool countAttempt = !isUnanswered(failure);
        auto job = database().submit([rest = runs.mid(failed), countAttempt](db::Connection &c) {
            QList<PushedOutboxRow> rows;
            for (const QList<PushedOutboxRow> &run : rest)
                rows << run;
            markAllError(c, rows, countAttempt);
        });
        runs.clear();
        co_await job;
    } catch (...) {
    }
    status().recordOutboxError(int(leftRows));
    status().recordPushRefusal(table, push_refusal::permissionText(table, failure));
    QVariantMap extras;
    extras.insert(QStringLiteral("table"), table);
    extras.insert(QStringLiteral("items_count"), leftRows);
    extras.insert(QStringLiteral("retries"), retries);
    const auto uid = authUid();
    extras.insert(QStringLiteral("auth_uid"), uid ? QVariant(*uid) : QVariant());
    report(describeException(failure), QStringLiteral("Outbox Sync Failed for ") + table, extras);
    co_return result;
}

Async<void> ImprovedSyncService::refuseHeld(QString table, QList<PushedOutboxRow> rows)
{
    try {
        auto job = database().submit([rows](db::Connection &c) { markAllError(c, rows, true); });
        co_await job;
    } catch (...) {
    }
    QStringList ids;
    QSet<QString> named;
    for (const PushedOutboxRow &row : rows)
        if (const QString &id = row.recordId; !named.contains(id)) {
            named.insert(id);
            ids << id;
        }
    reportRefused(table, int(rows.size()), ids);
}

void ImprovedSyncService::reportRefused(const QString &table, int rows, const QStringList &ids)
{
    status().recordOutboxError(rows);
    QVariantMap extras;
    extras.insert(QStringLiteral("table"), table);
    extras.insert(QStringLiteral("items_count"), rows);
    extras.insert(QStringLiteral("failed_ids"), ids);
    const auto uid = authUid();
    extras.insert(QStringLiteral("auth_uid"), uid ? QVariant(*uid) : QVariant());
    report(QStringLiteral("The backend refused %1 rows").arg(rows), QStringLiteral("Outbox Sync Failed for ") + table,
           extras);
}

Async<ImprovedSyncService::PushedChunk> ImprovedSyncService::pushChunk(QString table, QList<PushedOutboxRow> light,
                                                                      bool holdMissingNeeds)
{
    // The step's rows and payloads are a hundred thousand small blocks and more: they are taken
    // out of their futures and let go on a worker when the step ends, whichever way it ends.
    struct LetGoOnWorker {
        std::shared_ptr<const StoredChunk> stored;
        std::shared_ptr<const ChunkPayloads> chunk;
        ~LetGoOnWorker() { releaseOnWorker(std::move(stored), std::move(chunk)); }
    } kept;
    auto read = database().submit([light, table](db::Connection &c) {
        const PushPages pages(c);
        StoredChunk out;
        out.rows = withPayloads(c, light);
        out.createdAt = createdAtOf(c, table, out.rows);
        return out;
    });
    co_await read;
    kept.stored = std::make_shared<const StoredChunk>(read.takeResult());
    const QList<PushedOutboxRow> &rows = kept.stored->rows;
    // The payloads are read from their JSON on a worker: a chunk of a big outbox is megabytes.
    QFuture<ChunkPayloads> reading =
        QtConcurrent::run(QThreadPool::globalInstance(), [stored = kept.stored, device = thisDevice()] {
            return payloadsOf(*stored, device);
        });
    co_await reading;
    kept.chunk = std::make_shared<const ChunkPayloads>(reading.takeResult());
    const QStringList &records = kept.chunk->records;
    const QList<db::JsonObject> &payloads = kept.chunk->payloads;
    if (records.isEmpty())
        co_return PushedChunk{};

    std::exception_ptr lastError;
    QStringList synced;
    QList<PushedOutboxRow> heldRows;
    // Restores go in a request of their own: only they may bring a deleted record back.
    QList<db::JsonObject> ordinary, restores;
    for (const db::JsonObject &payload : payloads)
        (payload.value(QStringLiteral("_op")).toString() == OutboxWriter::restoreOperation ? restores : ordinary)
            << payload;
    for (int attempt = 1; attempt <= pushAttempts; ++attempt) {
        bool done = false;
        int written = 0;
        try {
            PostgrestUpsertOutcome outcome;
            if (!ordinary.isEmpty())
                outcome = co_await api().upsert(table, ordinary);
            if (!restores.isEmpty()) {
                const PostgrestUpsertOutcome restored = co_await api().upsertRestored(table, restores);
                outcome.failedIds << restored.failedIds;
                outcome.failures << restored.failures;
            }
            const QSet<QString> failed(outcome.failedIds.begin(), outcome.failedIds.end());
            QSet<QString> clashed;
            // Refused for want of a row they need (row security): they wait, untouched, for
            // the run's second try.
            QSet<QString> held;
            // Refused because another computer deleted the record: the delete is taken here.
            QSet<QString> deletedElsewhere;
            for (qsizetype i = 0; i < outcome.failedIds.size() && i < outcome.failures.size(); ++i) {
                if (outcome.failures.at(i).code == PostgrestApi::deletedRecordCode)
                    deletedElsewhere.insert(outcome.failedIds.at(i));
                else if (isActNumberClash(table, outcome.failures.at(i)))
                    clashed.insert(outcome.failedIds.at(i));
                else if (holdMissingNeeds && isMissingNeed(table, outcome.failures.at(i)))
                    held.insert(outcome.failedIds.at(i));
            }
            status().recordPushRefusal(table, push_refusal::permissionText(table, outcome.failures));
            if (!deletedElsewhere.isEmpty())
                co_await takeDeletes(table, deletedElsewhere, payloads, records);
            QList<PushedOutboxRow> marked;
            for (const PushedOutboxRow &row : rows)
                if (!held.contains(row.recordId) && !deletedElsewhere.contains(row.recordId))
                    marked << row;
            heldRows.clear();
            for (const PushedOutboxRow &row : light)
                if (held.contains(row.recordId))
                    heldRows << row;
            auto job = database().submit([marked, failed, clashed](db::Connection &c) {
                const PushPages pages(c);
                QStringList written;
                c.transaction([&] { markSent(c, marked, failed, clashed, written); });
                return written;
            });
            synced = co_await job;
            int failedRows = 0, clashedRows = 0;
            for (const PushedOutboxRow &row : marked) {
                const QString &recordId = row.recordId;
                if (clashed.contains(recordId))
                    ++clashedRows;
                else if (failed.contains(recordId))
                    ++failedRows;
            }
            for (const QString &id : records) {
                if (clashed.contains(id))
                    m_clashedRecords.insert(clashKey(table, id));
                else
                    m_clashedRecords.remove(clashKey(table, id));
            }
            if (!clashed.isEmpty())
                logSync(syncLine(QStringLiteral("push_act_number_taken"))
                            .add(QStringLiteral("table"), table)
                            .add(QStringLiteral("count"), qint64(clashed.size())));
            status().recordOutboxProcessed(int(marked.size()) - failedRows - clashedRows);
            for (const QString &id : records)
                if (!failed.contains(id))
                    ++written;
            if (failedRows > 0) {
                QStringList refusedIds;
                for (const QString &id : outcome.failedIds)
                    if (!clashed.contains(id) && !held.contains(id) && !deletedElsewhere.contains(id))
                        refusedIds << id;
                reportRefused(table, failedRows, refusedIds);
            }
            done = true;
        } catch (...) {
            lastError = std::current_exception();
        }
        if (done)
            co_return PushedChunk{written, {}, synced, heldRows};
        if (attempt < pushAttempts) {
            const int base = 500 * int(std::pow(4, attempt - 1));
            const int jitter = int(QRandomGenerator::global()->bounded(std::max(1, base / 4)));
            co_await m_sleeper(std::chrono::milliseconds(base + jitter));
        }
    }
    co_return PushedChunk{0, lastError, {}, {}};
}

Async<void> ImprovedSyncService::takeDeletes(QString table, QSet<QString> ids, QList<db::JsonObject> payloads,
                                             QStringList records)
{
    QList<std::pair<QString, QJsonObject>> edits;
    for (qsizetype i = 0; i < records.size() && i < payloads.size(); ++i)
        if (ids.contains(records[i]))
            edits.append({records[i], payloads[i].toQJsonObject()});
    QList<PulledRowRefusal> notices;
    try {
        auto job = database().submit([table, edits](db::Connection &c) {
            QList<PulledRowRefusal> out;
            for (const auto &[id, edit] : edits)
                if (const TakenDelete taken = takeRemoteDelete(c, table, id, edit); taken.notice)
                    out << *taken.notice;
            return out;
        });
        notices = co_await job;
    } catch (...) {
        // The rows stay pending: the next push is refused again and takes the delete then.
        co_return;
    }
    logSync(syncLine(QStringLiteral("push_record_deleted_elsewhere"))
                .add(QStringLiteral("table"), table)
                .add(QStringLiteral("count"), qint64(edits.size())));
    if (notices.isEmpty())
        co_return;
    try {
        QList<PulledRowRefusal> shown;
        for (const PulledRowRefusal &r : status().state().pullRefusals)
            if (r.table == table && !std::any_of(notices.cbegin(), notices.cend(),
                                                 [&](const PulledRowRefusal &n) { return n.recordId == r.recordId; }))
                shown << r;
        status().recordPullRefusals(table, shown + notices);
    } catch (...) {
    }
}

Async<PushResult> ImprovedSyncService::pushAllLocalChanges(std::optional<QSet<QString>> tables)
{
    co_await ensureRemoteParishExists();
    PushResult result;
    result.count = co_await processOutbox();
    for (const QString &table : syncableTables()) {
        if (tables && !tables->contains(table))
            continue;
        QElapsedTimer stopwatch;
        stopwatch.start();
        std::exception_ptr tableError;
        try {
            auto job = database().submit([table](db::Connection &c) {
                QStringList out;
                for (const auto &r : c.query(QStringLiteral("SELECT id FROM %1 WHERE is_deleted = 1")
                                                 .arg(db::quoteIdentifier(table))))
                    if (r.value(QStringLiteral("id")).typeId() == QMetaType::QString)
                        out << r.value(QStringLiteral("id")).toString();
                return out;
            });
            const QStringList ids = co_await job;
            if (!ids.isEmpty()) {
                std::exception_ptr deleteError;
                try {
                    QStringList refused;
                    try {
                        co_await api().deleteByIds(table, ids);
                    } catch (const PostgrestDeleteIncomplete &e) {
                        refused = e.ids();
                        deleteError = std::current_exception();
                    }
                    QStringList done = ids;
                    for (const QString &id : refused)
                        done.removeAll(id);
                    // Only the rows whose deletion went up: one deleted meanwhile waits for the next
                    // run. A refused one stays here, marked deleted, with its deletion queued again.
                    auto removal = database().submit([table, done, refused](db::Connection &c) {
                        const db::TableInfo info(*db::schemaTable(table), nullptr, {});
                        c.transaction([&] {
                            for (const QString &id : done)
                                c.deleteWhere(info, {QStringLiteral("id = ? AND is_deleted = 1"), {id}});
                            for (const QString &id : refused) {
                                const db::JsonObject marks{{QStringLiteral("id"), id},
                                                           {QStringLiteral("is_deleted"), true}};
                                OutboxWriter::enqueueOutbox(c, marks, id, table, OutboxWriter::deleteOperation);
                            }
                        });
                    });
                    co_await removal;
                    result.count += int(done.size());
                    logSync(syncLine(QStringLiteral("push_delete"))
                                .add(QStringLiteral("table"), table)
                                .add(QStringLiteral("count"), qint64(done.size())));
                } catch (...) {
                    deleteError = std::current_exception();
                }
                if (deleteError) {
                    const QString text = describeException(deleteError);
                    logSync(syncLine(QStringLiteral("push_delete_error"))
                                .add(QStringLiteral("table"), table)
                                .add(QStringLiteral("message"), text),
                            text);
                }
            }
            try {
                status().recordTableDuration(table, int(stopwatch.elapsed()));
                status().clearErrorTable(table);
            } catch (...) {
            }
            logSync(syncLine(QStringLiteral("push_table_done"))
                        .add(QStringLiteral("table"), table)
                        .add(QStringLiteral("duration_ms"), stopwatch.elapsed()));
        } catch (...) {
            tableError = std::current_exception();
        }
        if (tableError) {
            const QString text = describeException(tableError);
            logSync(syncLine(QStringLiteral("push_table_error"))
                        .add(QStringLiteral("table"), table)
                        .add(QStringLiteral("message"), text)
                        .add(QStringLiteral("stack"), QString()),
                    text);
            status().recordErrorTable(table);
        }
    }
    co_return result;
}

Async<void> ImprovedSyncService::ensureRemoteParishExists()
{
    try {
        const std::optional<QString> parishId = co_await currentParishId();
        if (!parishId)
            co_return;
        PostgrestSelectOptions options;
        options.isParishes = true;
        options.id = *parishId;
        const QList<QJsonObject> remote = co_await api().select(QStringLiteral("parishes"), options);
        if (!remote.isEmpty())
            co_return;
        auto job = database().submit([](db::Connection &c) {
            QVariant v = c.queryValue(QStringLiteral(
                "SELECT name FROM parish_configurations WHERE is_deleted = 0 ORDER BY updated_at DESC LIMIT 1"));
            if (!v.isValid())
                v = c.queryValue(QStringLiteral("SELECT name FROM parishes LIMIT 1"));
            return v.isValid() ? v.toString() : QString();
        });
        const QString name = co_await job;
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        db::JsonObject row;
        row.insert(QStringLiteral("id"), *parishId);
        row.insert(QStringLiteral("name"), name);
        row.insert(QStringLiteral("created_at"), now);
        row.insert(QStringLiteral("updated_at"), now);
        co_await api().upsert(QStringLiteral("parishes"), QList<db::JsonObject>() << row);
        logSync(syncLine(QStringLiteral("ensure_parish_created")).add(QStringLiteral("id"), *parishId));
    } catch (...) {
        // Best effort: the pushes that follow report their own failures.
    }
}

// ---- pull ---------------------------------------------------------------------------------

Async<std::optional<QString>> ImprovedSyncService::currentParishId()
{
    // The parish chosen on this computer, else the account's own: a configuration of another
    // parish that the account may read never becomes the current one by being edited later.
    std::optional<QString> chosen;
    try {
        if (container().exists(selectedParishIdProvider))
            chosen = selectedParishIdProvider(container()).state();
    } catch (...) {
    }
    if (chosen && chosen->isEmpty())
        chosen.reset();
    const std::optional<QString> uid = authUid();
    auto job = database().submit([chosen, uid](db::Connection &c) -> QVariant {
        if (chosen)
            return *chosen;
        QVariant v;
        if (uid)
            v = c.queryValue(QStringLiteral("SELECT id FROM parish_configurations WHERE is_deleted = 0 AND user_id = ? "
                                            "ORDER BY created_at ASC, id ASC LIMIT 1"),
                             {*uid});
        if (!v.isValid())
            v = c.queryValue(QStringLiteral(
                "SELECT id FROM parish_configurations WHERE is_deleted = 0 ORDER BY created_at ASC, id ASC LIMIT 1"));
        if (!v.isValid())
            v = c.queryValue(QStringLiteral("SELECT id FROM parishes LIMIT 1"));
        return v;
    });
    const QVariant id = co_await job;
    if (!id.isValid() || id.isNull())
        co_return std::nullopt;
    co_return id.toString();
}

Async<ImprovedSyncService::Watermark> ImprovedSyncService::lastSyncTimestamp(QString table)
{
    auto job = database().submit([table](db::Connection &c) {
        return c.query(QStringLiteral("SELECT last_sync, cursor_at, cursor_id FROM sync_timestamps WHERE table_name = ?"),
                       {table})
            .value(0);
    });
    const QVariantMap row = co_await job;
    Watermark mark;
    const QVariant seconds = row.value(QStringLiteral("last_sync"));
    mark.lastSync = QDateTime::fromSecsSinceEpoch(seconds.isValid() ? seconds.toLongLong() : 0, Qt::UTC);
    // The exact place is used only while it belongs to the stored second (nothing else moved it).
    const QString at = row.value(QStringLiteral("cursor_at")).toString();
    const QString id = row.value(QStringLiteral("cursor_id")).toString();
    if (!at.isEmpty() && !id.isEmpty()) {
        const auto instant = parsePulledInstant(at);
        if (instant && instant->toQDateTime().toSecsSinceEpoch() == mark.lastSync.toSecsSinceEpoch())
            mark.cursor = PostgrestKeyCursor{at, id};
    }
    co_return mark;
}

namespace {

// Where the watermark may move after a page: its last row in key order whose time is readable
// and not beyond `limit`. A row dated in the future never carries it past now.
std::optional<std::pair<db::DateTime, PostgrestKeyCursor>> pageCursor(const QList<QJsonObject> &page,
                                                                      const db::DateTime &limit)
{
    for (auto it = page.crbegin(); it != page.crend(); ++it) {
        const QJsonValue at = it->value(QStringLiteral("updated_at"));
        const QJsonValue id = it->value(QStringLiteral("id"));
        if (!at.isString() || !id.isString())
            continue;
        const auto instant = parsePulledInstant(at.toString());
        if (!instant || limit.isBefore(*instant))
            continue;
        return std::pair{*instant, PostgrestKeyCursor{at.toString(), id.toString()}};
    }
    return std::nullopt;
}

// The pages of one batch, checked and converted off the database thread.
using PreparedBatch = QList<PulledRows>;

// Runs `start` with the prepared pages once `before` has finished; an error of `before` ends
// it instead.
async::Async<void> startAfter(QFuture<void> before, QList<QFuture<PulledRows>> prepared,
                              std::function<void(PreparedBatch)> start)
{
    co_await before;
    PreparedBatch rows;
    for (const QFuture<PulledRows> &page : prepared) {
        QFuture<PulledRows> ready = page;
        rows << co_await ready;
    }
    start(std::move(rows));
}

// Saves the watermark (whole seconds) with the exact place; inside the transaction of the rows
// it covers, so it never moves past a row that was not written.
void saveWatermark(db::Connection &c, const QString &table, const db::DateTime &instant,
                   const PostgrestKeyCursor &cursor)
{
    c.execute(QStringLiteral("INSERT OR REPLACE INTO sync_timestamps (table_name, last_sync, cursor_at, cursor_id) "
                             "VALUES (?, ?, ?, ?)"),
              {table, instant.storedSeconds(), cursor.updatedAt, cursor.id});
    c.markChanged(QStringLiteral("sync_timestamps"));
}

} // namespace

Async<PullResult> ImprovedSyncService::pullAllRemoteChanges(std::optional<QSet<QString>> tables)
{
    // The write-ahead log is folded back once after the run (see runTables), not every few
    // pages during the pull.
    try {
        co_await database().submit([](db::Connection &c) { c.query(QStringLiteral("PRAGMA wal_autocheckpoint = 0")); });
    } catch (...) {
    }
    std::exception_ptr failure;
    PullResult result;
    try {
        result = co_await pullTables(std::move(tables));
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await database().submit([](db::Connection &c) { c.query(QStringLiteral("PRAGMA wal_autocheckpoint = 1000")); });
    } catch (...) {
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return result;
}

Async<PullResult> ImprovedSyncService::pullTables(std::optional<QSet<QString>> tables)
{
    const std::optional<QString> parishId = co_await currentParishId();
    PullResult result;
    const bool parishFirst = !parishId;
    if (parishFirst) {
        for (const QString &table : parishTables()) {
            if (tables && !tables->contains(table))
                continue;
            auto stopwatch = std::make_shared<QElapsedTimer>();
            stopwatch->start();
            result.count += co_await pullSingleTable(tables, table, stopwatch);
        }
    }
    QList<QFuture<int>> pulls;
    for (const QString &table : syncableTables()) {
        if (parishFirst && isParishTable(table))
            continue;
        auto stopwatch = std::make_shared<QElapsedTimer>();
        stopwatch->start();
        pulls << pullSingleTable(tables, table, stopwatch).future();
    }
    for (const QFuture<int> &pull : pulls)
        result.count += co_await pull;
    co_return result;
}

Async<int> ImprovedSyncService::pullSingleTable(std::optional<QSet<QString>> tables, QString table,
                                                std::shared_ptr<QElapsedTimer> stopwatch)
{
    if (tables && !tables->contains(table))
        co_return 0;
    auto self = shared_from_this();
    auto job = withTableLock(table, [this, table, stopwatch] { return pullTable(table, stopwatch).future(); });
    co_return co_await job;
}

Async<int> ImprovedSyncService::withTableLock(QString table, std::function<QFuture<int>()> action)
{
    const QFuture<void> predecessor = m_tableLocks.value(table, async::ready());
    auto gate = std::make_shared<QPromise<void>>();
    gate->start();
    const QFuture<void> mine = gate->future();
    m_tableLocks.insert(table, mine);

    co_await predecessor;
    std::exception_ptr error;
    int result = 0;
    try {
        result = co_await action();
    } catch (...) {
        error = std::current_exception();
    }
    gate->finish();
    // The entry goes only while it is still this pull's: a later one already waits behind it.
    const auto it = m_tableLocks.constFind(table);
    if (it != m_tableLocks.constEnd() && it->isFinished())
        m_tableLocks.remove(table);
    if (error)
        std::rethrow_exception(error);
    co_return result;
}

Async<int> ImprovedSyncService::pullTable(QString table, std::shared_ptr<QElapsedTimer> stopwatch)
{
    int result = 0;
    std::exception_ptr error;
    try {
        const std::optional<QString> parishId = co_await currentParishId();
        if (isParishTable(table) || parishId) {
            const Watermark watermark = co_await lastSyncTimestamp(table);
            logSync(syncLine(QStringLiteral("pull_params"))
                        .add(QStringLiteral("table"), table)
                        .add(QStringLiteral("last_sync"), db::DateTime(watermark.lastSync).toLocal().toIso8601()));
            PostgrestSelectOptions options;
            options.parishId = parishId;
            options.updatedAfter = watermark.lastSync;
            options.after = watermark.cursor;
            options.isParishes = isParishTable(table);
            // Deleted rows come even on a first pull: a row deleted elsewhere while the pages are
            // read would else stay here for good (its deletion lies before the watermark).
            options.includeDeleted = true;

            const db::TableDef *def = db::schemaTable(table);
            if (!def)
                logSync(syncLine(QStringLiteral("unsupported_table_pull")).add(QStringLiteral("table"), table));
            PullAuditUser user;
            try {
                if (const auto current = supabaseProvider(container()).auth().currentUser();
                    current && !current->id.isEmpty()) {
                    user.userId = current->id;
                    user.email = current->email;
                }
            } catch (...) {
            }
            std::optional<QString> deviceId;
            try {
                if (const Result<QString> id = deviceIdServiceProvider(container()).getDeviceId(); id)
                    deviceId = *id;
            } catch (...) {
            }
            std::optional<PulledRowApplier> applier;
            if (def)
                applier.emplace(*def, parishId, user, deviceId);

            struct Progress {
                int rows = 0;
                QList<PulledRowRefusal> refused;
                // Pages received and not yet written, and their rows being prepared.
                QList<QList<QJsonObject>> pending;
                QList<QFuture<PulledRows>> preparing;
                int pendingRows = 0;
                // The batch the database is writing now.
                QFuture<void> writing = async::ready();
            };
            auto progress = std::make_shared<Progress>();
            // Rows kept back by earlier pulls go first, so a newer row of the same record wins.
            if (applier) {
                auto kept = database().submit([applier = *applier](db::Connection &c) {
                    // Asked after the kept rows are written: they are not among this pull's own.
                    PulledRowsOutcome retried = applier.applyKept(c);
                    return std::pair(std::move(retried), applier.tableIsEmpty(c));
                });
                const auto [retried, empty] = co_await kept;
                progress->refused << retried.refused;
                if (empty)
                    applier->startsEmpty();
            }

            // Pages are applied as they arrive, in order, each in one transaction on the worker
            // together with the watermark that covers it.
            const db::DateTime limit = db::DateTime::fromMicros(
                (QDateTime::currentMSecsSinceEpoch() + qint64(clockSkewSeconds) * 1000) * 1000, true);
            // Several pages go into one transaction (fewer commits); each page still moves the
            // progress, and the watermark moves only with the commit that holds its rows. The
            // rows of a batch are checked and converted on a worker thread meanwhile.
            auto flush = [this, applier, progress, table, limit](QList<QList<QJsonObject>> pages,
                                                                 PreparedBatch prepared) -> QFuture<void> {
                if (!applier || pages.isEmpty())
                    return async::ready();
                struct BatchDone {
                    QList<PulledRowRefusal> refused;
                    std::optional<db::DateTime> saved;
                };
                QFuture<BatchDone> job = database().submit(
                    [applier = *applier, pages, prepared, table, limit](db::Connection &c) mutable {
                        // The rows are read through the file's mapping; the cache would only keep
                        // the pages written, up to its 64 MB, long after the pull.
                        const db::SmallPageCache once(c);
                        BatchDone done;
                        c.transaction([&] {
                            for (qsizetype i = 0; i < pages.size(); ++i) {
                                done.refused << applier.apply(c, prepared.at(i)).refused;
                                if (const auto cursor = pageCursor(pages.at(i), limit)) {
                                    saveWatermark(c, table, cursor->first, cursor->second);
                                    done.saved = cursor->first;
                                }
                            }
                        });
                        // A batch's thousands of rows: the next batch need not wait for their freeing.
                        releaseOnWorker(std::exchange(pages, {}), std::exchange(prepared, {}));
                        return done;
                    });
                return finishedHere(job).then(this, [this, progress, table](const BatchDone &done) {
                    progress->refused << done.refused;
                    if (!done.saved)
                        return;
                    try {
                        logSync(syncLine(QStringLiteral("last_sync_saved"))
                                    .add(QStringLiteral("table"), table)
                                    .add(QStringLiteral("ts"),
                                         done.saved->toQDateTime().toUTC().toString(Qt::ISODateWithMs)));
                    } catch (...) {
                    }
                });
            };
            // Starts the batch held so far: written after the batch before it, once its rows are
            // prepared (page by page, as they arrive). The returned future finishes when that
            // write may begin, so at most two batches are held at once.
            auto startBatch = [this, applier, progress, flush]() -> QFuture<void> {
                QList<QList<QJsonObject>> pages = std::exchange(progress->pending, {});
                QList<QFuture<PulledRows>> prepared = std::exchange(progress->preparing, {});
                progress->pendingRows = 0;
                if (!applier || pages.isEmpty())
                    return progress->writing;
                return startAfter(progress->writing, prepared,
                                  [progress, flush, pages, alive = QPointer(this)](PreparedBatch rows) {
                                      if (!alive)
                                          throw async::CancelledError();
                                      progress->writing = flush(pages, std::move(rows));
                                  })
                    .future();
            };
            // The next batch is read while the one before it is written.
            PostgrestApi::PageSink applyPage = [progress, table, startBatch, applier, this](QList<QJsonObject> page) {
                progress->rows += int(page.size());
                status().recordPullProgress(table, progress->rows);
                const bool last = page.size() < SupabasePostgrestApi::pageSize;
                if (applier)
                    progress->preparing << QtConcurrent::run(&m_preparePool,
                                                             [applier = *applier, page] { return applier.prepare(page); });
                progress->pendingRows += int(page.size());
                progress->pending << std::move(page);
                // Each batch is at most as large as all before it: it is read while they are
                // written, so the database starts on the first page, not after a whole batch.
                const int batched = progress->rows - progress->pendingRows;
                const int batchRows = std::clamp(batched, int(SupabasePostgrestApi::pageSize), pullBatchRows);
                if (!last && progress->pendingRows < batchRows)
                    return async::ready();
                return startBatch();
            };
            QFuture<QList<QJsonObject>> reading = api().select(table, options, applyPage);
            co_await reading;
            // The pages of a read that ended on a full page.
            QFuture<void> started = startBatch();
            co_await started;
            QFuture<void> written = progress->writing;
            co_await written;

            // A kept row that a newer row of its record replaced later in this pull (the other
            // computer renumbered it) is no longer held aside; one refused twice counts once.
            if (!progress->refused.isEmpty()) {
                auto stillKept = database().submit([table](db::Connection &c) {
                    QSet<QString> ids;
                    for (const auto &r : c.query(
                             QStringLiteral("SELECT record_id FROM sync_pull_conflicts WHERE table_name = ?"), {table}))
                        ids.insert(r.value(QStringLiteral("record_id")).toString());
                    return ids;
                });
                const QSet<QString> kept = co_await stillKept;
                QList<PulledRowRefusal> current;
                for (auto it = progress->refused.crbegin(); it != progress->refused.crend(); ++it) {
                    if (it->kept && !kept.contains(it->recordId))
                        continue;
                    if (std::any_of(current.cbegin(), current.cend(),
                                    [&](const PulledRowRefusal &r) { return r.recordId == it->recordId; }))
                        continue;
                    current.prepend(*it);
                }
                progress->refused = current;
            }

            try {
                status().recordPullRefusals(table, progress->refused);
            } catch (...) {
            }
            // An edit given up for a delete made elsewhere is shown, but the pull wrote all it had to.
            const auto refusedRows = int(std::count_if(progress->refused.cbegin(), progress->refused.cend(),
                                                       [](const PulledRowRefusal &r) { return !r.deletedElsewhere; }));
            if (refusedRows > 0) {
                m_runRefusals.append({table, refusedRows});
                logSync(syncLine(QStringLiteral("pull_refused"))
                            .add(QStringLiteral("table"), table)
                            .add(QStringLiteral("count"), qint64(refusedRows)));
            }
            if (progress->rows == 0) {
                status().recordTableDuration(table, int(stopwatch->elapsed()));
                if (refusedRows == 0)
                    status().clearErrorTable(table);
            } else {
                try {
                    status().recordPullTable(table, progress->rows);
                    if (refusedRows == 0)
                        status().clearErrorTable(table);
                } catch (...) {
                }
                logSync(syncLine(QStringLiteral("pull"))
                            .add(QStringLiteral("table"), table)
                            .add(QStringLiteral("count"), qint64(progress->rows)));
                result = progress->rows;
            }
        }
    } catch (...) {
        error = std::current_exception();
    }

    if (error) {
        result = 0;
        try {
            std::rethrow_exception(error);
        } catch (const SupabaseException &e) {
            if (e.code() == SupabasePostgrestApi::brokenPageCode) {
                m_runBrokenPages.append(table);
                try {
                    status().recordErrorTable(table);
                } catch (...) {
                }
            }
            if (e.code() != QLatin1String("42P01")) {
                if (e.isPostgrest()) {
                    logSync(syncLine(QStringLiteral("pull_error"))
                                .add(QStringLiteral("table"), table)
                                .add(QStringLiteral("message"), e.error().message)
                                .add(QStringLiteral("code"), e.code()),
                            e.error().message);
                    QVariantMap extras;
                    extras.insert(QStringLiteral("table"), table);
                    extras.insert(QStringLiteral("code"), e.code());
                    report(e.error().toString(), QStringLiteral("Pull PostgrestException for ") + table, extras);
                } else {
                    logSync(syncLine(QStringLiteral("pull_error"))
                                .add(QStringLiteral("table"), table)
                                .add(QStringLiteral("message"), e.message()),
                            e.message());
                    QVariantMap extras;
                    extras.insert(QStringLiteral("table"), table);
                    report(e.message(), QStringLiteral("Pull Exception for ") + table, extras);
                }
            }
        } catch (...) {
            const QString text = describeException(std::current_exception());
            logSync(syncLine(QStringLiteral("pull_error"))
                        .add(QStringLiteral("table"), table)
                        .add(QStringLiteral("message"), text),
                    text);
            QVariantMap extras;
            extras.insert(QStringLiteral("table"), table);
            report(text, QStringLiteral("Pull Exception for ") + table, extras);
        }
    }

    try {
        status().recordTableDuration(table, int(stopwatch->elapsed()));
    } catch (...) {
    }
    logSync(syncLine(QStringLiteral("pull_table_done"))
                .add(QStringLiteral("table"), table)
                .add(QStringLiteral("duration_ms"), stopwatch->elapsed()));
    co_return result;
}

const Provider<ImprovedSyncService> improvedSyncServiceProvider{
    "improvedSyncServiceProvider",
    [](ProviderContainer &c) { return std::make_shared<ImprovedSyncService>(c); }};
