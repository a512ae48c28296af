#pragma once

#include <QAbstractSocket>
#include <QObject>

class QUrl;

// The WebSocket under the realtime client. The one that talks to the network lives in a library
// opened on the first connect (realtime_web_socket.cpp), so that the program's start loads no
// WebSocket code: nobody is signed in before the first view.
class RealtimeSocket : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~RealtimeSocket() override;

    virtual void open(const QUrl &url) = 0;
    virtual void sendTextMessage(const QString &text) = 0;
    virtual QAbstractSocket::SocketState state() const = 0;
    virtual void close() = 0;
    virtual void abort() = 0;

Q_SIGNALS:
    void connected();
    void textMessageReceived(const QString &text);
    void stateChanged(QAbstractSocket::SocketState state);
};

// The entry of the library that makes the socket.
using RealtimeSocketEntry = RealtimeSocket *(*)(QObject *parent);
inline constexpr const char *realtimeSocketLibrary = "app_websocket";
inline constexpr const char *realtimeSocketSymbol = "sorvia_realtime_socket";
