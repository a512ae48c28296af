/*
 * Chooses between creating and updating a parish configuration by looking at its id alone, then
 * returns the repository's future unchanged.
 */
#pragma once

#include "features/parish_setup/domain/repositories/parish_configuration_repository.h"

#include <memory>

struct SaveParishConfigurationParams {
    ParishConfiguration configuration;
    bool operator==(const SaveParishConfigurationParams &) const = default;
};

// Updates a configuration that has an id; creates one that has none.
class SaveParishConfiguration {
public:
    explicit SaveParishConfiguration(std::shared_ptr<ParishConfigurationRepository> repository)
        : m_repository(std::move(repository))
    {
    }
    QFuture<void> operator()(const SaveParishConfigurationParams &params) const
    {
        // A caller that generates the id itself lands in the update branch, so it has to call
        // createParishConfiguration directly for a new record.
        if (params.configuration.id.isEmpty())
            return m_repository->createParishConfiguration(params.configuration);
        return m_repository->updateParishConfiguration(params.configuration);
    }

private:
    std::shared_ptr<ParishConfigurationRepository> m_repository;
};
