/*
 * Serves object storage over HTTP for two fixed buckets, with the bytes in files under a root
 * folder and the metadata in a database table. A request is parsed by routeOf, tied to a signed-in
 * user by callerOf and judged by check before an operation touches anything; only a signed
 * download skips the last two. Uploads arrive either whole in memory or, for backups, spooled to a
 * temporary file after admitSpooled has accepted the head. Both ways end in store, which ties the
 * file write to a database transaction. Rights other than the fixed path rules are asked of the
 * database under the caller's claims.
 */
#include "storage_service.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QScopeGuard>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>

namespace {
// Limits on the object itself, 10 MiB and 200 MiB. requestLimit allows a little more, because a
// form wraps the object in further bytes.
constexpr qint64 kAssetsLimit = 10 * 1024 * 1024;
constexpr qint64 kBackupsLimit = 200 * 1024 * 1024;
const QString kAssets = QStringLiteral("parish-assets");
const QString kBackups = QStringLiteral("sorvia-backups");

// The file part of a form upload, as a range of the body.
struct FormPart {
    // Offsets and not a copy, so the same parser serves a body in memory and one mapped from a
    // file.
    qsizetype start = 0;
    qsizetype size = 0;
    QByteArray type;
    QByteArray cacheControl;
};

// Finds one parameter of a header value and strips its quotes: multipart/form-data; boundary="aB"
// gives aB. The name must be passed in lower case, as it is compared with the lowered item; the
// value keeps its case, which matters for a boundary. Empty when the parameter is absent.
QByteArray headerParameter(const QByteArray &header, const QByteArray &name)
{
    for (const QByteArray &part : header.split(';')) {
        const QByteArray item = part.trimmed();
        if (item.toLower().startsWith(name + '=')) {
            QByteArray value = item.mid(name.size() + 1).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

// A form upload (how browsers and the JavaScript client send a Blob or File) holds the object in
// its file part; its "cacheControl" field is the seconds of max-age. Nothing else is accepted.
std::optional<FormPart> formPart(QByteArrayView body, const QByteArray &contentType)
{
    const QByteArray boundary = headerParameter(contentType, "boundary");
    if (boundary.isEmpty() || boundary.size() > 200)
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    // The line break before a delimiter belongs to the delimiter, not to the content. Searching
    // for both together keeps it out of the stored object.
    const QByteArray nextDelimiter = "\r\n" + delimiter;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return std::nullopt;
    pos += delimiter.size();
    std::optional<FormPart> file;
    QByteArrayView cacheSeconds;
    // At the top of each round pos stands right after a delimiter. Two hyphens there mark the
    // closing one.
    while (pos < body.size() && !body.sliced(pos).startsWith("--")) {
        if (body.sliced(pos).startsWith("\r\n"))
            pos += 2;
        const qsizetype headEnd = body.indexOf("\r\n\r\n", pos);
        if (headEnd < 0)
            return std::nullopt;
        // The search starts at the first content byte, so an empty part is found too, with size 0.
        // A part without a following delimiter means a cut-off body, and the whole form is
        // refused.
        const qsizetype next = body.indexOf(nextDelimiter, headEnd + 4);
        if (next < 0)
            return std::nullopt;
        QByteArray disposition, type;
        // Splitting at the line feed leaves a carriage return on each line, which the trimming
        // removes.
        for (const QByteArray &line : body.sliced(pos, headEnd - pos).toByteArray().split('\n')) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "content-disposition")
                disposition = line.mid(colon + 1).trimmed();
            else if (name == "content-type")
                type = line.mid(colon + 1).trimmed();
        }
        const qsizetype start = headEnd + 4;
        // A file name in the disposition is what makes a part the file; its field name does not
        // matter.
        if (disposition.contains("filename=")) {
            if (file)
                return std::nullopt; // one object per upload
            file = FormPart{start, next - start, type, {}};
        } else if (headerParameter(disposition, "name") == "cacheControl") {
            cacheSeconds = body.sliced(start, next - start).trimmed();
        }
        // Steps over the line break and the delimiter. With the boundary "b" the delimiter is 3
        // bytes long, so a match at 100 moves pos to 105.
        pos = next + 2 + delimiter.size();
    }
    if (!file)
        return std::nullopt;
    bool numeric = false;
    (void)cacheSeconds.toLongLong(&numeric);
    // Only a whole number gets into the header value: 3600 becomes max-age=3600. Other text, or no
    // such field, leaves it empty, and the upload still goes on.
    if (numeric)
        file->cacheControl = "max-age=" + cacheSeconds.toByteArray();
    return file;
}

// These replies are shared by the in-memory and the spooled upload, so that a client sees the same
// answer from both.
HttpReply notAForm() { return StorageService::error(415, "invalid_mime_type", "A form upload must hold exactly one file part"); }
HttpReply tooLarge() { return StorageService::error(413, "Payload too large", "The object exceeded the maximum allowed size"); }
HttpReply notStored() { return StorageService::error(500, "internal", "the object could not be stored"); }

// The image type the bytes are, among those a parish asset may be, or empty. Read from the
// bytes themselves: the type a client names, or the key's extension, can be anything.
QByteArray imageTypeOf(const QByteArray &bytes)
{
    const QByteArrayView b(bytes);
    // The first chunk's name follows the 8 signature bytes and a 4-byte length, hence offset 12.
    if (b.startsWith("\x89PNG\r\n\x1a\n") && b.size() >= 16 && b.sliced(12, 4) == "IHDR")
        return "image/png";
    if (b.startsWith("\xFF\xD8\xFF"))
        return "image/jpeg";
    // RIFF is a container for other formats too, so the form name at 8 is checked as well.
    // Comparing three letters at 12 accepts the lossy, lossless and extended kinds, which differ
    // in the fourth.
    if (b.size() >= 16 && b.startsWith("RIFF") && b.sliced(8, 4) == "WEBP" && b.sliced(12, 3) == "VP8")
        return "image/webp";
    // A drawing: XML whose first element is <svg>.
    QXmlStreamReader xml(bytes);
    // Reads no further than the first element, so the rest of the drawing is not examined. Bytes
    // that are no XML raise a reader error, which ends the loop with an empty result.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name() == QLatin1String("svg") ? QByteArray("image/svg+xml") : QByteArray();
    }
    return {};
}

// Pictures a browser only shows; anything else (a drawing can carry script, and older objects
// were stored unchecked) is handed out as a download, never opened from this origin.
bool shownInline(const QByteArray &type)
{
    return type == "image/png" || type == "image/jpeg" || type == "image/webp";
}

HttpReply denied() { return StorageService::error(403, "Unauthorized", "new row violates row-level security policy"); }

// The first 12 characters of the URL-safe Base64 of the MD5 of the bytes, "=" removed.
QString contentHash(const QByteArray &bytes)
{
    // The 16 bytes of an MD5 give 22 characters without padding; the 12 kept carry 72 bits. The
    // key pattern in check expects exactly this length and alphabet.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        .left(12);
}

// The parish a backup path belongs to ("parishes/<pid>/…"), or empty.
QString backupParish(const QString &path)
{
    // Looks only at the first two segments: parishes/p1/backups/x gives p1. The rest of the path
    // is for the caller to check.
    const QStringList parts = path.split('/');
    return parts.size() >= 2 && parts[0] == QLatin1String("parishes") ? parts[1] : QString();
}

QString encodedPath(const QString &path)
{
    // Encodes each segment by itself, so the slashes between them survive: "a b/c" gives
    // "a%20b/c".
    QStringList parts;
    for (const QString &p : path.split('/'))
        parts << QString::fromLatin1(QUrl::toPercentEncoding(p));
    return parts.join('/');
}
} // namespace

