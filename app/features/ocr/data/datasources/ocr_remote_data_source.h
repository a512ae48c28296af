#pragma once

#include "base/error/exceptions.h"
#include "features/ocr/data/models/ocr_models.h"

#include <QFuture>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

class QNetworkAccessManager;

// The service refused a request (a status outside 200 to 299).
class OcrHttpException : public SorviaException {
public:
    OcrHttpException(int statusCode, QString detail, std::optional<QString> code = std::nullopt);

    int statusCode() const { return m_statusCode; }
    const QString &detail() const { return m_detail; }
    const std::optional<QString> &code() const { return m_code; }
    // "OcrHttpException(413): HTTP 413": the form the screens show.
    QString toString() const { return message(); }

private:
    int m_statusCode;
    QString m_detail;
    std::optional<QString> m_code;
};

// No answer within a request's limit.
class OcrTimeoutException : public SorviaException {
public:
    OcrTimeoutException() : SorviaException(QStringLiteral("TimeoutException: serwis OCR nie odpowiedział w wyznaczonym czasie")) {}
};

// Limits of the three calls. The scan's covers the sending and the arrival of the status and
// headers; its body then has a time and a size of its own, so a service that trickles or
// floods its answer cannot hold the program.
struct OcrTimeouts {
    std::chrono::milliseconds scan{1200 * 1000};
    std::chrono::milliseconds info{10 * 1000};
    std::chrono::milliseconds health{5 * 1000};
    std::chrono::milliseconds body{180 * 1000};
    qint64 maxBodyBytes = 32 * 1024 * 1024;
};

class OcrRemoteDataSource {
public:
    virtual ~OcrRemoteDataSource() = default;
    virtual QFuture<ProcessParishRecordResponseDto> processParishRecord(const OcrRequest &request,
                                                                        const QString &sacramentType) = 0;
    // The decoded object of GET /info.
    virtual QFuture<db::JsonObject> getServiceInfo() = 0;
    // Whether GET /health answers 200.
    virtual QFuture<bool> ping() = 0;
};

class OcrRemoteDataSourceImpl : public OcrRemoteDataSource {
public:
    OcrRemoteDataSourceImpl(QString baseUrl, QNetworkAccessManager *client, OcrTimeouts timeouts = {});

    const QString &baseUrl() const { return m_baseUrl; }

    QFuture<ProcessParishRecordResponseDto> processParishRecord(const OcrRequest &request,
                                                                const QString &sacramentType) override;
    QFuture<db::JsonObject> getServiceInfo() override;
    QFuture<bool> ping() override;

    // The base address and the path joined as text, nothing added or removed between them.
    static QUrl buildUrl(const QString &baseUrl, const QString &path,
                         const QList<std::pair<QString, QString>> &query = {});
    // The part of a file name after its last "/" or "\": no local path leaves the machine.
    static QString baseFileName(const QString &fileName);

private:
    QString m_baseUrl;
    QPointer<QNetworkAccessManager> m_client;
    OcrTimeouts m_timeouts;
};
