#include "features/settings/data/services/data_retention_service.h"

#include "base/error/exceptions.h"
#include "base/async/future_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent>

namespace {

struct Outcome {
    int removed = 0;
    QStringList failed;
};

Outcome removeFilesIn(const QString &folder)
{
    Outcome outcome;
    const QFileInfo root(folder);
    // A folder that is itself a link could lead anywhere on the disk.
    if (!root.exists() || root.isSymLink() || !root.isDir())
        return outcome;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || !entry.isFile())
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            ++outcome.removed;
        else
            outcome.failed << entry.fileName();
    }
    return outcome;
}

} // namespace

QString DataRetentionService::temporaryScanFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("ocr_scans"));
}

QFuture<int> DataRetentionService::purgeTemporaryScanCache()
{
    return purgeTemporaryScanCache(temporaryScanFolder());
}

QFuture<int> DataRetentionService::purgeTemporaryScanCache(const QString &folder)
{
    // The worker only counts; the failure is raised in the continuation so that callers
    // see the message itself rather than the worker's wrapper around it.
    return finishedHere(QtConcurrent::run([folder] { return removeFilesIn(folder); })).then([](const Outcome &outcome) {
        if (!outcome.failed.isEmpty())
            throw SorviaException(QStringLiteral("nie można usunąć %1 z %2 plików (%3)")
                                      .arg(outcome.failed.size())
                                      .arg(outcome.failed.size() + outcome.removed)
                                      .arg(outcome.failed.join(QStringLiteral(", "))));
        return outcome.removed;
    });
}
