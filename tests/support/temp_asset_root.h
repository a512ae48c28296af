#pragma once

#include "base/config/asset_store.h"
#include "base/config/environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// A fresh data folder for the asset store while it lives, with the environment and its
// built-in defaults reset.
class TempAssetRoot {
public:
    TempAssetRoot()
    {
        AssetStore::setRoot(m_dir.path());
        Environment::clear();
        Environment::setBuiltInDefaults({});
    }
    ~TempAssetRoot()
    {
        AssetStore::setRoot({});
        Environment::clear();
        Environment::setBuiltInDefaults({});
    }
    TempAssetRoot(const TempAssetRoot &) = delete;
    TempAssetRoot &operator=(const TempAssetRoot &) = delete;

    bool isValid() const { return m_dir.isValid(); }

    // Writes an asset, making its folders.
    bool write(const QString &assetName, const QString &text) const
    {
        const QString path = QDir(m_dir.path()).filePath(assetName);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
    }
    bool makeFolder(const QString &assetName) const { return QDir(m_dir.path()).mkpath(assetName); }

private:
    QTemporaryDir m_dir;
};
