#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>

class SupabaseClient;

// Where the printout images come from beyond this computer: the backend's storage bucket
// "parish-assets" and plain web addresses. Every fetch fails (an exceptional future) rather
// than hanging or growing without bound: it ends after `timeoutMs` and refuses bodies larger
// than `maxBytes`.
class PrintoutImageSource {
public:
    static constexpr int timeoutMs = 15000;
    static constexpr qint64 maxBytes = 10 * 1024 * 1024; // the bucket's own limit

    virtual ~PrintoutImageSource() = default;
    // Throws when storage cannot be reached at all (no backend client yet).
    virtual void ensureStorage() {}
    virtual QFuture<QByteArray> download(const QString &key) = 0;
    virtual QFuture<QString> createSignedUrl(const QString &key, int expiresInSeconds) = 0;
    // Any status but 200 is a failure.
    virtual QFuture<QByteArray> httpGet(const QString &url) = 0;
};

struct PrintoutFetchLimits {
    int timeoutMs = PrintoutImageSource::timeoutMs;
    qint64 maxBytes = PrintoutImageSource::maxBytes;
};

// The program's source: the backend client's storage, and HTTP through Qt Network.
class BackendPrintoutImageSource : public PrintoutImageSource {
public:
    using Limits = PrintoutFetchLimits;
    // The client is looked up at each fetch: reading it before start-up set it up fails.
    explicit BackendPrintoutImageSource(std::function<std::shared_ptr<SupabaseClient>()> client, Limits limits = PrintoutFetchLimits());
    void ensureStorage() override;
    QFuture<QByteArray> download(const QString &key) override;
    QFuture<QString> createSignedUrl(const QString &key, int expiresInSeconds) override;
    QFuture<QByteArray> httpGet(const QString &url) override;

    // A GET with a deadline and a size cap, answered on the calling thread.
    static QFuture<QByteArray> fetch(const QString &url, int timeoutMs = PrintoutImageSource::timeoutMs,
                                     qint64 maxBytes = PrintoutImageSource::maxBytes);

private:
    std::function<std::shared_ptr<SupabaseClient>()> m_client;
    Limits m_limits;
};
