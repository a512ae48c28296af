#include "core/theme/sorvia_fonts.h"

#include "core/config/asset_store.h"
#include "core/theme/app_theme.h"
#include "core/utils/secure_logger.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>

bool loadBrandFonts()
{
    static bool loaded = false;
    static bool attempted = false;
    if (attempted)
        return loaded;
    attempted = true;

    const QDir folder(AssetStore::path(QStringLiteral("assets/fonts")));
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
    if (family.isEmpty())
        return false;
    // The themes name their family; the shipped font stands in under that name.
    QFont::insertSubstitution(QString::fromLatin1(themeFontFamily), family);
    loaded = true;
    return true;
}
