#include "data/local/outbox_writer.h"

#include "data/local/outbox_changed_hold.h"

#include "base/utils/key_case.h"
#include "data/local/app_database.h"
#include "data/local/migration.h"
#include "data/local/ordered_id.h"
#include "data/local/sql_functions.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace db;

// ---- OutboxTable --------------------------------------------------------------------------

const OutboxTable OutboxTable::parishes{0, "parishes", "parishes", 2};
const OutboxTable OutboxTable::parishConfigurations{1, "parishConfigurations", "parish_configurations", 1};
const OutboxTable OutboxTable::priests{2, "priests", "priests", 1};
const OutboxTable OutboxTable::masses{3, "masses", "masses", 2};
const OutboxTable OutboxTable::intentionTypes{4, "intentionTypes", "intention_types", 0};
const OutboxTable OutboxTable::intentions{5, "intentions", "intentions", 2};
const OutboxTable OutboxTable::massSchedules{6, "massSchedules", "mass_schedules", 1};
const OutboxTable OutboxTable::families{7, "families", "families", 2};
const OutboxTable OutboxTable::familyMembers{8, "familyMembers", "family_members", 2};
const OutboxTable OutboxTable::familyCardVersions{9, "familyCardVersions", "family_card_versions", 1};
const OutboxTable OutboxTable::familyCardPeople{10, "familyCardPeople", "family_card_people", 2};
const OutboxTable OutboxTable::familyCardCouples{11, "familyCardCouples", "family_card_couples", 2};
const OutboxTable OutboxTable::familyCardChildren{12, "familyCardChildren", "family_card_children", 2};
const OutboxTable OutboxTable::familyCardOtherResidents{13, "familyCardOtherResidents", "family_card_other_residents", 2};
const OutboxTable OutboxTable::familyRoles{14, "familyRoles", "family_roles", 1};
const OutboxTable OutboxTable::familyAuditLogs{15, "familyAuditLogs", "family_audit_logs", 0};
const OutboxTable OutboxTable::baptisms{16, "baptisms", "baptisms", 2};
const OutboxTable OutboxTable::confirmations{17, "confirmations", "confirmations", 2};
const OutboxTable OutboxTable::marriages{18, "marriages", "marriages", 2};
const OutboxTable OutboxTable::funerals{19, "funerals", "funerals", 2};
const OutboxTable OutboxTable::firstCommunions{20, "firstCommunions", "first_communions", 2};
const OutboxTable OutboxTable::offerings{21, "offerings", "offerings", 2};
const OutboxTable OutboxTable::offeringCategories{22, "offeringCategories", "offering_categories", 0};
const OutboxTable OutboxTable::twoFactorAuth{23, "twoFactorAuth", "two_factor_auth", 2};
const OutboxTable OutboxTable::fundraisingCampaigns{24, "fundraisingCampaigns", "fundraising_campaigns", 1};

const std::array<OutboxTable, OutboxTable::count> &OutboxTable::values()
{
    static const std::array<OutboxTable, count> all = {
        parishes,         parishConfigurations, priests,          masses,           intentionTypes,
        intentions,       massSchedules,        families,         familyMembers,    familyCardVersions,
        familyCardPeople, familyCardCouples,    familyCardChildren, familyCardOtherResidents, familyRoles,
        familyAuditLogs,  baptisms,             confirmations,    marriages,        funerals,
        firstCommunions,  offerings,            offeringCategories, twoFactorAuth,    fundraisingCampaigns,
    };
    return all;
}

std::optional<OutboxTable> OutboxTable::fromDbName(QStringView dbName)
{
    for (const OutboxTable &t : values())
        if (dbName == QLatin1StringView(t.m_dbName))
            return t;
    return std::nullopt;
}

int OutboxTable::priorityOf(QStringView dbName)
{
    const auto table = fromDbName(dbName);
    return table ? table->priority() : defaultPriority;
}

QString OutboxTable::toString() const { return QStringLiteral("OutboxTable.") + name(); }

