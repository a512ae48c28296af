/*
 * Runs Qt's static file dialogs and turns the empty path they give on cancel into no value. All
 * instances share one remembered folder: a file opened or saved moves it, and the next dialog
 * whose options name no folder starts there. Each dialog call blocks until the user has answered.
 */
#include "dialog_file_selector.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

std::optional<QString> chosen(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

// Handed out by reference so that the same function serves reading and writing; the value lasts as
// long as the process.
QString &lastSaveFolder()
{
    static QString folder;
    return folder;
}

void rememberFolderOf(const QString &path)
{
    // absolutePath() drops the file name, so "/tmp/x/akt.pdf" leaves "/tmp/x".
    if (!path.isEmpty())
        lastSaveFolder() = QFileInfo(path).absolutePath();
}

} // namespace

QString fileDialogFilter(const QList<FileTypeGroup> &types)
{
    QStringList groups;
    for (const FileTypeGroup &group : types) {
        QStringList patterns;
        // Extensions are expected without their dot: "pdf" becomes "*.pdf".
        for (const QString &extension : group.extensions)
            patterns << QStringLiteral("*.") + extension;
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        groups << QStringLiteral("%1 (%2)").arg(group.label, patterns.join(QLatin1Char(' ')));
    }
    return groups.join(QStringLiteral(";;"));
}

std::optional<QString> DialogFileSelector::openFile(const FileSelectorOptions &options)
{
    const std::optional<QString> path = chosen(QFileDialog::getOpenFileName(
        QApplication::activeWindow(), options.title, startFolder(options), fileDialogFilter(options.types)));
    if (path)
        rememberFolderOf(*path);
    return path;
}

QStringList DialogFileSelector::openFiles(const FileSelectorOptions &options)
{
    const QStringList paths = QFileDialog::getOpenFileNames(QApplication::activeWindow(), options.title,
                                                            startFolder(options), fileDialogFilter(options.types));
    if (!paths.isEmpty())
        rememberFolderOf(paths.first());
    return paths;
}

QString DialogFileSelector::startFolder(const FileSelectorOptions &options)
{
    return options.initialDirectory.isEmpty() ? saveStartFolder() : options.initialDirectory;
}

QString DialogFileSelector::saveStartFolder()
{
    const QString &last = lastSaveFolder();
    // The remembered folder may have been deleted or unmounted since, so it is checked on each
    // use.
    if (!last.isEmpty() && QDir(last).exists())
        return last;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void DialogFileSelector::setLastSaveFolder(const QString &folder) { lastSaveFolder() = folder; }

std::optional<QString> DialogFileSelector::saveFile(const FileSelectorOptions &options)
{
    const QString folder = startFolder(options);
    // Qt takes the folder and the suggested name as one path. A suggested name that is already
    // absolute is used as it is, and the folder is then ignored.
    const QString start = folder.isEmpty() ? options.suggestedName : QDir(folder).filePath(options.suggestedName);
    const std::optional<QString> path = chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(), options.title,
                                                                            start, fileDialogFilter(options.types)));
    if (path)
        rememberFolderOf(*path);
    return path;
}

std::optional<QString> DialogFileSelector::directory(const FileSelectorOptions &options)
{
    // The choice is not remembered: rememberFolderOf() expects a file and would store the parent
    // of the chosen folder.
    return chosen(QFileDialog::getExistingDirectory(QApplication::activeWindow(), options.title,
                                                    startFolder(options)));
}
