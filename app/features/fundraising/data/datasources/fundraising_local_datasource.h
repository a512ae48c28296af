#pragma once

#include "core/data/mixins/audit_log_mixin.h"
#include "features/fundraising/domain/entities/fundraising_campaign.h"

#include <QFuture>
#include <QList>
#include <QPointer>

namespace db {
class AppDatabase;
struct FundraisingCampaignEntry;
struct FundraisingCampaignsCompanion;
} // namespace db

namespace fundraising {

// The local table "fundraising_campaigns": the campaigns as last read from the backend, and
// those created here. A creation writes the row, its outbox row and its audit row together;
// the synchronisation engine pushes it. Database errors are thrown.
class FundraisingLocalDatasource {
public:
    static inline const QString tableName = QStringLiteral("fundraising_campaigns");

    explicit FundraisingLocalDatasource(db::AppDatabase &database);

    // The parish's campaigns not marked deleted, newest first.
    QFuture<QList<FundraisingCampaign>> getCampaigns(const QString &parishId);
    QFuture<std::optional<FundraisingCampaign>> getCampaignById(const QString &id);
    // A new campaign, unsynced, queued for the backend; `user` is the author of its audit row.
    QFuture<void> createCampaign(const FundraisingCampaign &campaign, const AuditUser &user);
    // Campaigns as the backend holds them, written synced with their milestones and donor
    // wall. A row with a local change not yet pushed keeps it.
    QFuture<void> storeFromBackend(const QList<FundraisingCampaign> &campaigns);
    // Whether the row is synced (no change waiting for the backend); false without a row.
    QFuture<bool> isSynced(const QString &id);


    static FundraisingCampaign toEntity(const db::FundraisingCampaignEntry &row);
    static db::FundraisingCampaignsCompanion toCompanion(const FundraisingCampaign &campaign, bool synced);
    // "draft", "completed" and "cancelled" as written; every other text is an active campaign.
    static CampaignStatus statusOfColumn(const QString &text);

private:
    template <typename F>
    auto submit(F &&work);

    QPointer<db::AppDatabase> m_database;
};

} // namespace fundraising
