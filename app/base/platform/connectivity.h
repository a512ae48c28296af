#pragma once

#include <QList>
#include <functional>

enum class ConnectionKind { None, Wifi, Ethernet, Mobile, Bluetooth, Vpn, Other, Unknown };

// The system's network state. `Unknown` means the system cannot tell; callers that only
// look for `None` then carry on as if online.
class Connectivity {
public:
    static constexpr const char *facilityName = "connectivity";
    using Listener = std::function<void(const QList<ConnectionKind> &)>;

    virtual ~Connectivity() = default;
    virtual QList<ConnectionKind> currentConnections() = 0;
    // The listener is called on every change of the kinds; the token removes it again.
    virtual int addListener(Listener listener) = 0;
    virtual void removeListener(int token) = 0;
};