namespace {

// What each pushed table needs on the backend first, the one place of these rules. Row security
// lets a parish's rows in only once its configuration is there (the configuration names the
// parishes its account may write, and creates the parish row); a family member goes up without
// its parish, which the backend's trigger takes from the member's family, refusing the member
// while that family is missing. The parish row itself is made by the run's parish check before
// any push; the two-factor settings belong to the account, not to a parish.
struct TableNeeds {
    const char *table;
    const char *needs[2];
};
constexpr const char *configuration = "parish_configurations";
const TableNeeds tableNeeds[] = {
    {"parishes", {}},
    {"parish_configurations", {"parishes"}},
    {"two_factor_auth", {}},
    {"family_members", {configuration, "families"}},
};

} // namespace

QStringList OutboxTable::needsOf(QStringView dbName)
{
    const auto table = fromDbName(dbName);
    if (!table)
        return {};
    for (const TableNeeds &n : tableNeeds) {
        if (dbName != QLatin1StringView(n.table))
            continue;
        QStringList out;
        for (const char *need : n.needs)
            if (need)
                out << QString::fromLatin1(need);
        return out;
    }
    // Every other pushed table holds rows of one parish.
    return {QString::fromLatin1(configuration)};
}

QStringList OutboxTable::inPushOrder(const QStringList &tables)
{
    QStringList out;
    QSet<QString> placed;
    QSet<QString> placing; // guards against a rule that would need itself
    const std::function<void(const QString &)> place = [&](const QString &table) {
        if (placed.contains(table) || placing.contains(table))
            return;
        placing.insert(table);
        for (const QString &need : needsOf(table))
            if (tables.contains(need))
                place(need);
        placing.remove(table);
        placed.insert(table);
        out << table;
    };
    for (const QString &table : tables)
        place(table);
    return out;
}

// ---- the hook -----------------------------------------------------------------------------

OutboxChangedHook onOutboxChanged;

OutboxChangedHook &OutboxChangedHook::operator=(std::function<void()> callback)
{
    std::lock_guard lock(m_mutex);
    m_callback = std::move(callback);
    return *this;
}

OutboxChangedHook &OutboxChangedHook::operator=(std::nullptr_t) { return *this = std::function<void()>(); }

OutboxChangedHook::operator bool() const
{
    std::lock_guard lock(m_mutex);
    return bool(m_callback);
}

namespace {
thread_local int heldDepth = 0;
thread_local bool calledWhileHeld = false;
} // namespace

OutboxChangedHold::OutboxChangedHold(const OutboxChangedHook &hook) : m_hook(hook) { ++heldDepth; }

OutboxChangedHold::~OutboxChangedHold()
{
    if (--heldDepth == 0 && std::exchange(calledWhileHeld, false))
        m_hook();
}

void OutboxChangedHook::operator()() const
{
    if (heldDepth > 0) {
        calledWhileHeld = true;
        return;
    }
    std::function<void()> callback;
    {
        std::lock_guard lock(m_mutex);
        callback = m_callback;
    }
    if (!callback)
        return;
    auto call = [callback] {
        try {
            callback();
        } catch (...) {
            // The write stands whatever the listener does.
        }
    };
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        call();
    else
        QMetaObject::invokeMethod(app, call, Qt::QueuedConnection);
}

// ---- writing ------------------------------------------------------------------------------

namespace {

const QString queuedStatus = QStringLiteral("queued");

// The outbox row's id as well: in order, so a large import appends to its id index.
QString newRequestId() { return newOrderedId(); }

// JSON has no form for NaN or infinity.
bool hasJsonForm(const JsonValue &v)
{
    switch (v.type()) {
    case JsonValue::Type::Double: return std::isfinite(v.toDouble());
    case JsonValue::Type::Array:
        for (const JsonValue &e : v.toArray())
            if (!hasJsonForm(e))
                return false;
        return true;
    case JsonValue::Type::Object:
        for (const auto &[key, value] : v.toObject())
            if (!hasJsonForm(value))
                return false;
        return true;
    default: return true;
    }
}

} // namespace

