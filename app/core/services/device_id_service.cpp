#include "core/services/device_id_service.h"

#include "base/platform/platform_facilities.h"
#include "core/providers/preferences_provider.h"
#include "core/services/secure_storage_provider.h"
#include "base/storage/preferences.h"
#include "base/storage/secure_store.h"

#include <QHostInfo>

Result<QString> HostDeviceInfoSource::computerName()
{
    const QString host = QHostInfo::localHostName();
    if (host.isEmpty())
        return fail(LocalFailure(QStringLiteral("Nie udało się odczytać nazwy komputera.")));
    const QString domain = QHostInfo::localDomainName();
    return domain.isEmpty() ? host : host + QLatin1Char('.') + domain;
}

DeviceIdServiceImpl::DeviceIdServiceImpl(SecureStore &secureStore, Preferences &preferences,
                                         DeviceInfoSource &deviceInfo)
    : m_secureStore(secureStore), m_preferences(preferences), m_deviceInfo(deviceInfo)
{
}

Result<QString> DeviceIdServiceImpl::getDeviceId()
{
    if (m_cached && !m_cached->isEmpty())
        return *m_cached;

    std::optional<QString> id;
    if (auto stored = m_secureStore.tryRead(storageKey()); stored && *stored && !(*stored)->isEmpty())
        id = **stored;
    if (!id) {
        if (auto pref = m_preferences.getString(storageKey()); pref && !pref->isEmpty())
            id = *pref;
    }
    if (!id) {
        Result<QString> name = m_deviceInfo.computerName();
        if (!name)
            return fail(name.error());
        id = *name;
        if (!m_secureStore.write(storageKey(), *id))
            m_preferences.setString(storageKey(), *id);
    }
    m_cached = id;
    return *id;
}

const Provider<DeviceInfoSource> deviceInfoProvider{
    "deviceInfoProvider", [](ProviderContainer &) -> std::shared_ptr<DeviceInfoSource> {
        if (auto registered = PlatformFacilities::instance().get<DeviceInfoSource>())
            return registered;
        return std::make_shared<HostDeviceInfoSource>();
    }};

const Provider<DeviceIdService> deviceIdServiceProvider{
    "deviceIdServiceProvider", [](ProviderContainer &c) -> std::shared_ptr<DeviceIdService> {
        return std::make_shared<DeviceIdServiceImpl>(secureStorageProvider(c), preferencesProvider(c),
                                                     deviceInfoProvider(c));
    }};
