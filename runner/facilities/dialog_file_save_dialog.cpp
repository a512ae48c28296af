/*
 * Builds the options for a save dialog, shows it through the file selector and completes the path
 * that comes back.
 */
#include "dialog_file_save_dialog.h"

#include <QFileInfo>
#include <QStandardPaths>

FileSelectorOptions DialogFileSaveDialog::options(const QString &suggestedName, const QList<FileTypeFilter> &filters)
{
    FileSelectorOptions options;
    options.title = QStringLiteral("Zapisz plik");
    // The folder last used for a file wins here; the documents folder is the fallback.
    options.initialDirectory = DialogFileSelector::saveStartFolder();
    options.suggestedName = suggestedName;
    for (const FileTypeFilter &filter : filters)
        options.types << FileTypeGroup{filter.label, filter.extensions};
    return options;
}

std::optional<QString> DialogFileSaveDialog::askSavePath(const QString &suggestedName,
                                                         const QList<FileTypeFilter> &filters)
{
    std::optional<QString> path = m_selector.saveFile(options(suggestedName, filters));
    if (!path || path->isEmpty())
        return std::nullopt;
    // A name typed without its extension gets the one of the only file type offered.
    if (filters.size() == 1 && filters.first().extensions.size() == 1) {
        // With the single extension "pdf", "akt" becomes "akt.pdf", while "akt.PDF" and "akt.v2"
        // stay as typed, because a dot anywhere in the file name counts as an extension.
        const QString suffix = QLatin1Char('.') + filters.first().extensions.first();
        if (!path->endsWith(suffix, Qt::CaseInsensitive) && !QFileInfo(*path).fileName().contains(QLatin1Char('.')))
            *path += suffix;
    }
    return path;
}
