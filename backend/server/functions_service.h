#pragma once

#include "attempt_limiter.h"
#include "http_exchange.h"
#include "pg_client.h"
#include "standin_settings.h"
#include "table_catalogue.h"
#include "token_gate.h"

// Server functions under /functions/v1/<name>: record locks, authorised patches of register
// records, the provisioning of an account's default parish and the operators' tenant actions.
class FunctionsService {
public:
    FunctionsService(const StandinSettings &settings, const TableCatalogue &catalogue, PgPool &pool,
                     const TokenGate &gate)
        : m_settings(settings), m_catalogue(catalogue), m_pool(pool), m_gate(gate)
    {
    }

    HttpReply handle(const HttpRequestData &request, const QString &name);

    static HttpReply error(int status, const QString &message, const QString &code);

private:
    std::expected<PgTransaction, HttpReply> begin(const Caller &caller);
    HttpReply lock(const Caller &caller, const QString &action, const QJsonObject &body);
    HttpReply applyPatch(const Caller &caller, const QJsonObject &body);
    HttpReply provision(const Caller &caller, const QJsonObject &body);
    HttpReply tenantBackup(const Caller &caller, const QJsonObject &body);
    HttpReply sendSupportEmail(const Caller &caller, const QJsonObject &body);

    const StandinSettings &m_settings;
    const TableCatalogue &m_catalogue;
    PgPool &m_pool;
    const TokenGate &m_gate;
    // Support mails per user and hour.
    AttemptLimiter m_supportMails{10, 3600};
};
