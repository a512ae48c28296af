/*
 * Hands out signed image addresses and remembers them in a process-wide hash under the path
 * without its bucket prefix. A young enough entry is returned at once; otherwise storage signs a
 * new address, which replaces the old entry. The hash has no lock, so its users have to share one
 * thread.
 */
#include "core/services/parish_asset_url_cache.h"

#include "base/utils/future_coroutine.h"
#include "base/utils/parish_asset_path.h"
#include "data/remote/supabase/supabase_client.h"

#include <QHash>
#include <QPointer>

#include <stdexcept>

namespace {

struct SignedUrlEntry {
    QString url;
    QDateTime startedAt;
};

QHash<QString, SignedUrlEntry> &entries()
{
    static QHash<QString, SignedUrlEntry> map;
    return map;
}

std::function<QDateTime()> &clockOverride()
{
    static std::function<QDateTime()> now;
    return now;
}

QDateTime now() { return clockOverride() ? clockOverride()() : QDateTime::currentDateTime(); }

} // namespace

QFuture<QString> ParishAssetUrlCache::signedUrlForPath(SupabaseClient &clientRef, const QString &path)
{
    QPointer<SupabaseClient> client(&clientRef);
    // Copied before the first suspension, because the path reference may no longer be valid when
    // the coroutine resumes.
    const QString key = parish_asset_path::withoutBucket(path);
    // Taken before the request, so the time spent waiting for the answer counts towards the
    // entry's age.
    const QDateTime startedAt = now();
    // At 299 seconds the entry is still used, at 300 a new address is requested.
    if (auto it = entries().constFind(key); it != entries().constEnd() && it->startedAt.secsTo(startedAt) < lifetimeSeconds)
        co_return it->url;
    auto request = client->storage().from(parish_asset_path::bucket).createSignedUrl(key, lifetimeSeconds);
    SupabaseResult<QString> signedUrl = co_await request;
    if (!signedUrl)
        throw std::runtime_error(signedUrl.error().toString().toStdString());
    entries().insert(key, {*signedUrl, startedAt});
    co_return *signedUrl;
}

void ParishAssetUrlCache::invalidate(const QString &path) { entries().remove(parish_asset_path::withoutBucket(path)); }

void ParishAssetUrlCache::clearAll() { entries().clear(); }

bool ParishAssetUrlCache::contains(const QString &path) { return entries().contains(parish_asset_path::withoutBucket(path)); }

void ParishAssetUrlCache::setClock(std::function<QDateTime()> clockFunction) { clockOverride() = std::move(clockFunction); }
