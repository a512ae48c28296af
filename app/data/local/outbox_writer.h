#pragma once

#include "data/local/ordered_json.h"
#include "data/local/table.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <mutex>
#include <optional>

namespace db {
class AppDatabase;
class Connection;
} // namespace db

// The backend tables whose local changes are pushed through the outbox, each with its push
// priority: pending rows of a higher priority go first.
class OutboxTable {
public:
    static const OutboxTable parishes;
    static const OutboxTable parishConfigurations;
    static const OutboxTable priests;
    static const OutboxTable masses;
    static const OutboxTable intentionTypes;
    static const OutboxTable intentions;
    static const OutboxTable massSchedules;
    static const OutboxTable families;
    static const OutboxTable familyMembers;
    static const OutboxTable familyCardVersions;
    static const OutboxTable familyCardPeople;
    static const OutboxTable familyCardCouples;
    static const OutboxTable familyCardChildren;
    static const OutboxTable familyCardOtherResidents;
    static const OutboxTable familyRoles;
    static const OutboxTable familyAuditLogs;
    static const OutboxTable baptisms;
    static const OutboxTable confirmations;
    static const OutboxTable marriages;
    static const OutboxTable funerals;
    static const OutboxTable firstCommunions;
    static const OutboxTable offerings;
    static const OutboxTable offeringCategories;
    static const OutboxTable twoFactorAuth;
    static const OutboxTable fundraisingCampaigns;

    static constexpr int count = 25;
    // Priority of a table that is not in the list.
    static constexpr int defaultPriority = 1;

    // The members in declaration order.
    static const std::array<OutboxTable, count> &values();
    // The member whose table name equals `dbName` exactly (case-sensitive).
    static std::optional<OutboxTable> fromDbName(QStringView dbName);
    // The member's priority, or defaultPriority for a table that is not in the list.
    static int priorityOf(QStringView dbName);
    // The tables whose backend rows must be there before rows of `dbName` can go up: the
    // backend's triggers and row security read them. None for a table that is not in the list.
    static QStringList needsOf(QStringView dbName);
    // `tables` in the order a push sends them: as given, except that each table comes after the
    // tables of the list it needs.
    static QStringList inPushOrder(const QStringList &tables);

    constexpr int index() const { return m_index; }
    // The member name ("baptisms", "parishConfigurations").
    QString name() const { return QString::fromLatin1(m_name); }
    QString dbName() const { return QString::fromLatin1(m_dbName); }
    constexpr int priority() const { return m_priority; }
    // "OutboxTable.baptisms"
    QString toString() const;

    constexpr bool operator==(const OutboxTable &o) const { return m_index == o.m_index; }

private:
    constexpr OutboxTable(int index, const char *name, const char *dbName, int priority)
        : m_index(index), m_name(name), m_dbName(dbName), m_priority(priority)
    {
    }

    int m_index;
    const char *m_name;
    const char *m_dbName;
    int m_priority;
};

// The process-wide hook that a write to the outbox calls, so that the synchronisation engine
// can push soon after (it sets it to its debounced push). Empty at start. Calls always reach
// the callback on the application's main thread; an exception it throws is swallowed.
class OutboxChangedHook {
public:
    OutboxChangedHook &operator=(std::function<void()> callback);
    OutboxChangedHook &operator=(std::nullptr_t);
    explicit operator bool() const;
    // Calls the callback at once when on the main thread (or without an application object),
    // else queues the call to the main thread. Does nothing while no callback is set.
    void operator()() const;

private:
    mutable std::mutex m_mutex;
    std::function<void()> m_callback;
};

extern OutboxChangedHook onOutboxChanged;

// Writes the outbox: at most one pending ("queued" or "error") row per table and record, whose
// payload is always the latest write of that record. Mixed into AppDatabase and the local data
// sources; the host supplies its database.
class OutboxWriter {
public:
    static inline const QString upsertOperation = QStringLiteral("upsert");
    static inline const QString deleteOperation = QStringLiteral("delete");
    // A record brought back by the office (its journal's restore): the backend takes it even
    // over its deletion. A later edit before the push keeps the row a restore.
    static inline const QString restoreOperation = QStringLiteral("restore");
    // Sent rows older than this are removed by cleanOldSentOutboxEntries().
    static constexpr qint64 sentRetentionSeconds = 7 * 24 * 3600;

    virtual ~OutboxWriter() = default;
    virtual db::AppDatabase &database() = 0;

    // Queues `payload` (the record in the backend's form, snake_case keys) for pushing to
    // `tableName`. Completes once the row is written; the hook is called then. The caller's
    // payload is not changed.
    QFuture<void> enqueueOutbox(const db::JsonObject &payload, const QString &recordId, const QString &tableName,
                                const QString &operation = upsertOperation);

