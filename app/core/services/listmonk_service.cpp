#include "core/services/listmonk_service.h"

#include "core/services/http_call.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPromise>

namespace {
const QByteArray browserAgent = QByteArrayLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/124.0.0.0 Safari/537.36 SorviaApp/1.0");

template <typename T>
std::pair<std::shared_ptr<QPromise<T>>, std::function<void(const T &)>> promiseOf()
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return {promise, [promise](const T &value) {
                promise->addResult(value);
                promise->finish();
            }};
}

QByteArray json(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QVariantMap decodeObject(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object().toVariantMap();
}

QString localTimestamp() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")); }

QVariantMap failure(const QString &error) { return {{"success", false}, {"error", error}}; }

QString transportError(const ServiceHttpResponse &r)
{
    return r.error.isEmpty() ? QStringLiteral("HTTP %1").arg(r.status) : r.error;
}

// The answer of a subscription or a transactional send.
QVariantMap sendResult(const ServiceHttpResponse &r)
{
    if (r.status == 0)
        return failure(transportError(r));
    if (r.isSuccess())
        return {{"success", true}, {"data", decodeObject(r.body).value(QStringLiteral("data"))}};
    return {{"success", false}, {"status", r.status}, {"error", QString::fromUtf8(r.body)}};
}
} // namespace

ListmonkConfig ListmonkConfig::resolve(const EnvLookup &envFile, const EnvLookup &processEnv)
{
    ListmonkConfig c;
    c.baseUrl = resolveSetting(envFile, processEnv, QStringLiteral("LISTMONK_API_URL")).value_or(QString());
    if (c.baseUrl.endsWith(QLatin1Char('/')))
        c.baseUrl.chop(1);
    c.username = resolveSetting(envFile, processEnv, QStringLiteral("LISTMONK_USERNAME")).value_or(QString());
    c.password = resolveSetting(envFile, processEnv, QStringLiteral("LISTMONK_PASSWORD")).value_or(QString());
    bool ok = false;
    const int list = resolveSetting(envFile, processEnv, QStringLiteral("LISTMONK_SORVIA_LIST_ID")).value_or(QString()).toInt(&ok);
    c.listId = ok ? list : 7;
    c.appEnv = resolveSetting(envFile, processEnv, QStringLiteral("APP_ENV")).value_or(QStringLiteral("production"));
    c.resend = [envFile, processEnv] {
        ResendSettings s;
        s.apiKey = resolveSetting(envFile, processEnv, QStringLiteral("RESEND_API_KEY")).value_or(QString());
        s.baseUrl = resolveSetting(envFile, processEnv, QStringLiteral("RESEND_API_URL")).value_or(QString());
        s.fromEmail = resolveSetting(envFile, processEnv, QStringLiteral("RESEND_FROM_EMAIL")).value_or(defaultFromEmail());
        return s;
    };
    return c;
}

