/*
 * Wires the fundraising data source, repository and campaign list into the provider container, and
 * keeps the list in step with the parish and the local table. refresh() asks the repository for
 * campaigns and then hands over to reread(), which fills m_campaigns from the local data source.
 * Table changes go straight to reread() unless a refresh is running. m_generation ties each answer
 * to the refresh it belongs to, and listeners learn of a new list through changed().
 */
#include "features/fundraising/presentation/providers/fundraising_providers.h"

#include "core/providers/current_parish_provider.h"
#include "core/services/user_session_reset_service.h"
#include "base/utils/future_coroutine.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/fundraising/data/repositories/fundraising_repository_impl.h"
#include "features/sync/data/services/improved_sync_service.h"

#include <QFutureWatcher>

namespace fundraising {

const Provider<std::shared_ptr<FundraisingLocalDatasource>> fundraisingLocalDatasourceProvider{
    "fundraisingLocalDatasourceProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<FundraisingLocalDatasource>>(
            std::make_shared<FundraisingLocalDatasource>(c.watch(appDatabaseProvider)));
    }};

const Provider<std::shared_ptr<FundraisingRepository>> fundraisingRepositoryProvider{
    "fundraisingRepositoryProvider", [](ProviderContainer &c) {
        // The push callback is kept by the repository and may outlive the container, so it holds a
        // QPointer: once the container is gone, a push ends as a failed future instead of using a
        // dangling reference.
        QPointer<ProviderContainer> container(&c);
        auto pushNow = [container]() -> QFuture<int> {
            if (!container)
                return async::failed<int>(std::make_exception_ptr(std::runtime_error("no container")));
            return improvedSyncServiceProvider(*container).processOutbox();
        };
        return std::make_shared<std::shared_ptr<FundraisingRepository>>(std::make_shared<FundraisingRepositoryImpl>(
            c.watch(supabaseProvider), c.watch(fundraisingLocalDatasourceProvider), pushNow));
    }};

const Provider<ParishCampaigns> parishCampaignsProvider{
    "parishCampaignsProvider", [](ProviderContainer &c) { return std::make_shared<ParishCampaigns>(c); }};

namespace {

template <typename T, typename Done>
void whenDone(QObject *context, QFuture<T> future, Done done)
{
    // The watcher is a child of the context, which is also the receiver, so destroying the context
    // drops the pending callback together with the watcher.
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, future, done] {
        // Deleted later because this runs inside the watcher's own signal.
        watcher->deleteLater();
        done(future);
    });
    // Set after the connection, so that a future already finished is still reported.
    watcher->setFuture(future);
}

} // namespace

ParishCampaigns::ParishCampaigns(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, [this] { refresh(); });
    if (auto *changes = appDatabaseProvider(container).changes(FundraisingLocalDatasource::tableName))
        connect(changes, &db::TableChanges::changed, this, [this] {
            if (!m_loading)
                reread();
        });
}

QString ParishCampaigns::parishId() const
{
    const auto &parish = currentParishProvider(m_container).state();
    return parish ? parish->id : QString();
}

void ParishCampaigns::refresh()
{
    // Outdates every answer still pending: if refresh 1 is waiting when refresh 2 starts, its
    // answer finds 1 != 2 and is dropped.
    const int generation = ++m_generation;
    const QString parish = parishId();
    if (parish.isEmpty()) {
        // Without a parish nothing is asked of anyone.
        m_loading = false;
        m_campaigns.clear();
        Q_EMIT changed();
        return;
    }
    m_loading = true;
    Q_EMIT changed();
    // Any failure of the backend read leaves the table as it was: the list is what it holds.
    whenDone(this, fundraisingRepositoryProvider(m_container)->getCampaigns(parish),
             [this, generation](const QFuture<QList<FundraisingCampaign>> &) {
                 if (generation != m_generation)
                     return;
                 // Must be cleared before reread(), whose callback discards its result while
                 // m_loading is set.
                 m_loading = false;
                 reread();
             });
}

void ParishCampaigns::reread()
{
    // Taken without raising it, so a re-read never outdates a refresh, but a later refresh
    // outdates this re-read.
    const int generation = m_generation;
    const QString parish = parishId();
    if (parish.isEmpty()) {
        m_campaigns.clear();
        Q_EMIT changed();
        return;
    }
    whenDone(this, fundraisingLocalDatasourceProvider(m_container)->getCampaigns(parish),
             [this, generation](const QFuture<QList<FundraisingCampaign>> &read) {
                 if (generation != m_generation || m_loading)
                     return;
                 // The error is checked first because result() would rethrow it; a failed local
                 // read shows as an empty list.
                 m_campaigns = async::errorOf(read) ? QList<FundraisingCampaign>() : read.result();
                 Q_EMIT changed();
             });
}

void registerFundraisingSessionReset()
{
    UserSessionResetService::registerStep(QStringLiteral("parishCampaignsProvider"),
                                          [](ProviderContainer &c) { c.invalidate(parishCampaignsProvider); });
}

} // namespace fundraising
