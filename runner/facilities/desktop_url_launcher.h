#pragma once

#include "base/platform/url_launcher.h"

#include <QString>

#include <functional>

// Opens web, mail, phone and text-message links with the system's programs. Other schemes
// (files, programs, script) are refused: links may come from outside data. A mail, phone or
// text-message link counts as openable only when the desktop names a program for its scheme.
class DesktopUrlLauncher : public UrlLauncher {
public:
    using Opener = std::function<bool(const QUrl &)>;
    using HandlerQuery = std::function<bool(const QString &scheme)>;
    // The default opener is the desktop's (QDesktopServices); the default query asks the
    // desktop's MIME database.
    explicit DesktopUrlLauncher(Opener opener = {}, HandlerQuery hasHandler = {});

    bool canLaunch(const QUrl &url) override;
    bool launch(const QUrl &url) override;

    // "xdg-mime query default x-scheme-handler/<scheme>" names a program (Linux; elsewhere the
    // desktop decides when opening).
    static bool desktopHasHandler(const QString &scheme);

private:
    Opener m_opener;
    HandlerQuery m_hasHandler;
};