// filePath joins its parts without any check, so this is what keeps a path under its bucket
// folder: no leading slash, no backslash, no "." or ".." segment. Empty segments are refused too,
// and with them double and trailing slashes. Control characters are refused as well.
bool validObjectPath(const QString &path)
{
    if (path.isEmpty() || path.size() > 1024 || path.startsWith('/') || path.contains('\\'))
        return false;
    for (const QString &segment : path.split('/')) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
        for (QChar c : segment)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return false;
    }
    return true;
}

// The body repeats the status as a string, next to the numeric one of the reply itself.
HttpReply StorageService::error(int status, const QString &error, const QString &message)
{
    return HttpReply::json(status, QJsonObject{{"statusCode", QString::number(status)}, {"error", error}, {"message", message}});
}

// Plain concatenation: the path must have passed validObjectPath, in routeOf or in remove.
QString StorageService::filePath(const QString &bucket, const QString &path) const
{
    return m_root + '/' + bucket + '/' + path;
}

// Asks the database one yes-or-no question in a transaction that carries the caller's claims. The
// condition becomes part of the statement, so it must be fixed text; the parish travels as $1. No
// connection, a failed statement or anything but a single "t" counts as no. It takes a pool lease
// of its own, which is why the operations here finish check before they acquire theirs.
bool StorageService::callerMay(const Caller &caller, const QByteArray &sqlCondition, const QByteArray &parish)
{
    auto lease = m_pool.acquire();
    if (!lease)
        return false;
    auto tx = PgTransaction::begin(std::move(*lease), caller.claimsJson);
    if (!tx)
        return false;
    // A null parish means the condition has no placeholder, so no parameter is sent.
    auto r = parish.isNull() ? tx->exec("SELECT " + sqlCondition) : tx->exec("SELECT " + sqlCondition, {parish});
    return r && r->rows() == 1 && r->value(0, 0) == "t";
}

