/*
 * Tells apart the forms in which a logo or signature path is stored, names new storage objects
 * after their content, and maps between image types and file extensions. The form is judged from
 * the text alone, without looking at the disk or the storage. Unknown types and missing extensions
 * fall back to PNG.
 */
#include "base/utils/parish_asset_path.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace parish_asset_path {

namespace {
QString keyFolder(Asset asset) { return asset == Asset::Logo ? QStringLiteral("logos/") : QStringLiteral("signatures/"); }
} // namespace

QString withoutBucket(const QString &path)
{
    // The slash belongs to the prefix, so a folder whose name merely begins like the bucket's is
    // left alone.
    static const QString prefix = bucket + QLatin1Char('/');
    return path.startsWith(prefix) ? path.mid(prefix.size()) : path;
}

bool isStorageKey(const QString &path, Asset asset) { return withoutBucket(path).startsWith(keyFolder(asset)); }

Form formOf(const QString &path, Asset asset)
{
    if (path.startsWith(QLatin1String("data:")))
        return Form::DataUri;
    // Length alone decides here, so this must precede the key test only for logos: 501 characters
    // count as Base64, 500 go on to the tests below.
    if (asset == Asset::Logo && path.size() >= bareBase64MinLength)
        return Form::BareBase64;
    if (isStorageKey(path, asset))
        return Form::StorageKey;
    return Form::LocalFile;
}

QString objectKey(Asset asset, const QByteArray &bytes, const QString &extension)
{
    // An MD5 of 16 bytes gives 22 Base64 characters without padding, of which 12 are kept. The
    // same bytes and extension yield the same key again, and the URL-safe alphabet puts no "/"
    // into the name.
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Md5)
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
                                .left(12);
    return keyFolder(asset) + (asset == Asset::Logo ? QStringLiteral("parish_logo_") : QStringLiteral("parish_signature_")) +
           QString::fromLatin1(hash) + extension;
}

QString extensionForMimeType(const QString &mimeType)
{
    if (mimeType == QLatin1String("image/jpeg"))
        return QStringLiteral(".jpg");
    if (mimeType == QLatin1String("image/webp"))
        return QStringLiteral(".webp");
    if (mimeType == QLatin1String("image/svg+xml"))
        return QStringLiteral(".svg");
    return QStringLiteral(".png");
}

QString mimeTypeForExtension(const QString &extension)
{
    const QString e = extension.toLower();
    if (e == QLatin1String(".jpg") || e == QLatin1String(".jpeg"))
        return QStringLiteral("image/jpeg");
    if (e == QLatin1String(".webp"))
        return QStringLiteral("image/webp");
    if (e == QLatin1String(".svg"))
        return QStringLiteral("image/svg+xml");
    return QStringLiteral("image/png");
}

QString fileExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "scan.tar.gz" gives ".gz" and "LOGO.JPG" keeps its capitals; a name ending in a dot counts
    // as having no extension.
    return dot < 0 || dot == name.size() - 1 ? QStringLiteral(".png") : name.mid(dot);
}

} // namespace parish_asset_path
