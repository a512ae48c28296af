#pragma once

#include "data/remote/supabase/supabase_error.h"

#include <QFuture>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>

class SupabaseClient;

struct FunctionInvokeOptions {
    int timeoutMs = 0; // 0: the client's request time-out
};

// Server functions: POST /functions/v1/<name> with a JSON body, JSON back.
class SupabaseFunctions {
public:
    // Any non-2xx answer is an error carrying the status and the function's {"error","code"}.
    QFuture<SupabaseResult<QJsonValue>> invoke(const QString &name, const QJsonValue &body = QJsonValue(QJsonObject()),
                                               const FunctionInvokeOptions &options = {}) const;

private:
    friend class SupabaseClient;
    explicit SupabaseFunctions(QPointer<SupabaseClient> client) : m_client(std::move(client)) {}
    QPointer<SupabaseClient> m_client;
};
