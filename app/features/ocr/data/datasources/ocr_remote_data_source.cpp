/*
 * Talks to an OCR service over HTTP: it uploads a scan as a multipart form, reads the service's
 * information and checks its health. Results and failures reach the caller through futures. The
 * upload handles its reply directly, with a timer and a size limit that abort it and shared flags
 * that tell the finished handler why. The two smaller calls go through HttpCall::fetch and turn
 * its response into a result.
 */
#include "features/ocr/data/datasources/ocr_remote_data_source.h"

#include "base/async/future_utils.h"
#include "core/services/http_call.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QTimer>
#include <QUrlQuery>

namespace {

QString fallbackDetail(int status) { return QStringLiteral("HTTP ") + QString::number(status); }

// The service's "detail" and "code" of a refusal, when the body is a JSON object.
OcrHttpException refusal(int status, const QByteArray &body)
{
    // The status text stays as the detail when the body is not a JSON object or its detail is
    // null.
    QString detail = fallbackDetail(status);
    std::optional<QString> code;
    QString error;
    const auto value = db::JsonValue::parse(body, &error);
    if (value && value->isObject()) {
        const db::JsonObject o = value->toObject();
        // A string is taken as it is; another non-null value, such as a list of errors, is kept as
        // its JSON text.
        auto textForm = [](const db::JsonValue &v) -> std::optional<QString> {
            switch (v.type()) {
            case db::JsonValue::Type::Null: return std::nullopt;
            case db::JsonValue::Type::String: return v.toString();
            default: return QString::fromUtf8(v.toJson());
            }
        };
        if (auto d = textForm(o.value(QStringLiteral("detail"))))
            detail = *d;
        code = textForm(o.value(QStringLiteral("code")));
    }
    return OcrHttpException(status, detail, code);
}

// The host check also catches an address without a scheme: "localhost:8000/ocr" parses with
// "localhost" as the scheme and no host.
void requireAddress(const QUrl &url)
{
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        throw SorviaException(QStringLiteral("Nie skonfigurowano poprawnego adresu serwisu OCR: ") + url.toString());
}

// A file name fit for the part's header (quotes and line breaks encoded as a browser does).
QByteArray headerFileName(const QString &name)
{
    QString n = name;
    // The pair must go first: replaced singly, its two characters would give "%0D%0A" twice for
    // one line break.
    n.replace(QStringLiteral("\r\n"), QStringLiteral("%0D%0A"));
    n.replace(QLatin1Char('\r'), QStringLiteral("%0D%0A"));
    n.replace(QLatin1Char('\n'), QStringLiteral("%0D%0A"));
    n.replace(QLatin1Char('"'), QStringLiteral("%22"));
    return n.toUtf8();
}

// The promise is shared so that a reply's handler can keep it alive after the calling function
// returns; destroying it unfinished would cancel the future.
template <typename T>
std::shared_ptr<QPromise<T>> startedPromise()
{
    auto p = std::make_shared<QPromise<T>>();
    p->start();
    return p;
}

template <typename T>
void failWith(QPromise<T> &promise, std::exception_ptr error)
{
    promise.setException(error);
    promise.finish();
}

} // namespace

OcrHttpException::OcrHttpException(int statusCode, QString detail, std::optional<QString> code)
    : SorviaException(QStringLiteral("OcrHttpException(") + QString::number(statusCode) + QStringLiteral("): ") + detail),
      m_statusCode(statusCode), m_detail(std::move(detail)), m_code(std::move(code))
{
}

OcrRemoteDataSourceImpl::OcrRemoteDataSourceImpl(QString baseUrl, QNetworkAccessManager *client, OcrTimeouts timeouts)
    : m_baseUrl(std::move(baseUrl)), m_client(client), m_timeouts(timeouts)
{
}

QUrl OcrRemoteDataSourceImpl::buildUrl(const QString &baseUrl, const QString &path,
                                       const QList<std::pair<QString, QString>> &query)
{
    QUrl url(baseUrl + path);
    if (!query.isEmpty()) {
        QUrlQuery q;
        for (const auto &[key, value] : query)
            q.addQueryItem(key, value);
        url.setQuery(q);
    }
    return url;
}

QString OcrRemoteDataSourceImpl::baseFileName(const QString &fileName)
{
    // lastIndexOf gives -1 when a separator is absent, so a plain name is returned whole from
    // position 0. For "C:\scans\a.jpg" the cut is 8 and the result is "a.jpg".
    const qsizetype cut = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.mid(cut + 1);
}

