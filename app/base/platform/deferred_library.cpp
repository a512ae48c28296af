/*
 * Opens a shared library from the module folder on first use, keeps it in a map by name and looks
 * up symbols in it. The mutex is held for the whole call, so threads asking for the same library
 * load it once. Failures are logged with the technical reason and returned as a Polish text.
 */
#include "base/platform/deferred_library.h"

#include "base/config/asset_store.h"

#include <QDir>
#include <QHash>
#include <QLibrary>
#include <QMutex>

namespace deferred_library {

namespace {

// Adds no "lib" prefix: "charts" becomes "charts.dll" on Windows and "charts.so" elsewhere.
QString fileName(const QString &name)
{
#if defined(Q_OS_WIN)
    return name + QStringLiteral(".dll");
#else
    return name + QStringLiteral(".so");
#endif
}

} // namespace

std::expected<void *, QString> resolve(const QString &name, const char *symbol)
{
    static QMutex mutex;
    // Never unloaded: the widgets, vtables and statics of a library live as long as the program.
    static QHash<QString, QLibrary *> opened;
    QMutexLocker lock(&mutex);
    // A new name inserts a null entry, and the reference points at that entry, so assigning to it
    // below is what stores the library.
    QLibrary *&library = opened[name];
    if (!library) {
        auto *candidate = new QLibrary(QDir(AssetStore::moduleFolder()).filePath(fileName(name)));
        if (!candidate->load()) {
            const QString why = candidate->errorString();
            delete candidate;
            // Removes the null entry, after which `library` dangles and must not be used; a later
            // call tries to load again.
            opened.remove(name);
            qWarning("[deferred_library] %s: %s", qPrintable(name), qPrintable(why));
            return std::unexpected(
                QStringLiteral("Nie można otworzyć składnika programu „%1”. Zainstaluj program ponownie.")
                    .arg(fileName(name)));
        }
        library = candidate;
    }
    if (void *address = reinterpret_cast<void *>(library->resolve(symbol)))
        return address;
    qWarning("[deferred_library] %s: %s", qPrintable(name), qPrintable(library->errorString()));
    return std::unexpected(QStringLiteral("Składnik programu „%1” jest niezgodny z programem. Zainstaluj program ponownie.")
                               .arg(fileName(name)));
}

} // namespace deferred_library
