#pragma once

#include "base/error/failures.h"
#include "base/providers/provider_container.h"

#include <QString>
#include <optional>

class Preferences;
class SecureStore;

// The platform's name of this computer (fully qualified DNS form).
class DeviceInfoSource {
public:
    static constexpr const char *facilityName = "device_info";
    virtual ~DeviceInfoSource() = default;
    virtual Result<QString> computerName() = 0;
};

// Host name plus domain, as the operating system reports them.
class HostDeviceInfoSource : public DeviceInfoSource {
public:
    Result<QString> computerName() override;
};

// One stable text naming this installation; every remote write carries it as updated_by.
class DeviceIdService {
public:
    virtual ~DeviceIdService() = default;
    virtual Result<QString> getDeviceId() = 0;
};

// Stored once in the secure store (the preferences only when that fails), so a later rename
// of the computer does not change it.
class DeviceIdServiceImpl : public DeviceIdService {
public:
    DeviceIdServiceImpl(SecureStore &secureStore, Preferences &preferences, DeviceInfoSource &deviceInfo);
    Result<QString> getDeviceId() override;

    static QString storageKey() { return QStringLiteral("device_id"); }

private:
    SecureStore &m_secureStore;
    Preferences &m_preferences;
    DeviceInfoSource &m_deviceInfo;
    std::optional<QString> m_cached;
};

// The facility the program registers, else the host's name.
extern const Provider<DeviceInfoSource> deviceInfoProvider;
// Over the credential store, the preferences and the device information.
extern const Provider<DeviceIdService> deviceIdServiceProvider;
