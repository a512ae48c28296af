#pragma once

#include "core/domain/import_stats.h"
#include "base/error/failures.h"
#include "features/families/data/datasources/family_local_datasource.h"

#include <QFuture>

namespace families {

// The card file's one entry for the notifier, pages and dialogs. Every operation answers a
// DatabaseFailure with a Polish message or the value; none throws. There is no remote side:
// the outbox carries every write.
class FamilyRepository {
public:
    virtual ~FamilyRepository() = default;

    virtual LiveSubscription watchFamilies(const QString &parishId, LiveSink<QList<Family>> sink) = 0;
    virtual QFuture<Result<QList<Family>>> searchFamilies(const QString &parishId, const QString &query) = 0;
    // "Nie znaleziono rodziny" when no row has the id; a deleted family is found.
    virtual QFuture<Result<Family>> getFamily(const QString &id) = 0;
    virtual LiveSubscription watchFamily(const QString &id, LiveSink<std::optional<Family>> sink) = 0;
    virtual QFuture<Result<Unit>> addFamily(const Family &family) = 0;
    virtual QFuture<Result<Unit>> updateFamily(const Family &family, const std::optional<FamilyAuditNote> &note = std::nullopt) = 0;
    virtual QFuture<Result<Unit>> deleteFamily(const QString &id) = 0;
    virtual QFuture<Result<Unit>> deleteMultipleFamilies(const QStringList &ids) = 0;
    virtual QFuture<Result<Unit>> restoreFamilies(const QList<Family> &families) = 0;
    virtual QFuture<Result<ImportStats>> addMultipleWithStats(const QList<Family> &families) = 0;
    // A file import's batch, noted in the import journal of `runId` as it commits.
    virtual QFuture<Result<ImportStats>> addFileBatch(const QList<Family> &families, const QString &runId,
                                                      const QString &label) = 0;
    virtual QFuture<Result<int>> undoImport(const QString &runId) = 0;
    // Brings the families the run created back live, from what is stored of them.
    virtual QFuture<Result<Unit>> redoImport(const QString &runId) = 0;
    virtual QFuture<Result<std::optional<ImportRun>>> lastImport(const QString &parishId) = 0;
    virtual LiveSubscription watchMembers(const QString &familyId, LiveSink<QList<FamilyMember>> sink) = 0;
    virtual QFuture<Result<Unit>> addMember(const FamilyMember &member, const std::optional<FamilyAuditNote> &note = std::nullopt) = 0;
    virtual QFuture<Result<Unit>> updateMember(const FamilyMember &member, const std::optional<FamilyAuditNote> &note = std::nullopt) = 0;
    virtual QFuture<Result<Unit>> deleteMember(const QString &id, const std::optional<FamilyAuditNote> &note = std::nullopt) = 0;
};

} // namespace families
