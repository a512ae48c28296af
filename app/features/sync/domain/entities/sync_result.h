#pragma once

#include <QString>

#include <optional>

// What every caller of a synchronisation run receives.
struct SyncResult {
    bool success = false;
    // Set on failure: the offline text or the error's text.
    std::optional<QString> message = std::nullopt;
    int pushed = 0;
    int pulled = 0;

    bool operator==(const SyncResult &) const = default;
};

// The counts of the two steps of a run.
struct PushResult {
    int count = 0;
};
struct PullResult {
    int count = 0;
};
