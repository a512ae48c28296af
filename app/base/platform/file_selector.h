#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct FileTypeGroup {
    QString label;
    QStringList extensions; // without the dot: "csv", "png"
};

struct FileSelectorOptions {
    QString title;
    QString initialDirectory;
    QString suggestedName; // save dialogs only
    QList<FileTypeGroup> types; // empty: any file
};

// Open and save dialogs of the system. A cancelled dialog gives no path.
class FileSelector {
public:
    static constexpr const char *facilityName = "file_selector";

    virtual ~FileSelector() = default;
    virtual std::optional<QString> openFile(const FileSelectorOptions &options) = 0;
    virtual QStringList openFiles(const FileSelectorOptions &options) = 0;
    virtual std::optional<QString> saveFile(const FileSelectorOptions &options) = 0;
    virtual std::optional<QString> directory(const FileSelectorOptions &options) = 0;
};
