#pragma once
#include <QObject>
#include <QWebSocket>
#include <memory>
class RealtimeHub : public QObject {
    Q_OBJECT
public:
    void adopt(std::unique_ptr<QWebSocket> socket) { socket->close(); }
};
