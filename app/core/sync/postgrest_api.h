#pragma once

#include "base/providers/provider_container.h"
#include "base/async/async_task.h"
#include "data/local/ordered_json.h"
#include "data/remote/supabase/supabase_error.h"

#include <QDateTime>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <stdexcept>
#include <optional>

class DeviceIdService;
class SupabaseClient;

// A place in the key order of a pull: updated_at exactly as the backend sent it, then id.
struct PostgrestKeyCursor {
    QString updatedAt;
    QString id;
    bool operator==(const PostgrestKeyCursor &) const = default;
};

struct PostgrestSelectOptions {
    std::optional<QString> parishId = std::nullopt;
    std::optional<QDateTime> updatedAfter = std::nullopt;
    // Only rows after this place in the (updated_at, id) order; narrower than updatedAfter.
    std::optional<PostgrestKeyCursor> after = std::nullopt;
    // The table has no parish_id column of its own (parishes, parish_configurations).
    bool isParishes = false;
    // Only the row of this id (parishes, for the remote parish check).
    std::optional<QString> id = std::nullopt;
    // Only the rows of this account (user_id), for tables of own rows.
    std::optional<QString> userId = std::nullopt;
    // Deleted rows wanted even on a first read (the local table already holds records).
    bool includeDeleted = false;
};

// What an upsert could not write: the ids of the rows that the backend refused one by one.
// Every other row of the call was written.
struct PostgrestUpsertOutcome {
    QStringList failedIds = {};
    // Why each of them was refused, in the same order.
    QList<SupabaseError> failures = {};
    bool operator==(const PostgrestUpsertOutcome &) const = default;
};

// A delete of a soft-delete table some of whose rows the backend refused to mark deleted; the
// others were marked. The refused rows stay on the backend as they were (never hard-deleted).
class PostgrestDeleteIncomplete : public std::runtime_error {
public:
    PostgrestDeleteIncomplete(QStringList ids, SupabaseError error)
        : std::runtime_error(error.message.toStdString()), m_ids(std::move(ids)), m_error(std::move(error))
    {
    }
    const QStringList &ids() const { return m_ids; }
    const SupabaseError &error() const { return m_error; }

private:
    QStringList m_ids;
    SupabaseError m_error;
};

// The one gateway to the backend's tables: paged reads, chunked writes, deletes, the
// adaptation to columns the backend lacks and one retry after refreshing the session.
// Errors arrive as SupabaseException (or the transport's error) through the futures.
class PostgrestApi {
public:
    // Receives the rows of each page as it arrives; the next page is asked for once its
    // future has finished (its error ends the read).
    using PageSink = std::function<QFuture<void>(QList<QJsonObject> page)>;

    virtual ~PostgrestApi() = default;
    // Every row, paged through. With a sink the pages go to it instead and the result is empty.
    virtual QFuture<QList<QJsonObject>> select(QString table, PostgrestSelectOptions options = {},
                                               PageSink sink = {}) = 0;
    // Rows are local row maps (outbox payloads, records of a data source); each is prepared
    // with prepareRowForUpsert before it is sent. onConflict empty: the primary key.
    virtual QFuture<PostgrestUpsertOutcome> upsert(QString table, QList<db::JsonObject> rows,
                                                   QString onConflict = {}) = 0;
    virtual QFuture<void> deleteByIds(QString table, QStringList ids) = 0;
    // The same as upsert, as a restore of the records: a record deleted on the backend comes
    // back (an ordinary upsert over it is refused with deletedRecordCode). A backend without
    // that rule takes it as an upsert.
    virtual QFuture<PostgrestUpsertOutcome> upsertRestored(QString table, QList<db::JsonObject> rows)
    {
        return upsert(std::move(table), std::move(rows));
    }
    // The code of a write refused because its record was deleted on the backend.
    static inline const QString deletedRecordCode = QStringLiteral("PT410");
    // The name this gateway's writes carry in updated_by (this computer's); empty when it
    // stamps none.
    virtual QString deviceId() { return {}; }
    // Whether the backend's tables can be asked now: not while nobody is signed in to a
    // backend whose every table needs a session.
    virtual bool canBeAsked() const { return true; }
};

class SupabasePostgrestApi : public PostgrestApi {
public:
    static constexpr int pageSize = 500;
    static constexpr int chunkSize = 500;
    static constexpr int upsertAttempts = 5;
    // A full page is read from its body in this many parts at once.
    static constexpr int pageReadParts = 4;
    // The code of the failure of a 2xx page whose body is not one JSON array.
    static inline const QString brokenPageCode = QStringLiteral("invalid_page");

    SupabasePostgrestApi(SupabaseClient &client, DeviceIdService &deviceIds);

    QFuture<QList<QJsonObject>> select(QString table, PostgrestSelectOptions options = {},
                                       PageSink sink = {}) override;
    QFuture<PostgrestUpsertOutcome> upsert(QString table, QList<db::JsonObject> rows, QString onConflict = {}) override;
    QFuture<void> deleteByIds(QString table, QStringList ids) override;
    QFuture<PostgrestUpsertOutcome> upsertRestored(QString table, QList<db::JsonObject> rows) override;
    QString deviceId() override;
    bool canBeAsked() const override;

    // 15 s per request, 1 s under the test runner.
    int requestTimeoutMs() const { return m_timeoutMs; }
    void setRequestTimeoutMs(int ms) { m_timeoutMs = ms; }

    // The row as the backend's table takes it; the input is never changed.
    static db::JsonObject prepareRowForUpsert(const QString &table, const db::JsonObject &row, const QString &deviceId);

    // Tables read without their deleted rows on a first pull, and tables deleted by a
    // soft-delete update.
    static const QStringList &notDeletedFilterTables();
    static const QStringList &softDeleteTables();

private:
    async::Async<QList<QJsonObject>> selectOnce(QString table, PostgrestSelectOptions options, PageSink sink);
    async::Async<PostgrestUpsertOutcome> upsertOnce(QString table, QList<db::JsonObject> rows, QString onConflict,
                                                    bool restore = false);
    async::Async<void> deleteOnce(QString table, QStringList ids);
    template <typename T>
    async::Async<T> withAuthRetry(std::function<QFuture<T>()> operation);
    // Whether the error asks for a session refresh and one more run; logs the retry line.
    bool wantsAuthRetry(const std::exception_ptr &error) const;
    async::Async<void> refreshSession();
    QString authUid() const;

    // Gone with the object: a request that comes back after it (the container was disposed
    // meanwhile) ends its coroutine instead of reaching into freed members.
    static void stopIfGone(const std::weak_ptr<const bool> &alive);

    QPointer<SupabaseClient> m_client;
    DeviceIdService &m_deviceIds;
    int m_timeoutMs;
    // Pages are read from their bodies here, a few threads: the memory of the pages before is used again.
    QThreadPool m_pagePool;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

// Console diagnostics of the table API: one JSON line whose first key is "api".
void logApiLine(const QString &line);

extern const Provider<PostgrestApi> postgrestApiProvider;
