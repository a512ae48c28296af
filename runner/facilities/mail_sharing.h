#pragma once

#include "base/platform/sharing.h"

#include <QStringList>

#include <functional>

// Linux has no share sheet: the file is written under its name into a folder of its own
// and handed to the mail program (xdg-email); without one, its folder is opened.
class MailSharing : public Sharing {
public:
    // Starts a program with its arguments, never through a shell; false when it did not start.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;
    using FolderOpener = std::function<bool(const QString &folder)>;

    explicit MailSharing(Starter starter = {}, FolderOpener openFolder = {});

    void share(const Request &request) override;

    // The mail program's arguments for an attached file.
    static QStringList mailArguments(const QString &subject, const QString &body, const QString &file);

private:
    Starter m_start;
    FolderOpener m_openFolder;
};
