#pragma once

#include "base/providers/provider_container.h"
#include "features/fundraising/data/datasources/fundraising_local_datasource.h"
#include "features/fundraising/domain/repositories/fundraising_repository.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace fundraising {

// The current parish's campaigns as the local table holds them, newest first: a live view
// that follows every write of the table (the engine's pulls included) and a change of parish.
// refresh() reads the backend into the table first.
class ParishCampaigns : public QObject {
    Q_OBJECT
public:
    ParishCampaigns(ProviderContainer &container, QObject *parent = nullptr);

    // True from a refresh until its list has been read.
    bool isLoading() const { return m_loading; }
    const QList<FundraisingCampaign> &campaigns() const { return m_campaigns; }
    // The current parish's id, or empty without one.
    QString parishId() const;

    void refresh();

Q_SIGNALS:
    void changed();

private:
    void reread();

    ProviderContainer &m_container;
    bool m_loading = false;
    int m_generation = 0;
    QList<FundraisingCampaign> m_campaigns;
};

extern const Provider<std::shared_ptr<FundraisingLocalDatasource>> fundraisingLocalDatasourceProvider;
extern const Provider<std::shared_ptr<FundraisingRepository>> fundraisingRepositoryProvider;
extern const Provider<ParishCampaigns> parishCampaignsProvider;

// Sign-out forgets the list.
void registerFundraisingSessionReset();

} // namespace fundraising
