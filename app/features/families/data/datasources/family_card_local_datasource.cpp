/*
 * Reads the card versions of a family from the local database and makes a new version by cloning
 * the latest one under fresh ids. createVersionCopyPrevious submits the work to copyPrevious,
 * which inserts the new version and then clones the old rows in the order people, couples,
 * children, other residents. Two maps from old to new ids are filled along the way and carry the
 * references over, so a row must be copied after the rows it points to. Copied rows get their
 * shared columns from stamp and are stored by insertQueued, which pairs the insert with an outbox
 * entry.
 */
#include "features/families/data/datasources/family_card_local_datasource.h"

#include "core/data/mixins/audit_log_mixin.h"
#include "base/error/exceptions.h"
#include "data/local/outbox_writer.h"
#include "data/local/app_database.h"
#include "features/families/data/datasources/live_read.h"
#include "features/families/data/services/family_audit_service.h"

#include <QHash>
#include <QUuid>

namespace families {

namespace {

template <typename TableT>
const TableT &rows()
{
    // One table object per table type, built at first use; the language initialises a local static
    // once even when threads race for it.
    static const TableT t;
    return t;
}

QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The new id of a copied row, or the given id unchanged when the map does not hold it.
QString mapped(const QHash<QString, QString> &map, const QString &id) { return map.value(id, id); }

// Shared by the single read and the watch, so both agree on which version comes first. Year
// outranks update time: a 2023 version edited today still sorts below a 2024 one.
const QString versionOrder = QStringLiteral("year DESC, updated_at DESC");

// The shared columns of a copied row: its own parish, new times, unsynced; the revision,
// deletion time and last device are the table's defaults.
template <typename Companion>
void stamp(Companion &c, const QString &id, const QString &parishId, const db::DateTime &now)
{
    c.id = id;
    c.parishId = parishId;
    // Both times come from the one instant copyPrevious takes, so all rows of a copy carry the
    // same time.
    c.createdAt = now;
    c.updatedAt = now;
    c.isSynced = false;
    c.isDeleted = false;
}

// Inserts a copied row and queues it for the backend in the caller's transaction.
template <typename TableT, typename Companion>
void insertQueued(db::Connection &c, const Companion &row, const QString &id)
{
    const TableT &table = rows<TableT>();
    c.insert(table, row);
    // The row is read back so that the queued payload holds what the table stored, defaulted
    // columns included.
    const auto stored = c.selectById(table, id);
    if (!stored)
        throw CacheException(QStringLiteral("Nie zapisano kopii kartoteki"));
    OutboxWriter::enqueueOutbox(c, rowToSnakeMap(*stored), id, table.tableName());
}

} // namespace

// Only a QPointer is kept: the database belongs to the caller and must outlive the calls made
// here.
FamilyCardLocalDatasourceImpl::FamilyCardLocalDatasourceImpl(db::AppDatabase &database) : m_database(&database) {}

std::optional<db::FamilyCardVersion> FamilyCardLocalDatasourceImpl::latestVersion(db::Connection &c, const QString &familyId)
{
    // Empty when the family has no live version, which copyPrevious treats as a first card.
    return c.selectOne(rows<db::FamilyCardVersionsTable>(),
                       db::Where{QStringLiteral("is_deleted = 0 AND family_id = ?"), {familyId}}, versionOrder);
}

LiveSubscription FamilyCardLocalDatasourceImpl::watchVersions(const QString &familyId,
                                                              LiveSink<QList<db::FamilyCardVersion>> sink)
{
    // The id is captured by value, since the read can run after the caller's reference is gone.
    return liveRead<QList<db::FamilyCardVersion>>(
        m_database, QStringLiteral("family_card_versions"),
        [familyId](db::Connection &c) {
            return c.select(rows<db::FamilyCardVersionsTable>(),
                            db::Where{QStringLiteral("is_deleted = 0 AND family_id = ?"), {familyId}}, versionOrder);
        },
        std::move(sink));
}

QFuture<std::optional<db::FamilyCardVersion>> FamilyCardLocalDatasourceImpl::getLatestVersion(const QString &familyId)
{
    // latestVersion is static, so the queued job does not capture this object.
    return m_database->submit([familyId](db::Connection &c) { return latestVersion(c, familyId); });
}

QFuture<db::FamilyCardVersion> FamilyCardLocalDatasourceImpl::createVersionCopyPrevious(
    const QString &familyId, int year, const std::optional<db::DateTime> &visitDate, const std::optional<QString> &notes,
    const std::optional<FamilyAuditNote> &note)
{
    // The user is read before the job is queued, so the audit row names whoever asked for the copy
    // even if the current user changes meanwhile.
    const AuditUser user = AuditUser::current();
    return m_database->submit([familyId, year, visitDate, notes, note, user](db::Connection &c) {
        return copyPrevious(c, familyId, year, visitDate, notes, note, user);
    });
}

db::FamilyCardVersion FamilyCardLocalDatasourceImpl::copyPrevious(db::Connection &c, const QString &familyId, int year,
                                                                  const std::optional<db::DateTime> &visitDate,
                                                                  const std::optional<QString> &notes,
                                                                  const std::optional<FamilyAuditNote> &note,
                                                                  const AuditUser &user)
{
    // Checked before the transaction opens; the family also supplies the parish id of the version
    // and its audit row.
    const auto family = c.selectById(rows<db::FamiliesTable>(), familyId);
    if (!family)
        throw CacheException(QStringLiteral("Nie znaleziono rodziny: ") + familyId);
    // Must be read before the insert below, or the new version could sort first and be taken as
    // its own source.
    const std::optional<db::FamilyCardVersion> previous = latestVersion(c, familyId);
    const QString versionId = newId();
    const db::DateTime now = db::DateTime::nowUtc();

    c.transaction([&] {
        db::FamilyCardVersionsCompanion version;
        stamp(version, versionId, family->parishId, now);
        version.familyId = familyId;
        version.year = qint64(year);
        // Unlike the notes, the visit date is not inherited: without one the new version has none.
        version.visitDate = visitDate;
        // Missing and empty notes both fall back to the earlier version. With old notes "A",
        // passing "" stores "A" and passing "B" stores "B".
        if (notes && !notes->isEmpty())
            version.notes = notes;
        else
            version.notes = previous ? previous->notes : std::nullopt;
        insertQueued<db::FamilyCardVersionsTable>(c, version, versionId);
        AuditLogMixin::logAudit(c, user, QStringLiteral("family_card_versions"), QStringLiteral("create"), family->parishId,
                                versionId);
        if (note)
            FamilyAuditService::writeEntry(c, *note);
        // A first card has nothing to copy. This leaves only the lambda, so the read-back at the
        // end still runs.
        if (!previous)
            return;

        // Only the value is bound; the column name is joined into the SQL text and must stay a
        // fixed name from this code.
        const auto live = [](const QString &column, const QString &value) {
            return db::Where{QStringLiteral("is_deleted = 0 AND ") + column + QStringLiteral(" = ?"), {value}};
        };

        // If person p1 is copied as n7, a couple whose husband was p1 is stored with n7.
        QHash<QString, QString> people;
        for (const db::FamilyCardPerson &old : c.select(rows<db::FamilyCardPeopleTable>(), live(QStringLiteral("version_id"), previous->id))) {
            db::FamilyCardPeopleCompanion person;
            const QString id = newId();
            people.insert(old.id, id);
            stamp(person, id, old.parishId, now);
            person.versionId = versionId;
            person.firstName = old.firstName;
            person.lastName = old.lastName;
            person.dateOfBirth = old.dateOfBirth;
            person.contactInfo = old.contactInfo;
            person.notes = old.notes;
            insertQueued<db::FamilyCardPeopleTable>(c, person, id);
        }

        QHash<QString, QString> couples;
        QVariantList oldCoupleIds;
        for (const db::FamilyCardCouple &old : c.select(rows<db::FamilyCardCouplesTable>(), live(QStringLiteral("version_id"), previous->id))) {
            db::FamilyCardCouplesCompanion couple;
            const QString id = newId();
            couples.insert(old.id, id);
            // Children refer to a couple and not to the version, so the old couple ids are kept to
            // find them.
            oldCoupleIds << old.id;
            stamp(couple, id, old.parishId, now);
            couple.versionId = versionId;
            couple.weddingDate = old.weddingDate;
            couple.husbandPersonId = mapped(people, old.husbandPersonId);
            couple.wifePersonId = mapped(people, old.wifePersonId);
            insertQueued<db::FamilyCardCouplesTable>(c, couple, id);
        }

        // Without couples there are no children to look for, and the IN list would be empty.
        if (!oldCoupleIds.isEmpty()) {
            QStringList marks;
            // One placeholder per couple: three couples give couple_id IN (?,?,?), with the ids
            // bound in the same order.
            for (qsizetype i = 0; i < oldCoupleIds.size(); ++i)
                marks << QStringLiteral("?");
            const db::Where children{QStringLiteral("is_deleted = 0 AND couple_id IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                     oldCoupleIds};
            // The new child ids go into no map, because none of the rows copied here refers to
            // them.
            for (const db::FamilyCardChild &old : c.select(rows<db::FamilyCardChildrenTable>(), children)) {
                db::FamilyCardChildrenCompanion child;
                const QString id = newId();
                stamp(child, id, old.parishId, now);
                // This lookup finds its entry, as the query returned only children of couples
                // recorded above.
                child.coupleId = mapped(couples, old.coupleId);
                child.personId = mapped(people, old.personId);
                child.role = old.role;
                insertQueued<db::FamilyCardChildrenTable>(c, child, id);
            }
        }

        // Needs only the people map, so it depends on the first loop and not on the couples.
        for (const db::FamilyCardOtherResident &old :
             c.select(rows<db::FamilyCardOtherResidentsTable>(), live(QStringLiteral("version_id"), previous->id))) {
            db::FamilyCardOtherResidentsCompanion resident;
            const QString id = newId();
            stamp(resident, id, old.parishId, now);
            resident.versionId = versionId;
            resident.personId = mapped(people, old.personId);
            resident.role = old.role;
            insertQueued<db::FamilyCardOtherResidentsTable>(c, resident, id);
        }
    });

    // The caller gets the stored row and not the companion, so defaulted columns are filled in.
    const auto stored = c.selectById(rows<db::FamilyCardVersionsTable>(), versionId);
    if (!stored)
        throw CacheException(QStringLiteral("Nie zapisano wersji kartoteki"));
    return *stored;
}

} // namespace families
