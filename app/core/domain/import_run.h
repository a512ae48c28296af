#pragma once

#include <QString>

// One file import as the journal keeps it, while it can still be undone.
struct ImportRun {
    QString id;
    QString label;
    int records = 0; // records it created or changed
    qint64 startedAt = 0; // seconds since the epoch
    bool operator==(const ImportRun &) const = default;
};
