/*
 * Moves one image of the parish configuration, the logo or the signature, between the local
 * configuration, a folder of copies and remote storage. Reading goes from the stored path through
 * ensureLocal and, for a storage key, on to resolveFromStorage, which prefers a copy on disk to a
 * download. Saving stores the path locally first; publish then uploads the image and replaces the
 * path with the result, provided the configuration still holds the same image. File contents are
 * read and written on worker threads.
 */
#include "features/settings/data/repositories/parish_image_store.h"

#include "base/utils/future_coroutine.h"
#include "data/remote/supabase/supabase_client.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"
#include "features/parish_setup/domain/entities/image_reference.h"
#include "features/settings/data/services/parish_asset_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace {

using parish_asset_path::Form;

const Failure cacheFailure = CacheFailure(QStringLiteral("Cache Failure"));

// An unreadable file and an empty one both give an empty array; upload treats them alike and
// leaves the path as it is.
QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opening a file does not create its folder, so that comes first. The result is true only when
// every byte was taken and flushed.
bool writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

// Gives a reference, so the same helper reads and replaces the field; callers need a configuration
// they may change, which is why they copy the const ones first.
std::optional<QString> &pathOf(ParishConfiguration &c, parish_asset_path::Asset asset)
{
    return asset == parish_asset_path::Asset::Logo ? c.logoPath : c.signaturePath;
}

} // namespace

ParishImageStore::ParishImageStore(Asset asset, std::shared_ptr<ParishConfigurationLocalDataSource> local,
                                   SupabaseClient *client)
    : m_asset(asset), m_local(std::move(local)), m_client(client)
{
}

QString ParishImageStore::copyFolder() const
{
    return QDir(ParishAssetService::rootFolder()).filePath(m_asset == Asset::Logo ? QStringLiteral("logos") : QStringLiteral("signatures"));
}

// An entry noted at 12:00:00 is fresh at 12:04:59 and no longer at 12:05:00, because 300 seconds
// must not be reached. A path that was never noted is not fresh.
bool ParishImageStore::isFresh(const QString &path) const
{
    const auto it = m_pathCache.constFind(path);
    return it != m_pathCache.constEnd() && it->secsTo(now()) < pathCacheSeconds;
}

std::optional<QString> ParishImageStore::copyPathFor(const QString &key) const
{
    // The key comes from synced data: its last segment must stay a plain name in our folder.
    const QString name = parish_asset_path::withoutBucket(key).section(QLatin1Char('/'), -1);
    // A key ending in "a/logo.png" gives "logo.png", while one ending in "a/.." gives ".." and is
    // refused, as it would leave the folder. The backslash is refused because Windows reads it as
    // a separator.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('\\')))
        return std::nullopt;
    return QDir(copyFolder()).filePath(name);
}

QFuture<std::optional<QString>> ParishImageStore::storedPath()
{
    return m_asset == Asset::Logo ? m_local->getLogoPath() : m_local->getSignaturePath();
}

QFuture<void> ParishImageStore::storeLocally(QString path)
{
    return m_asset == Asset::Logo ? m_local->saveLogoPath(path) : m_local->saveSignaturePath(path);
}

QFuture<void> ParishImageStore::removeLocally()
{
    return m_asset == Asset::Logo ? m_local->removeLogo() : m_local->removeSignature();
}

QFuture<Result<std::optional<QString>>> ParishImageStore::get()
{
    // Each coroutine here that uses the object after a wait holds it this way, so that it survives
    // until the work ends even if its repository is gone. It requires an object owned by a shared
    // pointer.
    auto self = shared_from_this();
    try {
        auto reading = storedPath();
        const std::optional<QString> path = co_await reading;
        if (!path)
            co_return std::optional<QString>();
        if (isFresh(*path))
            co_return path;
        auto resolving = ensureLocal(*path);
        const QString resolved = co_await resolving;
        m_pathCache.insert(resolved, now());
        co_return std::optional<QString>(resolved);
    } catch (...) {
        co_return fail(cacheFailure);
    }
}

