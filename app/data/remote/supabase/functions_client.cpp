/*
 * Posts a JSON body to a named server function and maps the HTTP answer to a JSON value or a
 * SupabaseError. Unusable input is answered with an already completed future, so callers handle
 * every outcome through the same result type.
 */
#include "data/remote/supabase/functions_client.h"

#include "data/remote/supabase/supabase_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QFuture<SupabaseResult<QJsonValue>> SupabaseFunctions::invoke(const QString &name, const QJsonValue &body,
                                                              const FunctionInvokeOptions &options) const
{
    using R = SupabaseResult<QJsonValue>;
    if (!m_client || m_client->isPlaceholder())
        return readyFuture<R>(std::unexpected(SupabaseError::notConfigured()));
    // "." and ".." are path navigation in a URL, and an empty name would leave the address without
    // a function, so none of them may become the last segment.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return readyFuture<R>(std::unexpected(SupabaseError::invalidInput(QStringLiteral("Brak nazwy funkcji serwera."))));
    HttpRequest r;
    r.method = "POST";
    r.url = QUrl::fromEncoded(m_client->functionsUrl().toEncoded() + '/' + encodePathSegment(name), QUrl::StrictMode);
    r.headers = m_client->credentialHeaders();
    r.addHeader("Content-Type", "application/json");
    // An array is sent as it is; other values go through toObject(), so a null body is sent as {}.
    r.body = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                            : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    r.timeoutMs = options.timeoutMs > 0 ? options.timeoutMs : m_client->requestTimeoutMs();
    return m_client->http().sendMapped<R>(r, [](const HttpResponse &resp) -> R {
        if (!resp.answered())
            return std::unexpected(resp.transportFailure());
        if (!resp.success())
            return std::unexpected(SupabaseError::fromHttp(SupabaseErrorKind::Functions, resp.status, resp.body));
        const QJsonDocument doc = QJsonDocument::fromJson(resp.body);
        if (doc.isObject())
            return QJsonValue(doc.object());
        if (doc.isArray())
            return QJsonValue(doc.array());
        // An empty body becomes JSON null; text that parses as neither object nor array, such as a
        // plain ok, comes back as a string.
        if (resp.body.isEmpty())
            return QJsonValue();
        return QJsonValue(QString::fromUtf8(resp.body));
    });
}
