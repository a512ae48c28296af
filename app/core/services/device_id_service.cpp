#include "core/services/device_id_service.h"

#include "core/platform/platform_facilities.h"
#include "core/platform/secure_storage.h"
#include "core/providers/preferences_provider.h"
#include "core/storage/preferences.h"
#include "core/storage/secure_store.h"
#include "main.h"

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

namespace {
// Owns what the service reads through references.
class ProvidedDeviceIdService : public DeviceIdService {
public:
    ProvidedDeviceIdService(std::shared_ptr<SecureStore> store, Preferences &preferences,
                            std::shared_ptr<DeviceInfoSource> info)
        : m_store(std::move(store)), m_info(std::move(info)), m_impl(*m_store, preferences, *m_info)
    {
    }
    Result<QString> getDeviceId() override { return m_impl.getDeviceId(); }

private:
    std::shared_ptr<SecureStore> m_store;
    std::shared_ptr<DeviceInfoSource> m_info;
    DeviceIdServiceImpl m_impl;
};
} // namespace

const Provider<DeviceIdService> deviceIdServiceProvider{
    "deviceIdServiceProvider", [](ProviderContainer &c) -> std::shared_ptr<DeviceIdService> {
        std::shared_ptr<SecureStore> store;
        if (!testModeProvider(c))
            store = PlatformFacilities::instance().get<SecureStorage>();
        if (!store)
            store = std::make_shared<InMemorySecureStore>();
        std::shared_ptr<DeviceInfoSource> info = PlatformFacilities::instance().get<DeviceInfoSource>();
        if (!info)
            info = std::make_shared<HostDeviceInfoSource>();
        return std::make_shared<ProvidedDeviceIdService>(std::move(store), c.watch(preferencesProvider),
                                                         std::move(info));
    }};
