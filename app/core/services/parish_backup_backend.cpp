/*
 * Performs the backup's storage calls through the Supabase client and turns their outcomes into
 * the app's Result type. Each storage method checks the weak client pointer first, then maps the
 * answer in a continuation, so a storage error reaches the caller as a failure value inside the
 * future.
 */
#include "core/services/parish_backup_backend.h"

#include "base/async/future_utils.h"
#include "core/services/session_user.h"
#include "base/async/async_task.h"
#include "data/remote/supabase/supabase_client.h"

namespace {
// Gives a future that is already settled with a ServerFailure, so callers handle a vanished client
// just like a failed request.
template <typename T>
QFuture<Result<T>> clientGone()
{
    return async::ready<Result<T>>(fail(ServerFailure(QStringLiteral("Połączenie z serwerem nie jest dostępne."))));
}
} // namespace

SupabaseParishBackupBackend::SupabaseParishBackupBackend(SupabaseClient &client) : m_client(&client) {}

QFuture<Result<Unit>> SupabaseParishBackupBackend::upload(const QString &bucket, const QString &path,
                                                          const QByteArray &bytes, const QString &contentType)
{
    if (!m_client)
        return clientGone<Unit>();
    StorageFileOptions options;
    options.contentType = contentType;
    // With upsert off, a path that is already taken gives an error. RestoreRun counts on this
    // being harmless: it ignores upload errors, and an image still in the bucket stays as it is.
    options.upsert = false;
    return finishedHere(m_client->storage().from(bucket).upload(path, bytes, options)).then([](SupabaseResult<StorageUploadResult> r) {
        return r ? Result<Unit>(Unit{}) : Result<Unit>(fail(r.error().toFailure()));
    });
}

QFuture<Result<QByteArray>> SupabaseParishBackupBackend::download(const QString &bucket, const QString &path)
{
    if (!m_client)
        return clientGone<QByteArray>();
    return finishedHere(m_client->storage().from(bucket).download(path)).then([](SupabaseResult<QByteArray> r) {
        return r ? Result<QByteArray>(*r) : Result<QByteArray>(fail(r.error().toFailure()));
    });
}

QFuture<Result<QList<BackupStorageObject>>> SupabaseParishBackupBackend::list(const QString &bucket,
                                                                              const QString &prefix, int limit,
                                                                              int offset)
{
    if (!m_client)
        return clientGone<QList<BackupStorageObject>>();
    StorageListOptions options;
    options.limit = limit;
    options.offset = offset;
    // Archive names of one parish differ only in their fixed-width UTC time, so descending names
    // mean newest first: "20250301T140509Z" comes before "20250228T235959Z". A limited listing
    // therefore keeps the newest archives.
    options.sortBy = {QStringLiteral("name"), QStringLiteral("desc")};
    return finishedHere(m_client->storage().from(bucket).list(prefix, options)).then([](SupabaseResult<QList<StorageObjectInfo>> r) {
        if (!r)
            return Result<QList<BackupStorageObject>>(fail(r.error().toFailure()));
        QList<BackupStorageObject> objects;
        // The name is passed on as listed, relative to the prefix; ListRun puts the folder in
        // front again to get the full object path.
        for (const StorageObjectInfo &info : *r)
            objects.append({info.name, info.metadata});
        return Result<QList<BackupStorageObject>>(objects);
    });
}

QFuture<Result<Unit>> SupabaseParishBackupBackend::remove(const QString &bucket, const QStringList &paths)
{
    if (!m_client)
        return clientGone<Unit>();
    return finishedHere(m_client->storage().from(bucket).remove(paths)).then([](SupabaseResult<QList<StorageObjectInfo>> r) {
        return r ? Result<Unit>(Unit{}) : Result<Unit>(fail(r.error().toFailure()));
    });
}

std::optional<QString> SupabaseParishBackupBackend::sessionUserId() const { return sessionUserIdOf(m_client.data()); }
