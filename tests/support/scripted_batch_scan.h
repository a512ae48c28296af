#pragma once

#include "kit/capture/scan_ports.h"

#include <QFuture>

#include <exception>
#include <optional>

// A batch scan that skips the picker and the review: hands the given entries to the page's
// save step and keeps its outcome (the review would stay open on a refusal).
class ScriptedBatchScan : public BatchScanCapture {
public:
    QList<ParishRecordDto> entries;
    std::optional<QString> saveError;
    bool saved = false;
    QString word;

    QFuture<void> pickAndProcessBatchOcr(QWidget *, OnSave onSave, const QString &sacramentWord) override
    {
        word = sacramentWord;
        return onSave(entries).then([this] { saved = true; }).onFailed([this](const std::exception &e) {
            saveError = QString::fromUtf8(e.what());
        });
    }
};
