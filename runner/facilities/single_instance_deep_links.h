#pragma once

#include "base/platform/deep_links.h"

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;

// The program's own links ("pl.sorvia://…"): the system starts the program with the link as
// an argument. A program already running for this user receives it over a local socket
// (only this user may connect), so the sign-in returning from the browser reaches the
// window that started it.
class SingleInstanceDeepLinks : public QObject, public DeepLinks {
    Q_OBJECT
public:
    // The arguments the program was started with; `serverName` empty: one per user.
    explicit SingleInstanceDeepLinks(const QStringList &arguments = {}, QString serverName = {});
    ~SingleInstanceDeepLinks() override;

    std::optional<QUrl> initialLink() override;
    // Starts listening for links from later starts of the program.
    void setLinkHandler(Handler handler) override;

    bool isListening() const;
    const QString &serverName() const { return m_serverName; }

    // The first argument that is one of the program's links.
    static std::optional<QUrl> linkIn(const QStringList &arguments);
    static bool isProgramLink(const QUrl &url);
    static QString defaultServerName();
    // Hands the link among the arguments to a running program; true when it took it (this
    // start then ends at once).
    static bool forwardToRunningInstance(const QStringList &arguments, const QString &serverName = {});

private:
    void onConnection();

    QString m_serverName;
    std::optional<QUrl> m_initial;
    Handler m_handler;
    std::unique_ptr<QLocalServer> m_server;
};
