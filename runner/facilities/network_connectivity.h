#pragma once

#include "base/platform/connectivity.h"

#include <QNetworkInformation>
#include <map>
#include <memory>

class QObject;

// The network state as Qt's network information backend reports it; "unknown" where the
// system offers no backend.
class NetworkConnectivity : public Connectivity {
public:
    NetworkConnectivity();
    ~NetworkConnectivity() override;

    QList<ConnectionKind> currentConnections() override;
    int addListener(Listener listener) override;
    void removeListener(int token) override;

private:
    QNetworkInformation *backend();
    void notifyIfChanged();

    bool m_backendTried = false;
    std::unique_ptr<QObject> m_connections; // ends the backend's signal connections
    std::map<int, Listener> m_listeners;
    int m_nextToken = 1;
    QList<ConnectionKind> m_lastReported;
};

QList<ConnectionKind> connectionKinds(QNetworkInformation::Reachability reachability,
                                      QNetworkInformation::TransportMedium medium);