QFuture<ProcessParishRecordResponseDto> OcrRemoteDataSourceImpl::processParishRecord(const OcrRequest &request,
                                                                                     const QString &sacramentType)
{
    auto promise = startedPromise<ProcessParishRecordResponseDto>();
    QFuture<ProcessParishRecordResponseDto> future = promise->future();
    const QUrl url = buildUrl(m_baseUrl, QStringLiteral("/ocr/process-parish-record"),
                              {{QStringLiteral("sacrament_type"), sacramentType}});
    // Setup errors are put into the future, so a caller handles them in the same place as network
    // errors.
    try {
        requireAddress(url);
        if (!m_client)
            throw SorviaException(QStringLiteral("Klient HTTP serwisu OCR został zamknięty."));
    } catch (...) {
        failWith(*promise, std::current_exception());
        return future;
    }

    auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QByteArray("form-data; name=\"file\"; filename=\"") + headerFileName(baseFileName(request.fileName)) + '"');
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    part.setBody(request.bytes);
    multipart->append(part);

    QNetworkRequest httpRequest(url);
    httpRequest.setRawHeader("Accept", "application/json");
    // A redirect is not followed, so the scan is not sent on to another address; its 3xx status
    // ends as a refusal below.
    httpRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_client->post(httpRequest, multipart);
    // The multipart must exist until the upload ends, so the reply owns it and deletes it with
    // itself.
    multipart->setParent(reply);

    // abort() leads to the finished handler, which reads these flags to tell the causes apart.
    // They are therefore set before the abort.
    auto timedOut = std::make_shared<bool>(false);
    auto tooLarge = std::make_shared<bool>(false);
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    // The headers start the body's own clock: a body that trickles on is cut off too.
    const auto bodyLimit = m_timeouts.body;
    // This signal can come more than once, and the "body" property lets only the first one with a
    // status restart the timer. With the default limits, headers that arrive after 300 s leave the
    // body until 480 s, not until 1200 s.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, deadline, [reply, deadline, bodyLimit] {
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && deadline->isActive()
            && deadline->property("body").isNull()) {
            deadline->setProperty("body", true);
            deadline->start(bodyLimit);
        }
    });
    const qint64 maxBody = m_timeouts.maxBodyBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge, maxBody](qint64 received, qint64 total) {
        // The announced total stops an oversized answer early; it is -1 when unknown, and then the
        // received count decides. A body of exactly maxBody bytes passes.
        if (!*tooLarge && (received > maxBody || total > maxBody)) {
            *tooLarge = true;
            reply->abort();
        }
    });
    deadline->start(m_timeouts.scan);

    // The flags are checked before the status, because an aborted reply may already carry a 200
    // and its partial body would otherwise be parsed as an answer.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, timedOut, tooLarge, maxBody] {
        reply->deleteLater();
        try {
            if (*tooLarge)
                throw SorviaException(QStringLiteral("Odpowiedź serwisu OCR jest zbyt duża (ponad %1).").arg(HttpCall::sizeText(maxBody)));
            if (*timedOut)
                throw OcrTimeoutException();
            const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            // Without a status no HTTP answer came, so the network error is reported. An HTTP
            // error such as 404 has a status and goes on to refusal(), which keeps the service's
            // own detail.
            if (!statusAttr.isValid())
                throw SorviaException(HttpCall::networkErrorText(reply->error()));
            const int status = statusAttr.toInt();
            const QByteArray body = reply->readAll();
            if (status < 200 || status > 299)
                throw refusal(status, body);
            // An exception thrown while parsing also reaches the catch below, so the future still
            // finishes.
            promise->addResult(ProcessParishRecordResponseDto::fromBody(body));
            promise->finish();
        } catch (...) {
            failWith(*promise, std::current_exception());
        }
    });
    return future;
}

QFuture<db::JsonObject> OcrRemoteDataSourceImpl::getServiceInfo()
{
    const QUrl url = buildUrl(m_baseUrl, QStringLiteral("/info"));
    // The client is held by a QPointer, which becomes null once the client is destroyed.
    if (!m_client) {
        auto promise = startedPromise<db::JsonObject>();
        failWith(*promise, std::make_exception_ptr(SorviaException(QStringLiteral("Klient HTTP serwisu OCR został zamknięty."))));
        return promise->future();
    }
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    HttpCallOptions options;
    options.timeoutMs = int(m_timeouts.info.count());
    // Exceptions thrown in this continuation are stored in the returned future. The timeout is
    // tested first, so it keeps its own exception type.
    return finishedHere(HttpCall::fetch(*m_client, request, "GET", {}, options)).then([](const ServiceHttpResponse &r) {
        if (r.timedOut)
            throw OcrTimeoutException();
        if (r.status == 0)
            throw SorviaException(r.error);
        // Only 200 is accepted here, while the upload takes 200 to 299. The refusal carries just
        // the status text, without reading the body's detail or code.
        if (r.status != 200)
            throw OcrHttpException(r.status, fallbackDetail(r.status));
        return parseOcrJsonObject(r.body);
    });
}

// A missing client or a status other than 200 gives false, so the caller learns whether the
// service answered well but not why it failed.
QFuture<bool> OcrRemoteDataSourceImpl::ping()
{
    if (!m_client)
        return QtFuture::makeReadyFuture(false);
    HttpCallOptions options;
    options.timeoutMs = int(m_timeouts.health.count());
    return finishedHere(HttpCall::fetch(*m_client, QNetworkRequest(buildUrl(m_baseUrl, QStringLiteral("/health"))), "GET", {}, options))
        .then([](const ServiceHttpResponse &r) { return r.status == 200; });
}
