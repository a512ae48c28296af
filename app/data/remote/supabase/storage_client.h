#pragma once

#include "base/error/failures.h"
#include "data/remote/supabase/supabase_error.h"
#include "data/remote/supabase/supabase_http.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <optional>

class SupabaseClient;

struct StorageFileOptions {
    QString contentType = QStringLiteral("application/octet-stream");
    int cacheControlSeconds = 3600;
    bool upsert = false; // overwrite an existing object
};

struct StorageSortBy {
    QString column = QStringLiteral("name"); // "name", "created_at", "updated_at"
    QString order = QStringLiteral("asc");   // "asc", "desc"
};

struct StorageListOptions {
    int limit = 100;
    int offset = 0;
    StorageSortBy sortBy;
    QString search;
};

// One entry of a listing: an object, or a folder (no id, no metadata).
struct StorageObjectInfo {
    QString name;
    QString id;
    QString createdAt;
    QString updatedAt;
    QString lastAccessedAt;
    QJsonObject metadata;

    bool isFolder() const { return id.isEmpty() && metadata.isEmpty(); }
    qint64 size() const { return metadata.value(QLatin1String("size")).toInteger(); }
    QString mimeType() const { return metadata.value(QLatin1String("mimetype")).toString(); }
    static StorageObjectInfo fromJson(const QJsonObject &o);
};

struct StorageUploadResult {
    QString key; // "<bucket>/<path>"
    QString id;
};

// The objects of one bucket. Paths are checked before any request: no empty segment, no
// "." or "..", no backslash, no leading "/"; every segment is percent-encoded.
class StorageBucket {
public:
    QFuture<SupabaseResult<StorageUploadResult>> upload(const QString &path, const QByteArray &data,
                                                        const StorageFileOptions &options = {}) const;
    // Overwrites (PUT).
    QFuture<SupabaseResult<StorageUploadResult>> update(const QString &path, const QByteArray &data,
                                                        const StorageFileOptions &options = {}) const;
    QFuture<SupabaseResult<QByteArray>> download(const QString &path) const;
    QFuture<SupabaseResult<QList<StorageObjectInfo>>> list(const QString &prefix = {},
                                                           const StorageListOptions &options = {}) const;
    QFuture<SupabaseResult<QList<StorageObjectInfo>>> remove(const QStringList &paths) const;
    // An absolute address that serves the object without credentials for `expiresInSeconds`.
    QFuture<SupabaseResult<QString>> createSignedUrl(const QString &path, int expiresInSeconds) const;

    const QString &bucket() const { return m_bucket; }

    // Why a path is refused, or nothing when it is acceptable.
    static std::optional<QString> pathProblem(const QString &path);

private:
    friend class SupabaseStorage;
    StorageBucket(QPointer<SupabaseClient> client, QString bucket) : m_client(std::move(client)), m_bucket(std::move(bucket)) {}
    QFuture<SupabaseResult<StorageUploadResult>> send(const QByteArray &method, const QString &path, const QByteArray &data,
                                                      const StorageFileOptions &options) const;
    // "/object/<bucket>/<path>" below /storage/v1, every segment encoded.
    QByteArray objectPath(const QByteArray &prefix, const QString &path = {}) const;
    HttpRequest request(const QByteArray &method, const QByteArray &storagePath) const;
    HttpRequest jsonRequest(const QByteArray &method, const QByteArray &storagePath, const QJsonObject &body) const;

    QPointer<SupabaseClient> m_client;
    QString m_bucket;
};

class SupabaseStorage {
public:
    StorageBucket from(const QString &bucket) const { return StorageBucket(m_client, bucket); }

private:
    friend class SupabaseClient;
    explicit SupabaseStorage(QPointer<SupabaseClient> client) : m_client(std::move(client)) {}
    QPointer<SupabaseClient> m_client;
};
