#include "core/services/secure_storage_provider.h"

#include "base/storage/keychain_secure_store.h"
#include "base/config/test_mode.h"

#include <QMutex>

std::shared_ptr<SecureStore> appSecureStore()
{
    static QMutex mutex;
    static std::shared_ptr<SecureStore> store;
    QMutexLocker lock(&mutex);
    if (!store)
        store = std::make_shared<KeychainSecureStore>();
    return store;
}

const Provider<SecureStore> secureStorageProvider{
    "secureStorageProvider", [](ProviderContainer &c) -> std::shared_ptr<SecureStore> {
        if (testModeProvider(c))
            return std::make_shared<InMemorySecureStore>();
        return appSecureStore();
    }};
