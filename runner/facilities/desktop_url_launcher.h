#pragma once

#include "core/platform/url_launcher.h"

#include <functional>

// Opens web, mail, phone and text-message links with the system's programs. Other schemes
// (files, programs, script) are refused: links may come from outside data.
class DesktopUrlLauncher : public UrlLauncher {
public:
    using Opener = std::function<bool(const QUrl &)>;
    // The default opener is the desktop's (QDesktopServices).
    explicit DesktopUrlLauncher(Opener opener = {});

    bool canLaunch(const QUrl &url) override;
    bool launch(const QUrl &url) override;

private:
    Opener m_opener;
};