// An empty result means allowed; otherwise the reply to send back. The body counts only for
// uploads to the assets bucket, so spooled backups are checked without one.
std::optional<HttpReply> StorageService::check(const Caller &caller, Operation op, const QString &bucket,
                                               const QString &path, const QByteArray &body)
{
    if (bucket == kAssets) {
        switch (op) {
        case Operation::Upload: {
            static const QRegularExpression key(
                QStringLiteral("^(?:logos/parish_logo_|signatures/parish_signature_)([A-Za-z0-9_-]{12})(\\.[A-Za-z0-9]{1,10})?$"));
            // Compares the 12 characters in the key with the hash of the bytes before the database
            // is asked, so a wrong name costs no query.
            const auto m = key.match(path);
            // The name carries the hash of the bytes, so an overwrite can only write the same bytes.
            if (!m.hasMatch() || m.captured(1) != contentHash(body))
                return denied();
            if (!callerMay(caller, "app.is_operator() OR cardinality(app.writable_parishes()) > 0"))
                return denied();
            return std::nullopt;
        }
        // Open to whoever reaches this point, and callerOf lets only signed-in users through.
        case Operation::Download:
        case Operation::Sign:
            return std::nullopt;
        case Operation::List:
        case Operation::Remove:
            return callerMay(caller, "app.is_operator()") ? std::nullopt : std::optional(denied());
        }
    }
    if (bucket == kBackups) {
        const QString parish = backupParish(path);
        // A path outside a parish, and the parish_default folder, are refused for everybody,
        // operators included, before any query.
        if (parish.isEmpty() || parish == QLatin1String("parish_default"))
            return denied();
        if (op == Operation::Upload) {
            static const QRegularExpression name(
                QStringLiteral("^parishes/([^/]+)/backups/sorvia_backup_([^/]+)_\\d{8}T\\d{6}Z\\.zip$"));
            // The parish stands twice in a backup's name, as folder and inside the file name, and
            // both must agree: a sorvia_backup_p2_ file under parishes/p1 is refused.
            const auto m = name.match(path);
            if (!m.hasMatch() || m.captured(1) != m.captured(2))
                return denied();
        }
        return callerMay(caller, "app.can_write($1)", parish.toUtf8()) ? std::nullopt : std::optional(denied());
    }
    return error(404, "Bucket not found", "Bucket not found");
}

StorageService::StorageService(QString root, PgPool &pool, const TokenGate &gate, const JwtCodec &jwt)
    : m_root(std::move(root)), m_pool(pool), m_gate(gate), m_jwt(jwt)
{
    // Bodies of uploads cut off by a crash are of no use. Another gateway over the same folder
    // may be receiving one: only files untouched for an hour go (a body keeps its pace or ends).
    QDir().mkpath(spoolDirectory());
    const QDateTime stale = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QFileInfo &file : QDir(spoolDirectory()).entryInfoList(QDir::Files | QDir::Hidden))
        if (file.lastModified() < stale)
            QFile::remove(file.absoluteFilePath());
}

// Beside the buckets, on the same disk: a whole body moves into place by a rename.
QString StorageService::spoolDirectory() const { return m_root + QStringLiteral("/.spool"); }

// Tells from method and path alone, before a body is read, whether the upload goes through a file.
// Only direct object paths of the backups bucket match; the list and sign routes have another
// segment in that place.
bool StorageService::spools(const QByteArray &method, const QString &path)
{
    return (method == "POST" || method == "PUT") && path.startsWith(QLatin1String("/storage/v1/object/") + kBackups + '/');
}

