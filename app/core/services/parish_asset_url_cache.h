#pragma once

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <functional>

class SupabaseClient;

// Signed download addresses of the parish's stored images, one map for the whole process.
// An address is handed out again while its request started less than 300 seconds ago; the
// "parish-assets/" prefix is dropped first, so both forms of a key share one entry.
class ParishAssetUrlCache {
public:
    static constexpr int lifetimeSeconds = 300;

    // Fails with the storage client's error (the map then stays as it was).
    static QFuture<QString> signedUrlForPath(SupabaseClient &client, const QString &path);
    static void invalidate(const QString &path);
    static void clearAll();

    static bool contains(const QString &path);
    // The clock used for ages; none restores the system clock.
    static void setClock(std::function<QDateTime()> clock);
};
