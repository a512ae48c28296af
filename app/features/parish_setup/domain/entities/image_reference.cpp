/*
 * Sorts image references by their text into inline data URIs, web addresses, bucket objects and
 * local files, and converts between their forms. The tests build on each other: a bucket object is
 * recognised only after the inline and web forms are ruled out, and then the disk may be asked
 * whether a file of that name exists.
 */
#include "features/parish_setup/domain/entities/image_reference.h"

#include "base/utils/parish_asset_path.h"

#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

namespace image_reference {

std::optional<DataUri> parseDataUri(const QString &text)
{
    if (!isDataUri(text))
        return std::nullopt;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    // 5 is the length of "data:". In "data:image/png;base64,AAAA" the comma is at 21, so mid(5,
    // 16) gives "image/png;base64", split into the type and its parameters.
    const QStringList header = text.mid(5, comma - 5).split(QLatin1Char(';'));
    const QString data = text.mid(comma + 1);
    DataUri uri;
    uri.mimeType = header.value(0).trimmed().toLower();
    if (uri.mimeType.isEmpty())
        uri.mimeType = QStringLiteral("text/plain");
    else if (!uri.mimeType.contains(QLatin1Char('/')))
        return std::nullopt;
    const bool base64 = header.size() > 1 && header.last().trimmed().compare(QStringLiteral("base64"), Qt::CaseInsensitive) == 0;
    if (base64) {
        // Percent escapes go first, as padding may arrive as "%3D"; a character outside the base64
        // alphabet then makes the whole URI invalid.
        auto decoded = QByteArray::fromBase64Encoding(QUrl::fromPercentEncoding(data.toLatin1()).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        uri.bytes = *decoded;
    } else {
        uri.bytes = QByteArray::fromPercentEncoding(data.toUtf8());
    }
    return uri;
}

QString mimeTypeOf(const QString &path)
{
    if (isDataUri(path)) {
        const auto uri = parseDataUri(path);
        if (!uri)
            throw std::invalid_argument("not a valid data URI");
        return uri->mimeType;
    }
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return parish_asset_path::mimeTypeForExtension(dot < 0 ? QString() : path.mid(dot));
}

bool isDataUri(const QString &text) { return text.startsWith(QLatin1String("data:")); }

bool isWebAddress(const QString &text)
{
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

QString storedPath(const QString &reference)
{
    static const QString marker = QStringLiteral("/object/sign/") + assetsBucket + QLatin1Char('/');
    if (!isWebAddress(reference))
        return reference;
    const qsizetype at = reference.indexOf(marker);
    if (at < 0)
        return reference;
    QString key = reference.mid(at + marker.size());
    const qsizetype query = key.indexOf(QLatin1Char('?'));
    if (query >= 0)
        key.truncate(query);
    // Decoded only after the query is cut, so that an escaped "%3F" in the name stays part of it:
    // "logos/a%3Fb.png?token=x" gives "logos/a?b.png".
    key = QUrl::fromPercentEncoding(key.toUtf8());
    // An address that ends right after the bucket has no key and is returned unchanged.
    return key.isEmpty() ? reference : key;
}

std::optional<QString> storedPath(const std::optional<QString> &reference)
{
    return reference ? std::optional<QString>(storedPath(*reference)) : std::nullopt;
}

QString objectPath(const QString &reference) { return parish_asset_path::withoutBucket(reference); }

bool isStorageObject(const QString &reference)
{
    if (reference.isEmpty() || isDataUri(reference) || isWebAddress(reference))
        return false;
    const QString path = objectPath(reference);
    // An existing local file of the same name wins over the storage object.
    if (path.startsWith(QLatin1String("logos/")) || path.startsWith(QLatin1String("signatures/")))
        return !QFileInfo::exists(reference);
    return reference.startsWith(assetsBucket + QLatin1Char('/'));
}

} // namespace image_reference