std::expected<StorageService::Route, HttpReply> StorageService::routeOf(const HttpRequestData &request,
                                                                        const QString &subPath) const
{
    if (!subPath.startsWith(QLatin1String("object/")))
        return std::unexpected(HttpReply::json(404, QJsonObject{{"message", "no route"}}));
    // Drops "object/", then at most one of the route words.
    // "object/sign/parish-assets/logos/x.png" becomes a Sign route with that bucket and the path
    // logos/x.png, while no route word leaves the kind Route starts with.
    QString rest = subPath.mid(7);
    Route route;
    if (rest.startsWith(QLatin1String("list/"))) {
        route.kind = Kind::List;
        rest = rest.mid(5);
    } else if (rest.startsWith(QLatin1String("sign/"))) {
        route.kind = Kind::Sign;
        rest = rest.mid(5);
    } else if (rest.startsWith(QLatin1String("authenticated/"))) {
        route.kind = Kind::Authenticated;
        rest = rest.mid(14);
    }
    const qsizetype slash = rest.indexOf('/');
    route.bucket = slash < 0 ? rest : rest.left(slash);
    route.path = slash < 0 ? QString() : rest.mid(slash + 1);
    // Only the two known buckets pass, so the spool folder beside them cannot be addressed as one.
    if (route.bucket != kAssets && route.bucket != kBackups)
        return std::unexpected(error(404, "Bucket not found", "Bucket not found"));
    // Listing and deleting name their objects in the request body. A DELETE that does carry a path
    // is let through unchecked here, but handle has no branch for it and answers 404.
    const bool needsPath = route.kind != Kind::List && !(route.kind == Kind::Plain && request.method == "DELETE");
    if (needsPath && !validObjectPath(route.path))
        return std::unexpected(error(400, "InvalidKey", "Invalid key: " + route.path));
    return route;
}

// Turns the outcome of the token check into a caller or a finished 401 reply. Anonymous callers
// are refused as well, so the operations behind it can rely on a user.
std::expected<Caller, HttpReply> StorageService::callerOf(const HttpRequestData &request) const
{
    auto caller = m_gate.resolve(request);
    if (!caller) {
        if (caller.error() == CallerFailure::InvalidApiKey)
            return std::unexpected(HttpReply::json(401, QJsonObject{{"message", "Invalid API key"}}));
        return std::unexpected(
            error(401, "Unauthorized", caller.error() == CallerFailure::TokenExpired ? "jwt expired" : "Invalid JWT"));
    }
    if (caller->anon)
        return std::unexpected(error(401, "Unauthorized", "A signed-in user is required"));
    return *caller;
}

// Decides on an upload from its head alone, before the body is received. On success it returns the
// function that finishes the job once the body lies in a file. The path must begin with the
// storage prefix, as spools makes sure, because the prefix is cut off by length.
std::expected<StorageService::SpooledUpload, HttpReply> StorageService::admitSpooled(const HttpRequestData &head)
{
    auto route = routeOf(head, head.path.mid(QStringLiteral("/storage/v1/").size()));
    if (!route)
        return std::unexpected(route.error());
    auto caller = callerOf(head);
    if (!caller)
        return std::unexpected(caller.error());
    if (auto refused = check(*caller, Operation::Upload, route->bucket, route->path))
        return std::unexpected(*refused);
    // The caller is the one of the head: a token that expires while a long body arrives does
    // not waste the upload. The right is asked again once the body is whole.
    return [this, caller = *caller, route = *route, head](QTemporaryFile &body, const QByteArray &md5) {
        // Caller, route and head are captured as copies because the request may be gone by then.
        // The service itself is captured by pointer and must outlive the returned function.
        return uploadSpooled(caller, route, head, body, md5);
    };
}

HttpReply StorageService::handle(const HttpRequestData &request, const QString &subPath)
{
    auto route = routeOf(request, subPath);
    if (!route)
        return route.error();
    const Kind kind = route->kind;
    const QString &bucket = route->bucket;
    const QString &path = route->path;

    // A signed address is its own credential: no apikey needed.
    if (kind == Kind::Sign && request.method == "GET")
        return signedDownload(bucket, path, request);

    // Every branch from here on needs a signed-in user.
    auto caller = callerOf(request);
    if (!caller)
        return caller.error();

    const QByteArray &m = request.method;
    if (kind == Kind::List && m == "POST")
        return list(*caller, bucket, request);
    if (kind == Kind::Sign && m == "POST")
        return sign(*caller, bucket, path, request);
    if (kind == Kind::Plain && m == "DELETE" && path.isEmpty())
        return remove(*caller, bucket, request);
    if ((kind == Kind::Plain || kind == Kind::Authenticated) && m == "GET") {
        if (auto refused = check(*caller, Operation::Download, bucket, path))
            return *refused;
        return download(bucket, path);
    }
    if (kind == Kind::Plain && (m == "POST" || m == "PUT")) {
        // PUT always asks to overwrite, POST only with the x-upsert header. store still overrules
        // both for backups.
        const bool overwrite = m == "PUT" || request.header("x-upsert").trimmed().toLower() == "true";
        return upload(*caller, bucket, path, request, overwrite);
    }
    return HttpReply::json(404, QJsonObject{{"message", "no route"}});
}

