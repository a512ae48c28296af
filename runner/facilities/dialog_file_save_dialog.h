#pragma once

#include "base/utils/file_save_dialog.h"
#include "facilities/dialog_file_selector.h"

// Exports through the system's save dialog, opened in the user's documents folder with the
// suggested name filled in.
class DialogFileSaveDialog : public FileSaveDialog {
public:
    std::optional<QString> askSavePath(const QString &suggestedName, const QList<FileTypeFilter> &filters) override;

    // What the save dialog is asked: the documents folder, the name, one group per filter.
    static FileSelectorOptions options(const QString &suggestedName, const QList<FileTypeFilter> &filters);

private:
    DialogFileSelector m_selector;
};
