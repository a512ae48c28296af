#pragma once

#include "base/error/failures.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One file of a backup archive.
struct ParishBackupEntry {
    QString name;
    QByteArray data;
    bool isDirectory = false;
    bool operator==(const ParishBackupEntry &) const = default;
};

// The ZIP container of a backup: regular files (0644), deflate, UTF-8 names, in memory.
class ParishBackupArchive {
public:
    static Result<QByteArray> encode(const QList<ParishBackupEntry> &entries, const QDateTime &modified);
    // The entries in archive order, or the reader's error.
    static Result<QList<ParishBackupEntry>> decode(const QByteArray &zip);

    // Why an entry name may not be taken as a path inside the archive ("..", an absolute or
    // drive path, a backslash), or nothing.
    static std::optional<QString> unsafeNameReason(const QString &name);
};
