#pragma once

#include "features/marketing/domain/entities/marketing_campaign.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class ListmonkService;
class Preferences;

namespace marketing {

// A subscriber record: "email", "name", "group", "source", "date", "status", "rodoConsent".
using Subscriber = QVariantMap;

struct MarketingCache {
    std::optional<QList<MarketingCampaign>> campaigns;
    std::optional<QList<Subscriber>> subscribers;
};

// Which of the two cache entries a save writes.
struct MarketingCacheEntries {
    bool campaigns = true;
    bool subscribers = true;
};

// What the e-mail and its sending need to know of the parish and the deployment.
struct MailingContext {
    // The product's public web address (scheme and host).
    QString webAddress;
    // The parish's own list on the mailing server; without one each recipient is mailed alone.
    std::optional<int> listId;
    // Appended to both cache keys, so accounts and parishes keep their own lists.
    QString cacheScope;
};

// The hub's adapter to the mailing server, the e-mail API and the local caches. Never fails:
// problems end as unchanged lists, an absent cache or a send that reached nobody.
class MarketingBackendService {
public:
    static QString campaignsCacheKey() { return QStringLiteral("sorvia_marketing_campaigns_cache_v1"); }
    static QString subscribersCacheKey() { return QStringLiteral("sorvia_marketing_subscribers_cache_v1"); }
    // The mailing server's per-subscriber variable in the unsubscribe link.
    static QString subscriberEmailVariable() { return QStringLiteral("{{ .Subscriber.Email }}"); }

    MarketingBackendService(ListmonkService &listmonk, Preferences &preferences, MailingContext context);

    const MailingContext &context() const { return m_context; }

    // {"success", "provider" ("listmonk", "resend_hybrid", "local_simulation"), "recipientsSent",
    // and "campaignId" for "listmonk"}; "success" is false when nobody was reached. With
    // `toList` false (a test e-mail) only the recipients are mailed, never the parish's list.
    QFuture<QVariantMap> dispatchCampaign(MarketingCampaign campaign, QString parishCity, QString parishAccountNumber,
                                          QString parishName, QStringList recipients, bool toList = true);
    static QString generateEmailHtml(const MarketingCampaign &campaign, const QString &parishCity,
                                     const QString &parishAccountNumber, const QString &parishName,
                                     const QString &webAddress);

    QFuture<QList<Subscriber>> syncSubscribers(QList<Subscriber> local);
    QFuture<QList<MarketingCampaign>> syncCampaignAnalytics(QList<MarketingCampaign> local);

    // Written at once, so the save called last holds the latest lists.
    void saveLocalCache(const QList<MarketingCampaign> &campaigns, const QList<Subscriber> &subscribers,
                        MarketingCacheEntries which = {});
    // Absent when neither entry is stored; an entry that cannot be read is absent on its own.
    std::optional<MarketingCache> loadLocalCache() const;
    // The entries stored now, readable or not.
    MarketingCacheEntries storedEntries() const;

    // The pure parts of the two syncs, over the server's answers.
    static QList<Subscriber> mergeSubscribers(const QList<Subscriber> &local, const QList<QVariantMap> &remote,
                                              std::optional<int> listId);
    static QList<MarketingCampaign> mergeCampaignRates(const QList<MarketingCampaign> &local,
                                                       const QList<QVariantMap> &remote);

private:
    QString key(const QString &base) const { return base + m_context.cacheScope; }

    ListmonkService &m_listmonk;
    Preferences &m_preferences;
    MailingContext m_context;
};

// Day, month and year joined by "." without leading zeros ("5.3.2025").
QString plainDate(const QDate &day);
// HTML-escaped, with any "{{" broken up so that the mailing server renders nothing of it.
QString inertHtmlText(const QString &text);
// The nearest whole number, halves away from zero.
QString wholeZloty(double amount);

} // namespace marketing
