#pragma once

#include "core/domain/import_run.h"
#include "core/domain/import_stats.h"
#include "base/error/failures.h"
#include "features/families/domain/entities/family.h"
#include "features/families/domain/entities/family_audit_log.h"
#include "features/families/domain/entities/family_member.h"
#include "features/sacraments/common/register_repository.h"

#include "data/local/app_database.h"

#include <QFuture>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

namespace families {

// A live read: delivered at once and after every change of its table, on the UI thread,
// until the subscription is destroyed. A failed read delivers its error text.
template <typename T>
using LiveSink = std::function<void(const Result<T> &)>;
using LiveSubscription = RegisterSubscriptionPtr;

// The only reader and writer of "families" and "family_members" for the card file. Writes go
// to the local table and then to the outbox; the synchronisation engine carries them.
// Failed writes throw CacheException with a Polish message.
class FamilyLocalDatasource {
public:
    virtual ~FamilyLocalDatasource() = default;

    // The parish's live families by street, then house number (as text); at most 5000.
    virtual LiveSubscription watchFamilies(const QString &parishId, LiveSink<QList<Family>> sink) = 0;
    // Families whose name, street, town or notes, or a live member's names or contact, are
    // LIKE "%query%"; "%" and "_" in the query stay wildcards. At most 5000.
    virtual QFuture<QList<Family>> searchFamilies(const QString &parishId, const QString &query) = 0;
    // Deleted or not.
    virtual QFuture<std::optional<Family>> getFamilyById(const QString &id) = 0;
    virtual LiveSubscription watchFamilyById(const QString &id, LiveSink<std::optional<Family>> sink) = 0;
    virtual QFuture<void> addFamily(const Family &family) = 0;
    // Writes that take a history note store it in the write's own transaction.
    virtual QFuture<void> updateFamily(const Family &family, const std::optional<FamilyAuditNote> &note = std::nullopt) = 0;
    virtual QFuture<void> deleteFamily(const QString &id) = 0;
    virtual QFuture<void> deleteMultipleFamilies(const QStringList &ids) = 0;
    // Brings families back live by id, stored or not: upserted unsynced with a new updated_at,
    // and an outbox upsert that replaces a pending delete.
    virtual QFuture<void> restoreFamilies(const QList<Family> &families) = 0;
    // The same in one transaction for the families the file import `runId` created, as they
    // are stored now (the redo of its undo).
    virtual QFuture<void> redoImport(const QString &runId) = 0;
    // One transaction; each family is stored whole (row, journal and outbox rows) or counted
    // as failed.
    virtual QFuture<ImportStats> addMultipleWithStats(const QList<Family> &families) = 0;
    // A file import's batch: as addMultipleWithStats, with the families it created noted in
    // the import journal of `runId` in the same transaction.
    virtual QFuture<ImportStats> addFileBatch(const QList<Family> &families, const QString &runId, const QString &label) = 0;
    // In one transaction: the run's families still live are deleted (audit "delete", outbox
    // delete) and the run is closed. The number deleted.
    virtual QFuture<int> undoImport(const QString &runId) = 0;
    // The parish's latest import that can still be undone.
    virtual QFuture<std::optional<ImportRun>> lastImport(const QString &parishId) = 0;

    // The family's live members by last name, then first name; at most 200.
    virtual LiveSubscription watchMembers(const QString &familyId, LiveSink<QList<FamilyMember>> sink) = 0;
    virtual QFuture<void> addMember(const FamilyMember &member, const std::optional<FamilyAuditNote> &note = std::nullopt) = 0;
    virtual QFuture<void> updateMember(const FamilyMember &member, const std::optional<FamilyAuditNote> &note = std::nullopt) = 0;
    virtual QFuture<void> deleteMember(const QString &id, const std::optional<FamilyAuditNote> &note = std::nullopt) = 0;
};

class FamilyLocalDatasourceImpl : public FamilyLocalDatasource {
public:
    static constexpr int familyListLimit = 5000;
    static constexpr int memberListLimit = 200;

    explicit FamilyLocalDatasourceImpl(db::AppDatabase &database);

    LiveSubscription watchFamilies(const QString &parishId, LiveSink<QList<Family>> sink) override;
    QFuture<QList<Family>> searchFamilies(const QString &parishId, const QString &query) override;
    QFuture<std::optional<Family>> getFamilyById(const QString &id) override;
    LiveSubscription watchFamilyById(const QString &id, LiveSink<std::optional<Family>> sink) override;
    QFuture<void> addFamily(const Family &family) override;
    QFuture<void> updateFamily(const Family &family, const std::optional<FamilyAuditNote> &note = std::nullopt) override;
    QFuture<void> deleteFamily(const QString &id) override;
    QFuture<void> deleteMultipleFamilies(const QStringList &ids) override;
    QFuture<void> restoreFamilies(const QList<Family> &families) override;
    QFuture<void> redoImport(const QString &runId) override;
    QFuture<ImportStats> addMultipleWithStats(const QList<Family> &families) override;
    QFuture<ImportStats> addFileBatch(const QList<Family> &families, const QString &runId, const QString &label) override;
    QFuture<int> undoImport(const QString &runId) override;
    QFuture<std::optional<ImportRun>> lastImport(const QString &parishId) override;
    LiveSubscription watchMembers(const QString &familyId, LiveSink<QList<FamilyMember>> sink) override;
    QFuture<void> addMember(const FamilyMember &member, const std::optional<FamilyAuditNote> &note = std::nullopt) override;
    QFuture<void> updateMember(const FamilyMember &member, const std::optional<FamilyAuditNote> &note = std::nullopt) override;
    QFuture<void> deleteMember(const QString &id, const std::optional<FamilyAuditNote> &note = std::nullopt) override;

    // Every live member of the database, of all families and parishes, unordered.
    LiveSubscription watchAllMembers(LiveSink<QList<FamilyMember>> sink);

    // The outbox payloads of a family and of a member write.
    static db::JsonObject familyPayload(const Family &family);
    static db::JsonObject memberPayload(const FamilyMember &member);

private:
    QPointer<db::AppDatabase> m_database;
};

} // namespace families