QByteArray OutboxWriter::payloadText(const JsonObject &payload, const QString &operation, const QString &requestId,
                                     const DateTime &queuedAt, bool backfilled)
{
    for (const auto &[key, value] : payload)
        if (!hasJsonForm(value))
            throw DatabaseException(
                QStringLiteral("Wartość pola \"%1\" nie ma postaci JSON; rekord nie trafił do kolejki synchronizacji.")
                    .arg(key));
    // Usually no entry has a marker key: the markers then follow the caller's text, without a
    // copy of the object (this runs for every row of an import).
    static const QString markers[] = {QStringLiteral("_op"), QStringLiteral("_req_id"), QStringLiteral("_backfilled"),
                                      QStringLiteral("_queued_at")};
    const bool marked = std::any_of(payload.begin(), payload.end(), [](const JsonObject::Member &m) {
        return m.first.startsWith(QLatin1Char('_')) && std::find(std::begin(markers), std::end(markers), m.first) != std::end(markers);
    });
    if (!marked) {
        QByteArray out = payload.toJson();
        out.chop(1); // its closing brace
        auto add = [&out](const char *key, const JsonValue &value) {
            if (out.size() > 1)
                out += ',';
            out += key;
            out += value.toJson();
        };
        add("\"_op\":", operation);
        add("\"_req_id\":", requestId);
        if (backfilled)
            add("\"_backfilled\":", true);
        add("\"_queued_at\":", queuedAt.toUtc().toIso8601());
        out += '}';
        return out;
    }
    JsonObject copy = payload;
    copy.insert(QStringLiteral("_op"), operation);
    copy.insert(QStringLiteral("_req_id"), requestId);
    if (backfilled)
        copy.insert(QStringLiteral("_backfilled"), true);
    copy.insert(QStringLiteral("_queued_at"), queuedAt.toUtc().toIso8601());
    return copy.toJson();
}

namespace {
bool pendingIsRestore(const QString &payloadJson)
{
    const auto parsed = db::JsonValue::parse(payloadJson.toUtf8());
    return parsed && parsed->isObject()
           && parsed->toObject().value(QStringLiteral("_op")).toString() == OutboxWriter::restoreOperation;
}
} // namespace

void OutboxWriter::enqueueOutbox(Connection &c, const JsonObject &payload, const QString &recordId,
                                 const QString &tableName, const QString &operation)
{
    static const SyncOutboxTable outbox;
    const DateTime now = DateTime::nowLocal();
    const QString requestId = newRequestId();
    QString json = QString::fromUtf8(payloadText(payload, operation, requestId, now));
    const qint64 priority = OutboxTable::priorityOf(tableName);

    // One transaction (a savepoint inside the caller's): a failure half-way never leaves the
    // record without its pending row or with only the removed "sent" one.
    c.transaction([&] {
        const auto pending = c.selectOne(
            outbox,
            {QStringLiteral("table_name = ? AND record_id = ? AND status IN ('queued', 'error')"), {tableName, recordId}});
        if (pending) {
            // An edit of a restored record not yet pushed still brings it back; a delete does not.
            if (operation == upsertOperation && !payload.value(QStringLiteral("is_deleted")).toBool()
                && pendingIsRestore(pending->payloadJson))
                json = QString::fromUtf8(payloadText(payload, restoreOperation, requestId, now));
            // The pending row keeps its id, request id, status and retries: only the payload moves on.
            SyncOutboxCompanion change;
            change.payloadJson = json;
            change.priority = priority;
            change.createdAt = now;
            c.updateById(outbox, change, pending->id);
        } else {
            c.deleteWhere(outbox,
                          {QStringLiteral("table_name = ? AND record_id = ? AND status = 'sent'"), {tableName, recordId}});
            auto row = SyncOutboxCompanion::insert(requestId, tableName, recordId, json, requestId, now);
            row.status = queuedStatus;
            row.priority = priority;
            c.insert(outbox, row);
        }
    });
    onOutboxChanged();
}

void OutboxWriter::markRestore(Connection &c, const QString &tableName, const QString &recordId)
{
    c.execute(QStringLiteral("UPDATE sync_outbox SET payload_json = json_set(payload_json, '$._op', ?) WHERE "
                             "table_name = ? AND record_id = ? AND status IN ('queued', 'error') AND "
                             "json_extract(payload_json, '$._op') = ?"),
              {restoreOperation, tableName, recordId, upsertOperation});
}