ListmonkService::ListmonkService(ListmonkConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_network(new QNetworkAccessManager(this))
{
    if (m_config.baseUrl.endsWith(QLatin1Char('/')))
        m_config.baseUrl.chop(1);
}

bool ListmonkService::isConfigured() const
{
    return !m_config.baseUrl.isEmpty() && !m_config.username.isEmpty() && !m_config.password.isEmpty();
}

void ListmonkService::call(const QByteArray &verb, const QString &path, const QByteArray &body, int timeoutMs,
                           std::function<void(const ServiceHttpResponse &)> done)
{
    QNetworkRequest request(QUrl(m_config.baseUrl + path));
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("User-Agent", browserAgent);
    request.setRawHeader("Authorization",
                         "Basic " + (m_config.username + QLatin1Char(':') + m_config.password).toUtf8().toBase64());
    HttpCall::send(*m_network, request, verb, body, {.timeoutMs = timeoutMs}, this, std::move(done));
}

QFuture<bool> ListmonkService::checkHealth()
{
    auto [promise, answer] = promiseOf<bool>();
    if (!isConfigured()) {
        answer(false);
        return promise->future();
    }
    call("GET", QStringLiteral("/health"), {}, m_config.healthTimeoutMs,
         [answer](const ServiceHttpResponse &r) { answer(r.status == 200); });
    return promise->future();
}

QFuture<QList<QVariantMap>> ListmonkService::fetchList(const QString &path)
{
    auto [promise, answer] = promiseOf<QList<QVariantMap>>();
    if (!isConfigured()) {
        answer({});
        return promise->future();
    }
    call("GET", path, {}, m_config.listTimeoutMs, [answer](const ServiceHttpResponse &r) {
        QList<QVariantMap> out;
        if (r.isSuccess()) {
            const QJsonArray results =
                QJsonDocument::fromJson(r.body).object().value("data").toObject().value("results").toArray();
            for (const QJsonValue &v : results)
                out << v.toObject().toVariantMap();
        }
        answer(out);
    });
    return promise->future();
}

QFuture<QList<QVariantMap>> ListmonkService::getSubscribers()
{
    return fetchList(QStringLiteral("/subscribers?page=1&per_page=100"));
}

QFuture<QList<QVariantMap>> ListmonkService::getCampaigns()
{
    return fetchList(QStringLiteral("/campaigns?page=1&per_page=50"));
}

QFuture<QVariantMap> ListmonkService::createAndSendCampaign(const QString &htmlBody, const QString &name,
                                                            const QString &subject, std::optional<int> listId)
{
    auto [promise, answer] = promiseOf<QVariantMap>();
    if (!isConfigured()) {
        answer(failure(notConfiguredError()));
        return promise->future();
    }
    const QJsonObject body{{"name", name},          {"subject", subject}, {"lists", QJsonArray{listId.value_or(m_config.listId)}},
                           {"type", "regular"},     {"content_type", "html"}, {"body", htmlBody},
                           {"send_at", QJsonValue::Null}};
    call("POST", QStringLiteral("/campaigns"), json(body), m_config.sendTimeoutMs, [this, answer](const ServiceHttpResponse &r) {
        if (r.status == 0) {
            answer(failure(transportError(r)));
            return;
        }
        if (!r.isSuccess()) {
            answer(failure(QStringLiteral("Błąd tworzenia kampanii: ") + QString::fromUtf8(r.body)));
            return;
        }
        const QVariantMap data = decodeObject(r.body).value(QStringLiteral("data")).toMap();
        const QVariant id = data.value(QStringLiteral("id"));
        if (!id.isValid() || id.isNull()) {
            answer(failure(QStringLiteral("Identyfikator kampanii nie został zwrócony przez wewnętrzny silnik pocztowy Sorvia")));
            return;
        }
        const QString idText = QString::number(id.toLongLong());
        call("PUT", QStringLiteral("/campaigns/") + idText + QStringLiteral("/status"),
             json(QJsonObject{{"status", "running"}}), m_config.sendTimeoutMs,
             [answer, id, data](const ServiceHttpResponse &started) {
                 if (started.isSuccess()) {
                     answer({{"success", true}, {"campaignId", id}, {"data", data}});
                 } else if (started.status == 0) {
                     answer({{"success", false}, {"campaignId", id}, {"error", transportError(started)}});
                 } else {
                     answer({{"success", false},
                             {"campaignId", id},
                             {"error", QStringLiteral("Created but failed to start campaign: ")
                                           + QString::fromUtf8(started.body)}});
                 }
             });
    });
    return promise->future();
}

void ListmonkService::subscribe(const QString &email, int listId, std::function<void(const QVariantMap &)> done)
{
    const QJsonObject body{
        {"email", email},
        {"name", email.section(QLatin1Char('@'), 0, 0)},
        {"status", "enabled"},
        {"lists", QJsonArray{listId}},
        {"attribs",
         QJsonObject{{"app", "sorvia"},
                     {"environment", m_config.appEnv},
                     {"subscribed_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}}},
        {"preconfirm_subscriptions", true}};
    call("POST", QStringLiteral("/subscribers"), json(body), m_config.sendTimeoutMs,
         [done](const ServiceHttpResponse &r) { done(sendResult(r)); });
}

QFuture<QVariantMap> ListmonkService::subscribeUser(const QString &email, std::optional<int> listId)
{
    auto [promise, answer] = promiseOf<QVariantMap>();
    if (!isConfigured())
        answer(failure(notConfiguredError()));
    else
        subscribe(email, listId.value_or(m_config.listId), answer);
    return promise->future();
}

void ListmonkService::sendTx(const QVariantMap &data, const QString &recipient, int templateId, int listId,
                             std::function<void(const QVariantMap &)> done)
{
    const QByteArray body = json(QJsonObject{{"subscriber_email", recipient},
                                             {"template_id", templateId},
                                             {"data", QJsonObject::fromVariantMap(data)}});
    auto finalAnswer = [done](const ServiceHttpResponse &r) { done(sendResult(r)); };
    call("POST", QStringLiteral("/tx"), body, m_config.sendTimeoutMs,
         [this, body, recipient, listId, finalAnswer](const ServiceHttpResponse &r) {
             // An address that is not a subscriber yet is subscribed, and the notice sent once more.
             if (r.status == 400 && r.body.toLower().contains("not found")) {
                 subscribe(recipient, listId, [this, body, finalAnswer](const QVariantMap &) {
                     call("POST", QStringLiteral("/tx"), body, m_config.sendTimeoutMs, finalAnswer);
                 });
                 return;
             }
             finalAnswer(r);
         });
}

QFuture<QVariantMap> ListmonkService::sendTransactionalEmail(const QVariantMap &data, const QString &recipient,
                                                             int templateId)
{
    auto [promise, answer] = promiseOf<QVariantMap>();
    if (!isConfigured())
        answer(failure(notConfiguredError()));
    else
        sendTx(data, recipient, templateId, m_config.listId, answer);
    return promise->future();
}

QFuture<QVariantMap> ListmonkService::sendHybridTransactionalEmail(const QString &html, const QString &subject,
                                                                   const QString &recipient, std::optional<int> listId)
{
    auto [promise, answer] = promiseOf<QVariantMap>();
    auto fallback = [this, html, subject, recipient, answer] {
        const ResendSettings resend = m_config.resend ? m_config.resend() : ResendSettings{};
        if (resend.apiKey.isEmpty() || resend.baseUrl.isEmpty()) {
            answer(failure(QStringLiteral("Główny silnik pocztowy Sorvia zwrócił błąd, a zapasowy kanał wysyłki nie "
                                          "został skonfigurowany")));
            return;
        }
        QString base = resend.baseUrl;
        if (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        QNetworkRequest request(QUrl(base + QStringLiteral("/emails")));
        request.setRawHeader("Content-Type", "application/json");
        request.setRawHeader("Authorization", "Bearer " + resend.apiKey.toUtf8());
        const QJsonObject body{{"from", resend.fromEmail.isEmpty() ? ListmonkConfig::defaultFromEmail() : resend.fromEmail},
                               {"to", QJsonArray{recipient}},
                               {"subject", subject},
                               {"html", html}};
        HttpCall::send(*m_network, request, "POST", json(body), {.timeoutMs = m_config.sendTimeoutMs}, this,
                       [answer](const ServiceHttpResponse &r) {
                           if (r.status == 0) {
                               answer(failure(QStringLiteral("Błąd hybrydowej wysyłki powiadomienia: ") + transportError(r)));
                           } else if (r.isSuccess()) {
                               answer({{"success", true},
                                       {"provider", "resend_fallback"},
                                       {"data", QJsonDocument::fromJson(r.body).toVariant()}});
                           } else {
                               answer(failure(QStringLiteral("Wysyłka nie powiodła się przez żaden z dostępnych kanałów "
                                                             "pocztowych Sorvia. Kod statusu: %1")
                                                  .arg(r.status)));
                           }
                       });
    };
    if (!isConfigured()) {
        fallback();
        return promise->future();
    }
    sendTx({{"subject", subject}, {"html", html}}, recipient, 1, listId.value_or(m_config.listId), [answer, fallback](const QVariantMap &result) {
        if (result.value(QStringLiteral("success")).toBool())
            answer({{"success", true}, {"provider", "sorvia_primary_mailer"}, {"data", result.value(QStringLiteral("data"))}});
        else
            fallback();
    });
    return promise->future();
}

QFuture<QVariantMap> ListmonkService::sendParishBackupRestoredEmail(const QString &backupFileName,
                                                                    const QString &operatorName,
                                                                    const QString &parishName, const QString &recipient,
                                                                    const QString &restoreModeLabel)
{
    return sendTransactionalEmail({{"parish_name", parishName},
                                   {"backup_file", backupFileName},
                                   {"restore_mode", restoreModeLabel},
                                   {"operator_name", operatorName},
                                   {"timestamp", localTimestamp()}},
                                  recipient, 13);
}

QFuture<QVariantMap> ListmonkService::sendPriestAddedEmail(const QString &parishName, const QString &priestName,
                                                           const QString &recipient)
{
    return sendTransactionalEmail({{"parish_name", parishName},
                                   {"priest_name", priestName},
                                   {"role", "Wikariusz parafialny"},
                                   {"access_level", "Księgi metrykalne i intencje"},
                                   {"timestamp", localTimestamp()}},
                                  recipient, 14);
}

QFuture<QVariantMap> ListmonkService::sendPriestRemovedEmail(const QString &operatorName, const QString &parishName,
                                                             const QString &priestName, const QString &recipient)
{
    return sendTransactionalEmail({{"parish_name", parishName},
                                   {"priest_name", priestName},
                                   {"priest_email", "—"},
                                   {"operator_name", operatorName},
                                   {"timestamp", localTimestamp()}},
                                  recipient, 15);
}

QFuture<QVariantMap> ListmonkService::sendPastorChangedEmail(const QString &decreeNumber, const QString &newPastorEmail,
                                                             const QString &newPastorName, const QString &parishName,
                                                             const QString &previousPastorName,
                                                             const QString &recipient)
{
    return sendTransactionalEmail({{"parish_name", parishName},
                                   {"new_pastor_name", newPastorName},
                                   {"previous_pastor_name", previousPastorName},
                                   {"new_pastor_email", newPastorEmail},
                                   {"decree_number", decreeNumber},
                                   {"timestamp", localTimestamp()}},
                                  recipient, 16);
}

const Provider<ListmonkService> listmonkServiceProvider{
    "listmonkServiceProvider",
    [](ProviderContainer &) { return std::make_shared<ListmonkService>(ListmonkConfig::fromEnvironment()); }};
