/*
 * Turns a stored image reference into something a view can load, trying the cheap answers first
 * and signing only what is left. Apart from an empty reference, which gives no value, each path
 * that yields no signed address ends with the reference itself.
 */
#include "features/parish_setup/data/datasources/remote/parish_asset_links.h"

#include "core/services/parish_asset_url_cache.h"
#include "base/utils/future_coroutine.h"
#include "data/remote/supabase/supabase_client.h"
#include "features/parish_setup/domain/entities/image_reference.h"

#include <QPointer>

QFuture<std::optional<QString>> resolveDisplayAddress(SupabaseClient *clientPtr, const std::optional<QString> &reference,
                                                      int expiresInSeconds)
{
    QPointer<SupabaseClient> client(clientPtr);
    const QString text = reference.value_or(QString());
    if (text.isEmpty())
        co_return std::nullopt;
    // Checked before the client, so these references resolve even with no client or a placeholder
    // one.
    if (image_reference::isWebAddress(text) || image_reference::isDataUri(text))
        co_return text;
    if (!client || client->isPlaceholder())
        co_return text;
    try {
        // Views ask for the short lifetime: those addresses come from the shared cache.
        if (expiresInSeconds == ParishAssetUrlCache::lifetimeSeconds) {
            auto signing = ParishAssetUrlCache::signedUrlForPath(*client, text);
            const QString url = co_await signing;
            if (!url.isEmpty())
                co_return url;
            co_return text;
        }
        SupabaseResult<QString> signedUrl =
            co_await client->storage().from(image_reference::assetsBucket).createSignedUrl(image_reference::objectPath(text), expiresInSeconds);
        // An error result, an empty address and an exception all fall through to the final return
        // of the reference.
        if (signedUrl && !signedUrl->isEmpty())
            co_return *signedUrl;
    } catch (...) {
    }
    co_return text;
}
