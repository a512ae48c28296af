#pragma once

#include "http_exchange.h"
#include "jwt_codec.h"
#include "pg_client.h"
#include "token_gate.h"

#include <QString>
#include <expected>

// Buckets and objects under /storage/v1: files on disk, metadata in the database, access by
// the rules of each bucket.
class StorageService {
public:
    StorageService(QString root, PgPool &pool, const TokenGate &gate, const JwtCodec &jwt)
        : m_root(std::move(root)), m_pool(pool), m_gate(gate), m_jwt(jwt)
    {
    }

    HttpReply handle(const HttpRequestData &request, const QString &subPath);

    static HttpReply error(int status, const QString &error, const QString &message);
    // The largest body a request to this route may bring (an object upload: its bucket's
    // limit plus room for a form envelope).
    static qint64 requestLimit(const QByteArray &method, const QString &path);

private:
    enum class Operation { Upload, Download, Sign, List, Remove };

    HttpReply upload(const Caller &caller, const QString &bucket, const QString &path, const HttpRequestData &request,
                     bool overwrite);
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
