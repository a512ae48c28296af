/*
 * Copies a picked image into the application's own asset folder and reports its path, size and
 * SHA-256. The logo and signature calls differ only in name prefix and subfolder; cacheFile
 * settles the target on the caller's thread and does the copying on a worker. The root folder can
 * be overridden, and isOwnedFile measures paths against the same root.
 */
#include "features/settings/data/services/parish_asset_service.h"

#include "data/local/user_scope_controller.h"
#include "base/utils/parish_asset_path.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace {

// Guards the override, which worker threads and the caller may touch at the same time; each access
// to rootOverride must hold it.
QMutex rootMutex;
QString &rootOverride()
{
    static QString folder;
    return folder;
}

std::runtime_error fileError(const QString &what, const QFile &file)
{
    return std::runtime_error((what + QStringLiteral(" ") + file.fileName() + QStringLiteral(": ") + file.errorString()).toStdString());
}

} // namespace

QJsonObject ParishAssetCacheResult::toJson() const
{
    return {{QStringLiteral("path"), path},
            {QStringLiteral("bytes"), bytes},
            {QStringLiteral("sha256"), sha256},
            {QStringLiteral("inline"), inline_}};
}

QString ParishAssetService::rootFolder()
{
    {
        QMutexLocker lock(&rootMutex);
        if (!rootOverride().isEmpty())
            return rootOverride();
    }
    // The lock is already released here. The temporary folder steps in when the platform names no
    // data location.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return QDir(base.isEmpty() ? QDir::tempPath() : base).filePath(QStringLiteral("parish_assets"));
}

void ParishAssetService::setRootFolderOverride(const QString &folder)
{
    QMutexLocker lock(&rootMutex);
    rootOverride() = folder;
}

bool ParishAssetService::isOwnedFile(const QString &path)
{
    // Canonical paths have links and ".." resolved, so a link inside the folder that leads
    // elsewhere does not count as owned. A missing file gives an empty path and so false. The
    // added slash keeps a neighbour such as "parish_assets_old" from matching "parish_assets".
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(rootFolder()).canonicalFilePath();
    return !file.isEmpty() && !root.isEmpty() && file.startsWith(root + QLatin1Char('/'));
}

QFuture<ParishAssetCacheResult> ParishAssetService::cacheAndSaveLogo(const PickedImage &file)
{
    return cacheFile(file, QStringLiteral("parish_logo"), QStringLiteral("logos"));
}

QFuture<ParishAssetCacheResult> ParishAssetService::cacheAndSaveSignature(const PickedImage &file)
{
    return cacheFile(file, QStringLiteral("parish_signature"), QStringLiteral("signatures"));
}

QFuture<ParishAssetCacheResult> ParishAssetService::cacheFile(const PickedImage &file, const QString &prefix, const QString &folder)
{
    // The scope and the time are those of the moment of picking.
    const QString directory = QDir(rootFolder()).filePath(UserScopeController::instance().databaseScope() + QLatin1Char('/') + folder);
    const QString name = prefix + QLatin1Char('_') + QString::number(QDateTime::currentMSecsSinceEpoch()) +
                         parish_asset_path::fileExtension(file.path);
    const QString source = file.path;
    // The worker captures copies of the strings, because the picked file is only a reference and
    // may be gone by then. An exception thrown inside is carried by the future to whoever asks for
    // its result.
    return QtConcurrent::run([source, directory, name] {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            throw fileError(QStringLiteral("Nie można odczytać pliku"), in);
        const QByteArray bytes = in.readAll();
        if (!QDir().mkpath(directory))
            throw std::runtime_error(("Nie można utworzyć folderu " + directory).toStdString());
        QFile out(QDir(directory).filePath(name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush())
            throw fileError(QStringLiteral("Nie można zapisać pliku"), out);
        out.close();
        ParishAssetCacheResult result;
        result.path = QFileInfo(out.fileName()).absoluteFilePath();
        result.bytes = bytes.size();
        // Size and hash come from the bytes read from the source, after the write has succeeded,
        // so a result exists only for a completed copy.
        result.sha256 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        return result;
    });
}

const Provider<ParishAssetService> parishAssetServiceProvider{
    "parishAssetServiceProvider", [](ProviderContainer &) { return std::make_shared<ParishAssetService>(); }};
