#pragma once

#include "base/utils/parish_asset_path.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a logo or signature reference of the configuration names: an inline "data:" URI, a web
// address, a storage object of the bucket "parish-assets", or a file on this computer.
namespace image_reference {

inline const QString &assetsBucket = parish_asset_path::bucket;

struct DataUri {
    // Without parameters; "text/plain" when the URI names none.
    QString mimeType;
    QByteArray bytes;
};

// RFC 2397: "data:[<type>][;param…][;base64],<data>". None when the text is not one.
std::optional<DataUri> parseDataUri(const QString &text);

// The MIME type a stored image is taken to have: the data URI's own, else by the extension
// (jpg/jpeg, webp, svg), else PNG. Throws std::invalid_argument for a broken data URI.
QString mimeTypeOf(const QString &path);

bool isDataUri(const QString &text);
bool isWebAddress(const QString &text);

// A signed download address of a "parish-assets" object turned back into the object path; any
// other text unchanged. Signed addresses expire, so only the object path is ever stored.
QString storedPath(const QString &reference);
std::optional<QString> storedPath(const std::optional<QString> &reference);

// The object path inside the bucket: without a leading "parish-assets/".
QString objectPath(const QString &reference);

// Whether a reference that is neither inline nor a web address names a storage object rather
// than a local file.
bool isStorageObject(const QString &reference);

} // namespace image_reference
