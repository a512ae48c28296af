/*
 * Wraps one repository call as a callable object; the repository is shared and must not be null
 * when called.
 */
#pragma once

#include "features/ocr/domain/repositories/ocr_repository.h"

#include <memory>

class GetOcrServiceInfo {
public:
    explicit GetOcrServiceInfo(std::shared_ptr<OcrRepository> repository) : m_repository(std::move(repository)) {}
    QFuture<Result<OcrServiceInfo>> operator()() const { return m_repository->getServiceInfo(); }

private:
    std::shared_ptr<OcrRepository> m_repository;
};
