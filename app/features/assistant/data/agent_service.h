#pragma once

#include "base/providers/provider_container.h"
#include "features/assistant/data/assistant_llm_service.h"
#include "features/assistant/domain/agent_records.h"

#include <QFuture>
#include <QJsonValue>

#include <functional>
#include <memory>

class MonitoringService;
class OpenPanelAnalyticsService;
class SupabaseClient;

// The one door to the assistant's answers: the language models, then the server function
// (signed in only), then the local engine, which always answers.
class AgentService {
public:
    using ClientSource = std::function<SupabaseClient *()>;
    struct Deps {
        ClientSource client;
        std::shared_ptr<AssistantLlmService> llm;
        OpenPanelAnalyticsService *analytics = nullptr;
        MonitoringService *monitoring = nullptr;
        // The GEMINI_MODEL / OPENROUTER_MODEL values as the environment file holds them.
        std::function<std::optional<QString>(const QString &)> environmentValue;
        int sessionStartTimeoutMs = 45000;
        int messageTimeoutMs = 15000;
    };

    explicit AgentService(Deps deps);

    QFuture<AgentSession> startSession();
    QFuture<AgentResponse> sendMessage(QString content, QList<AgentMessage> history, QString sessionId);

    // A server function's data, or the AgentException its error object stands for.
    static QJsonValue unwrapResponse(const QJsonValue &data);
    AgentSession localSession(const QDateTime &now = QDateTime::currentDateTime()) const;
    QString localModelName() const;

private:
    std::shared_ptr<Deps> d;
};

extern const Provider<AgentService> agentServiceProvider;