OutboxWriter::PreparedRow OutboxWriter::prepareRow(const JsonObject &payload, const QString &recordId,
                                                  const DateTime &queuedAt, const QString &operation)
{
    const QString requestId = newRequestId();
    return {recordId, requestId, QString::fromUtf8(payloadText(payload, operation, requestId, queuedAt))};
}

void OutboxWriter::enqueueOutboxMany(Connection &c, const QList<std::pair<QString, JsonObject>> &payloads,
                                     const QString &tableName, const QString &operation)
{
    if (payloads.isEmpty())
        return;
    const DateTime now = DateTime::nowLocal();
    QList<PreparedRow> rows;
    rows.reserve(payloads.size());
    for (const auto &[recordId, payload] : payloads)
        rows.append(prepareRow(payload, recordId, now, operation));
    enqueuePrepared(c, rows, tableName, now);
}

void OutboxWriter::enqueuePrepared(Connection &c, const QList<PreparedRow> &rows, const QString &tableName,
                                   const DateTime &queuedAt)
{
    if (rows.isEmpty())
        return;
    static const SyncOutboxTable outbox;
    constexpr qsizetype chunk = 500; // below SQLite's limit on parameters
    const qint64 priority = OutboxTable::priorityOf(tableName);
    c.transaction([&] {
        // record id -> its pending outbox row's row number: updated by that, not by its random id
        QHash<QString, qint64> pendingRow;
        // Of those, the restores: an edit before their push keeps them restores.
        QSet<QString> restored;
        for (qsizetype start = 0; start < rows.size(); start += chunk) {
            const qsizetype n = std::min(chunk, rows.size() - start);
            QVariantList args{tableName};
            for (qsizetype i = start; i < start + n; ++i)
                args << rows[i].recordId;
            const QString marks = QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
            for (const QVariantMap &row :
                 c.query(QStringLiteral("SELECT rowid AS n, record_id, json_extract(payload_json, '$._op') = ? AS "
                                        "restore FROM sync_outbox WHERE table_name = ? AND record_id IN (")
                             + marks + QStringLiteral(") AND status IN ('queued', 'error')"),
                         QVariantList{restoreOperation} + args)) {
                const QString record = row.value(QStringLiteral("record_id")).toString();
                pendingRow.insert(record, row.value(QStringLiteral("n")).toLongLong());
                if (row.value(QStringLiteral("restore")).toLongLong() == 1)
                    restored.insert(record);
            }
            c.execute(QStringLiteral("DELETE FROM sync_outbox WHERE table_name = ? AND record_id IN (") + marks
                          + QStringLiteral(") AND status = 'sent'"),
                      args);
        }
        for (const PreparedRow &prepared : rows) {
            if (const auto pending = pendingRow.constFind(prepared.recordId); pending != pendingRow.constEnd()) {
                SyncOutboxCompanion change;
                change.payloadJson = prepared.payloadJson;
                change.priority = priority;
                change.createdAt = queuedAt;
                c.update(outbox, change, Where{QStringLiteral("rowid = ?"), {*pending}});
                if (restored.contains(prepared.recordId))
                    c.execute(QStringLiteral("UPDATE sync_outbox SET payload_json = json_set(payload_json, '$._op', ?) "
                                             "WHERE rowid = ? AND json_extract(payload_json, '$._op') = ? AND "
                                             "coalesce(json_extract(payload_json, '$.is_deleted'), 0) NOT IN (1, 'true')"),
                              {restoreOperation, *pending, upsertOperation});
                continue;
            }
            auto row = SyncOutboxCompanion::insert(prepared.requestId, tableName, prepared.recordId, prepared.payloadJson,
                                                   prepared.requestId, queuedAt);
            row.status = queuedStatus;
            row.priority = priority;
            pendingRow.insert(prepared.recordId, c.insert(outbox, row)); // an id given again updates this row
        }
    });
    onOutboxChanged();
}

