#pragma once

#include "data/local/tables/family_card_versions.h"
#include "features/families/data/datasources/family_local_datasource.h"

#include "data/local/app_database.h"

#include <QFuture>
#include <QPointer>

#include <optional>

namespace families {

// The yearly versions of a family's card. A recorded visit copies the latest version with its
// people, couples, children and other residents; nothing else here writes the card tables.
// The copies stay unsynced for the engine's back-fill to queue: no outbox or audit rows.
class FamilyCardLocalDatasource {
public:
    virtual ~FamilyCardLocalDatasource() = default;
    // Live versions, newest year first, then the one updated last.
    virtual LiveSubscription watchVersions(const QString &familyId, LiveSink<QList<db::FamilyCardVersion>> sink) = 0;
    virtual QFuture<std::optional<db::FamilyCardVersion>> getLatestVersion(const QString &familyId) = 0;
    // Fails (nothing written) for a family that is not stored or when any insert fails.
    virtual QFuture<db::FamilyCardVersion> createVersionCopyPrevious(const QString &familyId, int year,
                                                                     const std::optional<db::DateTime> &visitDate,
                                                                     const std::optional<QString> &notes) = 0;
};

class FamilyCardLocalDatasourceImpl : public FamilyCardLocalDatasource {
public:
    explicit FamilyCardLocalDatasourceImpl(db::AppDatabase &database);

    LiveSubscription watchVersions(const QString &familyId, LiveSink<QList<db::FamilyCardVersion>> sink) override;
    QFuture<std::optional<db::FamilyCardVersion>> getLatestVersion(const QString &familyId) override;
    QFuture<db::FamilyCardVersion> createVersionCopyPrevious(const QString &familyId, int year,
                                                             const std::optional<db::DateTime> &visitDate,
                                                             const std::optional<QString> &notes) override;

    // The copy itself, on the database worker.
    static db::FamilyCardVersion copyPrevious(db::Connection &c, const QString &familyId, int year,
                                              const std::optional<db::DateTime> &visitDate,
                                              const std::optional<QString> &notes);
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
                                                                     const std::optional<QString> &notes) = 0;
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
                                                             const std::optional<QString> &notes) override
    {
        return m_local->createVersionCopyPrevious(familyId, year, visitDate, notes);
    }

private:
    std::shared_ptr<FamilyCardLocalDatasource> m_local;
};

} // namespace families
