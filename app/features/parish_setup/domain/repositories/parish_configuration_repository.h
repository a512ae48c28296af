#pragma once

#include "core/domain/parish_configuration.h"

#include <QFuture>

#include <optional>

// The one way the system loads and stores the parish configuration: local first; the
// synchronisation engine carries every save to the backend, at once where it answers.
class ParishConfigurationRepository {
public:
    virtual ~ParishConfigurationRepository() = default;
    // Never fails: any failure counts as nothing found. A local configuration found starts a
    // reconcile with the backend in the background.
    virtual QFuture<std::optional<ParishConfiguration>> getParishConfiguration() = 0;
    // Fail only for the local save ("Błąd podczas lokalnego zapisu konfiguracji: …" and
    // "Błąd zapisu do lokalnej bazy danych: …"). They end once the engine's push of the saved
    // row is over; a failed push leaves the row queued.
    virtual QFuture<void> createParishConfiguration(const ParishConfiguration &configuration) = 0;
    virtual QFuture<void> updateParishConfiguration(const ParishConfiguration &configuration) = 0;
    // True when an unsynced configuration was pushed by the engine and is now synced; never fails.
    virtual QFuture<bool> pushUnsyncedConfiguration() = 0;
};
