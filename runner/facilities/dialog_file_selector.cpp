#include "dialog_file_selector.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {

std::optional<QString> chosen(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

QString fileDialogFilter(const QList<FileTypeGroup> &types)
{
    QStringList groups;
    for (const FileTypeGroup &group : types) {
        QStringList patterns;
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
    return chosen(QFileDialog::getOpenFileName(QApplication::activeWindow(), options.title,
                                               options.initialDirectory, fileDialogFilter(options.types)));
}

QStringList DialogFileSelector::openFiles(const FileSelectorOptions &options)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), options.title, options.initialDirectory,
                                         fileDialogFilter(options.types));
}

std::optional<QString> DialogFileSelector::saveFile(const FileSelectorOptions &options)
{
    const QString start = options.initialDirectory.isEmpty()
                              ? options.suggestedName
                              : QDir(options.initialDirectory).filePath(options.suggestedName);
    return chosen(QFileDialog::getSaveFileName(QApplication::activeWindow(), options.title, start,
                                               fileDialogFilter(options.types)));
}

std::optional<QString> DialogFileSelector::directory(const FileSelectorOptions &options)
{
    return chosen(QFileDialog::getExistingDirectory(QApplication::activeWindow(), options.title,
                                                    options.initialDirectory));
}
