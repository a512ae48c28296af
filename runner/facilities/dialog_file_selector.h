#pragma once

#include "base/platform/file_selector.h"

// The system's open and save dialogs through QFileDialog, over the active window.
class DialogFileSelector : public FileSelector {
public:
    std::optional<QString> openFile(const FileSelectorOptions &options) override;
    QStringList openFiles(const FileSelectorOptions &options) override;
    std::optional<QString> saveFile(const FileSelectorOptions &options) override;
    std::optional<QString> directory(const FileSelectorOptions &options) override;

    // Where a dialog opens when it is not told: the folder of the last file saved or opened,
    // else the user's documents folder; never the program's working folder.
    static QString saveStartFolder();
    // The folder the options name, else saveStartFolder().
    static QString startFolder(const FileSelectorOptions &options);
    // The folder a file was last saved in or opened from (empty: none yet); every dialog
    // that gives a file remembers it.
    static void setLastSaveFolder(const QString &folder);
};

// "Label (*.a *.b);;Other (*.c)"; a group without extensions takes any file.
QString fileDialogFilter(const QList<FileTypeGroup> &types);