// The largest body to accept for a request: 10 MiB plus 64 KiB for an asset upload, 200 MiB plus
// 64 KiB for a backup, 10 MiB for everything else. The upload methods compare the bare object with
// its own limit later.
qint64 StorageService::requestLimit(const QByteArray &method, const QString &path)
{
    static const QString objects = QStringLiteral("/storage/v1/object/");
    constexpr qint64 kFormRoom = 64 * 1024;
    if ((method == "POST" || method == "PUT") && path.startsWith(objects)) {
        const QString rest = path.mid(objects.size());
        if (rest.startsWith(kAssets + '/'))
            return kAssetsLimit + kFormRoom;
        if (rest.startsWith(kBackups + '/'))
            return kBackupsLimit + kFormRoom;
    }
    return 10 * 1024 * 1024;
}

HttpReply StorageService::upload(const Caller &caller, const QString &bucket, const QString &path,
                                 const HttpRequestData &request, bool overwrite)
{
    QByteArray bytes = request.body;
    QByteArray type = request.header("content-type").trimmed();
    QByteArray cache = request.header("cache-control").trimmed();
    if (type.toLower().startsWith("multipart/")) {
        // Other multipart kinds are refused instead of being stored with their wrapping.
        auto form = type.toLower().startsWith("multipart/form-data") ? formPart(request.body, type) : std::nullopt;
        if (!form)
            return notAForm();
        bytes = request.body.mid(form->start, form->size);
        // For a form, the part's own type and cache field replace those of the request, whose
        // content type describes only the wrapping.
        type = form->type;
        cache = form->cacheControl;
    }
    const qint64 limit = bucket == kAssets ? kAssetsLimit : kBackupsLimit;
    if (bytes.size() > limit)
        return tooLarge();
    // Checks the unwrapped bytes, since the key must carry the hash of the object and not that of
    // the form.
    if (auto refused = check(caller, Operation::Upload, bucket, path, bytes))
        return *refused;
    if (bucket == kAssets) {
        const QByteArray checked = imageTypeOf(bytes);
        if (checked.isEmpty())
            return error(415, "invalid_mime_type", "The object is not an image of an accepted type (PNG, JPEG, WebP, SVG)");
        type = checked;
    }
    const Stored object{type, bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Md5), cache};
    return store(caller, bucket, path, object, overwrite, [&bytes](const QString &target) {
        // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves
        // an existing object intact.
        QSaveFile file(target);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    });
}

// Finishes an upload whose body lies in a file. A plain body is moved into place and keeps the MD5
// passed in; a form's file part is hashed again and copied out.
HttpReply StorageService::uploadSpooled(const Caller &caller, const Route &route, const HttpRequestData &head,
                                        QTemporaryFile &body, const QByteArray &md5)
{
    // Assets need their bytes for the hash and image checks, which this way does not make, so any
    // other bucket is turned away.
    if (route.bucket != kBackups)
        return notStored();
    QByteArray type = head.header("content-type").trimmed();
    Stored object{type, body.size(), md5, head.header("cache-control").trimmed()};
    // A form's file part is a range of the body: it is read through a mapping of the file, never
    // copied whole into memory.
    std::optional<FormPart> form;
    uchar *mapped = nullptr;
    // Unmaps on every return. The mapping has to last until store is done, because the write
    // callback still reads from it.
    const auto unmap = qScopeGuard([&] {
        if (mapped)
            body.unmap(mapped);
    });
    if (type.toLower().startsWith("multipart/")) {
        // An empty file cannot be mapped. It leaves form unset, as a failed mapping does, and both
        // get the reply for a bad form.
        mapped = body.size() > 0 ? body.map(0, body.size()) : nullptr;
        if (mapped)
            form = type.toLower().startsWith("multipart/form-data")
                ? formPart(QByteArrayView(reinterpret_cast<const char *>(mapped), body.size()), type)
                : std::nullopt;
        if (!form)
            return notAForm();
        const QByteArrayView part(reinterpret_cast<const char *>(mapped) + form->start, form->size);
        // The given MD5 covers the whole body with its wrapping, so the part needs a hash of its
        // own.
        object = Stored{form->type, form->size, QCryptographicHash::hash(part, QCryptographicHash::Md5),
                        form->cacheControl};
    }
    if (object.size > kBackupsLimit)
        return tooLarge();
    if (auto refused = check(caller, Operation::Upload, route.bucket, route.path))
        return *refused;
    // Backups are never overwritten.
    return store(caller, route.bucket, route.path, object, false, [&](const QString &target) {
        if (form) {
            QSaveFile file(target);
            return file.open(QIODevice::WriteOnly)
                && file.write(reinterpret_cast<const char *>(mapped) + form->start, form->size) == form->size
                && file.commit();
        }
        // The whole body is the object: moved into place, replacing a stale file of that name.
        if (!body.flush() || std::rename(QFile::encodeName(body.fileName()).constData(),
                                         QFile::encodeName(target).constData()) != 0)
            return false;
        // The file has left its temporary name, so the QTemporaryFile has nothing left to delete.
        body.setAutoRemove(false);
        return true;
    });
}

