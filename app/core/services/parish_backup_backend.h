#pragma once

#include "base/error/failures.h"

#include <QByteArray>
#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QPointer>

#include <optional>

class SupabaseClient;

// One object of a bucket listing.
struct BackupStorageObject {
    QString name;
    QJsonObject metadata;
};

// What the backup service needs of the backend: storage and the session's user.
class ParishBackupBackend {
public:
    virtual ~ParishBackupBackend() = default;
    // As a new object: an existing object of that path is never replaced.
    virtual QFuture<Result<Unit>> upload(const QString &bucket, const QString &path, const QByteArray &bytes,
                                         const QString &contentType) = 0;
    virtual QFuture<Result<QByteArray>> download(const QString &bucket, const QString &path) = 0;
    // The objects directly under the prefix, sorted by name descending.
    virtual QFuture<Result<QList<BackupStorageObject>>> list(const QString &bucket, const QString &prefix, int limit,
                                                             int offset) = 0;
    virtual QFuture<Result<Unit>> remove(const QString &bucket, const QStringList &paths) = 0;
    virtual std::optional<QString> sessionUserId() const = 0;
};

// The backend client's storage and auth.
class SupabaseParishBackupBackend : public ParishBackupBackend {
public:
    explicit SupabaseParishBackupBackend(SupabaseClient &client);

    QFuture<Result<Unit>> upload(const QString &bucket, const QString &path, const QByteArray &bytes,
                                 const QString &contentType) override;
    QFuture<Result<QByteArray>> download(const QString &bucket, const QString &path) override;
    QFuture<Result<QList<BackupStorageObject>>> list(const QString &bucket, const QString &prefix, int limit,
                                                     int offset) override;
    QFuture<Result<Unit>> remove(const QString &bucket, const QStringList &paths) override;
    std::optional<QString> sessionUserId() const override;

private:
    // Gone with its container: every call then fails.
    QPointer<SupabaseClient> m_client;
};
