/*
 * Serves the repository interface from a shared remote data source, passing the health check
 * straight on and mapping the outcome of the configuration call to a Result.
 */
#pragma once

#include "features/ocr/data/datasources/ocr_remote_data_source.h"
#include "features/ocr/domain/repositories/ocr_repository.h"

#include <memory>

class OcrRepositoryImpl : public OcrRepository {
public:
    explicit OcrRepositoryImpl(std::shared_ptr<OcrRemoteDataSource> remote) : m_remote(std::move(remote)) {}
    QFuture<Result<OcrServiceInfo>> getServiceInfo() override;
    QFuture<bool> isHealthy() override { return m_remote->ping(); }

private:
    std::shared_ptr<OcrRemoteDataSource> m_remote;
};
