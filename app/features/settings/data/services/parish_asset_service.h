#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QJsonObject>
#include <QString>

#include <optional>

// A logo or signature file as the image picker hands it over: its path and, when the picker
// knows it, its media type.
struct PickedImage {
    QString path;
    std::optional<QString> mimeType;
};

struct ParishAssetCacheResult {
    QString path;
    qint64 bytes = 0;
    QString sha256; // lower-case hexadecimal
    bool inline_ = false;

    QJsonObject toJson() const;
    bool operator==(const ParishAssetCacheResult &) const = default;
};

// Copies a picked image into the program's own folder, so the configuration names a file the
// program owns: parish_assets/<database scope>/logos (or /signatures) below the application
// data folder, named "parish_logo_<ms since epoch><ext>". Reading and writing run on a worker.
class ParishAssetService {
public:
    QFuture<ParishAssetCacheResult> cacheAndSaveLogo(const PickedImage &file);
    QFuture<ParishAssetCacheResult> cacheAndSaveSignature(const PickedImage &file);

    // The folder "parish_assets" below the application data folder (not created here).
    static QString rootFolder();
    // Tests put the folder elsewhere; empty restores the default.
    static void setRootFolderOverride(const QString &folder);
    // Whether an existing file lies inside rootFolder() once links and ".." are resolved: only
    // such files are the program's to delete or upload.
    static bool isOwnedFile(const QString &path);

private:
    static QFuture<ParishAssetCacheResult> cacheFile(const PickedImage &file, const QString &prefix, const QString &folder);
};

extern const Provider<ParishAssetService> parishAssetServiceProvider;
