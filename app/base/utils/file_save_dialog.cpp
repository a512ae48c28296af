/*
 * Answers a save request without showing a dialog; the request is recorded first, so a cancelled
 * one is remembered too.
 */
#include "base/utils/file_save_dialog.h"

#include <QDir>

std::optional<QString> StandInFileSaveDialog::askSavePath(const QString &suggestedName,
                                                          const QList<FileTypeFilter> &filters)
{
    m_lastName = suggestedName;
    m_lastFilters = filters;
    if (!m_folder)
        return std::nullopt;
    return QDir(*m_folder).filePath(suggestedName);
}
