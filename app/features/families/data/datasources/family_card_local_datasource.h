#pragma once

#include "core/data/mixins/audit_log_mixin.h"
#include "data/local/tables/family_card_versions.h"
#include "features/families/data/datasources/family_local_datasource.h"

#include "data/local/app_database.h"

#include <QFuture>
#include <QPointer>

#include <optional>

namespace families {

// The yearly versions of a family's card. A recorded visit copies the latest version with its
// people, couples, children and other residents; nothing else here writes the card tables.
// The copies, their outbox rows, the journal row and the history note are one transaction.
class FamilyCardLocalDatasource {
public:
    virtual ~FamilyCardLocalDatasource() = default;
    // Live versions, newest year first, then the one updated last.
    virtual LiveSubscription watchVersions(const QString &familyId, LiveSink<QList<db::FamilyCardVersion>> sink) = 0;
    virtual QFuture<std::optional<db::FamilyCardVersion>> getLatestVersion(const QString &familyId) = 0;
    // Fails (nothing written) for a family that is not stored or when any insert fails.
    virtual QFuture<db::FamilyCardVersion> createVersionCopyPrevious(const QString &familyId, int year,
                                                                     const std::optional<db::DateTime> &visitDate,
                                                                     const std::optional<QString> &notes,
                                                                     const std::optional<FamilyAuditNote> &note = std::nullopt) = 0;
};

class FamilyCardLocalDatasourceImpl : public FamilyCardLocalDatasource {
public:
    explicit FamilyCardLocalDatasourceImpl(db::AppDatabase &database);

    LiveSubscription watchVersions(const QString &familyId, LiveSink<QList<db::FamilyCardVersion>> sink) override;
    QFuture<std::optional<db::FamilyCardVersion>> getLatestVersion(const QString &familyId) override;
    QFuture<db::FamilyCardVersion> createVersionCopyPrevious(const QString &familyId, int year,
                                                             const std::optional<db::DateTime> &visitDate,
                                                             const std::optional<QString> &notes,
                                                             const std::optional<FamilyAuditNote> &note = std::nullopt) override;

    // The copy itself, on the database worker.
    static db::FamilyCardVersion copyPrevious(db::Connection &c, const QString &familyId, int year,
                                              const std::optional<db::DateTime> &visitDate,
                                              const std::optional<QString> &notes,
                                              const std::optional<FamilyAuditNote> &note, const AuditUser &user);
    static std::optional<db::FamilyCardVersion> latestVersion(db::Connection &c, const QString &familyId);

private:
    QPointer<db::AppDatabase> m_database;
};

// Forwards to the data source; its errors reach the caller as they are.
class FamilyCardRepository {
public:
    virtual ~FamilyCardRepository() = default;
    virtual LiveSubscription watchVersions(const QString &familyId, LiveSink<QList<db::FamilyCardVersion>> sink) = 0;
    virtual QFuture<db::FamilyCardVersion> createVersionCopyPrevious(const QString &familyId, int year,
                                                                     const std::optional<db::DateTime> &visitDate,
                                                                     const std::optional<QString> &notes,
                                                                     const std::optional<FamilyAuditNote> &note = std::nullopt) = 0;
};

class FamilyCardRepositoryImpl : public FamilyCardRepository {
public:
    explicit FamilyCardRepositoryImpl(std::shared_ptr<FamilyCardLocalDatasource> local) : m_local(std::move(local)) {}
    LiveSubscription watchVersions(const QString &familyId, LiveSink<QList<db::FamilyCardVersion>> sink) override
    {
        return m_local->watchVersions(familyId, std::move(sink));
    }
    QFuture<db::FamilyCardVersion> createVersionCopyPrevious(const QString &familyId, int year,
                                                             const std::optional<db::DateTime> &visitDate,
                                                             const std::optional<QString> &notes,
                                                             const std::optional<FamilyAuditNote> &note = std::nullopt) override
    {
        return m_local->createVersionCopyPrevious(familyId, year, visitDate, notes, note);
    }

private:
    std::shared_ptr<FamilyCardLocalDatasource> m_local;
};

} // namespace families
