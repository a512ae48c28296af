#include "features/families/data/datasources/family_local_datasource.h"

#include "core/error/exceptions.h"
#include "core/sync/outbox_writer.h"
#include "core/utils/database_error_handler.h"
#include "data/local/app_database.h"
#include "features/families/data/mappers/family_mapper.h"
#include "features/families/data/datasources/live_read.h"

namespace families {

namespace {

const QString familiesTable = QStringLiteral("families");
const QString membersTable = QStringLiteral("family_members");

// Table objects without a database: the statements run on the connection handed in.
const db::FamiliesTable &familiesRows()
{
    static const db::FamiliesTable t;
    return t;
}
const db::FamilyMembersTable &memberRows()
{
    static const db::FamilyMembersTable t;
    return t;
}

db::JsonValue text(const std::optional<QString> &value) { return value ? db::JsonValue(*value) : db::JsonValue(nullptr); }

db::JsonValue date(const std::optional<db::DateTime> &value)
{
    return value ? db::JsonValue(value->toIso8601()) : db::JsonValue(nullptr);
}

// Any error of a write as the Polish CacheException of its context.
[[noreturn]] void rethrowFriendly(std::exception_ptr error, const QString &context)
{
    try {
        std::rethrow_exception(error);
    } catch (const CacheException &) {
        throw;
    } catch (const std::exception &e) {
        DatabaseErrorHandler::throwFriendlyError(e, context);
    } catch (...) {
        DatabaseErrorHandler::throwFriendlyError(QStringLiteral("unknown error"), context);
    }
}

template <typename F>
auto friendly(const QString &context, F &&work)
{
    return [context, work = std::forward<F>(work)](db::Connection &c) {
        try {
            return work(c);
        } catch (...) {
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
    const auto stored = c.selectById(table, id);
    if (!stored)
        return;
    QVariantMap values = companion.toColumnValues().toVariantMap();
    values.insert(QStringLiteral("revision"), stored->revision + 1);
    c.update(table, values, db::Where{QStringLiteral("id = ?"), {id}});
}

void writeFamilyUpdate(db::Connection &c, const Family &family)
{
    replaceRow(c, familiesRows(), family.id, FamilyMapper::toCompanion(family));
    OutboxWriter::enqueueOutbox(c, FamilyLocalDatasourceImpl::familyPayload(family), family.id, familiesTable);
}

void writeMemberUpdate(db::Connection &c, const FamilyMember &member)
{
    replaceRow(c, memberRows(), member.id, FamilyMemberMapper::toCompanion(member));
    OutboxWriter::enqueueOutbox(c, FamilyLocalDatasourceImpl::memberPayload(member), member.id, membersTable);
}

} // namespace

FamilyLocalDatasourceImpl::FamilyLocalDatasourceImpl(db::AppDatabase &database) : m_database(&database) {}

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
        {QStringLiteral("priest_id"), text(f.priestId)},
        {QStringLiteral("notes"), text(f.notes)},
        {QStringLiteral("is_deleted"), f.isDeleted},
        {QStringLiteral("is_synced"), false},
    };
}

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

QFuture<std::optional<Family>> FamilyLocalDatasourceImpl::getFamilyById(const QString &id)
{
    return m_database->submit([id](db::Connection &c) -> std::optional<Family> {
        const auto row = c.selectById(familiesRows(), id);
        return row ? std::optional<Family>(FamilyMapper::toDomain(*row)) : std::nullopt;
    });
}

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
    // Two steps on purpose: a row whose outbox entry failed stays (the back-fill queues it).
    return m_database->submit(friendly(QStringLiteral("Błąd dodawania rodziny"), [family](db::Connection &c) {
        c.insert(familiesRows(), FamilyMapper::toCompanion(family));
        OutboxWriter::enqueueOutbox(c, familyPayload(family), family.id, familiesTable);
    }));
}

QFuture<void> FamilyLocalDatasourceImpl::updateFamily(const Family &family)
{
    return m_database->submit(friendly(QStringLiteral("Błąd aktualizacji rodziny"),
                                       [family](db::Connection &c) { writeFamilyUpdate(c, family); }));
}

QFuture<void> FamilyLocalDatasourceImpl::deleteFamily(const QString &id)
{
    return m_database->submit([id](db::Connection &c) {
        const auto row = c.selectById(familiesRows(), id);
        if (!row)
            return;
        const Family deleted = FamilyMapper::toDomain(*row).copyWith(
            {.updatedAt = db::DateTime::nowUtc(), .isSynced = false, .isDeleted = true});
        try {
            writeFamilyUpdate(c, deleted);
        } catch (...) {
            rethrowFriendly(std::current_exception(), QStringLiteral("Błąd aktualizacji rodziny"));
        }
    });
}

