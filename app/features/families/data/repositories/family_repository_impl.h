/*
 * Declares the repository that stands between the family feature and its local data source.
 * One-off calls answer with a future Result and live reads with a subscription that the caller has
 * to keep, since destroying it ends the deliveries. The class holds nothing but the shared data
 * source.
 */
#pragma once

#include "features/families/domain/repositories/family_repository.h"

#include <memory>

namespace families {

class FamilyRepositoryImpl : public FamilyRepository {
public:
    // The pointer must not be null: the methods use it without a check, and a null dereference is
    // not an exception that the guards could catch.
    explicit FamilyRepositoryImpl(std::shared_ptr<FamilyLocalDatasource> local) : m_local(std::move(local)) {}

    LiveSubscription watchFamilies(const QString &parishId, LiveSink<QList<Family>> sink) override;
    QFuture<Result<QList<Family>>> searchFamilies(const QString &parishId, const QString &query) override;
    QFuture<Result<Family>> getFamily(const QString &id) override;
    LiveSubscription watchFamily(const QString &id, LiveSink<std::optional<Family>> sink) override;
    QFuture<Result<Unit>> addFamily(const Family &family) override;
    // Default arguments follow the static type of the call, so this nullopt serves calls made
    // through FamilyRepositoryImpl; a call through the base class uses the default declared there.
    QFuture<Result<Unit>> updateFamily(const Family &family, const std::optional<FamilyAuditNote> &note = std::nullopt) override;
    QFuture<Result<Unit>> deleteFamily(const QString &id) override;
    QFuture<Result<Unit>> deleteMultipleFamilies(const QStringList &ids) override;
    QFuture<Result<Unit>> restoreFamilies(const QList<Family> &families) override;
    QFuture<Result<ImportStats>> addMultipleWithStats(const QList<Family> &families) override;
    QFuture<Result<ImportStats>> addFileBatch(const QList<Family> &families, const QString &runId,
                                              const QString &label) override;
    QFuture<Result<int>> undoImport(const QString &runId) override;
    QFuture<Result<Unit>> redoImport(const QString &runId) override;
    QFuture<Result<std::optional<ImportRun>>> lastImport(const QString &parishId) override;
    LiveSubscription watchMembers(const QString &familyId, LiveSink<QList<FamilyMember>> sink) override;
    QFuture<Result<Unit>> addMember(const FamilyMember &member, const std::optional<FamilyAuditNote> &note = std::nullopt) override;
    QFuture<Result<Unit>> updateMember(const FamilyMember &member, const std::optional<FamilyAuditNote> &note = std::nullopt) override;
    QFuture<Result<Unit>> deleteMember(const QString &id, const std::optional<FamilyAuditNote> &note = std::nullopt) override;

private:
    // Shared ownership keeps the data source alive for at least as long as this repository.
    std::shared_ptr<FamilyLocalDatasource> m_local;
};

} // namespace families
