/*
 * Decides by scheme whether a link may be opened, and hands it to the opener only after that
 * check. The opener and the handler query are replaceable functions; an empty one is filled with
 * the desktop's own in the constructor.
 */
#include "desktop_url_launcher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

DesktopUrlLauncher::DesktopUrlLauncher(Opener opener, HandlerQuery hasHandler)
    : m_opener(std::move(opener)), m_hasHandler(std::move(hasHandler))
{
    if (!m_opener)
        m_opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (!m_hasHandler)
        m_hasHandler = &DesktopUrlLauncher::desktopHasHandler;
}

bool DesktopUrlLauncher::desktopHasHandler(const QString &scheme)
{
#ifdef Q_OS_LINUX
    // An argument list, never a shell: the scheme is one of our fixed names anyway.
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    // Blocks the caller for up to three seconds. A query that could not start also ends here and
    // counts as no handler.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    // Success alone is not enough: the output must name a program.
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
#else
    Q_UNUSED(scheme);
    return true;
#endif
}

bool DesktopUrlLauncher::canLaunch(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    // The recipient is the URL's path: "sms:?body=x" goes on to the handler query, "tel:?x=1" is
    // refused.
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel") || scheme == QLatin1String("sms")) {
        // A link without a recipient still opens the program with its text ("?body=…").
        if (url.path().isEmpty() && (scheme == QLatin1String("tel") || !url.hasQuery()))
            return false;
        return m_hasHandler(scheme);
    }
    return false;
}

bool DesktopUrlLauncher::launch(const QUrl &url)
{
    return canLaunch(url) && m_opener(url);
}