QFuture<void> FamilyLocalDatasourceImpl::deleteMultipleFamilies(const QStringList &ids)
{
    if (ids.isEmpty())
        return QtFuture::makeReadyFuture();
    return m_database->submit(friendly(QStringLiteral("Błąd masowego usuwania rodzin"), [ids](db::Connection &c) {
        c.transaction([&] {
            const db::DateTime now = db::DateTime::nowUtc();
            // In slices: SQLite caps the number of bound values of one statement.
            constexpr int slice = 500;
            for (int from = 0; from < ids.size(); from += slice) {
                const QStringList part = ids.mid(from, slice);
                QStringList marks;
                QVariantList args;
                for (const QString &id : part) {
                    marks << QStringLiteral("?");
                    args << id;
                }
                c.update(familiesRows(),
                         QVariantMap{{QStringLiteral("is_synced"), false},
                                     {QStringLiteral("is_deleted"), true},
                                     {QStringLiteral("updated_at"), QVariant(now.storedSeconds())}},
                         db::Where{QStringLiteral("id IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'), args});
            }
            for (const QString &id : ids) {
                try {
                    OutboxWriter::enqueueOutbox(c,
                                                db::JsonObject{{QStringLiteral("id"), id},
                                                               {QStringLiteral("is_deleted"), true},
                                                               {QStringLiteral("updated_at"), now.toIso8601()}},
                                                id, familiesTable, OutboxWriter::deleteOperation);
                } catch (const std::exception &) {
                    // One entry that cannot be queued does not stop the others; the back-fill
                    // still finds the unsynced row.
                }
            }
        });
    }));
}

QFuture<void> FamilyLocalDatasourceImpl::restoreFamilies(const QList<Family> &list)
{
    return m_database->submit(friendly(QStringLiteral("Błąd dodawania rodziny"), [list](db::Connection &c) {
        c.transaction([&] {
            for (const Family &original : list) {
                const Family family = original.copyWith({.updatedAt = db::DateTime::nowUtc(), .isSynced = false, .isDeleted = false});
                const auto stored = c.selectById(familiesRows(), family.id);
                if (stored) {
                    QVariantMap values = FamilyMapper::toCompanion(family).toColumnValues().toVariantMap();
                    values.insert(QStringLiteral("revision"), stored->revision + 1);
                    values.insert(QStringLiteral("deleted_at"), QVariant());
                    c.update(familiesRows(), values, db::Where{QStringLiteral("id = ?"), {family.id}});
                } else {
                    c.insert(familiesRows(), FamilyMapper::toCompanion(family));
                }
                OutboxWriter::enqueueOutbox(c, familyPayload(family), family.id, familiesTable);
            }
        });
    }));
}

QFuture<ImportStats> FamilyLocalDatasourceImpl::addMultipleWithStats(const QList<Family> &list)
{
    return m_database->submit([list](db::Connection &c) {
        ImportStats stats;
        c.transaction([&] {
            for (const Family &family : list) {
                try {
                    c.transaction([&] { c.insert(familiesRows(), FamilyMapper::toCompanion(family)); });
                    ++stats.created;
                } catch (const std::exception &) {
                    ++stats.failed;
                }
            }
        });
        return stats;
    });
}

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

LiveSubscription FamilyLocalDatasourceImpl::watchAllMembers(LiveSink<QList<FamilyMember>> sink)
{
    return liveRead<QList<FamilyMember>>(
        m_database, membersTable, [](db::Connection &c) { return toMembers(c.select(memberRows(), db::Where{QStringLiteral("is_deleted = 0"), {}})); },
        std::move(sink));
}

QFuture<void> FamilyLocalDatasourceImpl::addMember(const FamilyMember &member)
{
    return m_database->submit(friendly(QStringLiteral("Błąd dodawania członka rodziny"), [member](db::Connection &c) {
        c.insert(memberRows(), FamilyMemberMapper::toCompanion(member));
        OutboxWriter::enqueueOutbox(c, memberPayload(member), member.id, membersTable);
    }));
}

QFuture<void> FamilyLocalDatasourceImpl::updateMember(const FamilyMember &member)
{
    return m_database->submit(friendly(QStringLiteral("Błąd aktualizacji członka rodziny"),
                                       [member](db::Connection &c) { writeMemberUpdate(c, member); }));
}

QFuture<void> FamilyLocalDatasourceImpl::deleteMember(const QString &id)
{
    return m_database->submit([id](db::Connection &c) {
        const auto row = c.selectById(memberRows(), id);
        if (!row)
            return;
        const FamilyMember deleted = FamilyMemberMapper::toDomain(*row).copyWith(
            {.updatedAt = db::DateTime::nowUtc(), .isSynced = false, .isDeleted = true});
        try {
            writeMemberUpdate(c, deleted);
        } catch (...) {
            rethrowFriendly(std::current_exception(), QStringLiteral("Błąd aktualizacji członka rodziny"));
        }
    });
}

} // namespace families
