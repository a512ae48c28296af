/*
 * Provides what the backup tests need in place of real storage and ready-made data: an in-memory
 * storage backend and helpers to write, read and count database rows. The backend answers each
 * call with a future that is already finished, so no event loop is needed, and records uploads and
 * the last listing for tests to inspect. Tests steer it by filling its public fields before the
 * call.
 */
#pragma once

#include "core/services/parish_backup_backend.h"
#include "data/local/app_database.h"
#include "data/local/database_fixture.h"
#include "data/remote/supabase/supabase_http.h" // readyFuture

#include <QJsonValue>
#include <QMap>
#include <QPromise>

#include <algorithm>

// Storage in memory: objects keyed "<bucket>/<path>"; an upload never replaces an object.
class MemoryBackupBackend : public ParishBackupBackend {
public:
    QMap<QString, QByteArray> objects;
    QHash<QString, QJsonValue> sizes; // listed "size" by object key; default: the byte count
    QStringList uploads;              // every attempt, "<bucket>/<path>"
    bool failList = false;
    std::optional<QString> user;
    // Stays at -1 until list is called, so a test can tell that no listing took place.
    int lastLimit = -1;
    int lastOffset = -1;
    QString lastPrefix;

    QFuture<Result<Unit>> upload(const QString &bucket, const QString &path, const QByteArray &bytes,
                                 const QString &) override
    {
        const QString key = bucket + '/' + path;
        // Noted before the duplicate check, so a refused upload counts as an attempt as well.
        uploads << key;
        if (objects.contains(key))
            return readyFuture<Result<Unit>>(fail(ServerFailure("The resource already exists")));
        objects.insert(key, bytes);
        return readyFuture<Result<Unit>>(Unit{});
    }
    QFuture<Result<QByteArray>> download(const QString &bucket, const QString &path) override
    {
        const QString key = bucket + '/' + path;
        if (!objects.contains(key))
            return readyFuture<Result<QByteArray>>(fail(ServerFailure("Object not found")));
        return readyFuture<Result<QByteArray>>(objects.value(key));
    }
    QFuture<Result<QList<BackupStorageObject>>> list(const QString &bucket, const QString &prefix, int limit,
                                                     int offset) override
    {
        // Recorded before the failure switch, so the arguments of a failing listing can be checked
        // too.
        lastLimit = limit;
        lastOffset = offset;
        lastPrefix = prefix;
        if (failList)
            return readyFuture<Result<QList<BackupStorageObject>>>(fail(ServerFailure("storage offline")));
        QList<BackupStorageObject> found;
        const QString folder = bucket + '/' + prefix + '/';
        for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
            // Only direct children are listed. With the folder "b/p1/", the key "b/p1/a" is found
            // as "a", while "b/p1/x/a" is skipped.
            if (!it.key().startsWith(folder) || it.key().mid(folder.size()).contains('/'))
                continue;
            // The size is a raw JSON value so that a test can list a wrong number or even a text
            // in place of the true byte count.
            const QJsonValue size = sizes.value(it.key(), QJsonValue(qint64(it.value().size())));
            found.append({it.key().mid(folder.size()), QJsonObject{{"size", size}}});
        }
        // Names run in descending order, and sorting comes before paging. With a, b and c stored,
        // offset 1 and limit 1 give b.
        std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.name > b.name; });
        return readyFuture<Result<QList<BackupStorageObject>>>(found.mid(offset, limit));
    }
    QFuture<Result<Unit>> remove(const QString &bucket, const QStringList &paths) override
    {
        // A path that is not stored is passed over, and the call still succeeds.
        for (const QString &p : paths)
            objects.remove(bucket + '/' + p);
        return readyFuture<Result<Unit>>(Unit{});
    }
    std::optional<QString> sessionUserId() const override { return user; }
};

// Writes one row through the raw column map, the required columns filled with placeholders.
inline void putRow(db::AppDatabase &database, const QString &table, const QVariantMap &values)
{
    database.run([&](db::Connection &c) {
        // The name must belong to a table of this schema, as the result is dereferenced straight
        // away.
        const db::TableInfo *t = database.tableByName(table);
        QVariantMap row = requiredValues(*t);
        // The given values go in last and so replace the placeholders for the same columns.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        c.insert(*t, row);
    });
}

inline QList<QVariantMap> queryRows(db::AppDatabase &database, const QString &sql)
{
    return database.run([&](db::Connection &c) { return c.query(sql); });
}

inline qint64 countRows(db::AppDatabase &database, const QString &table)
{
    return database.run([&](db::Connection &c) { return c.queryValue("SELECT COUNT(*) FROM " + table).toLongLong(); });
}
