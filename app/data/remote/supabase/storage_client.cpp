/*
 * Builds and sends the storage requests of one bucket: upload, update, download, listing, removal
 * and signed addresses. Each operation first checks the client and the paths it was given, and a
 * refusal comes back as a finished future without any request. Otherwise the request is put
 * together from the client's address, headers and time-out, and the answer is mapped to a value or
 * a SupabaseError. Callers therefore handle local refusals, transport failures and server errors
 * in the same way.
 */
#include "data/remote/supabase/storage_client.h"

#include "data/remote/supabase/supabase_client.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The least time-out for uploads and downloads, in milliseconds.
constexpr int transferInactivityMs = 60000;

// Only an answered request has a status and body to read an error from; otherwise the transport's
// own failure is passed on.
SupabaseError storageError(const HttpResponse &r)
{
    return r.answered() ? SupabaseError::fromHttp(SupabaseErrorKind::Storage, r.status, r.body) : r.transportFailure();
}

// Segments are encoded one by one so that "/" stays a separator. An empty first segment would
// leave no slash behind, so paths are expected to have passed pathProblem.
QByteArray encodedPath(const QString &path)
{
    QByteArray out;
    for (const QString &segment : path.split(QLatin1Char('/'))) {
        if (!out.isEmpty())
            out += '/';
        out += encodePathSegment(segment);
    }
    return out;
}

// Wraps the error in a future that is already finished, so callers get the same type as for a sent
// request.
template <typename T>
QFuture<SupabaseResult<T>> refused(const SupabaseError &e)
{
    return readyFuture<SupabaseResult<T>>(std::unexpected(e));
}

// Listings and removals both answer with an array of objects.
SupabaseResult<QList<StorageObjectInfo>> objectsOf(const HttpResponse &resp)
{
    // Past this check, a body that is not a JSON array gives an empty list, not an error.
    if (!resp.success())
        return std::unexpected(storageError(resp));
    QList<StorageObjectInfo> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(resp.body).array())
        out << StorageObjectInfo::fromJson(v.toObject());
    return out;
}

} // namespace

StorageObjectInfo StorageObjectInfo::fromJson(const QJsonObject &o)
{
    StorageObjectInfo info;
    info.name = o.value(QLatin1String("name")).toString();
    info.id = o.value(QLatin1String("id")).toString();
    info.createdAt = o.value(QLatin1String("created_at")).toString();
    info.updatedAt = o.value(QLatin1String("updated_at")).toString();
    info.lastAccessedAt = o.value(QLatin1String("last_accessed_at")).toString();
    info.metadata = o.value(QLatin1String("metadata")).toObject();
    return info;
}

// Returns the message for the first rule the path breaks, or nothing when it may be used. The text
// is shown as the message of an invalidInput error.
std::optional<QString> StorageBucket::pathProblem(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("Pusta ścieżka pliku.");
    if (path.startsWith(QLatin1Char('/')))
        return QStringLiteral("Ścieżka pliku nie może zaczynać się od „/”.");
    if (path.contains(QLatin1Char('\\')))
        return QStringLiteral("Ścieżka pliku nie może zawierać znaku „\\”.");
    for (const QString &segment : path.split(QLatin1Char('/'))) {
        // An empty segment comes from a doubled or trailing slash, so "a//b" and "a/" are both
        // refused. Dot segments are refused because URL handling may resolve them and so point at
        // another object.
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return QStringLiteral("Nieprawidłowa ścieżka pliku: %1").arg(path);
        for (const QChar ch : segment)
            if (ch.unicode() < 0x20)
                return QStringLiteral("Ścieżka pliku zawiera znaki sterujące.");
    }
    return std::nullopt;
}

// The prefix must end with "/", as the bucket is appended directly. With prefix "/object/", bucket
// "docs" and path "a/b.txt" the result is "/object/docs/a/b.txt"; without a path it ends at the
// bucket, as listing and removal need.
QByteArray StorageBucket::objectPath(const QByteArray &prefix, const QString &path) const
{
    QByteArray out = prefix + encodePathSegment(m_bucket);
    if (!path.isEmpty())
        out += '/' + encodedPath(path);
    return out;
}

