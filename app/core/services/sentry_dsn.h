#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The parts of a Sentry-protocol DSN: scheme://public_key[:secret]@host[:port]/[path/]project_id
struct SentryDsn {
    QString publicKey;
    QString secretKey;
    QString projectId;
    QUrl envelopeUrl; // …/api/<project>/envelope/

    static std::optional<SentryDsn> parse(const QString &dsn);
    // The X-Sentry-Auth header value.
    QByteArray authHeader(const QString &clientName) const;
};
