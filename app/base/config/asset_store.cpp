#include "base/config/asset_store.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {
QMutex rootMutex;
QString &injectedRoot()
{
    static QString root;
    return root;
}
} // namespace

QString AssetStore::moduleFolder()
{
#if defined(Q_OS_WIN)
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&AssetStore::moduleFolder), &module))
        return QDir::currentPath();
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(module, buffer, DWORD(std::size(buffer)));
    if (n == 0)
        return QDir::currentPath();
    return QFileInfo(QString::fromWCharArray(buffer, int(n))).absolutePath();
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&AssetStore::moduleFolder), &info) == 0 || !info.dli_fname)
        return QDir::currentPath();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
}

QString AssetStore::root()
{
    {
        QMutexLocker lock(&rootMutex);
        if (!injectedRoot().isEmpty())
            return injectedRoot();
    }
    const QString fromEnvironment = qEnvironmentVariable("SORVIA_DATA_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    static const QString folder = moduleFolder();
    return folder;
}

void AssetStore::setRoot(const QString &folder)
{
    QMutexLocker lock(&rootMutex);
    injectedRoot() = folder;
}

QString AssetStore::path(const QString &assetName)
{
    return QDir(root()).filePath(assetName);
}
