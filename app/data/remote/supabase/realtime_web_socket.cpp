/*
 * Implements the abstract realtime socket with a QWebSocket and exports the function that creates
 * it. Calls are passed straight down, and the QWebSocket's signals are passed up as the
 * interface's own.
 */
#include "data/remote/supabase/realtime_socket.h"

#include <QNetworkProxy>
#include <QWebSocket>

namespace {

class QtRealtimeSocket final : public RealtimeSocket {
public:
    explicit QtRealtimeSocket(QObject *parent)
        : RealtimeSocket(parent), m_socket(QString(), QWebSocketProtocol::VersionLatest, this)
    {
        // Connects directly, whatever proxy is set for the application.
        m_socket.setProxy(QNetworkProxy::NoProxy);
        connect(&m_socket, &QWebSocket::connected, this, &RealtimeSocket::connected);
        connect(&m_socket, &QWebSocket::textMessageReceived, this, &RealtimeSocket::textMessageReceived);
        connect(&m_socket, &QWebSocket::stateChanged, this, &RealtimeSocket::stateChanged);
    }

    void open(const QUrl &url) override { m_socket.open(url); }
    void sendTextMessage(const QString &text) override { m_socket.sendTextMessage(text); }
    QAbstractSocket::SocketState state() const override { return m_socket.state(); }
    void close() override { m_socket.close(); }
    void abort() override { m_socket.abort(); }

private:
    QWebSocket m_socket;
};

} // namespace

// C linkage keeps the name unmangled, so it can be looked up by the text in realtimeSocketSymbol.
// The parent owns the new socket; with a null parent the caller does.
extern "C" Q_DECL_EXPORT RealtimeSocket *sorvia_realtime_socket(QObject *parent)
{
    return new QtRealtimeSocket(parent);
}