// The path is taken by value because the coroutine outlives the call; a reference could dangle
// after the first wait.
QFuture<QString> ParishImageStore::ensureLocal(QString path)
{
    auto self = shared_from_this();
    switch (parish_asset_path::formOf(path, m_asset)) {
    case Form::DataUri:
        // Inline images need neither disk nor network, so they skip the cache check made for keys
        // and files.
        co_return path;
    case Form::BareBase64:
        co_return QStringLiteral("data:image/png;base64,") + path;
    case Form::StorageKey: {
        if (isFresh(path))
            co_return path;
        auto fetching = resolveFromStorage(path);
        const std::optional<QString> local = co_await fetching;
        if (!local)
            co_return path;
        // The entry is for the local file, not for the key, so asking again with the key leads
        // back to resolveFromStorage, which then finds the copy on disk.
        m_pathCache.insert(*local, now());
        co_return *local;
    }
    case Form::LocalFile:
        break;
    }
    if (isFresh(path))
        co_return path;
    // The disk is asked on a worker so that a slow drive does not hold up the caller's thread. The
    // path comes back unchanged whatever the answer.
    auto checking = QtConcurrent::run([path] { return QFileInfo::exists(path); });
    if (co_await checking)
        m_pathCache.insert(path, now());
    co_return path;
}

// An empty result means that no local copy could be had; ensureLocal then hands back the key
// itself. A copy already on disk ends the search before the client is looked at, so it also serves
// without a connection.
QFuture<std::optional<QString>> ParishImageStore::resolveFromStorage(QString key)
{
    auto self = shared_from_this();
    key = parish_asset_path::withoutBucket(key);
    const std::optional<QString> copy = copyPathFor(key);
    if (!copy)
        co_return std::nullopt;
    try {
        const QString target = *copy;
        auto checking = QtConcurrent::run([target] {
            QDir().mkpath(QFileInfo(target).absolutePath());
            return QFileInfo::exists(target);
        });
        if (co_await checking)
            co_return copy;
    } catch (...) {
        // Counts as no copy.
    }
    try {
        if (!m_client || m_client->isPlaceholder())
            co_return std::nullopt;
        auto downloading = m_client->storage().from(parish_asset_path::bucket).download(key);
        const SupabaseResult<QByteArray> bytes = co_await downloading;
        // An empty download counts as none; written to disk, it would be found by the next
        // existence check and taken for the image.
        if (!bytes || bytes->isEmpty())
            co_return std::nullopt;
        const QString target = *copy;
        const QByteArray data = *bytes;
        auto writing = QtConcurrent::run([target, data] { return writeWholeFile(target, data); });
        if (co_await writing)
            co_return copy;
    } catch (...) {
    }
    co_return std::nullopt;
}

QFuture<Result<Unit>> ParishImageStore::save(QString path)
{
    auto self = shared_from_this();
    try {
        // The path is stored before anything is uploaded, so the choice survives an unreachable
        // storage, and publish can compare against it. When this step fails, nothing is uploaded.
        auto storing = storeLocally(path);
        co_await storing;
    } catch (...) {
        co_return fail(cacheFailure);
    }
    try {
        auto publishing = publish(path);
        co_await publishing;
    } catch (...) {
        // Only the signature side lets a failed read of the configuration through.
        co_return fail(cacheFailure);
    }
    // Success means the path is stored locally. It does not promise an upload, since publish
    // returns quietly in several cases without one.
    co_return Unit{};
}

QFuture<Result<Unit>> ParishImageStore::remove()
{
    auto self = shared_from_this();
    try {
        m_pathCache.clear();
        // The removal's own save queues the configuration for the engine.
        auto removing = removeLocally();
        co_await removing;
    } catch (...) {
        co_return fail(cacheFailure);
    }
    co_return Unit{};
}

QFuture<void> ParishImageStore::sync(std::optional<QString> path)
{
    auto self = shared_from_this();
    try {
        auto reading = m_local->getParishConfiguration();
        const std::optional<ParishConfiguration> configuration = co_await reading;
        if (!configuration)
            co_return;
        ParishConfiguration copy = *configuration;
        // A path given by the caller wins over the stored one; with neither there is nothing to
        // publish.
        const std::optional<QString> chosen = path ? path : pathOf(copy, m_asset);
        if (!chosen)
            co_return;
        auto publishing = publish(*chosen);
        co_await publishing;
    } catch (...) {
        // Never reported: the outbox carries the configuration later.
    }
}

