#pragma once

#include "base/error/failures.h"
#include "base/utils/parish_asset_path.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ParishConfigurationLocalDataSource;
class SupabaseClient;

// What the logo and signature repositories share: resolving a stored path to something that
// shows at once, uploading an image under its content key and storing that key in the
// configuration, whose outbox row the engine pushes. The two sides differ only where `asset`
// says so (key folder, bare Base64, what an unreachable storage leaves).
class ParishImageStore : public std::enable_shared_from_this<ParishImageStore> {
public:
    using Asset = parish_asset_path::Asset;
    static constexpr int pathCacheSeconds = 300;

    ParishImageStore(Asset asset, std::shared_ptr<ParishConfigurationLocalDataSource> local,
                     SupabaseClient *client);

    QFuture<Result<std::optional<QString>>> get();
    QFuture<Result<Unit>> save(QString path);
    QFuture<Result<Unit>> remove();
    QFuture<void> sync(std::optional<QString> path);

    // The folder of local copies of stored images (parish_assets/logos or /signatures).
    QString copyFolder() const;
    // The clock of the path cache; none restores the system clock.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    bool isFresh(const QString &path) const;
    std::optional<QString> copyPathFor(const QString &key) const;

    QFuture<QString> ensureLocal(QString path);
    QFuture<std::optional<QString>> resolveFromStorage(QString key);
    QFuture<std::optional<QString>> upload(QString path);
    QFuture<void> publish(QString path);

    QFuture<std::optional<QString>> storedPath();
    QFuture<void> storeLocally(QString path);
    QFuture<void> removeLocally();

    Asset m_asset;
    std::shared_ptr<ParishConfigurationLocalDataSource> m_local;
    QPointer<SupabaseClient> m_client;
    QHash<QString, QDateTime> m_pathCache;
    std::function<QDateTime()> m_clock;
};