// Records the object first, then writes the file through the callback, and commits last. If the
// write fails, it returns without a commit, so no row is left pointing at a file that was never
// written. The callback gets the final path, whose folders exist by then, and reports success as
// true. Rights must have been checked before, as none are asked here.
HttpReply StorageService::store(const Caller &caller, const QString &bucket, const QString &path, const Stored &object,
                                bool overwrite, const std::function<bool(const QString &target)> &write)
{
    // Backups are never overwritten.
    if (bucket == kBackups)
        overwrite = false;
    auto lease = m_pool.acquire();
    if (!lease)
        return error(500, "internal", "database unavailable");
    auto tx = PgTransaction::begin(std::move(*lease), {});
    if (!tx)
        return error(500, "internal", tx.error().message);
    // FOR UPDATE locks an existing row until the transaction ends, so two overwrites of one object
    // take turns.
    auto existing = tx->exec("SELECT id::text FROM private.storage_objects WHERE bucket = $1 AND name = $2 FOR UPDATE",
                             {bucket.toUtf8(), path.toUtf8()});
    if (!existing)
        return error(500, "internal", existing.error().message);
    if (existing->rows() > 0 && !overwrite)
        return error(409, "Duplicate", "The resource already exists");
    const QByteArray type = object.type.isEmpty() ? QByteArray("application/octet-stream") : object.type;
    // The quotes are part of an HTTP entity tag, so they are stored with it.
    const QByteArray etag = '"' + object.md5.toHex() + '"';
    const QByteArray &cache = object.cacheControl;
    // An overwrite updates the row in place: id and created_at are not in the SET list and keep
    // their values. An empty cache setting is stored as NULL, which download takes as no header.
    auto stored = tx->exec(
        "INSERT INTO private.storage_objects (bucket, name, mimetype, size, cache_control, etag, owner) "
        "VALUES ($1, $2, $3, $4::bigint, $5, $6, $7) ON CONFLICT (bucket, name) DO UPDATE SET mimetype = EXCLUDED.mimetype, "
        "size = EXCLUDED.size, cache_control = EXCLUDED.cache_control, etag = EXCLUDED.etag, owner = EXCLUDED.owner, "
        "updated_at = date_trunc('milliseconds', now()) RETURNING id::text",
        {bucket.toUtf8(), path.toUtf8(), type, QByteArray::number(object.size),
         cache.isEmpty() ? std::nullopt : std::optional(cache), etag, caller.userId.toUtf8()});
    if (!stored)
        return error(500, "internal", stored.error().message);
    const QString target = filePath(bucket, path);
    // The path may hold folders of its own, which must exist before the file can be opened or
    // moved there.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!write(target))
        return notStored();
    if (!tx->commit())
        return notStored();
    return HttpReply::json(200, QJsonObject{{"Key", bucket + '/' + path}, {"Id", stored->text(0, 0)}});
}

// Sends an object without asking for any right, so check or a valid signed token must come first.
// The file is read whole into memory.
HttpReply StorageService::download(const QString &bucket, const QString &path)
{
    auto lease = m_pool.acquire();
    if (!lease)
        return error(500, "internal", "database unavailable");
    // One statement both finds the row and notes the access. No row means no object, even if a
    // file of that name exists.
    auto found = (*lease)->exec("UPDATE private.storage_objects SET last_accessed_at = date_trunc('milliseconds', now()) "
                                "WHERE bucket = $1 AND name = $2 RETURNING mimetype, cache_control",
                                {bucket.toUtf8(), path.toUtf8()});
    const HttpReply missing = error(404, "not_found", "Object not found");
    if (!found || found->rows() != 1)
        return missing;
    QFile file(filePath(bucket, path));
    // A row whose file cannot be opened gets the same 404 as an unknown object.
    if (!file.open(QIODevice::ReadOnly))
        return missing;
    HttpReply reply{200, found->value(0, 0), file.readAll(), {}};
    if (bucket == kAssets) {
        // Served as what the bytes are, whatever was stored with them.
        const QByteArray checked = imageTypeOf(reply.body);
        reply.contentType = checked.isEmpty() ? QByteArray("application/octet-stream") : checked;
    }
    if (bucket != kAssets || !shownInline(reply.contentType))
        reply.headers.append({QByteArray("Content-Disposition"), QByteArray("attachment")});
    // Keeps browsers from guessing another type than the one declared.
    reply.headers.append({QByteArray("X-Content-Type-Options"), QByteArray("nosniff")});
    if (!found->isNull(0, 1))
        reply.headers.append({"Cache-Control", found->value(0, 1)});
    return reply;
}