// Gives the value the configuration should hold next: the storage key after an upload, a data URI
// when the image has to travel inline, or the path itself when it is left unread. An empty result
// tells publish to change nothing.
QFuture<std::optional<QString>> ParishImageStore::upload(QString path)
{
    auto self = shared_from_this();
    try {
        QByteArray bytes;
        QString extension;
        const bool dataUri = parish_asset_path::formOf(path, m_asset) == Form::DataUri;
        if (dataUri) {
            const auto uri = image_reference::parseDataUri(path);
            if (!uri || uri->bytes.isEmpty())
                co_return std::nullopt;
            bytes = uri->bytes;
            extension = parish_asset_path::extensionForMimeType(uri->mimeType);
        } else {
            // A stored key, another computer's path or any file outside our folder passes
            // through unread: synced data must not make us upload arbitrary files.
            if (!ParishAssetService::isOwnedFile(path))
                co_return path;
            const QString source = path;
            auto reading = QtConcurrent::run([source] { return readWholeFile(source); });
            bytes = co_await reading;
            if (bytes.isEmpty())
                co_return path;
            extension = parish_asset_path::fileExtension(path);
        }
        // The key is made from the image's bytes, so sending the same image again meets its own
        // earlier object; upsert lets that repeat replace it instead of being refused.
        const QString key = parish_asset_path::objectKey(m_asset, bytes, extension);
        const QString mimeType = parish_asset_path::mimeTypeForExtension(extension);
        bool uploaded = false;
        bool answered = false;
        if (m_client && !m_client->isPlaceholder()) {
            StorageFileOptions options;
            options.contentType = mimeType;
            options.cacheControlSeconds = 3600;
            options.upsert = true;
            auto sending = m_client->storage().from(parish_asset_path::bucket).upload(key, bytes, options);
            const auto result = co_await sending;
            uploaded = result.has_value();
            // A refusal by the server counts as an answer, a transport error does not. A refused
            // logo is therefore sent inline, while an unreachable storage or a missing client
            // leaves the logo as it was and sends the signature inline.
            answered = uploaded || !result.error().isTransport();
        }
        // Storage out of reach: the logo keeps its stored path, for the run after the next sign-in
        // to upload; a refused upload, and the signature, travel inline.
        if (!answered && m_asset == Asset::Logo)
            co_return std::nullopt;
        if (!uploaded)
            co_return QStringLiteral("data:") + mimeType + QStringLiteral(";base64,") + QString::fromLatin1(bytes.toBase64());
        if (!dataUri) {
            // The copy goes under the name resolveFromStorage looks for, so once the configuration
            // holds the key, this computer can show the image without a download.
            if (const auto copy = copyPathFor(key)) {
                const QString target = *copy;
                auto writing = QtConcurrent::run([target, bytes] { return writeWholeFile(target, bytes); });
                co_await writing;
            }
        }
        co_return key;
    } catch (...) {
        co_return std::nullopt;
    }
}

QFuture<void> ParishImageStore::publish(QString path)
{
    auto self = shared_from_this();
    std::optional<ParishConfiguration> current;
    std::optional<QString> uploaded;
    try {
        auto reading = m_local->getParishConfiguration();
        const std::optional<ParishConfiguration> before = co_await reading;
        if (!before)
            co_return;
        ParishConfiguration read = *before;
        // Remembers what was stored before the upload, which may take long. If this was A and the
        // user saves B meanwhile, the second read finds B, differs from A, and the result for A is
        // dropped.
        const std::optional<QString> was = pathOf(read, m_asset);
        auto uploading = upload(path);
        uploaded = co_await uploading;
        // An upload that gave nothing must not replace the stored image with an empty one.
        if (!uploaded)
            co_return;
        auto rereading = m_local->getParishConfiguration();
        // The result is written into this second reading, not the first, so other fields changed
        // during the upload are kept. If the stored value already equals the result, no save
        // follows and no needless outbox row arises.
        current = co_await rereading;
        // A save that came in meanwhile has queued its own image; this one is stale.
        if (!current || pathOf(*current, m_asset) != was || pathOf(*current, m_asset) == uploaded)
            co_return;
    } catch (...) {
        // The rethrown error reaches save, which reports it as a cache failure, and sync, which
        // swallows it.
        if (m_asset == Asset::Signature)
            throw;
        co_return;
    }
    // The backend learns the key from this save's outbox row: the engine is its only writer.
    pathOf(*current, m_asset) = uploaded;
    current->updatedAt = db::DateTime::nowUtc();
    current->isSynced = false;
    try {
        auto saving = m_local->saveParishConfiguration(*current);
        co_await saving;
    } catch (...) {
        // The path saved before stays, with its own outbox row.
    }
}
