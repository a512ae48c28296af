#pragma once

#include "core/platform/file_selector.h"

// The system's open and save dialogs through QFileDialog, over the active window.
class DialogFileSelector : public FileSelector {
public:
    std::optional<QString> openFile(const FileSelectorOptions &options) override;
    QStringList openFiles(const FileSelectorOptions &options) override;
    std::optional<QString> saveFile(const FileSelectorOptions &options) override;
    std::optional<QString> directory(const FileSelectorOptions &options) override;
};

// "Label (*.a *.b);;Other (*.c)"; a group without extensions takes any file.
QString fileDialogFilter(const QList<FileTypeGroup> &types);
