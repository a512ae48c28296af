/*
 * Reads and writes priests through closures that run on a database connection. Each public method
 * hands its closure to `submit`, which turns a database that is gone into a failed future. The
 * three writes follow one pattern: they fill a companion with the columns to change, then write
 * the row and queue its outbox entry inside a single transaction. Deletion is a flag on the row,
 * and the listing filters on it.
 */
#include "features/parish_setup/data/datasources/local/priests_local_data_source.h"

#include "base/error/exceptions.h"
#include "base/utils/future_coroutine.h"
#include "data/local/app_database.h"
#include "data/local/outbox_writer.h"

namespace {

// The function-local static is built on the first call, and C++ guarantees that concurrent first
// calls construct it only once.
const db::PriestsTable &table()
{
    static const db::PriestsTable t;
    return t;
}

const QString priestsTable = QStringLiteral("priests");

// Keys are the backend's column names. A missing title is sent as an explicit null, so the key
// stays in the payload. `is_synced` is false here whatever the priest's own flag says, while the
// local row takes that flag from `editedColumns`.
db::JsonObject payload(const Priest &p, bool isDeleted)
{
    db::JsonObject json;
    json.insert(QStringLiteral("id"), p.id);
    json.insert(QStringLiteral("parish_id"), p.parishId);
    json.insert(QStringLiteral("first_name"), p.firstName);
    json.insert(QStringLiteral("last_name"), p.lastName);
    json.insert(QStringLiteral("title"), p.title ? db::JsonValue(*p.title) : db::JsonValue());
    json.insert(QStringLiteral("is_main"), p.isMain);
    json.insert(QStringLiteral("is_deleted"), isDeleted);
    json.insert(QStringLiteral("is_synced"), false);
    return json;
}

// The columns the screens edit, written alike for a new and a changed priest.
db::PriestsCompanion editedColumns(const Priest &p)
{
    db::PriestsCompanion row;
    row.firstName = p.firstName;
    row.lastName = p.lastName;
    row.title = p.title;
    row.isMain = p.isMain;
    row.isSynced = p.isSynced;
    return row;
}

} // namespace

db::JsonObject PriestsLocalDataSourceImpl::outboxPayload(const Priest &priest, bool isDeleted)
{
    return payload(priest, isDeleted);
}

PriestsLocalDataSourceImpl::PriestsLocalDataSourceImpl(db::AppDatabase &database, UuidGenerator uuidGenerator)
    : m_database(&database), m_uuid(std::move(uuidGenerator))
{
}

// The return type is deduced, so this definition has to stay above the methods that call it, and
// both branches must yield the same future type. `R` is what the closure returns for a connection,
// for example `QList<Priest>` for the listing and void for the writes.
template <typename F>
auto PriestsLocalDataSourceImpl::submit(F &&work)
{
    using R = std::invoke_result_t<std::decay_t<F> &, db::Connection &>;
    // The QPointer becomes null once the database object is destroyed, so a late call ends in a
    // failed future instead of a dangling access.
    if (!m_database)
        return async::failed<R>(std::make_exception_ptr(CacheException(QStringLiteral("Baza danych jest zamknięta"))));
    return m_database->submit(std::forward<F>(work));
}

QFuture<QList<Priest>> PriestsLocalDataSourceImpl::listPriests(const QString &parishId)
{
    // The closure captures its arguments by value, here and in the writes, so it does not depend
    // on the caller's reference once this method has returned.
    return submit([parishId](db::Connection &c) {
        QList<Priest> priests;
        for (const auto &row : c.select(table(), {QStringLiteral("parish_id = ? AND is_deleted = 0"), {parishId}}))
            priests.append(Priest::fromModel(row));
        return priests;
    });
}

QFuture<void> PriestsLocalDataSourceImpl::addPriest(const Priest &priest)
{
    return submit([priest](db::Connection &c) {
        db::PriestsCompanion row = editedColumns(priest);
        row.id = priest.id;
        row.parishId = priest.parishId;
        row.isDeleted = priest.isDeleted;
        row.createdAt = priest.createdAt;
        row.updatedAt = priest.updatedAt;
        // The row and its outbox entry share a transaction, so a failure to queue does not leave
        // behind a local change that the backend would not hear about.
        c.transaction([&] {
            c.upsert(table(), row);
            OutboxWriter::enqueueOutbox(c, PriestsLocalDataSourceImpl::outboxPayload(priest, false), priest.id, priestsTable);
        });
    });
}

QFuture<void> PriestsLocalDataSourceImpl::updatePriest(const Priest &priest)
{
    return submit([priest](db::Connection &c) {
        db::PriestsCompanion row = editedColumns(priest);
        // The time is taken when the closure runs, and it replaces the priest's own `updatedAt`,
        // which is not used here. Parish id, deleted flag and creation time are not assigned to
        // the companion.
        row.updatedAt = db::DateTime::nowUtc();
        c.transaction([&] {
            c.updateById(table(), row, priest.id);
            OutboxWriter::enqueueOutbox(c, PriestsLocalDataSourceImpl::outboxPayload(priest, priest.isDeleted), priest.id, priestsTable);
        });
    });
}

QFuture<void> PriestsLocalDataSourceImpl::deletePriest(const QString &id)
{
    return submit([id](db::Connection &c) {
        db::PriestsCompanion row;
        row.isDeleted = true;
        row.isSynced = false;
        row.updatedAt = db::DateTime::nowUtc();
        db::JsonObject json;
        // A delete needs no more than the id and two flags, so the priest is not read first. The
        // operation is named explicitly below, while the other writes rely on the default.
        json.insert(QStringLiteral("id"), id);
        json.insert(QStringLiteral("is_deleted"), true);
        json.insert(QStringLiteral("is_synced"), false);
        c.transaction([&] {
            c.updateById(table(), row, id);
            OutboxWriter::enqueueOutbox(c, json, id, priestsTable, OutboxWriter::deleteOperation);
        });
    });
}
