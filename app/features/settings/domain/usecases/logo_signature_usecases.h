/*
 * Wraps the calls of the logo and signature repositories in small function objects, so a caller
 * can hold one operation instead of a whole repository. A call forwards to the repository and
 * returns its future unchanged, so results and failures come from there. The objects hold nothing
 * but a shared pointer, and several of them can work on one repository.
 */
#pragma once

#include "features/settings/domain/repositories/logo_repository.h"

#include <memory>

struct SaveLogoPathParams {
    QString path;
    bool operator==(const SaveLogoPathParams &) const = default;
};

/* A separate type from SaveLogoPathParams although the content is the same, so passing a
   SaveLogoPathParams object to the signature operation does not compile. */
struct SaveSignaturePathParams {
    QString path;
    bool operator==(const SaveSignaturePathParams &) const = default;
};

class GetLogoPath {
public:
    /* The repository is called without a null check, so the pointer must be set; sharing it keeps
       the repository alive as long as this object. */
    explicit GetLogoPath(std::shared_ptr<LogoRepository> r) : m_repository(std::move(r)) {}
    QFuture<Result<std::optional<QString>>> operator()(const NoParams & = {}) const { return m_repository->getLogoPath(); }

private:
    std::shared_ptr<LogoRepository> m_repository;
};

class SaveLogoPath {
public:
    explicit SaveLogoPath(std::shared_ptr<LogoRepository> r) : m_repository(std::move(r)) {}
    QFuture<Result<Unit>> operator()(const SaveLogoPathParams &params) const { return m_repository->saveLogoPath(params.path); }

private:
    std::shared_ptr<LogoRepository> m_repository;
};

class RemoveLogo {
public:
    explicit RemoveLogo(std::shared_ptr<LogoRepository> r) : m_repository(std::move(r)) {}
    QFuture<Result<Unit>> operator()(const NoParams & = {}) const { return m_repository->removeLogo(); }

private:
    std::shared_ptr<LogoRepository> m_repository;
};

class GetSignaturePath {
public:
    explicit GetSignaturePath(std::shared_ptr<SignatureRepository> r) : m_repository(std::move(r)) {}
    QFuture<Result<std::optional<QString>>> operator()(const NoParams & = {}) const { return m_repository->getSignaturePath(); }

private:
    std::shared_ptr<SignatureRepository> m_repository;
};

class SaveSignaturePath {
public:
    explicit SaveSignaturePath(std::shared_ptr<SignatureRepository> r) : m_repository(std::move(r)) {}
    QFuture<Result<Unit>> operator()(const SaveSignaturePathParams &params) const
    {
        return m_repository->saveSignaturePath(params.path);
    }

private:
    std::shared_ptr<SignatureRepository> m_repository;
};

class RemoveSignature {
public:
    explicit RemoveSignature(std::shared_ptr<SignatureRepository> r) : m_repository(std::move(r)) {}
    QFuture<Result<Unit>> operator()(const NoParams & = {}) const { return m_repository->removeSignature(); }

private:
    std::shared_ptr<SignatureRepository> m_repository;
};
