#pragma once

#include <QByteArray>
#include <QString>

// The forms a parish logo or signature path takes, and the naming of stored images in the
// bucket "parish-assets". Every reader of such a path asks formOf, so the forms are told
// apart in one order everywhere: a data URI, bare Base64 of a PNG (logo only, longer than
// 500 characters), a storage key ("logos/…" or "signatures/…", optionally behind
// "parish-assets/"), else a local file.
namespace parish_asset_path {

enum class Asset { Logo, Signature };
enum class Form { DataUri, BareBase64, StorageKey, LocalFile };

inline const QString bucket = QStringLiteral("parish-assets");
constexpr int bareBase64MinLength = 501;

Form formOf(const QString &path, Asset asset);
bool isStorageKey(const QString &path, Asset asset);

// The key without a leading "parish-assets/".
QString withoutBucket(const QString &path);

// "logos/parish_logo_" or "signatures/parish_signature_" + 12 characters of the URL-safe
// Base64 of the MD5 of the bytes (no "=") + the extension with its dot.
QString objectKey(Asset asset, const QByteArray &bytes, const QString &extension);

// ".jpg" for "image/jpeg", ".webp", ".svg" for "image/svg+xml", else ".png".
QString extensionForMimeType(const QString &mimeType);
// The reverse, without regard to case: ".jpg"/".jpeg", ".webp", ".svg", else "image/png".
QString mimeTypeForExtension(const QString &extension);
// A file name's extension with its dot (from the last dot of the name), ".png" without one.
QString fileExtension(const QString &path);

} // namespace parish_asset_path
