#pragma once

#include "base/providers/provider_container.h"
#include "features/assistant/domain/agent_records.h"
#include "features/assistant/domain/intention_booking.h"

#include <QDate>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class AgentService;
class AgentTaskNotifier;
class Preferences;
class RealtimeChannel;
namespace db {
class AppDatabase;
}
class SupabaseClient;
namespace intentions {
class IntentionRepository;
}

struct AgentState {
    std::optional<AgentSession> session;
    QList<AgentMessage> messages;
    AgentStatus status = AgentStatus::idle;
    std::optional<QString> errorMessage;
    int unreadCount = 0;
    bool isOpen = false;
    std::optional<QDateTime> lastInteractionAt;
    AgentCategory selectedCategory = AgentCategory::all;

    bool hasActiveSession() const { return session && session->isActive(); }
};

struct AgentPromptTemplate {
    QString title;
    QString prompt;
    QString icon;
    AgentCategory category;
};

const QList<AgentPromptTemplate> &agentPromptTemplates();

// The assistant's conversation for the whole run: cached in the preferences, answered through
// the assistant service; books the intentions and adds the tasks that answers carry.
class AgentNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr int cachedMessageLimit = 50;
    static constexpr const char *messagesKey = "agent.messages.cached";
    static constexpr const char *sessionKey = "agent.session.id.cached";
    static constexpr const char *executedKey = "agent.actions.executed";

    struct Deps {
        AgentService *service = nullptr;
        Preferences *preferences = nullptr;
        AgentTaskNotifier *tasks = nullptr;
        std::function<SupabaseClient *()> client;
        // Held for a whole booking: a sign-out meanwhile frees the provider's own, not this one.
        std::function<std::shared_ptr<intentions::IntentionRepository>()> intentions;
        // The parish of the setup, else the current parish; none without a real one.
        std::function<std::optional<QString>()> parishId;
        // The intention book and calendar read again after a booking (the days booked).
        std::function<void(const QList<QDate> &)> afterBooking;
        // The parish's Masses and the hours intentions hold, day by day from `from` to `to`.
        std::function<QFuture<QMap<QDate, intention_booking::MassDay>>(const QString &parishId, const QDate &from,
                                                                        const QDate &to)>
            massDays;
    };

    explicit AgentNotifier(Deps deps, QObject *parent = nullptr);
    ~AgentNotifier() override;

    const AgentState &state() const { return m_state; }

    QFuture<void> openSheet();
    void closeSheet();
    void markAsRead();
    void setSelectedCategory(AgentCategory category);
    void clearHistory();
    QList<AgentPromptTemplate> getPromptTemplates(AgentCategory category) const;
    QFuture<void> sendMessage(QString text);
    QFuture<void> executeAction(AgentAction action);

    // Whether an action's intentions or tasks were already carried out.
    bool wasExecuted(const QString &actionId) const { return m_executed.contains(actionId); }
    // Whether an action is being carried out now.
    bool isRunning(const QString &actionId) const { return m_running.contains(actionId); }
    // The session's channel once subscribed.
    RealtimeChannel *realtimeChannel() const;
    // A broadcast "message" event on the session's channel.
    void onRealtimeMessage();

    static AgentState loadFromCache(Preferences &preferences);
    // The parish's Masses and held hours of the days from `from` to `to`, read on the worker.
    static QFuture<QMap<QDate, intention_booking::MassDay>> readMassDays(db::AppDatabase &database, const QString &parishId,
                                                                        const QDate &from, const QDate &to);

    // What one booking did: every intention saved, and how many were; or, when an hour had no
    // free Mass, nothing saved and the corrected booking to propose.
    struct Booking {
        bool ok = false;
        int saved = 0;
        std::optional<intention_booking::Review> proposed;
    };

Q_SIGNALS:
    void stateChanged();

private:
    friend struct AgentNotifierSteps;
    void set(AgentState state);
    void setError(const QString &text);
    void saveMessages();
    void saveExecuted();
    void subscribeToRealtime();
    void markExecuted(const QString &actionId);

    Deps d;
    AgentState m_state;
    QSet<QString> m_executed;
    QSet<QString> m_running;
    QPointer<RealtimeChannel> m_channel;
    QPointer<SupabaseClient> m_channelClient;
};

extern const Provider<AgentNotifier> agentProvider;
