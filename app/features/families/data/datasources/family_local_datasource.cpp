/*
 * Reads and writes families and their members in the local database. Public methods queue lambdas
 * on the database's worker or hand a query to liveRead, and the helpers in the unnamed namespace
 * run there on the connection they are given. A write takes the current user before it is queued,
 * then changes the record together with its audit and outbox rows, so these stay in step. Imports
 * build their rows on a pool first and leave the worker the inserts. Several helpers open no
 * transaction of their own and count on the caller's.
 */
#include "features/families/data/datasources/family_local_datasource.h"

#include "core/data/mixins/audit_log_mixin.h"
#include "core/data/mixins/import_journal.h"
#include "base/error/exceptions.h"
#include "core/services/worker_future.h"
#include "data/local/outbox_writer.h"
#include "base/utils/database_error_handler.h"
#include "data/local/app_database.h"
#include "features/families/data/mappers/family_mapper.h"
#include "features/families/data/datasources/live_read.h"
#include "features/families/data/services/family_audit_service.h"

namespace families {

namespace {

// These names serve the live reads, the audit rows and the outbox alike, so each must stay the
// same string in all three uses.
const QString familiesTable = QStringLiteral("families");
const QString membersTable = QStringLiteral("family_members");

// Table objects without a database: the statements run on the connection handed in.
const db::FamiliesTable &familiesRows()
{
    // Built on first use and shared afterwards; C++ makes this initialisation thread-safe, and no
    // order among global objects matters.
    static const db::FamiliesTable t;
    return t;
}
const db::FamilyMembersTable &memberRows()
{
    static const db::FamilyMembersTable t;
    return t;
}

// An absent value becomes JSON null and its key stays in the payload, so a cleared field can be
// told from one that was not sent. An empty string stays an empty string.
db::JsonValue text(const std::optional<QString> &value) { return value ? db::JsonValue(*value) : db::JsonValue(nullptr); }

// ISO 8601 text, or JSON null when there is no date.
db::JsonValue date(const std::optional<db::DateTime> &value)
{
    return value ? db::JsonValue(value->toIso8601()) : db::JsonValue(nullptr);
}

// Any error of a write as the Polish CacheException of its context.
[[noreturn]] void rethrowFriendly(std::exception_ptr error, const QString &context)
{
    // An exception_ptr does not show its type, so the error is thrown again here and sorted by the
    // handlers. The CacheException handler must come first, or a broader one could take it.
    try {
        std::rethrow_exception(error);
    } catch (const CacheException &) {
        // Already carries its message: it goes on unchanged, so a second wrapping does not replace
        // the first context.
        throw;
    } catch (const std::exception &e) {
        DatabaseErrorHandler::throwFriendlyError(e, context);
    } catch (...) {
        // Something not derived from std::exception has no what() to quote, hence the fixed text.
        DatabaseErrorHandler::throwFriendlyError(QStringLiteral("unknown error"), context);
    }
}

// Wraps a unit of work so that its errors leave as friendly ones. The context and the work are
// held by value because the worker calls the result after the submitting method has returned. The
// lambda is not mutable, so the work must be callable as const.
template <typename F>
auto friendly(const QString &context, F &&work)
{
    return [context, work = std::forward<F>(work)](db::Connection &c) {
        try {
            return work(c);
        } catch (...) {
            // Does not return, so the only result of the lambda is that of the work.
            rethrowFriendly(std::current_exception(), context);
        }
    };
}

QList<Family> toFamilies(const QList<db::Family> &rows)
{
    QList<Family> out;
    out.reserve(rows.size());
    for (const db::Family &row : rows)
        out.append(FamilyMapper::toDomain(row));
    return out;
}

QList<FamilyMember> toMembers(const QList<db::FamilyMember> &rows)
{
    QList<FamilyMember> out;
    out.reserve(rows.size());
    for (const db::FamilyMember &row : rows)
        out.append(FamilyMemberMapper::toDomain(row));
    return out;
}

// Replaces the stored row by every column of the record. The revision goes up by one; the
// columns the record does not carry (deleted_at, updated_by, a member's parish_id) keep what
// is stored. No stored row: nothing changes.
template <typename Row, typename Companion>
void replaceRow(db::Connection &c, const db::Table<Row> &table, const QString &id, const Companion &companion)
{
    // Read for its revision and to learn whether the row exists. Callers run this inside their
    // transaction, which keeps the read and the update together.
    const auto stored = c.selectById(table, id);
    if (!stored)
        return;
    QVariantMap values = companion.toColumnValues().toVariantMap();
    // Counted from the stored row and not from the record handed in, which may be older: stored 4
    // becomes 5 whatever the caller held.
    values.insert(QStringLiteral("revision"), stored->revision + 1);
    c.update(table, values, db::Where{QStringLiteral("id = ?"), {id}});
}

// Holds a value on every call; the optional type fits the audit's old and new value arguments,
// where std::nullopt means there is none.
std::optional<QString> jsonText(const db::JsonObject &values) { return QString::fromUtf8(values.toJson()); }

// The history entry of the card file, when the caller gave one, in the caller's transaction.
void writeNote(db::Connection &c, const std::optional<FamilyAuditNote> &note)
{
    if (note)
        FamilyAuditService::writeEntry(c, *note);
}

// Record, journal row, outbox row and history entry are one transaction: a write is whole or
// not at all, whenever the program stops.
void writeFamilyUpdate(db::Connection &c, const AuditUser &user, const Family &family, const QString &action,
                       const std::optional<FamilyAuditNote> &note)
{
    c.transaction([&] {
        // Must be read before replaceRow, or the audit's old value would show the new state.
        const auto stored = c.selectById(familiesRows(), family.id);
        replaceRow(c, familiesRows(), family.id, FamilyMapper::toCompanion(family));
        // One payload serves both the audit's new value and the outbox, so the two cannot differ.
        const db::JsonObject payload = FamilyLocalDatasourceImpl::familyPayload(family);
        AuditLogMixin::logAudit(c, user, familiesTable, action, family.parishId, family.id,
                                stored ? jsonText(FamilyLocalDatasourceImpl::familyPayload(FamilyMapper::toDomain(*stored)))
                                       : std::nullopt,
                                jsonText(payload));
        OutboxWriter::enqueueOutbox(c, payload, family.id, familiesTable);
        writeNote(c, note);
    });
}

// The journal needs a parish: a member's is its family's, whichever screen made the change.
std::optional<QString> memberParish(db::Connection &c, const FamilyMember &member, const std::optional<FamilyAuditNote> &note)
{
    // The parish in the note wins and saves the lookup; an empty one counts as not given.
    if (note && !note->parishId.isEmpty())
        return note->parishId;
    if (const auto family = c.selectById(familiesRows(), member.familyId))
        return FamilyMapper::toDomain(*family).parishId;
    // Neither a note nor a stored family: the audit row is written without a parish.
    return std::nullopt;
}

// The member's counterpart of writeFamilyUpdate, with the same steps in one transaction. The
// audit's parish is looked up through memberParish, since a member record carries none.
void writeMemberUpdate(db::Connection &c, const AuditUser &user, const FamilyMember &member, const QString &action,
                       const std::optional<FamilyAuditNote> &note)
{
    c.transaction([&] {
        // Taken before the replacement, for the audit's old value.
        const auto stored = c.selectById(memberRows(), member.id);
        replaceRow(c, memberRows(), member.id, FamilyMemberMapper::toCompanion(member));
        // Built once on purpose: memberPayload stamps the current time, so a second call could
        // give the outbox another updated_at than the audit.
        const db::JsonObject payload = FamilyLocalDatasourceImpl::memberPayload(member);
        AuditLogMixin::logAudit(c, user, membersTable, action, memberParish(c, member, note),
                                member.id,
                                stored ? jsonText(FamilyLocalDatasourceImpl::memberPayload(FamilyMemberMapper::toDomain(*stored)))
                                       : std::nullopt,
                                jsonText(payload));
        OutboxWriter::enqueueOutbox(c, payload, member.id, membersTable);
        writeNote(c, note);
    });
}

// SQLite caps the number of bound values of one statement: id lists go in slices.
constexpr int idSlice = 500;

// Builds one placeholder per id: three ids give "id IN (?,?,?)" with three arguments in the same
// order. Callers pass at most idSlice ids, and their loops do not run for an empty list.
db::Where idsIn(const QStringList &ids)
{
    QStringList marks;
    QVariantList args;
    for (const QString &id : ids) {
        marks << QStringLiteral("?");
        args << id;
    }
    return db::Where{QStringLiteral("id IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), args};
}

// The parish of each of the ids that is stored, deleted or not.
QHash<QString, QString> storedParishes(db::Connection &c, const QStringList &ids)
{
    QHash<QString, QString> out;
    // mid() cuts the last slice short: 1200 ids are read as 500, 500 and 200. An empty list runs
    // no query and gives an empty hash.
    for (qsizetype from = 0; from < ids.size(); from += idSlice) {
        const db::Where in = idsIn(ids.mid(from, idSlice));
        for (const QVariantMap &row : c.query(QStringLiteral("SELECT id, parish_id FROM families WHERE ") + in.sql, in.args))
            out.insert(row.value(QStringLiteral("id")).toString(), row.value(QStringLiteral("parish_id")).toString());
    }
    return out;
}

// An id paired with the parish its audit row needs, so the delete does not have to read the family
// again.
struct StoredFamily {
    QString id;
    QString parishId;
};

// Soft-deletes stored families, each with its audit "delete" and outbox delete (in the
// caller's transaction).
void writeFamiliesDelete(db::Connection &c, const AuditUser &user, const QList<StoredFamily> &families)
{
    // One moment for the whole call: the stored rows and the outbox payloads carry the same time.
    const db::DateTime now = db::DateTime::nowUtc();
    QStringList ids;
    ids.reserve(families.size());
    for (const StoredFamily &f : families)
        ids << f.id;
    // The rows are marked slice by slice in few statements; the audit and outbox rows below need
    // one call per family. An error between the two parts is undone only by the caller's
    // transaction.
    for (qsizetype from = 0; from < ids.size(); from += idSlice)
        c.update(familiesRows(),
                 QVariantMap{{QStringLiteral("is_synced"), false},
                             {QStringLiteral("is_deleted"), true},
                             {QStringLiteral("updated_at"), QVariant(now.storedSeconds())}},
                 idsIn(ids.mid(from, idSlice)));
    // The same moment as text for the payload; the table column takes the storedSeconds() form
    // instead.
    const QString stamp = now.toIso8601();
    for (const auto &[id, parishId] : families) {
        AuditLogMixin::logAudit(c, user, familiesTable, QStringLiteral("delete"), parishId, id);
        // A delete sends just the id, the flag and the time, not the whole record, and is queued
        // under the delete operation.
        OutboxWriter::enqueueOutbox(c,
                                    db::JsonObject{{QStringLiteral("id"), id},
                                                   {QStringLiteral("is_deleted"), true},
                                                   {QStringLiteral("updated_at"), stamp}},
                                    id, familiesTable, OutboxWriter::deleteOperation);
    }
}

// The same for ids: those not stored are passed over.
void writeFamiliesDelete(db::Connection &c, const AuditUser &user, const QStringList &ids)
{
    // Answers two questions at once: which ids exist, and which parish each belongs to.
    const QHash<QString, QString> stored = storedParishes(c, ids);
    QList<StoredFamily> families;
    for (const QString &id : ids) {
        const auto found = stored.constFind(id);
        if (found != stored.cend())
            families.append({id, *found});
    }
    writeFamiliesDelete(c, user, families);
}

// A new family's rows made ready before the database's worker takes them: the worker, which
// every write of the program waits for, is left only the writing.
struct NewFamily {
    // Kept beside the row because the duplicate check and the import journal look families up by
    // id.
    QString id;
    db::FamiliesCompanion row;
    // Empty when auditRow gives no row; writeNewFamilies then writes no audit for this family.
    std::optional<db::AuditLogsCompanion> audit;
    OutboxWriter::PreparedRow outbox;
};

// Needs no connection, which is why it can run away from the database's worker. The result has one
// entry per family, in the order of the list, duplicates included.
QList<NewFamily> prepareNewFamilies(const AuditUser &user, const QList<Family> &list, const db::DateTime &queuedAt)
{
    QList<NewFamily> out;
    out.reserve(list.size());
    for (const Family &family : list) {
        const db::JsonObject payload = FamilyLocalDatasourceImpl::familyPayload(family);
        // Filled by position: the values must follow the order of NewFamily's fields.
        out.append({family.id, FamilyMapper::toCompanion(family),
                    AuditLogMixin::auditRow(user, familiesTable, QStringLiteral("create"), family.parishId, family.id,
                                            std::nullopt, jsonText(payload)),
                    OutboxWriter::prepareRow(payload, family.id, queuedAt)});
    }
    return out;
}

// New families, each with its audit "create" (and its journal row when a file import's run is
// given), and their outbox rows written together, in the caller's transaction.
void writeNewFamilies(db::Connection &c, const QList<const NewFamily *> &list, const QString &runId,
                      const db::DateTime &queuedAt)
{
    // Gathered during the loop and queued in one call after it. The list holds plain pointers, so
    // the prepared families must outlive this call.
    QList<OutboxWriter::PreparedRow> outbox;
    outbox.reserve(list.size());
    for (const NewFamily *family : list) {
        // An insert that fails throws out of the loop, and the rows already written go only with
        // the caller's transaction.
        c.insert(familiesRows(), family->row);
        if (family->audit)
            AuditLogMixin::writeAuditRow(c, *family->audit);
        // An empty run id means the families do not come from a file import, so no journal row
        // ties them to a run.
        if (!runId.isEmpty())
            import_journal::noteRecord(c, runId, family->id, QVariant());
        outbox.append(family->outbox);
    }
    OutboxWriter::enqueuePrepared(c, outbox, familiesTable, queuedAt);
}

// Brings families back live by their columns, stored or not, each with its audit row and an
// outbox upsert (in the caller's transaction).
void writeFamiliesRestore(db::Connection &c, const AuditUser &user, const QList<Family> &list)
{
    for (const Family &original : list) {
        // The state to bring back is the caller's, but time and flags are set here: a record
        // passed in as deleted or synced is still stored live and waiting to be sent.
        const Family family = original.copyWith({.updatedAt = db::DateTime::nowUtc(), .isSynced = false, .isDeleted = false});
        // Decides between update and insert, and later between the audit actions "update" and
        // "create".
        const auto stored = c.selectById(familiesRows(), family.id);
        if (stored) {
            QVariantMap values = FamilyMapper::toCompanion(family).toColumnValues().toVariantMap();
            values.insert(QStringLiteral("revision"), stored->revision + 1);
            // The record does not carry deleted_at, so without this line the stored deletion time
            // would stay on a live family.
            values.insert(QStringLiteral("deleted_at"), QVariant());
            c.update(familiesRows(), values, db::Where{QStringLiteral("id = ?"), {family.id}});
        } else {
            c.insert(familiesRows(), FamilyMapper::toCompanion(family));
        }
        const db::JsonObject payload = FamilyLocalDatasourceImpl::familyPayload(family);
        // No old value is given in either case; the action alone tells whether a row was there.
        AuditLogMixin::logAudit(c, user, familiesTable, stored ? QStringLiteral("update") : QStringLiteral("create"),
                                family.parishId, family.id, std::nullopt, jsonText(payload));
        // A restore: the backend takes it even where the family's delete went up already.
        OutboxWriter::enqueueOutbox(c, payload, family.id, familiesTable, OutboxWriter::restoreOperation);
    }
}

// A single family takes the same path as a batch, with an empty run id, so it leaves no import
// journal row.
void writeFamilyAdd(db::Connection &c, const AuditUser &user, const Family &family)
{
    const db::DateTime now = db::DateTime::nowLocal();
    // Must be a named variable: the list passed below points into it.
    const QList<NewFamily> prepared = prepareNewFamilies(user, {family}, now);
    c.transaction([&] { writeNewFamilies(c, {&prepared.first()}, {}, now); });
}

} // namespace

// Keeps a pointer and does not own the database, which has to outlive this object.
FamilyLocalDatasourceImpl::FamilyLocalDatasourceImpl(db::AppDatabase &database) : m_database(&database) {}

// The family as it goes to the outbox and the audit, under the table's column names. is_synced is
// written as false whatever the record says, and no updated_at is included.
db::JsonObject FamilyLocalDatasourceImpl::familyPayload(const Family &f)
{
    return db::JsonObject{
        {QStringLiteral("id"), f.id},
        {QStringLiteral("parish_id"), f.parishId},
        {QStringLiteral("family_name"), text(f.familyName)},
        {QStringLiteral("address_street"), text(f.addressStreet)},
        {QStringLiteral("address_house_number"), text(f.addressHouseNumber)},
        {QStringLiteral("address_apartment_number"), text(f.addressApartmentNumber)},
        {QStringLiteral("address_postal_code"), text(f.addressPostalCode)},
        {QStringLiteral("address_city"), text(f.addressCity)},
        {QStringLiteral("attention_required"), f.attentionRequired},
        {QStringLiteral("attention_notes"), text(f.attentionNotes)},
        {QStringLiteral("financial_notes"), text(f.financialNotes)},
        {QStringLiteral("priest_id"), text(f.priestId)},
        {QStringLiteral("notes"), text(f.notes)},
        {QStringLiteral("is_deleted"), f.isDeleted},
        {QStringLiteral("is_synced"), false},
    };
}

// Works like familyPayload but adds updated_at, which is the time of this call and not the
// member's own value. Two calls for one member can therefore differ.
db::JsonObject FamilyLocalDatasourceImpl::memberPayload(const FamilyMember &m)
{
    return db::JsonObject{
        {QStringLiteral("id"), m.id},
        {QStringLiteral("family_id"), m.familyId},
        {QStringLiteral("first_name"), m.firstName},
        {QStringLiteral("last_name"), m.lastName},
        {QStringLiteral("confirmation_name"), text(m.confirmationName)},
        {QStringLiteral("function"), m.function},
        {QStringLiteral("marriage_type"), text(m.marriageType)},
        {QStringLiteral("father_member_id"), text(m.fatherMemberId)},
        {QStringLiteral("mother_member_id"), text(m.motherMemberId)},
        {QStringLiteral("spouse_member_id"), text(m.spouseMemberId)},
        {QStringLiteral("date_of_birth"), date(m.dateOfBirth)},
        {QStringLiteral("place_of_birth"), text(m.placeOfBirth)},
        {QStringLiteral("contact_info"), text(m.contactInfo)},
        {QStringLiteral("member_role"), text(m.memberRole)},
        {QStringLiteral("wedding_date"), date(m.weddingDate)},
        {QStringLiteral("is_deceased"), m.isDeceased},
        {QStringLiteral("date_of_death"), date(m.dateOfDeath)},
        {QStringLiteral("is_deleted"), m.isDeleted},
        {QStringLiteral("is_synced"), false},
        {QStringLiteral("updated_at"), db::DateTime::nowUtc().toIso8601()},
    };
}

// The query captures the parish by value since it can run after this method has returned. Deleted
// families are left out, and the list stops at familyListLimit.
LiveSubscription FamilyLocalDatasourceImpl::watchFamilies(const QString &parishId, LiveSink<QList<Family>> sink)
{
    return liveRead<QList<Family>>(
        m_database, familiesTable,
        [parishId](db::Connection &c) {
            return toFamilies(c.select(familiesRows(),
                                       db::Where{QStringLiteral("is_deleted = 0 AND parish_id = ?"), {parishId}},
                                       QStringLiteral("address_street ASC, address_house_number ASC"), familyListLimit));
        },
        std::move(sink));
}

QFuture<QList<Family>> FamilyLocalDatasourceImpl::searchFamilies(const QString &parishId, const QString &query)
{
    // Bound, never spliced: the query's "%" and "_" are LIKE wildcards and nothing more.
    const QString pattern = QLatin1Char('%') + query + QLatin1Char('%');
    // The pattern is bound once as ?2 and used in every LIKE: "now" becomes "%now%" and finds
    // "Nowak". By default SQLite's LIKE ignores case for ASCII letters only, so "łu" does not find
    // "Łucja". An empty query gives "%%", which matches any text but not NULL. A family also
    // matches through a live member, even if its own columns do not.
    return m_database->submit([parishId, pattern](db::Connection &c) {
        // The members' part is one pass over the members, not one per family.
        const QString where = QStringLiteral(
            "is_deleted = 0 AND parish_id = ?1 AND (family_name LIKE ?2 OR address_street LIKE ?2 OR address_city LIKE ?2 "
            "OR notes LIKE ?2 OR id IN (SELECT family_id FROM family_members WHERE is_deleted = 0 "
            "AND (first_name LIKE ?2 OR last_name LIKE ?2 OR confirmation_name LIKE ?2 OR contact_info LIKE ?2)))");
        return toFamilies(c.select(familiesRows(), db::Where{where, {parishId, pattern}},
                                   QStringLiteral("family_name ASC, address_street ASC, address_house_number ASC"),
                                   familyListLimit));
    });
}

// Adds no filter on is_deleted, unlike the lists; the record's own flag tells. An unknown id gives
// an empty optional, not an error.
QFuture<std::optional<Family>> FamilyLocalDatasourceImpl::getFamilyById(const QString &id)
{
    return m_database->submit([id](db::Connection &c) -> std::optional<Family> {
        const auto row = c.selectById(familiesRows(), id);
        return row ? std::optional<Family>(FamilyMapper::toDomain(*row)) : std::nullopt;
    });
}

// The live form of getFamilyById: the sink gets an empty optional while the id has no row.
LiveSubscription FamilyLocalDatasourceImpl::watchFamilyById(const QString &id, LiveSink<std::optional<Family>> sink)
{
    return liveRead<std::optional<Family>>(
        m_database, familiesTable,
        [id](db::Connection &c) -> std::optional<Family> {
            const auto row = c.selectById(familiesRows(), id);
            return row ? std::optional<Family>(FamilyMapper::toDomain(*row)) : std::nullopt;
        },
        std::move(sink));
}

QFuture<void> FamilyLocalDatasourceImpl::addFamily(const Family &family)
{
    // Taken here and not inside the lambda, so the audit names whoever asked for the change even
    // if the user is another one by the time the worker gets to it.
    const AuditUser user = AuditUser::current();
    return m_database->submit(friendly(QStringLiteral("Błąd dodawania rodziny"),
                                       [family, user](db::Connection &c) { writeFamilyAdd(c, user, family); }));
}

QFuture<void> FamilyLocalDatasourceImpl::updateFamily(const Family &family, const std::optional<FamilyAuditNote> &note)
{
    const AuditUser user = AuditUser::current();
    return m_database->submit(friendly(QStringLiteral("Błąd aktualizacji rodziny"), [family, user, note](db::Connection &c) {
        writeFamilyUpdate(c, user, family, QStringLiteral("update"), note);
    }));
}

// A single delete is an update of the whole record with is_deleted set: it goes through
// writeFamilyUpdate, so the audit keeps the old state and the outbox gets the full payload.
// deleteMultipleFamilies sends the short delete payload instead.
QFuture<void> FamilyLocalDatasourceImpl::deleteFamily(const QString &id)
{
    const AuditUser user = AuditUser::current();
    return m_database->submit([id, user](db::Connection &c) {
        const auto row = c.selectById(familiesRows(), id);
        // An unknown id ends here: nothing is written and the future finishes without an error.
        if (!row)
            return;
        const Family deleted = FamilyMapper::toDomain(*row).copyWith(
            {.updatedAt = db::DateTime::nowUtc(), .isSynced = false, .isDeleted = true});
        // Only the write is wrapped; an error of the read above reaches the future as it was
        // thrown.
        try {
            writeFamilyUpdate(c, user, deleted, QStringLiteral("delete"), std::nullopt);
        } catch (...) {
            rethrowFriendly(std::current_exception(), QStringLiteral("Błąd aktualizacji rodziny"));
        }
    });
}

QFuture<void> FamilyLocalDatasourceImpl::deleteMultipleFamilies(const QStringList &ids)
{
    // Nothing to delete: the caller gets a finished future and the worker's queue is left alone.
    if (ids.isEmpty())
        return QtFuture::makeReadyFuture();
    const AuditUser user = AuditUser::current();
    return m_database->submit(friendly(QStringLiteral("Błąd masowego usuwania rodzin"), [ids, user](db::Connection &c) {
        // One transaction around all slices: either every stored family of the list is deleted or
        // none is.
        c.transaction([&] { writeFamiliesDelete(c, user, ids); });
    }));
}

QFuture<void> FamilyLocalDatasourceImpl::restoreFamilies(const QList<Family> &list)
{
    const AuditUser user = AuditUser::current();
    return m_database->submit(friendly(QStringLiteral("Błąd dodawania rodziny"), [list, user](db::Connection &c) {
        // The whole list comes back or none of it; writeFamiliesRestore opens no transaction
        // itself.
        c.transaction([&] { writeFamiliesRestore(c, user, list); });
    }));
}

QFuture<void> FamilyLocalDatasourceImpl::redoImport(const QString &runId)
{
    const AuditUser user = AuditUser::current();
    return m_database->submit(friendly(QStringLiteral("Błąd dodawania rodziny"), [runId, user](db::Connection &c) {
        c.transaction([&] {
            // The families the journal noted for this run. The select below does not filter on
            // is_deleted, as the ones to bring back are those an undo has deleted.
            const QStringList ids = import_journal::createdOf(c, runId);
            // A slice at a time: a long file's families are never all in memory at once.
            for (qsizetype from = 0; from < ids.size(); from += idSlice)
                writeFamiliesRestore(c, user, toFamilies(c.select(familiesRows(), idsIn(ids.mid(from, idSlice)))));
            // In the same transaction as the restores, so the run is not marked as stored when one
            // of them failed.
            import_journal::markStored(c, runId);
        });
    }));
}

QFuture<ImportStats> FamilyLocalDatasourceImpl::addMultipleWithStats(const QList<Family> &list)
{
    // Without a run id neither the run nor its families are journalled.
    return addFileBatch(list, {}, {});
}

QFuture<ImportStats> FamilyLocalDatasourceImpl::addFileBatch(const QList<Family> &list, const QString &runId,
                                                             const QString &label)
{
    // One time for the prepared outbox rows and for their queueing, taken when the batch is handed
    // in.
    const db::DateTime queuedAt = db::DateTime::nowLocal();
    const AuditUser user = AuditUser::current();
    // Starts at once on the pool, while the worker may still be busy with earlier batches.
    QFuture<QList<NewFamily>> preparing =
        onWorker(importPreparationPool(), [user, list, queuedAt] { return prepareNewFamilies(user, list, queuedAt); });
    // Queued at once, so batches are written in the order they were handed in. The batch is
    // mostly ready by its turn (the ones before it are written meanwhile); its error, if any,
    // is the batch's.
    return m_database->submit([list, preparing, runId, label, queuedAt](db::Connection &c) {
        // Blocks the worker until the rows are ready and throws again what the preparation threw.
        // It stands before the transaction, so such an error leaves nothing written. The
        // preparation must never wait for the database's worker, or both would stand still.
        const QList<NewFamily> prepared = preparing.result();
        ImportStats stats;
        // Declared before the transaction so that it is still in place when the transaction ends.
        const import_journal::LargeCheckpoints checkpoints(c, import_journal::LargeCheckpoints::registerBatch);
        c.transaction([&] {
            // The run is filed under the first family's parish, so the list must not be empty
            // here.
            if (!runId.isEmpty() && !list.isEmpty())
                import_journal::noteRun(c, runId, familiesTable, list.first().parishId, label);
            // A family whose id is stored, or met before in the batch, would fail its insert:
            // it is counted as failed without trying, so the rest can go in one piece.
            QStringList ids;
            ids.reserve(list.size());
            for (const Family &family : list)
                ids << family.id;
            // Looks up the whole batch in slices instead of asking once per family.
            const QHash<QString, QString> stored = storedParishes(c, ids);
            QSet<QString> seen;
            QList<const NewFamily *> fresh;
            // With A, B, A in the batch and B already stored, the first A is fresh, while B and
            // the second A count as failed: one to write, two failed.
            for (const NewFamily &family : prepared) {
                if (stored.contains(family.id) || seen.contains(family.id)) {
                    ++stats.failed;
                    continue;
                }
                seen.insert(family.id);
                // Points into prepared, which is const and lives until the lambda ends.
                fresh.append(&family);
            }
            try {
                // Its own transaction inside the batch's: a failure must take back only these
                // inserts and leave the run noted above, so that the retry starts clean.
                c.transaction([&] { writeNewFamilies(c, fresh, runId, queuedAt); });
                // Reached only when all of them were written, so a failed attempt adds nothing to
                // the count before the retry.
                stats.created += int(fresh.size());
            } catch (const std::exception &) {
                // Another fault: family by family, so that only the failing ones are left out.
                for (const NewFamily *family : std::as_const(fresh)) {
                    try {
                        // One transaction per family, so a failing one leaves no part of its rows
                        // behind. With 300 fresh families and one bad, the first attempt is
                        // undone, then 299 are created and one is counted as failed.
                        c.transaction([&] { writeNewFamilies(c, {family}, runId, queuedAt); });
                        ++stats.created;
                    } catch (const std::exception &) {
                        ++stats.failed;
                    }
                }
            }
        });
        // Each family is counted exactly once, so created and failed add up to the size of the
        // list.
        return stats;
    });
}

QFuture<int> FamilyLocalDatasourceImpl::undoImport(const QString &runId)
{
    const AuditUser user = AuditUser::current();
    return m_database->submit(friendly(QStringLiteral("Błąd cofania importu rodzin"), [runId, user](db::Connection &c) {
        // Declared outside the transaction so that the count can be returned after it.
        int undone = 0;
        const import_journal::LargeCheckpoints checkpoints(c, import_journal::LargeCheckpoints::registerUndo);
        c.transaction([&] {
            // The run's families still live, deleted as writeFamiliesDelete does each.
            undone = import_journal::deleteCreated(c, user, runId, familiesTable, QStringLiteral("updated_at"), false,
                                                   db::DateTime::nowUtc());
            // Marked together with the deletes: a failed undo leaves both the families and the
            // run's state as they were.
            import_journal::markUndone(c, runId);
        });
        return undone;
    }));
}

QFuture<std::optional<ImportRun>> FamilyLocalDatasourceImpl::lastImport(const QString &parishId)
{
    // The last run is looked up for the families table, so a run noted under another table's name
    // is not meant here.
    return m_database->submit([parishId](db::Connection &c) { return import_journal::lastRun(c, familiesTable, parishId); });
}

// Follows the members table by the family's id and does not check the family itself. Live members
// only, sorted by last name, then first name, up to memberListLimit.
LiveSubscription FamilyLocalDatasourceImpl::watchMembers(const QString &familyId, LiveSink<QList<FamilyMember>> sink)
{
    return liveRead<QList<FamilyMember>>(
        m_database, membersTable,
        [familyId](db::Connection &c) {
            return toMembers(c.select(memberRows(), db::Where{QStringLiteral("is_deleted = 0 AND family_id = ?"), {familyId}},
                                      QStringLiteral("last_name ASC, first_name ASC"), memberListLimit));
        },
        std::move(sink));
}

// Unlike watchMembers it sets no limit, order or family: the sink receives the live members of
// every parish in the database.
LiveSubscription FamilyLocalDatasourceImpl::watchAllMembers(LiveSink<QList<FamilyMember>> sink)
{
    return liveRead<QList<FamilyMember>>(
        m_database, membersTable, [](db::Connection &c) { return toMembers(c.select(memberRows(), db::Where{QStringLiteral("is_deleted = 0"), {}})); },
        std::move(sink));
}

QFuture<void> FamilyLocalDatasourceImpl::addMember(const FamilyMember &member, const std::optional<FamilyAuditNote> &note)
{
    const AuditUser user = AuditUser::current();
    return m_database->submit(friendly(QStringLiteral("Błąd dodawania członka rodziny"), [member, user, note](db::Connection &c) {
        // Member, audit, outbox and history entry stand or fall together: an insert refused for a
        // repeated id leaves none of the others.
        c.transaction([&] {
            c.insert(memberRows(), FamilyMemberMapper::toCompanion(member));
            const db::JsonObject payload = memberPayload(member);
            // A new member has no earlier state, so the old value is left empty.
            AuditLogMixin::logAudit(c, user, membersTable, QStringLiteral("create"), memberParish(c, member, note),
                                    member.id, std::nullopt, jsonText(payload));
            OutboxWriter::enqueueOutbox(c, payload, member.id, membersTable);
            writeNote(c, note);
        });
    }));
}

QFuture<void> FamilyLocalDatasourceImpl::updateMember(const FamilyMember &member, const std::optional<FamilyAuditNote> &note)
{
    const AuditUser user = AuditUser::current();
    return m_database->submit(friendly(QStringLiteral("Błąd aktualizacji członka rodziny"), [member, user, note](db::Connection &c) {
        writeMemberUpdate(c, user, member, QStringLiteral("update"), note);
    }));
}

// Follows deleteFamily: the stored member is flagged and written as a full update, with the
// caller's note added to the history.
QFuture<void> FamilyLocalDatasourceImpl::deleteMember(const QString &id, const std::optional<FamilyAuditNote> &note)
{
    const AuditUser user = AuditUser::current();
    return m_database->submit([id, user, note](db::Connection &c) {
        const auto row = c.selectById(memberRows(), id);
        // With no such member the note is not written either, so the history shows no delete that
        // did not happen.
        if (!row)
            return;
        const FamilyMember deleted = FamilyMemberMapper::toDomain(*row).copyWith(
            {.updatedAt = db::DateTime::nowUtc(), .isSynced = false, .isDeleted = true});
        // As in deleteFamily, the friendly message covers the write and not the read before it.
        try {
            writeMemberUpdate(c, user, deleted, QStringLiteral("delete"), note);
        } catch (...) {
            rethrowFriendly(std::current_exception(), QStringLiteral("Błąd aktualizacji członka rodziny"));
        }
    });
}

} // namespace families
