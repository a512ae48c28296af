/*
 * Keeps one live stream of a parish's intentions and copies each delivered list into the local
 * database. Control runs from ensure, which opens the stream, through the delivered signal to a
 * job submitted to the database, and back through a future watcher to the applied signal. Stream,
 * database, client and parish are set together and cleared together by close, so ensure can
 * compare them to decide whether a new stream is needed.
 */
#include "features/intentions/data/datasources/intention_realtime_subscription.h"

#include "data/local/user_scope_controller.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/intentions/data/datasources/intention_remote_datasource.h"

#include <QFutureWatcher>
#include <QSet>

namespace intentions {

IntentionRealtimeSubscription &IntentionRealtimeSubscription::instance()
{
    // Never deleted, so its destructor does not run while other static objects are torn down at
    // exit.
    static IntentionRealtimeSubscription *subscription = new IntentionRealtimeSubscription;
    return *subscription;
}

IntentionRealtimeSubscription::IntentionRealtimeSubscription()
{
    connect(&UserScopeController::instance(), &UserScopeController::scopeChanged, this, [this] { close(); });
}

IntentionRealtimeSubscription::~IntentionRealtimeSubscription() = default;

void IntentionRealtimeSubscription::ensure(SupabaseClient &client, db::AppDatabase &database, const QString &parishId)
{
    // The guarded pointers turn null when their object dies, so a stream whose client is gone
    // fails this test and is replaced.
    if (m_stream && m_parishId == parishId && m_database == &database && m_client == &client)
        return;
    close();
    m_parishId = parishId;
    m_database = &database;
    m_client = &client;
    // Qt clears guarded pointers before it emits destroyed, hence the null test; the captured
    // address covers a pointer that is still set. A different database opened since then is left
    // running.
    connect(&database, &QObject::destroyed, this, [this, target = &database] {
        if (m_database == nullptr || m_database == target)
            close();
    });
    m_stream = IntentionRemoteDatasourceImpl(client).watchIntentions(parishId);
    if (!m_stream)
        return;
    connect(m_stream.get(), &IntentionListStream::delivered, this, [this](const QList<Intention> &list) {
        if (!m_database)
            return;
        // The job holds its own copy of the list, as it may run after this handler has returned.
        QFuture<int> written = m_database->submit([list](db::Connection &c) { return applyList(c, list); });
        auto *watcher = new QFutureWatcher<int>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, written]() mutable {
            watcher->deleteLater();
            try {
                // result() rethrows what the job threw, so the signal goes out after a successful
                // write and not after a failed one.
                Q_EMIT applied(written.result());
            } catch (...) {
                // A failed write is dropped; the engine's pull brings the rows later.
            }
        });
        // Set after the connection above, so the finished signal of a job that is already done is
        // not missed.
        watcher->setFuture(written);
    });
    // Errors of the stream itself are ignored; the subscription stays.
}

void IntentionRealtimeSubscription::close()
{
    if (m_stream) {
        m_stream->cancel();
        m_stream.reset();
    }
    // Without this, reopening on the same database would add one more destroyed handler each time.
    if (m_database)
        disconnect(m_database, &QObject::destroyed, this, nullptr);
    m_database = nullptr;
    m_client = nullptr;
    m_parishId.clear();
}

int IntentionRealtimeSubscription::applyList(db::Connection &c, const QList<Intention> &intentions)
{
    static const db::IntentionsTable table;
    int written = 0;
    c.transaction([&] {
        // The protected ids are read in the same transaction as the writes, so no local edit can
        // slip in between. If A, B and C are delivered and B waits in the outbox, A and C are
        // written and the result is 2. Local rows absent from the list are not touched, so an
        // empty list changes nothing.
        QSet<QString> keep;
        for (const auto &row : c.query(QStringLiteral("SELECT record_id FROM sync_outbox WHERE table_name = 'intentions' "
                                                      "AND status IN ('queued', 'error')")))
            keep.insert(row.value(QStringLiteral("record_id")).toString());
        for (const auto &row : c.query(QStringLiteral("SELECT id FROM intentions WHERE is_synced = 0 OR is_deleted = 1")))
            keep.insert(row.value(QStringLiteral("id")).toString());
        for (Intention intention : intentions) {
            if (keep.contains(intention.id))
                continue;
            intention.isSynced = true;
            intention.isDeleted = false;
            c.upsert(table, intention.toCompanion());
            ++written;
        }
    });
    return written;
}

} // namespace intentions