HttpRequest StorageBucket::request(const QByteArray &method, const QByteArray &storagePath) const
{
    HttpRequest r;
    r.method = method;
    // The path is already percent-encoded, so the address is joined as bytes and parsed as
    // encoded; a "%2F" inside a segment must not turn into a separator. Strict mode gives an
    // invalid URL for malformed input instead of repairing it.
    r.url = QUrl::fromEncoded(m_client->storageUrl().toEncoded() + storagePath, QUrl::StrictMode);
    r.headers = m_client->credentialHeaders();
    r.timeoutMs = m_client->requestTimeoutMs();
    return r;
}

// Starts from the plain request, so credentials and time-out are the same, and adds the compact
// JSON body with its content type.
HttpRequest StorageBucket::jsonRequest(const QByteArray &method, const QByteArray &storagePath, const QJsonObject &body) const
{
    HttpRequest r = request(method, storagePath);
    r.addHeader("Content-Type", "application/json");
    r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return r;
}

// Shared by upload and update, which differ only in the HTTP method. Everything is checked before
// the request is built, so bad input never reaches the network.
QFuture<SupabaseResult<StorageUploadResult>> StorageBucket::send(const QByteArray &method, const QString &path,
                                                                  const QByteArray &data,
                                                                  const StorageFileOptions &options) const
{
    using R = StorageUploadResult;
    // This test must come first: everything below goes through the client.
    if (!m_client || m_client->isPlaceholder())
        return refused<R>(SupabaseError::notConfigured());
    if (auto problem = pathProblem(path))
        return refused<R>(SupabaseError::invalidInput(*problem));
    // The bucket follows the path rules and must also be a single segment, hence the extra test
    // for "/".
    if (auto problem = pathProblem(m_bucket); problem || m_bucket.contains(QLatin1Char('/')))
        return refused<R>(SupabaseError::invalidInput(QStringLiteral("Nieprawidłowa nazwa zasobnika.")));

    HttpRequest r = request(method, objectPath("/object/", path));
    r.addHeader("Content-Type", options.contentType.toUtf8());
    r.addHeader("cache-control", "max-age=" + QByteArray::number(options.cacheControlSeconds));
    r.addHeader("x-upsert", options.upsert ? "true" : "false");
    r.body = data;
    // Raises a short limit but never lowers a long one: 20000 becomes 60000, while 90000 stays.
    r.timeoutMs = qMax(m_client->requestTimeoutMs(), transferInactivityMs);
    r.timeoutOnInactivity = true;
    return m_client->http().sendMapped<SupabaseResult<R>>(r, [](const HttpResponse &resp) -> SupabaseResult<R> {
        if (!resp.success())
            return std::unexpected(storageError(resp));
        // A success whose body is not a JSON object still counts as a success, with an empty key
        // and id.
        const QJsonObject o = QJsonDocument::fromJson(resp.body).object();
        return R{o.value(QLatin1String("Key")).toString(), o.value(QLatin1String("Id")).toString()};
    });
}

QFuture<SupabaseResult<StorageUploadResult>> StorageBucket::upload(const QString &path, const QByteArray &data,
                                                                    const StorageFileOptions &options) const
{
    // The upsert choice travels in a header, not in the method.
    return send("POST", path, data, options);
}

QFuture<SupabaseResult<StorageUploadResult>> StorageBucket::update(const QString &path, const QByteArray &data,
                                                                    const StorageFileOptions &options) const
{
    return send("PUT", path, data, options);
}

// Uses the same raised time-out as uploads. The body is returned as received, so an empty object
// gives an empty array and not an error.
QFuture<SupabaseResult<QByteArray>> StorageBucket::download(const QString &path) const
{
    if (!m_client || m_client->isPlaceholder())
        return refused<QByteArray>(SupabaseError::notConfigured());
    if (auto problem = pathProblem(path))
        return refused<QByteArray>(SupabaseError::invalidInput(*problem));
    HttpRequest r = request("GET", objectPath("/object/", path));
    r.timeoutMs = qMax(m_client->requestTimeoutMs(), transferInactivityMs);
    r.timeoutOnInactivity = true;
    return m_client->http().sendMapped<SupabaseResult<QByteArray>>(r, [](const HttpResponse &resp) -> SupabaseResult<QByteArray> {
        if (!resp.success())
            return std::unexpected(storageError(resp));
        return resp.body;
    });
}