void OutboxWriter::enqueueOutboxFrom(Connection &c, const QString &source, const QString &tableName,
                                     const QString &operation)
{
    const DateTime now = DateTime::nowLocal();
    // ?1 table, ?2 operation, ?3 queued at, ?4 priority, ?5 created at
    const QVariantList args{tableName, operation, now.toUtc().toIso8601(), qint64(OutboxTable::priorityOf(tableName)),
                            now.storedSeconds()};
    const QString payload = QStringLiteral("json_set(%1, '$._op', ?2, '$._req_id', %2, '$._queued_at', ?3)");
    // Every statement is driven by the source's rows (CROSS JOIN keeps them outside), so a few
    // records cost a few look-ups however long the queue is. "+status": one seek per record on
    // table and record, whose few rows are then filtered, not one seek per status.
    const QString pendingOf = QStringLiteral(" AS s CROSS JOIN sync_outbox AS p WHERE p.table_name = ?1 "
                                             "AND p.record_id = s.record_id AND +p.status IN ('queued', 'error')");
    c.transaction([&] {
        c.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS outbox_pending (row_number INTEGER PRIMARY KEY, payload TEXT)"));
        c.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS outbox_fresh (record_id TEXT, payload TEXT, request_id TEXT)"));
        c.execute(QStringLiteral("DELETE FROM temp.outbox_pending"));
        c.execute(QStringLiteral("DELETE FROM temp.outbox_fresh"));
        c.execute(QStringLiteral("INSERT INTO temp.outbox_pending SELECT p.rowid, s.payload FROM ") + source + pendingOf,
                  {tableName});
        // A pending row keeps its id, request id, status and retries: only the payload moves on.
        c.execute(QStringLiteral("UPDATE sync_outbox SET payload_json = (SELECT ")
                      + payload.arg(QStringLiteral("q.payload"), db::newUuidSql())
                      + QStringLiteral(" FROM temp.outbox_pending q WHERE q.row_number = sync_outbox.rowid), "
                                       "priority = ?4, created_at = ?5 "
                                       "WHERE rowid IN (SELECT row_number FROM temp.outbox_pending)"),
                  args);
        // The rest get a new row whose id, request id and payload "_req_id" are one value; a
        // "sent" row of theirs gives way.
        c.execute(QStringLiteral("INSERT INTO temp.outbox_fresh SELECT s.record_id, s.payload, ") + db::newUuidSql()
                      + QStringLiteral(" FROM ") + source + QStringLiteral(" AS s WHERE NOT EXISTS (SELECT 1 FROM sync_outbox AS p "
                                                                           "WHERE p.table_name = ?1 AND p.record_id = s.record_id "
                                                                           "AND +p.status IN ('queued', 'error'))"),
                  {tableName});
        c.execute(QStringLiteral("DELETE FROM sync_outbox WHERE rowid IN (SELECT p.rowid FROM temp.outbox_fresh AS s "
                                 "CROSS JOIN sync_outbox AS p WHERE p.table_name = ?1 AND p.record_id = s.record_id "
                                 "AND p.status = 'sent')"),
                  {tableName});
        c.execute(QStringLiteral("INSERT INTO sync_outbox (id, table_name, record_id, payload_json, request_id, retries, "
                                 "status, priority, created_at) SELECT request_id, ?1, record_id, ")
                      + payload.arg(QStringLiteral("payload"), QStringLiteral("request_id"))
                      + QStringLiteral(", request_id, 0, 'queued', ?4, ?5 FROM temp.outbox_fresh"),
                  args);
        c.execute(QStringLiteral("DELETE FROM temp.outbox_pending"));
        c.execute(QStringLiteral("DELETE FROM temp.outbox_fresh"));
    });
    onOutboxChanged();
}

QFuture<void> OutboxWriter::enqueueOutbox(const JsonObject &payload, const QString &recordId, const QString &tableName,
                                          const QString &operation)
{
    return database().submit([payload, recordId, tableName, operation](Connection &c) {
        enqueueOutbox(c, payload, recordId, tableName, operation);
    });
}

int cleanOldSentOutboxEntries(Connection &c)
{
    static const SyncOutboxTable outbox;
    const qint64 limit = DateTime::nowLocal().storedSeconds() - OutboxWriter::sentRetentionSeconds;
    return int(c.deleteWhere(outbox, {QStringLiteral("status = 'sent' AND created_at < ?"), {limit}}));
}

// ---- backfill -----------------------------------------------------------------------------

