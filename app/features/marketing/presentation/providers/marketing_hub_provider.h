#pragma once

#include "core/domain/parish_configuration.h"
#include "base/providers/provider_container.h"
#include "features/families/domain/entities/family.h"
#include "features/marketing/data/marketing_backend_service.h"
#include "features/marketing/domain/entities/marketing_chat_message.h"
#include "features/marketing/domain/entities/marketing_template.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace marketing {

struct MarketingHubState {
    MarketingCampaign activeDraft;
    QList<MarketingChatMessage> chatMessages;
    QList<MarketingCampaign> sentCampaigns;
    QList<Subscriber> subscribers;
    bool isAiThinking = false;
    bool isSyncing = false;
    QString parishName;
    QString parishCity;
    QString parishAccountNumber;
};

// The text shown when a send reached nobody.
inline QString notSentMessage()
{
    return QStringLiteral("Wiadomość nie została wysłana – system pocztowy nie jest skonfigurowany lub odrzucił "
                          "wszystkie adresy.");
}
// The preference that holds a parish's own list on the mailing server.
QString marketingListIdKey(const QString &parishId);

// The addresses a campaign goes to: records marked "Aktywny", one per address whatever its
// letter case (the first one kept).
QStringList activeRecipients(const QList<Subscriber> &subscribers);

// Holds the marketing hub: the draft, the assistant chat, the history and the subscribers.
// Built anew whenever the current parish (or its configuration) changes.
class MarketingHubNotifier : public QObject {
    Q_OBJECT
public:
    explicit MarketingHubNotifier(ProviderContainer &container, QObject *parent = nullptr);
    ~MarketingHubNotifier() override;

    const MarketingHubState &state() const { return m_state; }
    const MarketingBackendService &backend() const { return *m_backend; }

    void updateDraftContent(const QString &content);
    void updateDraftSubject(const QString &subject);
    void applyTemplate(const MarketingTemplate &t);
    QFuture<void> sendUserPrompt(QString prompt);
    // False when the send reached nobody; nothing is then recorded.
    QFuture<bool> sendCampaign();
    QFuture<bool> sendTestEmail(QString address);
    void addSubscriber(const QString &email, const QString &name, const QString &group);
    // `confirmConsent`: the office has confirmed a pending record's consent; it is mailed from now on.
    void updateSubscriber(const QString &email, const QString &group, const QString &name, bool confirmConsent = false);
    void removeSubscriber(const QString &email);
    int importFromParishioners(const QList<families::Family> &families);
    void duplicateCampaignAsDraft(const MarketingCampaign &campaign);
    void deleteCampaign(const QString &id);
    QFuture<void> refreshAnalytics();
    // A send is running (its buttons wait for it).
    bool isSending() const { return m_sending > 0; }

    // Starts over for the current parish and user (a parish change, a sign-out).
    void rebuild();

Q_SIGNALS:
    void stateChanged();
    void sendingChanged();

private:
    using Change = std::function<void(QList<MarketingCampaign> &, QList<Subscriber> &)>;
    enum class List { campaigns, subscribers };
    void set(MarketingHubState next);
    // Applies the user's change of one of the two lists now and again on top of any sync still
    // running.
    void mutate(List list, const Change &change, std::optional<MarketingChatMessage> message = std::nullopt);
    void save();
    void scheduleSave();
    void flushSave();
    void scheduleLoad();
    QFuture<void> loadAndSync(int generation);
    QFuture<void> syncLists(int generation, bool withCache);
    void beginSending(int delta);
    // The container builds a new parish notifier after a sign-out: the hub listens to the one
    // it holds now.
    void followParish();

    ProviderContainer &m_container;
    QMetaObject::Connection m_parishConnection;
    // The user whose caches the hub holds.
    std::optional<QString> m_userId;
    MarketingHubState m_state;
    std::shared_ptr<MarketingBackendService> m_backend;
    std::optional<ParishConfiguration> m_parish;
    int m_generation = 0;
    int m_syncsRunning = 0;
    int m_sending = 0;
    bool m_savePending = false;
    // A cache entry the hub could not read is left as it was until the user changes that list:
    // no sync or save of the other list empties it.
    MarketingCacheEntries m_written;
    quint64 m_changeSeq = 0;
    std::vector<std::pair<quint64, Change>> m_journal;
};

extern const Provider<MarketingHubNotifier> marketingHubProvider;

// The hub's sign-out step: the next account starts from an empty hub.
void registerMarketingSessionReset();

} // namespace marketing
