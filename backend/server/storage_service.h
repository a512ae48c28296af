#pragma once

#include "http_exchange.h"
#include "jwt_codec.h"
#include "pg_client.h"
#include "token_gate.h"

#include <QString>
#include <QTemporaryFile>
#include <expected>
#include <functional>

// Buckets and objects under /storage/v1: files on disk, metadata in the database, access by
// the rules of each bucket.
class StorageService {
public:
    StorageService(QString root, PgPool &pool, const TokenGate &gate, const JwtCodec &jwt);

    HttpReply handle(const HttpRequestData &request, const QString &subPath);

    // Backup uploads are too large to hold: their body is written to a spool file as it arrives.
    static bool spools(const QByteArray &method, const QString &path);
    // Answers a spooled upload once its body is whole (the file, and the MD5 of its bytes).
    using SpooledUpload = std::function<HttpReply(QTemporaryFile &body, const QByteArray &md5)>;
    // Checks a spooled upload on its head (path, caller and right), so that a body that would
    // be refused is never written; the head carries no body.
    std::expected<SpooledUpload, HttpReply> admitSpooled(const HttpRequestData &head);
    QString spoolDirectory() const;

    static HttpReply error(int status, const QString &error, const QString &message);
    // The largest body a request to this route may bring (an object upload: its bucket's
    // limit plus room for a form envelope).
    static qint64 requestLimit(const QByteArray &method, const QString &path);

private:
    enum class Operation { Upload, Download, Sign, List, Remove };
    enum class Kind { Plain, List, Sign, Authenticated };
    // The object a request names under /storage/v1/object/.
    struct Route {
        Kind kind = Kind::Plain;
        QString bucket;
        QString path;
    };
    // The object an upload stores, before its file is written.
    struct Stored {
        QByteArray type;
        qint64 size = 0;
        QByteArray md5;
        QByteArray cacheControl;
    };

    std::expected<Route, HttpReply> routeOf(const HttpRequestData &request, const QString &subPath) const;
    std::expected<Caller, HttpReply> callerOf(const HttpRequestData &request) const;
    HttpReply upload(const Caller &caller, const QString &bucket, const QString &path, const HttpRequestData &request,
                     bool overwrite);
    HttpReply uploadSpooled(const Caller &caller, const Route &route, const HttpRequestData &head, QTemporaryFile &body,
                            const QByteArray &md5);
    // Records the object and writes its file (`write` to the final path) in one transaction.
    HttpReply store(const Caller &caller, const QString &bucket, const QString &path, const Stored &object,
                    bool overwrite, const std::function<bool(const QString &target)> &write);
    HttpReply download(const QString &bucket, const QString &path);
    HttpReply list(const Caller &caller, const QString &bucket, const HttpRequestData &request);
    HttpReply remove(const Caller &caller, const QString &bucket, const HttpRequestData &request);
    HttpReply sign(const Caller &caller, const QString &bucket, const QString &path, const HttpRequestData &request);
    HttpReply signedDownload(const QString &bucket, const QString &path, const HttpRequestData &request);

    // Empty when allowed, else the refusal.
    std::optional<HttpReply> check(const Caller &caller, Operation op, const QString &bucket, const QString &path,
                                   const QByteArray &body = {});
    bool callerMay(const Caller &caller, const QByteArray &sqlCondition, const QByteArray &parish = {});
    QString filePath(const QString &bucket, const QString &path) const;

    QString m_root;
    PgPool &m_pool;
    const TokenGate &m_gate;
    const JwtCodec &m_jwt;
};

// Paths: no empty segment, no "." or "..", no backslash, no leading "/".
bool validObjectPath(const QString &path);