template <typename Row>
int backfillOutboxTable(Connection &c)
{
    static const SyncOutboxTable outbox;
    static const Table<Row> table(nullptr, {});
    const QString tableName = table.tableName();
    // A table without unsynced records is done before the outbox is read.
    if (!c.selectOne(table, {QStringLiteral("is_synced = 0"), {}}))
        return 0;
    // Only the records without a pending row are read: after a big import every unsynced
    // record has one, and the push that follows must not load the whole book to learn that.
    // A "sent" row does not count: an unsynced record beside one changed after that push.
    const QString key =
        quoteIdentifier(tableName) + QLatin1Char('.') + quoteIdentifier(table.primaryKey().first()->sqlName());
    const QList<Row> rows = c.select(
        table, {QStringLiteral("is_synced = 0 AND NOT EXISTS (SELECT 1 FROM sync_outbox AS p WHERE p.table_name = ? "
                               "AND p.record_id = %1 AND p.status IN ('queued', 'error'))")
                    .arg(key),
                {tableName}});
    if (rows.isEmpty())
        return 0;
    const qint64 priority = OutboxTable::priorityOf(tableName);
    int added = 0;
    for (const Row &row : rows) {
        const JsonObject map = rowToSnakeMap(row);
        const QString id = map.value(QStringLiteral("id")).toString();
        if (id.isEmpty())
            continue;
        const DateTime now = DateTime::nowLocal();
        const QString requestId = newRequestId();
        c.deleteWhere(outbox, {QStringLiteral("table_name = ? AND record_id = ? AND status = 'sent'"), {tableName, id}});
        auto entry = SyncOutboxCompanion::insert(
            requestId, tableName, id,
            QString::fromUtf8(OutboxWriter::payloadText(map, OutboxWriter::upsertOperation, requestId, now, true)),
            requestId, now);
        entry.status = queuedStatus;
        entry.priority = priority;
        c.insert(outbox, entry);
        ++added;
    }
    return added;
}

#define SORVIA_BACKFILL_ROW(Row) template int backfillOutboxTable<Row>(Connection &);
SORVIA_BACKFILL_ROW(Baptism)
SORVIA_BACKFILL_ROW(Confirmation)
SORVIA_BACKFILL_ROW(FirstCommunionEntry)
SORVIA_BACKFILL_ROW(Marriage)
SORVIA_BACKFILL_ROW(FuneralRow)
SORVIA_BACKFILL_ROW(Intention)
SORVIA_BACKFILL_ROW(Mass)
SORVIA_BACKFILL_ROW(PriestRow)
SORVIA_BACKFILL_ROW(Family)
SORVIA_BACKFILL_ROW(FamilyMember)
SORVIA_BACKFILL_ROW(ParishConfigurationRow)
SORVIA_BACKFILL_ROW(IntentionType)
SORVIA_BACKFILL_ROW(OfferingRow)
SORVIA_BACKFILL_ROW(OfferingCategory)
SORVIA_BACKFILL_ROW(MassSchedule)
SORVIA_BACKFILL_ROW(FamilyCardVersion)
SORVIA_BACKFILL_ROW(FamilyCardPerson)
SORVIA_BACKFILL_ROW(FamilyCardCouple)
SORVIA_BACKFILL_ROW(FamilyCardChild)
SORVIA_BACKFILL_ROW(FamilyCardOtherResident)
#undef SORVIA_BACKFILL_ROW

