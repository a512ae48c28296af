#pragma once

#include "base/error/failures.h"

#include <QFuture>
#include <QString>

#include <optional>

// The only way the program reads and writes the parish logo of the configuration. Reading
// gives something to show or print right away (a local file when one can be had, else a data
// URI or the stored text); writing stores locally first, then pushes to storage and the backend.
class LogoRepository {
public:
    virtual ~LogoRepository() = default;
    virtual QFuture<Result<std::optional<QString>>> getLogoPath() = 0;
    virtual QFuture<Result<Unit>> saveLogoPath(const QString &path) = 0;
    virtual QFuture<Result<Unit>> removeLogo() = 0;
    // Pushes the given path (or the stored one) again; never fails.
    virtual QFuture<void> syncLogoWithRemote(std::optional<QString> path = std::nullopt) = 0;
};

// The twin of LogoRepository for the pastor's signature image.
class SignatureRepository {
public:
    virtual ~SignatureRepository() = default;
    virtual QFuture<Result<std::optional<QString>>> getSignaturePath() = 0;
    virtual QFuture<Result<Unit>> saveSignaturePath(const QString &path) = 0;
    virtual QFuture<Result<Unit>> removeSignature() = 0;
    virtual QFuture<void> syncSignatureWithRemote(std::optional<QString> path = std::nullopt) = 0;
};
