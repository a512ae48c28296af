/*
 * Maps Qt's reachability and transport medium to a list holding one connection kind, and calls the
 * listeners when that kind changes. Both backend signals lead to notifyIfChanged(), which reads
 * the state afresh and compares it with m_lastReported. Adding the first listener fills that
 * baseline and thereby loads the backend and connects its signals.
 */
#include "network_connectivity.h"

#include <QObject>

QList<ConnectionKind> connectionKinds(QNetworkInformation::Reachability reachability,
                                      QNetworkInformation::TransportMedium medium)
{
    using Reachability = QNetworkInformation::Reachability;
    using Medium = QNetworkInformation::TransportMedium;
    // Reachability decides first: a disconnected system gives None even if a medium is still
    // reported.
    switch (reachability) {
    case Reachability::Unknown:
        return {ConnectionKind::Unknown};
    case Reachability::Disconnected:
        return {ConnectionKind::None};
    case Reachability::Local:
    case Reachability::Site:
    case Reachability::Online:
        break;
    }
    switch (medium) {
    case Medium::Ethernet:
        return {ConnectionKind::Ethernet};
    case Medium::WiFi:
        return {ConnectionKind::Wifi};
    case Medium::Cellular:
        return {ConnectionKind::Mobile};
    case Medium::Bluetooth:
        return {ConnectionKind::Bluetooth};
    case Medium::Unknown:
        break;
    }
    // Connected, but over a medium Qt does not name.
    return {ConnectionKind::Other};
}

NetworkConnectivity::NetworkConnectivity() = default;
NetworkConnectivity::~NetworkConnectivity() = default;

QNetworkInformation *NetworkConnectivity::backend()
{
    // Loaded on first use: the backend talks to the system's network service.
    if (!m_backendTried) {
        // Set before the attempt, so a failed load is not tried again on later calls.
        m_backendTried = true;
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadDefaultBackend();
        if (auto *info = QNetworkInformation::instance()) {
            // Context object of both connections: their lambdas hold this, and destroying the
            // object disconnects them.
            m_connections = std::make_unique<QObject>();
            QObject::connect(info, &QNetworkInformation::reachabilityChanged, m_connections.get(),
                             [this] { notifyIfChanged(); });
            QObject::connect(info, &QNetworkInformation::transportMediumChanged, m_connections.get(),
                             [this] { notifyIfChanged(); });
        }
    }
    auto *info = QNetworkInformation::instance();
    return info && info->supports(QNetworkInformation::Feature::Reachability) ? info : nullptr;
}

QList<ConnectionKind> NetworkConnectivity::currentConnections()
{
    auto *info = backend();
    if (!info)
        return {ConnectionKind::Unknown};
    return connectionKinds(info->reachability(), info->transportMedium());
}

int NetworkConnectivity::addListener(Listener listener)
{
    const int token = m_nextToken++;
    m_listeners.emplace(token, std::move(listener));
    // The list is empty only before the first report, as currentConnections() returns one kind
    // even without a backend. The new listener is not called with the current state.
    if (m_lastReported.isEmpty())
        m_lastReported = currentConnections();
    return token;
}

void NetworkConnectivity::removeListener(int token)
{
    m_listeners.erase(token);
}

void NetworkConnectivity::notifyIfChanged()
{
    const QList<ConnectionKind> kinds = currentConnections();
    // Going from Local to Online on Wi-Fi gives Wifi both times, so nobody is called.
    if (kinds == m_lastReported)
        return;
    // Stored before the calls, so a change arriving during them is compared with the new state.
    m_lastReported = kinds;
    // A listener may remove itself while being called.
    const auto listeners = m_listeners;
    for (const auto &[token, listener] : listeners)
        listener(kinds);
}
