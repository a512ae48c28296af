#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// A pulled row that was not written, and why.
struct PulledRowRefusal {
    QString table;
    QString recordId;
    // Why, in Polish, with what to do about it.
    QString reason;
    // The register's act number, for rows of the registers.
    std::optional<QString> actNumber = std::nullopt;
    // The local database refused the write (an act number held by a local act): the row is kept
    // and written again by later pulls until it fits. Rows that can never be right are not.
    bool kept = false;
    // Not a refusal: the record was deleted on another computer while this one held an edit of
    // it; the delete was taken and the edit is shown here, for the office to see what it lost.
    bool deletedElsewhere = false;

    bool operator==(const PulledRowRefusal &) const = default;
};

// What every caller of a synchronisation run receives.
struct SyncResult {
    bool success = false;
    // Set on failure: the offline text or the error's text; also when pulled rows were refused.
    std::optional<QString> message = std::nullopt;
    int pushed = 0;
    int pulled = 0;
    // Tables whose pulled rows were not all written, with how many were not.
    QList<QPair<QString, int>> refusedByTable = {};

    bool operator==(const SyncResult &) const = default;
};

// The counts of the two steps of a run.
struct PushResult {
    int count = 0;
};
struct PullResult {
    int count = 0;
};