// Lists one folder level. Stored names are flat, so folders are derived from the slashes in them;
// filtering, sorting and paging happen here and not in the query.
HttpReply StorageService::list(const Caller &caller, const QString &bucket, const HttpRequestData &request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QString prefix = body.value("prefix").toString();
    // Brings "a", "a/" and "a//" to the same probe "a/". An empty prefix stays empty and matches
    // the whole bucket.
    while (prefix.endsWith('/'))
        prefix.chop(1);
    const QString probe = prefix.isEmpty() ? QString() : prefix + '/';
    // The added "x" makes a full path of the prefix, so that backupParish finds the parish:
    // parishes/p1 becomes parishes/p1/x. In the backups bucket an empty prefix names no parish and
    // is refused.
    if (auto refused = check(caller, Operation::List, bucket, probe + QStringLiteral("x")))
        return *refused;
    // A missing limit means 100 entries. A limit of 0 gives an empty list and a negative one is
    // raised to 0.
    const int limit = std::clamp(body.value("limit").toInt(100), 0, 1000);
    const int offset = std::max(0, body.value("offset").toInt(0));
    const QJsonObject sortBy = body.value("sortBy").toObject();
    const QString sortColumn = sortBy.value("column").toString("name");
    const bool descending = sortBy.value("order").toString() == QLatin1String("desc");
    const QString search = body.value("search").toString();

    auto lease = m_pool.acquire();
    if (!lease)
        return error(500, "internal", "database unavailable");
    // Compares the start of the name literally, so "%" and "_" in a prefix are not wildcards as
    // they would be with LIKE.
    auto rows = (*lease)->exec("SELECT name, id::text, app.iso(created_at), app.iso(updated_at), app.iso(last_accessed_at), "
                               "size, mimetype, cache_control, etag FROM private.storage_objects "
                               "WHERE bucket = $1 AND left(name, length($2)) = $2",
                               {bucket.toUtf8(), probe.toUtf8()});
    if (!rows)
        return error(500, "internal", rows.error().message);
    struct Entry {
        QString name;
        QJsonObject json;
        QString created;
        QString updated;
    };
    std::vector<Entry> entries;
    QSet<QString> folders;
    for (int i = 0; i < rows->rows(); ++i) {
        const QString rest = rows->text(i, 0).mid(probe.size());
        const qsizetype slash = rest.indexOf('/');
        // A slash in the remainder means the object lies deeper. With the probe "a/", the name
        // a/b/c.zip yields the folder b, entered once however many objects it holds. Its null id
        // tells it from an object.
        if (slash >= 0) {
            const QString folder = rest.left(slash);
            if (!folders.contains(folder) && (search.isEmpty() || folder.contains(search))) {
                folders.insert(folder);
                entries.push_back({folder,
                                   QJsonObject{{"name", folder}, {"id", QJsonValue()}, {"updated_at", QJsonValue()},
                                               {"created_at", QJsonValue()}, {"last_accessed_at", QJsonValue()},
                                               {"metadata", QJsonValue()}},
                                   {}, {}});
            }
            continue;
        }
        if (!search.isEmpty() && !rest.contains(search))
            continue;
        const qint64 size = rows->value(i, 5).toLongLong();
        QJsonObject metadata{{"size", size},
                             {"mimetype", rows->text(i, 6)},
                             {"cacheControl", rows->isNull(i, 7) ? QJsonValue() : QJsonValue(rows->text(i, 7))},
                             {"eTag", rows->text(i, 8)},
                             {"lastModified", rows->text(i, 3)},
                             {"contentLength", size},
                             {"httpStatusCode", 200}};
        entries.push_back({rest,
                           QJsonObject{{"name", rest}, {"id", rows->text(i, 1)}, {"created_at", rows->text(i, 2)},
                                       {"updated_at", rows->text(i, 3)}, {"last_accessed_at", rows->text(i, 4)},
                                       {"metadata", metadata}},
                           rows->text(i, 2), rows->text(i, 3)});
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        QString ka = a.name, kb = b.name;
        // The times are ISO text, which sorts in time order, and the name appended to them decides
        // between equal times. Folders have no times, so their key is the name alone. An unknown
        // column sorts by name.
        if (sortColumn == QLatin1String("created_at")) {
            ka = a.created + a.name;
            kb = b.created + b.name;
        } else if (sortColumn == QLatin1String("updated_at")) {
            ka = a.updated + a.name;
            kb = b.updated + b.name;
        }
        return descending ? kb < ka : ka < kb;
    });
    QJsonArray out;
    // Paging comes after sorting and counts folders and objects alike. An offset past the end
    // gives an empty array.
    for (qsizetype i = offset; i < qsizetype(entries.size()) && out.size() < limit; ++i)
        out.append(entries[i].json);
    return HttpReply::json(200, QJsonDocument(out));
}

