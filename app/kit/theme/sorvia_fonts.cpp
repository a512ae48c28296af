#include "kit/theme/sorvia_fonts.h"

#include "base/config/asset_store.h"
#include "kit/theme/app_theme.h"
#include "base/logging/secure_logger.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The family of the first shipped face that loads, or empty.
QString registerBrandFaces(const QString &folderPath)
{
    const QDir folder(folderPath);
    QString family;
    // Only the brand face: the folder also holds the PDF fonts.
    for (const QString &file : folder.entryList({QStringLiteral("Inter-*.otf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(folder.filePath(file));
        if (id < 0) {
            logWarning(QStringLiteral("Font could not be loaded: ") + file);
            continue;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty() && family.isEmpty())
            family = families.first();
    }
    return family;
}

// Touched from the GUI thread only; the faces themselves are read on the worker.
struct BrandFonts {
    QFuture<QString> family;
    bool started = false;
    bool attempted = false;
    bool loaded = false;
};

BrandFonts &brandFonts()
{
    static BrandFonts state;
    return state;
}

} // namespace

void startLoadingBrandFonts()
{
    BrandFonts &state = brandFonts();
    if (state.started)
        return;
    state.started = true;
    state.family = QtConcurrent::run(registerBrandFaces, AssetStore::path(QStringLiteral("assets/fonts")));
}

bool loadBrandFonts()
{
    BrandFonts &state = brandFonts();
    if (state.attempted)
        return state.loaded;
    startLoadingBrandFonts();
    const QString family = state.family.result();
    state.attempted = true;
    if (family.isEmpty())
        return false;
    // The themes name their family; the shipped font stands in under that name.
    QFont::insertSubstitution(QString::fromLatin1(themeFontFamily), family);
    state.loaded = true;
    return true;
}
