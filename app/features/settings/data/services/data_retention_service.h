#pragma once

#include <QFuture>
#include <QString>

// Removes the temporary scan files the recognition work leaves on disk.
class DataRetentionService {
public:
    // The cache location's "ocr_scans" folder, where working copies of scans are kept.
    static QString temporaryScanFolder();

    // Removes the regular files lying directly in the scan folder (never what a link points
    // to, never a sub-folder) on a worker; completes with how many it removed.
    static QFuture<int> purgeTemporaryScanCache();
    static QFuture<int> purgeTemporaryScanCache(const QString &folder);
};
