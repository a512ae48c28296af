#pragma once

#include "base/error/failures.h"
#include "base/providers/provider_container.h"

#include <QFuture>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <optional>

// The parish id that belongs to a user: the same on every device.
class ParishUtils {
public:
    // UUID v5 (URL namespace) of "sorvia-parish:" + user id; a random v4 for an empty id.
    static QString generateParishId(const QString &userId);
};

// The backend calls the parish service needs; the backend client provides them.
class ParishBackendGateway {
public:
    virtual ~ParishBackendGateway() = default;
    // The backend's own making of the user's default parish row and owner grant (idempotent).
    virtual QFuture<Result<Unit>> provisionDefaultParish(const QString &userId) = 0;
    virtual QFuture<Result<Unit>> insert(const QString &table, const QVariantMap &row) = 0;
    // The user of the current backend session, if any.
    virtual std::optional<QString> sessionUserId() const = 0;
};

class SupabaseClient;

// The backend client's tables and session.
class SupabaseParishBackendGateway : public ParishBackendGateway {
public:
    explicit SupabaseParishBackendGateway(SupabaseClient &client);
    QFuture<Result<Unit>> provisionDefaultParish(const QString &userId) override;
    QFuture<Result<Unit>> insert(const QString &table, const QVariantMap &row) override;
    std::optional<QString> sessionUserId() const override;

private:
    QPointer<SupabaseClient> m_client;
};

class ParishService {
public:
    virtual ~ParishService() = default;
    // The first, empty parish of a new account and the user's ownership of it. Its
    // configuration is the setup's first save, carried by the synchronisation engine.
    virtual QFuture<Result<Unit>> initializeDefaultParish(const QString &email, const QString &userId) = 0;
};

class ParishServiceImpl : public ParishService {
public:
    explicit ParishServiceImpl(ParishBackendGateway &backend) : m_backend(backend) {}
    // Every step runs whatever the previous one did; only a failure to build the rows fails.
    QFuture<Result<Unit>> initializeDefaultParish(const QString &email, const QString &userId) override;
    QFuture<Result<Unit>> grantParishPermission(const QString &parishId, const QString &userId);

private:
    ParishBackendGateway &m_backend;
};

// A new service whenever the backend client provider changes.
extern const Provider<ParishService> parishServiceProvider;
