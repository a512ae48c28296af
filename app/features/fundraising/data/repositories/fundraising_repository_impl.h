#pragma once

#include "features/fundraising/data/datasources/fundraising_local_datasource.h"
#include "features/fundraising/domain/repositories/fundraising_repository.h"

#include <QPointer>

#include <functional>
#include <memory>

class SupabaseClient;

namespace fundraising {

// Reads the backend first and keeps what it read in the local cache; falls back to the
// cache when the backend fails. A new campaign goes the way of every synced record: the
// local row with its outbox row, then a prompt push by the synchronisation engine.
class FundraisingRepositoryImpl : public FundraisingRepository {
public:
    static inline const QString selection = QStringLiteral("*,campaign_milestones(*),donor_wall_entries(*)");
    // Starts a push of the outbox; the future ends when it did.
    using PushNow = std::function<QFuture<int>()>;

    FundraisingRepositoryImpl(SupabaseClient &client, std::shared_ptr<FundraisingLocalDatasource> local,
                              PushNow pushNow);

    QFuture<QList<FundraisingCampaign>> getCampaigns(const QString &parishId) override;
    QFuture<FundraisingCampaign> getCampaignById(const QString &id) override;
    QFuture<CampaignCreation> createCampaign(const FundraisingCampaign &campaign) override;

private:
    QPointer<SupabaseClient> m_client;
    std::shared_ptr<FundraisingLocalDatasource> m_local;
    PushNow m_pushNow;
};

} // namespace fundraising
