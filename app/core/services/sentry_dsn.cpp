#include "core/services/sentry_dsn.h"

std::optional<SentryDsn> SentryDsn::parse(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.userName().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString project = path.mid(slash + 1);
    if (project.isEmpty())
        return std::nullopt;
    SentryDsn dsn;
    dsn.publicKey = url.userName();
    dsn.secretKey = url.password();
    dsn.projectId = project;
    QUrl endpoint;
    endpoint.setScheme(url.scheme());
    endpoint.setHost(url.host());
    endpoint.setPort(url.port());
    endpoint.setPath(path.left(slash) + QStringLiteral("/api/") + project + QStringLiteral("/envelope/"));
    dsn.envelopeUrl = endpoint;
    return dsn;
}

QByteArray SentryDsn::authHeader(const QString &clientName) const
{
    QString v = QStringLiteral("Sentry sentry_version=7, sentry_client=%1, sentry_key=%2").arg(clientName, publicKey);
    if (!secretKey.isEmpty())
        v += QStringLiteral(", sentry_secret=") + secretKey;
    return v.toUtf8();
}
