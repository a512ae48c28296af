#pragma once

#include "base/providers/provider_container.h"
#include "features/parish_setup/domain/usecases/get_parish_configuration.h"
#include "features/parish_setup/domain/usecases/priest_usecases.h"
#include "features/parish_setup/domain/usecases/save_parish_configuration.h"

#include <functional>
#include <memory>

class ParishTableApi;
class ParishConfigurationLocalDataSource;
class ParishConfigurationRemoteDataSource;
class PriestsLocalDataSource;

// The stores, repositories and use cases of the parish setup. Each follows its dependencies:
// a new database scope gives new stores, repositories and use cases. The stores and
// repositories are held by shared pointers, so that work still running keeps what it uses.
template <typename T>
using Shared = std::shared_ptr<T>;

// This installation's id (written as updated_by on every backend write).
using DeviceIdSource = std::function<QString()>;
extern const Provider<DeviceIdSource> parishDeviceIdProvider;

// The backend table access of the parish stores, with this device's id on every write.
extern const Provider<Shared<ParishTableApi>> parishTableApiProvider;

extern const Provider<Shared<ParishConfigurationLocalDataSource>> parishConfigurationLocalDataSourceProvider;
extern const Provider<Shared<ParishConfigurationRemoteDataSource>> parishConfigurationRemoteDataSourceProvider;
extern const Provider<Shared<ParishConfigurationRepository>> parishConfigurationRepositoryProvider;
extern const Provider<GetParishConfiguration> getParishConfigurationProvider;
extern const Provider<SaveParishConfiguration> saveParishConfigurationProvider;

extern const Provider<Shared<PriestsLocalDataSource>> priestsLocalDataSourceProvider;
extern const Provider<Shared<PriestRepository>> priestRepositoryProvider;
extern const Provider<ListPriests> listPriestsProvider;
extern const Provider<AddPriest> addPriestProvider;
extern const Provider<UpdatePriest> updatePriestProvider;
extern const Provider<DeletePriest> deletePriestProvider;
