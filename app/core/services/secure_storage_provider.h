#pragma once

#include "base/providers/provider_container.h"
#include "base/storage/secure_store.h"

#include <memory>

// The program's credential store: the system keyring (a file only the user may read where no
// keyring answers). One for the process; the start-up and the services share it.
std::shared_ptr<SecureStore> appSecureStore();

// The credential store of the services: appSecureStore(), or one in memory in test mode.
extern const Provider<SecureStore> secureStorageProvider;
