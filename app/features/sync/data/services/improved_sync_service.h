#pragma once

#include "base/providers/provider_container.h"
#include "base/async/async_task.h"
#include "core/sync/postgrest_api.h"
#include "features/sync/domain/entities/sync_result.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace db {
class AppDatabase;
}
class PostgrestApi;
class SyncStatusNotifier;

// An outbox row as a push carries it: its payload is read just before it goes up, so a long
// outbox (a big import) is never held whole.
struct PushedOutboxRow {
    QString id;
    QString recordId;
    int retries = 0;
    QVariant payload;
};

// The synchronisation engine: one run pushes the outbox and local deletions, then pulls every
// table's changes since its watermark. One run at a time; a caller that comes meanwhile waits
// for it and receives success with nothing pushed or pulled. Every collaborator (database,
// table API, backend client, status) is read from the container at the moment of use, so a
// change of user scope between two runs is followed.
class ImprovedSyncService : public QObject, public std::enable_shared_from_this<ImprovedSyncService> {
    Q_OBJECT
public:
    static constexpr int outboxDebounceMs = 350;
    static constexpr int maxRetries = 10;
    static constexpr int pushAttempts = 3;
    static constexpr int syncedMarkChunk = 250;
    // Records whose payloads one push step reads, sends and marks: one request of the API. A
    // record's payload as read and sent is about 12 KB, and the step runs beside an open book;
    // four requests a step held 30 MB and sent no faster.
    static constexpr int pushChunkRecords = SupabasePostgrestApi::chunkSize;
    // How far ahead of this computer's clock a pulled updated_at may lie and still move the
    // watermark: one wrong clock on the backend side must not hide every later change.
    static constexpr int clockSkewSeconds = 300;
    // Pulled rows written in one transaction (whole pages). Two batches are held at once (one
    // written, the next read), each row as its JSON and as its prepared values: a few thousand
    // rows keep the commits few without holding tens of megabytes beside an open book.
    static constexpr int pullBatchRows = 2000;
    static inline const QString logName = QStringLiteral("ImprovedSyncService");
    static inline const QString offlineMessage = QStringLiteral("Brak połączenia z internetem");
    static inline const QString signedOutMessage = QStringLiteral("Synchronizacja wymaga zalogowania.");

    explicit ImprovedSyncService(ProviderContainer &container, QObject *parent = nullptr);
    ~ImprovedSyncService() override;

    QFuture<SyncResult> synchronizeAll();
    QFuture<SyncResult> synchronizeTables(std::optional<QStringList> tables = std::nullopt);
    // A realtime notice: these tables (none: all) changed on the backend. A run of them starts
    // now, or right after the running one (whose pull may have passed the change); notices that
    // come meanwhile share that one run, whose result they receive.
    QFuture<SyncResult> synchronizeNoticed(std::optional<QStringList> tables);
    // Pushes the pending outbox rows; the number of records written. Also runs on its own.
    QFuture<int> processOutbox();
    // Shows in the status the pulled rows held aside by earlier runs (kept in the database), so
    // that they are seen from the start, not only after the next pull of their table.
    QFuture<void> showHeldAside();

    // The 25 tables that carry the shared sync columns, in the schema's order.
    static const QStringList &syncableTables();

    // Tests: the waits between push attempts, and whether the run asks the system for the
    // network state (not under the test runner).
    void setSleeper(async::Sleeper sleeper) { m_sleeper = std::move(sleeper); }
    void setChecksConnectivity(bool check) { m_checkConnectivity = check; }
    bool isRunning() const { return m_syncInProgress; }

private:
    async::Async<SyncResult> runTables(std::optional<QStringList> tables);
    async::Async<int> runOutboxAlone();
    async::Async<int> runOutbox();
    // A table's pending rows, in the runs of records that go up one after another (made on a
    // worker). holdMissingNeeds: rows refused for want of a row they need are left as they were
    // and handed back, for a second try once what they need went up.
    struct PushedGroup {
        int written = 0;
        QList<PushedOutboxRow> held;
    };
    async::Async<PushedGroup> pushGroup(QString table, QList<QList<PushedOutboxRow>> runs, bool holdMissingNeeds);
    // One run of a table's records: error set when every attempt failed (nothing was marked).
    struct PushedChunk {
        int written = 0;
        std::exception_ptr error;
        // Records whose rows went up, to be marked synced.
        QStringList synced;
        QList<PushedOutboxRow> held;
    };
    async::Async<PushedChunk> pushChunk(QString table, QList<PushedOutboxRow> rows, bool holdMissingNeeds);
    // Pushed records that another computer deleted: the delete is taken and the edits shown.
    async::Async<void> takeDeletes(QString table, QSet<QString> ids, QList<db::JsonObject> payloads,
                                   QStringList records);
    // Held rows whose needs did not go up in this run: refused, as a refusal by the backend.
    async::Async<void> refuseHeld(QString table, QList<PushedOutboxRow> rows);
    void reportRefused(const QString &table, int rows, const QStringList &ids);
    async::Async<PushResult> pushAllLocalChanges(std::optional<QSet<QString>> tables);
    async::Async<void> ensureRemoteParishExists();
    async::Async<PullResult> pullAllRemoteChanges(std::optional<QSet<QString>> tables);
    async::Async<PullResult> pullTables(std::optional<QSet<QString>> tables);
    async::Async<int> pullSingleTable(std::optional<QSet<QString>> tables, QString table,
                                      std::shared_ptr<QElapsedTimer> stopwatch);
    async::Async<int> pullTable(QString table, std::shared_ptr<QElapsedTimer> stopwatch);
    async::Async<int> withTableLock(QString table, std::function<QFuture<int>()> action);
    async::Async<std::optional<QString>> currentParishId();
    struct Watermark {
        QDateTime lastSync;
        std::optional<PostgrestKeyCursor> cursor;
    };
    async::Async<Watermark> lastSyncTimestamp(QString table);
    void debounceProcessOutbox();
    void startNoticedRun();

    // Collaborators, read afresh; throw when the container is gone.
    ProviderContainer &container() const;
    db::AppDatabase &database() const;
    PostgrestApi &api() const;
    // Nobody is signed in to the backend: its tables are not asked.
    bool signedOut() const;
    SyncStatusNotifier &status() const;
    std::optional<QString> authUid() const;
    std::optional<QString> thisDevice() const;

    void logSync(const QString &message, const QString &error = {}, const QString &stack = {}) const;

    QPointer<ProviderContainer> m_container;
    bool m_syncInProgress = false;
    std::shared_ptr<QPromise<void>> m_runCompleter;
    // The run asked for by notices during the running run, and its tables.
    std::shared_ptr<QPromise<SyncResult>> m_noticedRun;
    QStringList m_noticedTables;
    bool m_noticedAll = false;
    // Set while a push runs; finished when it ends.
    std::shared_ptr<QPromise<void>> m_outboxRunning;
    QHash<QString, QFuture<void>> m_tableLocks;
    // Pulled pages are checked and converted here: few threads, so the memory the batches
    // before gave back is used again.
    QThreadPool m_preparePool;
    QTimer m_outboxDebounce;
    async::Sleeper m_sleeper;
    bool m_checkConnectivity;
    // Pulled rows refused during the running run, by table.
    QList<QPair<QString, int>> m_runRefusals;
    // Tables whose pull got a page that was not a list of rows during the running run.
    QStringList m_runBrokenPages;
    // Outbox records ("table/id") the backend refused for an act number another act holds.
    QSet<QString> m_clashedRecords;
};

extern const Provider<ImprovedSyncService> improvedSyncServiceProvider;
