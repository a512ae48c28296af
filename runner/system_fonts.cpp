#include "system_fonts.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QStandardPaths>
#include <QWidget>

namespace {

QString anySystemFontFile()
{
    const QStringList patterns{QStringLiteral("*.ttf"), QStringLiteral("*.otf"), QStringLiteral("*.ttc")};
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::FontsLocation)) {
        QDirIterator it(folder, patterns, QDir::Files | QDir::Readable, QDirIterator::Subdirectories);
        if (it.hasNext())
            return it.next();
    }
    return {};
}

} // namespace

bool reloadSystemFonts()
{
    // Qt reads the system's font list once and rebuilds it only when an application font
    // is removed; registering one of the system's own font files and dropping it again is
    // the public way to have the list read anew.
    const QString file = anySystemFontFile();
    if (file.isEmpty())
        return false;
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0)
        return false;
    QFontDatabase::removeApplicationFont(id);
    for (QWidget *widget : QApplication::allWidgets()) {
        widget->updateGeometry();
        widget->update();
    }
    return true;
}
