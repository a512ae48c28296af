/*
 * Works out the asset folder anew on each call, environment first, program folder second.
 */
#include "base/utils/asset_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString assetsRoot()
{
    const QString dataDir = qEnvironmentVariable("SORVIA_DATA_DIR");
    if (!dataDir.isEmpty())
        return QDir(dataDir).filePath(QStringLiteral("assets"));
    // Needs a living QCoreApplication, because applicationDirPath() depends on it.
    const QDir appDir(QCoreApplication::applicationDirPath());
    const QString beside = appDir.filePath(QStringLiteral("data/assets"));
    if (QFileInfo(beside).isDir())
        return beside;
    return appDir.filePath(QStringLiteral("assets"));
}

QString assetPath(const QString &relative)
{
    return QDir(assetsRoot()).filePath(relative);
}
