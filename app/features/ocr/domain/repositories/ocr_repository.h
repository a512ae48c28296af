#pragma once

#include "base/error/failures.h"
#include "features/ocr/data/models/ocr_models.h"

#include <QFuture>

// The three kinds of failure of the recognition service's configuration call.
inline const QString ocrTimeoutMessage = QStringLiteral("Przekroczono czas oczekiwania na odpowiedź serwisu OCR.");
// The configuration call timed out.
inline Failure OcrTimeoutFailure() { return ServerFailure(ocrTimeoutMessage); }
// The service answered with an unwanted status.
inline Failure OcrServerFailure(QString message) { return ServerFailure(std::move(message)); }
// Anything else: no connection, an unreadable answer.
inline Failure OcrNetworkFailure(const QString &error) { return UnknownFailure(QStringLiteral("Blad sieci: ") + error); }

class OcrRepository {
public:
    virtual ~OcrRepository() = default;
    virtual QFuture<Result<OcrServiceInfo>> getServiceInfo() = 0;
    virtual QFuture<bool> isHealthy() = 0;
};
