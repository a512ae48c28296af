#pragma once

#include "kit/capture/scan_ports.h"
#include "base/error/exceptions.h"
#include "data/local/ordered_json.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The records exchanged with the recognition service. Readers are strict: a present value
// of the wrong JSON type makes the whole answer unreadable (OcrFormatException).

class OcrFormatException : public SorviaException {
public:
    explicit OcrFormatException(const QString &message) : SorviaException(message) {}
};

// One file to send. The MIME type stays with the request; the service never sees it.
struct OcrRequest {
    QByteArray bytes;
    QString fileName;
    QString mimeType;

    // The bytes themselves are not compared, only their count.
    bool operator==(const OcrRequest &o) const
    {
        return bytes.size() == o.bytes.size() && fileName == o.fileName && mimeType == o.mimeType;
    }
};

// "raw_ocr": only the page's whole text is kept.
struct OcrResultModel {
    QString text;
    bool operator==(const OcrResultModel &) const = default;
    static OcrResultModel fromJson(const db::JsonObject &json);
};

struct ParishPageExtractionDto {
    QList<ParishRecordDto> records;
    bool operator==(const ParishPageExtractionDto &) const = default;
    static ParishPageExtractionDto fromJson(const db::JsonObject &json);
};

struct ProcessParishRecordResponseDto {
    OcrResultModel rawOcr;
    ParishPageExtractionDto extraction;
    bool operator==(const ProcessParishRecordResponseDto &) const = default;
    static ProcessParishRecordResponseDto fromJson(const db::JsonObject &json);
    // The body of a successful scan: one JSON object.
    static ProcessParishRecordResponseDto fromBody(const QByteArray &body);
};

// GET /info: shown on the status page only.
struct OcrServiceInfo {
    QString backend = QStringLiteral("unknown");
    QString modelName;
    qint64 baseSize = 1024;
    qint64 imageSize = 640;
    bool cropMode = true;
    qint64 maxLength = 32768;
    qint64 ngramWindow = 128;
    qint64 maxUploadBytes = 20971520;
    qint64 maxConcurrentJobs = 1;

    bool operator==(const OcrServiceInfo &) const = default;
    static OcrServiceInfo fromJson(const db::JsonObject &json);
};

// One recognised entry as JSON: all thirteen keys in their order, absent values as null.
db::JsonObject parishRecordToJson(const ParishRecordDto &dto);
ParishRecordDto parishRecordFromJson(const db::JsonObject &json);

// Parses a body that must be one JSON object.
db::JsonObject parseOcrJsonObject(const QByteArray &body);
