#pragma once

#include "features/assistant/domain/agent_records.h"
#include "features/dictation/data/dictation_parser_service.h"

#include <QFuture>

#include <memory>

class QNetworkAccessManager;

struct AssistantLlmTimeouts {
    int requestMs = 50000; // opening (25 s) and the answer's head (25 s)
};

// The assistant's answer from hosted language models: the Gemini models first, then the
// OpenRouter ones. Fails with the last error met when none answers.
class AssistantLlmService {
public:
    using Timeouts = AssistantLlmTimeouts;
    // The settings, the time-outs and the one HTTP client of a service.
    struct Shared;

    explicit AssistantLlmService(DictationModelSettings settings = DictationModelSettings::fromEnvironment(),
                                 Timeouts timeouts = {});
    ~AssistantLlmService();

    QFuture<AgentResponse> generateResponse(QList<AgentMessage> history, QString query);

    QStringList geminiCandidates() const;
    QStringList openRouterCandidates() const;
    static QString systemPrompt(const QString &webAddress);

    struct Parsed {
        QString content;
        QList<AgentAction> actions;
        QList<AgentToolExecution> toolExecutions;
    };
    static Parsed parseStructuredActions(const QString &content, const QString &query,
                                         const QDateTime &now = QDateTime::currentDateTime());
    static QList<AgentAction> extractContextualActions(const QString &query, const QString &content);
    static std::pair<QString, std::optional<QString>>
    extractReasoningAndContent(const QString &text, const std::optional<QString> &explicitReasoning = std::nullopt);
    static QString stripThinkingProcess(const QString &text);

    // The Gemini turns of a history window (roles "user"/"model"), merged.
    static QList<std::pair<QString, QString>> geminiTurns(const QList<AgentMessage> &history, const QString &query);
    static QList<AgentMessage> historyWindow(const QList<AgentMessage> &history);

private:
    std::shared_ptr<Shared> d;
};
