#pragma once

// What the import benchmarks share: the flow's host as a screen without dialogs runs it, and the
// process's resident memory and its peak.

#include "core/services/universal_import_handler.h"

#include <QDirIterator>
#include <QFile>

namespace bench {

struct QuietImportHost : ImportFlowHost {
    explicit QuietImportHost(QString parish) : parish(std::move(parish)) {}
    bool isQuietMode() const override { return true; }
    bool isScreenShown() const override { return true; }
    std::optional<QString> activeParishId() override { return parish; }
    void openProgressDialog(const QString &, std::shared_ptr<ImportProgress>) override {}
    void closeProgressDialog() override {}
    QFuture<void> takeSnapshot(const QString &) override { return QtFuture::makeReadyFuture(); }
    void startSynchronizeAll() override {}
    void showImportSummary(const QString &, int, int, int) override {}
    void showImportErrorDialog(const QString &, const UserFriendlyDatabaseError &, std::function<void()>) override {}
    QString parish;
};

// A field of /proc/self/status in MB ("VmRSS:", "VmHWM:").
inline double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}
inline double peakRssMb() { return statusMb("VmHWM:"); }
inline double rssMb() { return statusMb("VmRSS:"); }

// Bytes this process has had written to the disk so far ("write_bytes" of /proc/self/io), in MB.
inline double writtenMb()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("write_bytes:"))
            return line.mid(12).trimmed().toDouble() / (1024.0 * 1024.0);
    return 0;
}

// The size of the files under a folder (the database, its journal and log), in MB; of them,
// those whose name ends with `suffix` only, when given.
inline double folderMb(const QString &path, const QString &suffix = {})
{
    double bytes = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (suffix.isEmpty() || it.fileName().endsWith(suffix))
            bytes += double(it.fileInfo().size());
    }
    return bytes / (1024.0 * 1024.0);
}

// The peak from here on: what was freed before does not count.
inline void resetPeakRss()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace bench
