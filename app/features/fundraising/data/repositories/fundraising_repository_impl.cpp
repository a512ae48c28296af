/*
 * Serves campaigns from the backend with the local cache as a second source, and creates them
 * locally first. A read sends a query, turns the rows into campaigns through readRow and stores
 * them in the cache; when the request or the parsing fails, the cached copy answers, and the
 * remote error is thrown if the cache has nothing. Creation writes the local record, asks for a
 * push, checks whether this campaign was synced, and only then sends its milestones and reads it
 * back. The coroutines work on copies and shared pointers taken before their first wait, so they
 * do not touch the repository object afterwards.
 */
#include "features/fundraising/data/repositories/fundraising_repository_impl.h"

#include "base/error/exceptions.h"
#include "base/error/error_guard.h"
#include "core/sync/supabase_exception.h"
#include "base/utils/future_coroutine.h"
#include "base/logging/secure_logger.h"
#include "data/remote/supabase/supabase_client.h"
#include "features/fundraising/data/models/fundraising_campaign_model.h"

#include <QJsonArray>

namespace fundraising {

namespace {

void log(const QString &line) { SecureLoggerImpl::write(QStringLiteral("[Fundraising] ") + line); }

const QString campaignsTable = QStringLiteral("fundraising_campaigns");

// Turns a failed result into an exception, so a backend error takes the same catch path as a
// missing client or a row that does not read.
PostgrestResponse answered(const PostgrestResult &result)
{
    if (!result)
        throw SupabaseException(result.error());
    return *result;
}

FundraisingCampaignModel readRow(const QJsonValue &row)
{
    if (!row.isObject())
        throw CampaignFormatError("a campaign row is not an object");
    return FundraisingCampaignModel::fromJson(db::JsonValue::fromQJsonValue(row).toObject());
}

// One unreadable row throws and so rejects the whole list, which sends getCampaigns to the cache
// instead of returning part of the data. An empty array is a valid answer and gives an empty list.
QList<FundraisingCampaign> readRows(const QJsonValue &data)
{
    if (!data.isArray())
        throw CampaignFormatError("the campaign list is not an array");
    QList<FundraisingCampaign> out;
    for (const QJsonValue &row : data.toArray())
        out << readRow(row);
    return out;
}

} // namespace

QFuture<FundraisingCampaign> fetchById(QPointer<SupabaseClient> client, std::shared_ptr<FundraisingLocalDatasource> local,
                                       QString id);

FundraisingRepositoryImpl::FundraisingRepositoryImpl(SupabaseClient &client,
                                                     std::shared_ptr<FundraisingLocalDatasource> local, PushNow pushNow)
    : m_client(&client), m_local(std::move(local)), m_pushNow(std::move(pushNow))
{
}

QFuture<QList<FundraisingCampaign>> FundraisingRepositoryImpl::getCampaigns(const QString &parishIdRef)
{
    const QString parishId = parishIdRef; // the caller's text may be gone after the first wait
    // The QPointer becomes null when the client is destroyed, which is why it is tested before
    // use. The datasource is held by a shared_ptr, so it lives until the coroutine has finished.
    const QPointer<SupabaseClient> client = m_client;
    const std::shared_ptr<FundraisingLocalDatasource> local = m_local;
    // The error is carried out of the handler in this variable because C++ does not allow co_await
    // inside a catch block, and the cache read has to wait.
    std::exception_ptr remoteError;
    QList<FundraisingCampaign> campaigns;
    try {
        if (!client)
            throw ServerException(QStringLiteral("Brak połączenia z serwerem"));
        PostgrestOrder newestFirst;
        newestFirst.ascending = false;
        const QFuture<PostgrestResult> request = client->from(campaignsTable)
                                                     .select(selection)
                                                     .eq(QStringLiteral("parish_id"), parishId)
                                                     .order(QStringLiteral("created_at"), newestFirst)
                                                     .execute();
        const PostgrestResult result = co_await request;
        campaigns = readRows(answered(result).data);
    } catch (...) {
        remoteError = std::current_exception();
    }
    if (remoteError) {
        log(QStringLiteral("Baza zdalna niedostępna (%1), odczyt z lokalnego cache.").arg(describeException(remoteError)));
        const QFuture<QList<FundraisingCampaign>> cachedRead = local->getCampaigns(parishId);
        const QList<FundraisingCampaign> cached = co_await cachedRead;
        // An empty cached list cannot be told apart from a parish that was never cached, so the
        // caller gets the remote error rather than a seemingly valid empty list.
        if (cached.isEmpty())
            std::rethrow_exception(remoteError);
        co_return cached;
    }
    // The backend has already answered here, so a failed cache write is only logged and the fresh
    // list is still returned.
    try {
        const QFuture<void> store = local->storeFromBackend(campaigns);
        co_await store;
    } catch (...) {
        log(QStringLiteral("Błąd zapisu do lokalnego cache: ") + describeException(std::current_exception()));
    }
    co_return campaigns;
}

QFuture<FundraisingCampaign> FundraisingRepositoryImpl::getCampaignById(const QString &id)
{
    return fetchById(m_client, m_local, id);
}

// A free coroutine with its parameters taken by value: they are copied into the coroutine frame
// and stay valid across the waits. createCampaign can also call it without needing the repository
// object.
QFuture<FundraisingCampaign> fetchById(QPointer<SupabaseClient> client, std::shared_ptr<FundraisingLocalDatasource> local,
                                       QString id)
{
    std::exception_ptr remoteError;
    FundraisingCampaign campaign;
    try {
        if (!client)
            throw ServerException(QStringLiteral("Brak połączenia z serwerem"));
        const QFuture<PostgrestResult> request =
            client->from(campaignsTable).select(FundraisingRepositoryImpl::selection).eq(QStringLiteral("id"), id).single().execute();
        const PostgrestResult result = co_await request;
        campaign = readRow(answered(result).data);
        QList<FundraisingCampaign> one;
        one << campaign;
        // The store shares the try block with the request, so an exception from either one leads
        // to the cache read below.
        const QFuture<void> store = local->storeFromBackend(one);
        co_await store;
    } catch (...) {
        remoteError = std::current_exception();
    }
    if (!remoteError)
        co_return campaign;
    const QFuture<std::optional<FundraisingCampaign>> cachedRead = local->getCampaignById(id);
    const std::optional<FundraisingCampaign> cached = co_await cachedRead;
    if (!cached)
        std::rethrow_exception(remoteError);
    co_return *cached;
}

QFuture<CampaignCreation> FundraisingRepositoryImpl::createCampaign(const FundraisingCampaign &given)
{
    // The argument is a reference that may not outlive the first wait, so the whole campaign is
    // copied.
    const FundraisingCampaign campaign = given;
    const QPointer<SupabaseClient> client = m_client;
    const std::shared_ptr<FundraisingLocalDatasource> local = m_local;
    const PushNow pushNow = m_pushNow;
    // Read here, on the UI thread, where the signed-in user is known.
    const AuditUser user = AuditUser::current();
    const QFuture<void> written = local->createCampaign(campaign, user);
    // If the local write throws, the coroutine ends here: nothing is pushed and no milestone is
    // sent.
    co_await written; // the one failure the caller sees

    std::exception_ptr failure;
    // pushNow may be empty, and then the push is skipped. An exception from the push is kept for
    // the log text only; it does not decide the outcome.
    try {
        if (pushNow) {
            const QFuture<int> push = pushNow();
            co_await push;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The answer comes from the record's own sync state, not from the push. A push that threw may
    // still have delivered this campaign, and one that ended normally may not have.
    const QFuture<bool> syncedRead = local->isSynced(campaign.id);
    const bool synced = co_await syncedRead;
    if (!synced) {
        const QString why = failure ? describeException(failure) : QStringLiteral("serwer nie przyjął zbiórki");
        log(QStringLiteral("Zapis w chmurze nie powiódł się (%1). Zbiórka zachowana lokalnie offline.").arg(why));
        co_return CampaignCreation{campaign, false};
    }

    try {
        if (!campaign.milestones.isEmpty()) {
            if (!client)
                throw ServerException(QStringLiteral("Brak połączenia z serwerem"));
            QJsonArray rows;
            // The loop variable is a copy, so each row can be given this campaign's id while the
            // caller's milestones stay as they were.
            for (FundraisingMilestone milestone : campaign.milestones) {
                milestone.campaignId = campaign.id;
                rows.append(db::JsonValue(milestone.toJson()).toQJsonValue());
            }
            const QFuture<PostgrestResult> insert =
                client->from(QStringLiteral("campaign_milestones")).insert(rows).execute();
            const PostgrestResult inserted = co_await insert;
            // Called only for its throw; the returned response is not needed.
            answered(inserted);
        }
        const QFuture<FundraisingCampaign> readBack = fetchById(client, local, campaign.id);
        const FundraisingCampaign stored = co_await readBack;
        co_return CampaignCreation{stored, true};
    } catch (...) {
        log(QStringLiteral("Kamienie milowe lub odczyt zbiórki po zapisie nie powiodły się (%1).")
                .arg(describeException(std::current_exception())));
    }
    // Reached when the milestones or the read-back failed. The campaign itself is already synced,
    // so the result still says true, but it carries the campaign as given instead of the stored
    // one.
    co_return CampaignCreation{campaign, true};
}

} // namespace fundraising
