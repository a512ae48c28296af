#pragma once

#include <QUrl>

// Opens links in the system's browser, mail program or dialler.
class UrlLauncher {
public:
    static constexpr const char *facilityName = "url_launcher";

    virtual ~UrlLauncher() = default;
    virtual bool canLaunch(const QUrl &url) = 0;
    // False when the link was refused or nothing could open it.
    virtual bool launch(const QUrl &url) = 0;
};
