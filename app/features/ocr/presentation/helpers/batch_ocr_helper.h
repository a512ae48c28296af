#pragma once

#include "kit/capture/scan_ports.h"
#include "features/ocr/data/models/ocr_models.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;

namespace batch_ocr {

inline constexpr int maxFiles = 50;
inline constexpr qint64 maxFileBytes = 26214400;   // 25 MiB
inline constexpr qint64 maxBatchBytes = 157286400; // 150 MiB
inline constexpr int maxConcurrentRequests = 3;

// The first limit a pick breaks, as the message to show; nothing when it passes.
std::optional<QString> validateBatchSecurity(const QList<OcrRequest> &files);

// What the progress modal shows; each value announces itself only when it changes.
class BatchRunProgress : public QObject {
    Q_OBJECT
public:
    explicit BatchRunProgress(int total, QString firstName) : m_total(total), m_currentFile(std::move(firstName)) {}

    int total() const { return m_total; }
    int processed() const { return m_processed; }
    const QString &currentFile() const { return m_currentFile; }
    int actsFound() const { return m_actsFound; }
    double progress() const { return m_progress; }

    void setCurrentFile(const QString &name);
    void fileDone(int entries);

    // "Strona: 2 / 3 (66%)": the per cent cut, never rounded up.
    QString pageLine() const;

Q_SIGNALS:
    void changed();

private:
    int m_total;
    int m_processed = 0;
    QString m_currentFile;
    int m_actsFound = 0;
    double m_progress = 0.0;
};

// The modal over a running batch: progress, the file under way, and the stop button.
class BatchProgressModal : public QWidget {
    Q_OBJECT
public:
    BatchProgressModal(BatchRunProgress &progress, std::function<void()> onStop, QWidget *parent = nullptr);

private:
    void refresh();

    BatchRunProgress &m_progress;
    QProgressBar *m_bar;
    QLabel *m_page;
    QLabel *m_found;
    QLabel *m_file;
    QWidget *m_fileRow;
};

// Sends the files to the recognition service, at most three at a time, with the progress
// modal over `context`; the entries in file order. Never fails.
QFuture<QList<ParishRecordDto>> processFilesWithProgress(QWidget *context, ProviderContainer &container,
                                                         QList<OcrRequest> files, QString sacramentType);

} // namespace batch_ocr

// The registers' batch scan: pick pages, recognise them, review, save through the caller.
class OcrBatchScanCapture : public BatchScanCapture {
public:
    explicit OcrBatchScanCapture(ProviderContainer &container) : m_container(container) {}
    QFuture<void> pickAndProcessBatchOcr(QWidget *context, OnSave onSave, const QString &sacramentType) override;

private:
    ProviderContainer &m_container;
};
