#pragma once

#include "features/assistant/domain/agent_records.h"

// The assistant's answer of last resort: built-in rules and Polish texts, no network and no
// database. Besides answering questions it turns a dictated booking of Mass intentions into
// ready intention records.
class LocalAssistantEngine {
public:
    // One command books at most two Gregorian series; above that it proposes and books nothing.
    static constexpr int maxIntentionsPerCommand = 60;

    static AgentResponse processQuery(const QString &query, const QDateTime &now = QDateTime::currentDateTime());

    // The matchers, in the order asked; each answers or gives nothing.
    static std::optional<AgentResponse> matchOffTopic(const QString &normalizedQuery);
    static std::optional<AgentResponse> matchIntentionActionCommand(const QString &normalizedQuery,
                                                                    const QString &query, const QDateTime &now);
    static std::optional<AgentResponse> matchNavigationShortcuts(const QString &q);
    static std::optional<AgentResponse> matchAppGuide(const QString &q);
    static std::optional<AgentResponse> matchRegistryProcedures(const QString &q);
    static std::optional<AgentResponse> matchPastoralContent(const QString &q);
    static std::optional<AgentResponse> matchCanonicalLaw(const QString &q);
    static std::optional<AgentResponse> matchLatinGlossary(const QString &q);
    static AgentResponse buildGeneralAssistantResponse();
};

// Builders of the engine's buttons, shared by the knowledge answers.
namespace agent_actions {
AgentAction navigate(const QString &id, const QString &label, const QString &target, const QString &icon);
AgentAction copy(const QString &id, const QString &label, const QString &icon = QStringLiteral("content_copy"));
AgentAction prompt(const QString &id, const QString &label, const QString &prompt, const QString &icon);
} // namespace agent_actions