namespace {

// For the upgrade's back-fill, which runs before later steps add their columns (and before
// the baptisms' minister columns take their priest names): while it lives, the table's name
// stands for a temporary view of it as today's schema has it (temporary objects come first in
// name lookup), so the typed read sees today's columns. A column the file lacks is read from
// its older name, else takes the value the step that adds it gives the file's rows.
class TableAsToday {
public:
    TableAsToday(Connection &c, const TableDef &def, const QHash<QString, QString> &olderNames)
        : m_connection(c), m_name(QString::fromLatin1(def.sqlName))
    {
        QSet<QString> present;
        for (const QVariantMap &column : c.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {m_name}))
            present.insert(column.value(QStringLiteral("name")).toString());
        if (present.isEmpty())
            throw DatabaseException(QStringLiteral("no such table: ") + m_name);
        QStringList columns;
        bool complete = true;
        for (const ColumnDef &column : def.columns) {
            const QString name = QString::fromLatin1(column.sqlName);
            if (present.contains(name)) {
                columns << quoteIdentifier(name);
                continue;
            }
            complete = false;
            const QString older = olderNames.value(name);
            const QString value = present.contains(older) ? quoteIdentifier(older)
                                  : column.nullable && column.defaultValue.kind == DefaultKind::None
                                      ? QStringLiteral("NULL")
                                      : SchemaMigrator::fallbackValue(column);
            columns << value + QStringLiteral(" AS ") + quoteIdentifier(name);
        }
        if (complete)
            return;
        c.execute(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT %2 FROM main.%1")
                      .arg(quoteIdentifier(m_name), columns.join(QStringLiteral(", "))));
        m_view = true;
    }
    ~TableAsToday()
    {
        if (!m_view)
            return;
        try {
            m_connection.execute(QStringLiteral("DROP VIEW IF EXISTS temp.") + quoteIdentifier(m_name));
        } catch (...) {
        }
    }
    TableAsToday(const TableAsToday &) = delete;
    TableAsToday &operator=(const TableAsToday &) = delete;

private:
    Connection &m_connection;
    QString m_name;
    bool m_view = false;
};

template <typename Row>
void backfillAsStored(Connection &c, const OlderColumnNames &olderNames, const BackfillSkipped &skipped, int &added)
{
    const TableDef &def = TableTraits<Row>::def;
    const QString name = QString::fromLatin1(def.sqlName);
    try {
        const TableAsToday asToday(c, def, olderNames.value(name));
        added += backfillOutboxTable<Row>(c);
    } catch (const DatabaseException &e) {
        if (skipped)
            skipped(name, e.message());
    }
}

} // namespace

int runOutboxBackfill(Connection &c, const OlderColumnNames &olderNames, const BackfillSkipped &skipped)
{
    // Without the outbox (a file older than the step that makes it) nothing can be queued: the
    // engine queues the rows at its first run.
    if (!c.queryValue(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sync_outbox'")).isValid())
        throw DatabaseException(QStringLiteral("no such table: sync_outbox"));
    int added = 0;
    backfillAsStored<Baptism>(c, olderNames, skipped, added);
    backfillAsStored<Confirmation>(c, olderNames, skipped, added);
    backfillAsStored<Marriage>(c, olderNames, skipped, added);
    backfillAsStored<FuneralRow>(c, olderNames, skipped, added);
    backfillAsStored<Intention>(c, olderNames, skipped, added);
    backfillAsStored<Mass>(c, olderNames, skipped, added);
    backfillAsStored<PriestRow>(c, olderNames, skipped, added);
    backfillAsStored<Family>(c, olderNames, skipped, added);
    backfillAsStored<FamilyMember>(c, olderNames, skipped, added);
    backfillAsStored<ParishConfigurationRow>(c, olderNames, skipped, added);
    backfillAsStored<IntentionType>(c, olderNames, skipped, added);
    backfillAsStored<OfferingRow>(c, olderNames, skipped, added);
    backfillAsStored<OfferingCategory>(c, olderNames, skipped, added);
    backfillAsStored<MassSchedule>(c, olderNames, skipped, added);
    return added;
}

// ---- key forms ----------------------------------------------------------------------------

JsonObject mapKeysToSnakeCase(const JsonObject &map)
{
    JsonObject out;
    for (const auto &[key, value] : map) {
        out.insert(snakeCaseKey(key), value); // a key met again keeps its place and takes the later value
    }
    return out;
}

JsonObject rowToSnakeMap(const JsonObject &rowJson, const QString &id, const TableDef *table)
{
    JsonObject json = rowJson;
    json.remove(QStringLiteral("rowid"));
    json.insert(QStringLiteral("id"), id);
    if (!table)
        return mapKeysToSnakeCase(json);
    JsonObject out;
    for (const auto &[key, value] : json) {
        const int column = table->columnIndexByFieldName(key);
        out.insert(column >= 0 ? QString::fromLatin1(table->columns[column].sqlName) : snakeCaseKey(key), value);
    }
    return out;
}
