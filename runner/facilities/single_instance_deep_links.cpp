/*
 * Passes a link from a second start of the program to the one already running, as one line of text
 * over a local socket. The sending side, forwardToRunningInstance(), needs no object and runs
 * before one is made; the receiving side listens from the first setLinkHandler() call on. Both
 * derive the same server name by default, which is how they meet. A link that is not forwarded
 * stays with its own start and is handed out by initialLink().
 */
#include "single_instance_deep_links.h"

#include "features/auth/data/auth_links.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr qint64 maxLinkBytes = 8192;
// Applies to each wait separately, so forwarding can block for up to about three seconds.
constexpr int connectTimeoutMs = 1000;
} // namespace

SingleInstanceDeepLinks::SingleInstanceDeepLinks(const QStringList &arguments, QString serverName)
    : m_serverName(serverName.isEmpty() ? defaultServerName() : std::move(serverName)), m_initial(linkIn(arguments))
{
}

// Defined here because the header only forward-declares QLocalServer, which the unique_ptr must
// see complete to delete.
SingleInstanceDeepLinks::~SingleInstanceDeepLinks() = default;

bool SingleInstanceDeepLinks::isProgramLink(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(AuthLinks::callbackScheme, Qt::CaseInsensitive) == 0;
}

std::optional<QUrl> SingleInstanceDeepLinks::linkIn(const QStringList &arguments)
{
    // Ordinary options and paths do not carry the program's scheme, so the whole argument list can
    // be passed in. Strict mode rejects a malformed link instead of repairing it.
    for (const QString &argument : arguments) {
        const QUrl url(argument, QUrl::StrictMode);
        if (isProgramLink(url))
            return url;
    }
    return std::nullopt;
}

QString SingleInstanceDeepLinks::defaultServerName()
{
    // One per user of the computer; the home folder names the user on every system.
    const QByteArray user = QCryptographicHash::hash(QDir::homePath().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // The 16 hex digits give a name of 27 characters, however long the home path is.
    return QStringLiteral("sorvia_app-") + QString::fromLatin1(user);
}

std::optional<QUrl> SingleInstanceDeepLinks::initialLink()
{
    std::optional<QUrl> link = m_initial;
    // Handed out once: a second call returns nothing.
    m_initial.reset();
    return link;
}

void SingleInstanceDeepLinks::setLinkHandler(Handler handler)
{
    m_handler = std::move(handler);
    // A later call only replaces the handler; the server keeps running.
    if (m_server)
        return;
    m_server = std::make_unique<QLocalServer>();
    // Must be set before listen() to take effect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstanceDeepLinks::onConnection);
    if (!m_server->listen(m_serverName)) {
        // A socket left by a program that ended without closing it.
        QLocalServer::removeServer(m_serverName);
        m_server->listen(m_serverName);
    }
}

// False before setLinkHandler() and when both attempts to listen failed.
bool SingleInstanceDeepLinks::isListening() const { return m_server && m_server->isListening(); }

void SingleInstanceDeepLinks::onConnection()
{
    // One signal can stand for several waiting connections.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > maxLinkBytes) {
                socket->abort();
                return;
            }
            // The line may arrive in pieces; the next readyRead looks again.
            if (!socket->canReadLine())
                return;
            const QUrl url(QString::fromUtf8(socket->readLine(maxLinkBytes).trimmed()), QUrl::StrictMode);
            socket->disconnectFromServer();
            if (isProgramLink(url) && m_handler)
                m_handler(url);
        });
    }
}

bool SingleInstanceDeepLinks::forwardToRunningInstance(const QStringList &arguments, const QString &serverName)
{
    const std::optional<QUrl> link = linkIn(arguments);
    if (!link)
        return false;
    QLocalSocket socket;
    socket.connectToServer(serverName.isEmpty() ? defaultServerName() : serverName);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    // The newline ends the message for canReadLine() on the other side; the encoded form contains
    // none itself.
    socket.write(link->toEncoded() + '\n');
    const bool written = socket.waitForBytesWritten(connectTimeoutMs);
    socket.disconnectFromServer();
    // The disconnect may already be complete, and Qt does not allow waiting on an unconnected
    // socket.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectTimeoutMs);
    return written;
}
