#include "desktop_url_launcher.h"

#include <QDesktopServices>

DesktopUrlLauncher::DesktopUrlLauncher(Opener opener) : m_opener(std::move(opener))
{
    if (!m_opener)
        m_opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

bool DesktopUrlLauncher::canLaunch(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") || scheme == QLatin1String("sms"))
        return !url.path().isEmpty();
    return false;
}

bool DesktopUrlLauncher::launch(const QUrl &url)
{
    return canLaunch(url) && m_opener(url);
}