QFuture<SupabaseResult<QList<StorageObjectInfo>>> StorageBucket::list(const QString &prefix,
                                                                       const StorageListOptions &options) const
{
    using R = QList<StorageObjectInfo>;
    if (!m_client || m_client->isPlaceholder())
        return refused<R>(SupabaseError::notConfigured());
    // An empty prefix is allowed here and lists from the top of the bucket. Any other must pass
    // the path rules, so it is given without a trailing slash: "photos", not "photos/".
    if (!prefix.isEmpty()) {
        if (auto problem = pathProblem(prefix))
            return refused<R>(SupabaseError::invalidInput(*problem));
    }
    const QJsonObject body{
        {QStringLiteral("prefix"), prefix},
        {QStringLiteral("limit"), options.limit},
        {QStringLiteral("offset"), options.offset},
        {QStringLiteral("sortBy"),
         QJsonObject{{QStringLiteral("column"), options.sortBy.column}, {QStringLiteral("order"), options.sortBy.order}}},
        {QStringLiteral("search"), options.search},
    };
    // The URL names only the bucket; the prefix goes in the body, where it needs no
    // percent-encoding.
    const HttpRequest r = jsonRequest("POST", objectPath("/object/list/"), body);
    return m_client->http().sendMapped<SupabaseResult<R>>(r, objectsOf);
}

QFuture<SupabaseResult<QList<StorageObjectInfo>>> StorageBucket::remove(const QStringList &paths) const
{
    using R = QList<StorageObjectInfo>;
    if (!m_client || m_client->isPlaceholder())
        return refused<R>(SupabaseError::notConfigured());
    QJsonArray prefixes;
    // One bad path refuses the whole call before anything is sent, so no part of the list is
    // removed.
    for (const QString &p : paths) {
        if (auto problem = pathProblem(p))
            return refused<R>(SupabaseError::invalidInput(*problem));
        prefixes.append(p);
    }
    // All paths go in one request, in the body, and the answer is read as a list of objects.
    const HttpRequest r = jsonRequest("DELETE", objectPath("/object/"), {{QStringLiteral("prefixes"), prefixes}});
    return m_client->http().sendMapped<SupabaseResult<R>>(r, objectsOf);
}

// Asks the server to sign access to one object and turns its relative answer into a full address.
// The lifetime is passed on in seconds without a range check here.
QFuture<SupabaseResult<QString>> StorageBucket::createSignedUrl(const QString &path, int expiresInSeconds) const
{
    if (!m_client || m_client->isPlaceholder())
        return refused<QString>(SupabaseError::notConfigured());
    if (auto problem = pathProblem(path))
        return refused<QString>(SupabaseError::invalidInput(*problem));
    const HttpRequest r =
        jsonRequest("POST", objectPath("/object/sign/", path), {{QStringLiteral("expiresIn"), expiresInSeconds}});
    // Taken now and captured by value, so the callback does not need the client when the answer
    // arrives.
    const QByteArray base = m_client->storageUrl().toEncoded();
    return m_client->http().sendMapped<SupabaseResult<QString>>(r, [base](const HttpResponse &resp) -> SupabaseResult<QString> {
        if (!resp.success())
            return std::unexpected(storageError(resp));
        const QString signedPath = QJsonDocument::fromJson(resp.body).object().value(QLatin1String("signedURL")).toString();
        // A success status alone is not enough: without the address there is nothing to hand out,
        // so this becomes an error that keeps the HTTP status.
        if (signedPath.isEmpty())
            return std::unexpected(SupabaseError{SupabaseErrorKind::Storage, resp.status, QStringLiteral("invalid_response"),
                                                 QStringLiteral("The server answered without a signed address"), {}, {}});
        // Relative to /storage/v1; never follow an absolute address from the answer to
        // another host.
        if (signedPath.startsWith(QLatin1Char('/')))
            return QString::fromUtf8(base) + signedPath;
        // Adds the missing separator, so "object/x" and "/object/x" give the same result. An
        // absolute address in the answer ends up as mere path text behind the base.
        return QString::fromUtf8(base) + QLatin1Char('/') + signedPath;
    });
}
