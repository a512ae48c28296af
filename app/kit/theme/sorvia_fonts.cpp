#include "kit/theme/sorvia_fonts.h"

#include "base/config/asset_store.h"
#include "kit/theme/app_theme.h"
#include "base/logging/secure_logger.h"

#include <QApplication>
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
    QString brandFamily;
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
    if (!state.attempted) {
        startLoadingBrandFonts();
        state.brandFamily = state.family.result();
        state.attempted = true;
    }
    if (state.brandFamily.isEmpty())
        return false;
    // The themes name their family; the shipped font stands in under that name. Set on every
    // call, so that one who took the substitution away can have it back.
    QFont::insertSubstitution(QString::fromLatin1(themeFontFamily), state.brandFamily);
    return true;
}

void useProgramFont()
{
    loadBrandFonts();
    // Views are built, and their own style sheets applied, before they are placed under the
    // root view: the program's default family must be the themes' too, or they keep the system's.
    QFont programFont = QApplication::font();
    programFont.setFamily(QString::fromLatin1(themeFontFamily));
    QApplication::setFont(programFont);
}
