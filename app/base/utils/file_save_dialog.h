#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct FileTypeFilter {
    QString label;
    QStringList extensions; // without the dot
};

// The platform's save dialog; the program registers the real one in PlatformFacilities.
class FileSaveDialog {
public:
    static constexpr const char *facilityName = "file_save_dialog";
    virtual ~FileSaveDialog() = default;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<QString> askSavePath(const QString &suggestedName, const QList<FileTypeFilter> &filters) = 0;
};

// A stand-in that answers a preset folder (the suggested name inside it) or cancels, and
// remembers what it was asked.
class StandInFileSaveDialog : public FileSaveDialog {
public:
    explicit StandInFileSaveDialog(std::optional<QString> folder = std::nullopt) : m_folder(std::move(folder)) {}
    std::optional<QString> askSavePath(const QString &suggestedName, const QList<FileTypeFilter> &filters) override;

    QString lastSuggestedName() const { return m_lastName; }
    QList<FileTypeFilter> lastFilters() const { return m_lastFilters; }

private:
    std::optional<QString> m_folder;
    QString m_lastName;
    QList<FileTypeFilter> m_lastFilters;
};
