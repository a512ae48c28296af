/*
 * Forwards the request for the parish configuration to the repository and hands back its future
 * unchanged. NoParams has a default, so the object can be called without arguments.
 */
#pragma once

#include "base/error/failures.h"
#include "features/parish_setup/domain/repositories/parish_configuration_repository.h"

#include <memory>

class GetParishConfiguration {
public:
    explicit GetParishConfiguration(std::shared_ptr<ParishConfigurationRepository> repository)
        : m_repository(std::move(repository))
    {
    }
    QFuture<std::optional<ParishConfiguration>> operator()(const NoParams & = {}) const
    {
        return m_repository->getParishConfiguration();
    }

private:
    std::shared_ptr<ParishConfigurationRepository> m_repository;
};