// Checks every path before deleting the first, so one invalid or refused path leaves all objects
// in place.
HttpReply StorageService::remove(const Caller &caller, const QString &bucket, const HttpRequestData &request)
{
    const QJsonArray prefixes = QJsonDocument::fromJson(request.body).object().value("prefixes").toArray();
    QStringList paths;
    for (const QJsonValue &v : prefixes) {
        const QString path = v.toString();
        if (!validObjectPath(path))
            return error(400, "InvalidKey", "Invalid key: " + path);
        if (auto refused = check(caller, Operation::Remove, bucket, path))
            return *refused;
        paths << path;
    }
    auto lease = m_pool.acquire();
    if (!lease)
        return error(500, "internal", "database unavailable");
    QJsonArray removed;
    for (const QString &path : paths) {
        auto r = (*lease)->exec("DELETE FROM private.storage_objects WHERE bucket = $1 AND name = $2 "
                                "RETURNING id::text, app.iso(created_at), app.iso(updated_at), size, mimetype",
                                {bucket.toUtf8(), path.toUtf8()});
        // An unknown object, a failed statement or the second mention of a path is skipped; the
        // reply lists only what was deleted.
        if (!r || r->rows() != 1)
            continue;
        // The row goes first: if its deletion fails, the file is still there for it.
        QFile::remove(filePath(bucket, path));
        removed.append(QJsonObject{{"name", path}, {"bucket_id", bucket}, {"id", r->text(0, 0)},
                                   {"created_at", r->text(0, 1)}, {"updated_at", r->text(0, 2)},
                                   {"metadata", QJsonObject{{"size", r->value(0, 3).toLongLong()},
                                                            {"mimetype", r->text(0, 4)}}}});
    }
    return HttpReply::json(200, QJsonDocument(removed));
}

HttpReply StorageService::sign(const Caller &caller, const QString &bucket, const QString &path,
                               const HttpRequestData &request)
{
    const QJsonValue expires = QJsonDocument::fromJson(request.body).object().value("expiresIn");
    // Accepts a number or a string of digits. A missing value reads as 0 and is refused by the
    // range check, whose upper end, 604800 seconds, is seven days.
    const qint64 seconds = expires.isDouble() ? qint64(expires.toDouble()) : expires.toString().toLongLong();
    if (seconds < 1 || seconds > 604800)
        return error(400, "InvalidRequest", "expiresIn must be between 1 and 604800 seconds");
    if (auto refused = check(caller, Operation::Sign, bucket, path))
        return *refused;
    auto lease = m_pool.acquire();
    if (!lease)
        return error(500, "internal", "database unavailable");
    // Looks the object up first, so no address is signed for one that does not exist.
    auto found = (*lease)->exec("SELECT 1 FROM private.storage_objects WHERE bucket = $1 AND name = $2",
                                {bucket.toUtf8(), path.toUtf8()});
    if (!found || found->rows() != 1)
        return error(404, "not_found", "Object not found");
    const qint64 now = JwtCodec::now();
    // The token names a single object by its unencoded bucket and path, the form signedDownload
    // compares with. Signed at 1000 for 60 seconds, it carries the expiry 1060.
    const QByteArray token = m_jwt.sign(QJsonObject{{"url", bucket + '/' + path}, {"iat", now}, {"exp", now + seconds}});
    // All three values go in with one arg call, which does not look for place markers in the
    // inserted text. In chained calls, the "%20" of an encoded path could be taken for one.
    return HttpReply::json(200, QJsonObject{{"signedURL", QStringLiteral("/object/sign/%1/%2?token=%3")
                                                              .arg(bucket, encodedPath(path), QString::fromLatin1(token))}});
}

HttpReply StorageService::signedDownload(const QString &bucket, const QString &path, const HttpRequestData &request)
{
    // The token stands in for both callerOf and check: the right was asked when the address was
    // signed and is not asked again here.
    auto claims = m_jwt.verify(request.queryValue("token").toUtf8());
    // An expired token, a foreign one and one for another object all get the same answer.
    if (!claims || claims->value("url").toString() != bucket + '/' + path)
        return error(400, "InvalidJWT", "\"exp\" claim timestamp check failed");
    return download(bucket, path);
}
