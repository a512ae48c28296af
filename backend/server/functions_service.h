#pragma once

#include "attempt_limiter.h"
#include "http_exchange.h"
#include "pg_client.h"
#include "standin_settings.h"
#include "table_catalogue.h"
#include "token_gate.h"

#include <functional>

// Server functions under /functions/v1/<name>: record locks, authorised patches of register
// records, the provisioning of an account's default parish and the operators' tenant actions.
class FunctionsService {
public:
    FunctionsService(const StandinSettings &settings, const TableCatalogue &catalogue, PgPool &pool,
                     const TokenGate &gate)
        : m_settings(settings), m_catalogue(catalogue), m_pool(pool), m_gate(gate),
          m_agentSessions(settings.agentSessionLimit, 60), m_agentUserMessages(settings.agentMessageLimit, 60)
    {
    }

    HttpReply handle(const HttpRequestData &request, const QString &name);

    // Sends a broadcast event on a realtime channel (the assistant's answers are announced).
    using Broadcaster = std::function<void(const QString &channel, const QString &event, const QJsonObject &payload)>;
    void setBroadcaster(Broadcaster broadcaster) { m_broadcast = std::move(broadcaster); }

    static HttpReply error(int status, const QString &message, const QString &code);

private:
    std::expected<PgTransaction, HttpReply> begin(const Caller &caller);
    HttpReply lock(const Caller &caller, const QString &action, const QJsonObject &body);
    HttpReply applyPatch(const Caller &caller, const QJsonObject &body);
    HttpReply provision(const Caller &caller, const QJsonObject &body);
    HttpReply tenantBackup(const Caller &caller, const QJsonObject &body);
    HttpReply sendSupportEmail(const Caller &caller, const QJsonObject &body);
    HttpReply agentSessionStart(const Caller &caller);
    HttpReply agentMessage(const Caller &caller, const QJsonObject &body);

    const StandinSettings &m_settings;
    const TableCatalogue &m_catalogue;
    PgPool &m_pool;
    const TokenGate &m_gate;
    // Support mails per user and hour.
    AttemptLimiter m_supportMails{10, 3600};
    // Assistant messages per session and minute.
    AttemptLimiter m_agentMessages{30, 60};
    // Assistant sessions each user starts per minute: new sessions do not escape the limit above.
    AttemptLimiter m_agentSessions;
    // Assistant messages per user and minute, whatever the session: many sessions do not add up
    // to more.
    AttemptLimiter m_agentUserMessages;
    Broadcaster m_broadcast;
};