    // The same on the database worker, inside the caller's job. Atomic by itself: its own
    // transaction, or a savepoint inside the caller's (whose rollback removes the row again).
    // Throws on a payload without a JSON form and on database errors, leaving the outbox as it was.
    static void enqueueOutbox(db::Connection &connection, const db::JsonObject &payload, const QString &recordId,
                              const QString &tableName, const QString &operation = upsertOperation);

    // The same for many records of one table in one savepoint: their pending rows are looked
    // up a chunk of ids at a time, not one statement per record. `payloads` pairs each record
    // id with its payload; an id given twice keeps its last payload. Calls the hook once.
    static void enqueueOutboxMany(db::Connection &connection, const QList<std::pair<QString, db::JsonObject>> &payloads,
                                  const QString &tableName, const QString &operation = upsertOperation);

    // An outbox row made ready before its write, on any thread: the work of building its text
    // is then off the database's worker.
    struct PreparedRow {
        QString recordId;
        QString requestId;
        QString payloadJson;
    };
    // Throws as enqueueOutbox does on a payload without a JSON form.
    static PreparedRow prepareRow(const db::JsonObject &payload, const QString &recordId, const db::DateTime &queuedAt,
                                  const QString &operation = upsertOperation);
    // Writes prepared rows of one table as enqueueOutboxMany writes its payloads, `queuedAt`
    // being the time their texts carry.
    static void enqueuePrepared(db::Connection &connection, const QList<PreparedRow> &rows, const QString &tableName,
                                const db::DateTime &queuedAt);
    // The same for the records of `source`, a table with the columns record_id (unique) and
    // payload (the record's payload as JSON object text), by whole-set statements: each gets
    // the rows enqueueOutbox would give it. Calls the hook once.
    static void enqueueOutboxFrom(db::Connection &connection, const QString &source, const QString &tableName,
                                  const QString &operation = upsertOperation);

    // Makes the record's pending row a restore (see restoreOperation); a pending deletion stays.
    static void markRestore(db::Connection &connection, const QString &tableName, const QString &recordId);

    // The payload text of an outbox row: the caller's entries in order, then "_op", "_req_id",
    // ("_backfilled"), "_queued_at"; a caller's entry with a marker key keeps its place.
    static QByteArray payloadText(const db::JsonObject &payload, const QString &operation, const QString &requestId,
                                  const db::DateTime &queuedAt, bool backfilled = false);
};

// Deletes outbox rows pushed ("sent") more than seven days ago; queued and error rows stay
// whatever their age. Returns how many rows were deleted. On the database worker.
int cleanOldSentOutboxEntries(db::Connection &connection);

// Gives every unsynced row (deleted ones included) of `Row`'s table that has no pending
// ("queued" or "error") outbox row a queued row marked "_backfilled"; a "sent" row of it gives
// way. Calls no hook. Returns how many rows were added. Instantiated for the pushed tables.
template <typename Row>
int backfillOutboxTable(db::Connection &connection);

// Per table: the name an older file still gives a column of today's table.
using OlderColumnNames = QHash<QString, QHash<QString, QString>>;
// A table the back-fill could not read, and why.
using BackfillSkipped = std::function<void(const QString &table, const QString &reason)>;

// The same for the fourteen register, parish and family tables, at the upgrade step that
// introduced the outbox: each table is read by the columns the file has (an older name where
// `olderNames` gives one; a column added by a later step as that step fills it), and a table
// that cannot be read is reported to `skipped` while the others go on. Throws when the file has
// no outbox yet.
int runOutboxBackfill(db::Connection &connection, const OlderColumnNames &olderNames = {},
                      const BackfillSkipped &skipped = {});

// The outgoing form of a row: its JSON form without "rowid", "id" set to the record id, the
// keys in snake_case. A field stored under another column name than its own (a marriage's
// husbandWitness in husband_witness_name, a confirmation's givenBy in bishop_performing) takes
// the column's name, which is the name the backend knows.
db::JsonObject rowToSnakeMap(const db::JsonObject &rowJson, const QString &id, const db::TableDef *table = nullptr);

template <typename Row>
db::JsonObject rowToSnakeMap(const Row &row)
{
    return rowToSnakeMap(row.toJson(), row.id, &db::TableTraits<Row>::def);
}

// Same values in the same order, keys in snake_case; a key that begins with "_", holds "_", or
// is all lower or all upper case stays. When two keys meet, the later value wins.
db::JsonObject mapKeysToSnakeCase(const db::JsonObject &map);
