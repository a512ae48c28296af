#include "core/services/parish_service.h"

#include "base/async/future_utils.h"
#include "base/utils/database_error_handler.h"
#include "core/services/session_user.h"
#include "base/async/async_task.h"
#include "data/remote/supabase_client.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonObject>
#include <QPromise>
#include <QUuid>

QString ParishUtils::generateParishId(const QString &userId)
{
    if (userId.isEmpty())
        return QUuid::createUuid().toString(QUuid::WithoutBraces);
    static const QUuid urlNamespace(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8"));
    return QUuid::createUuidV5(urlNamespace, QStringLiteral("sorvia-parish:") + userId).toString(QUuid::WithoutBraces);
}

namespace {
// Runs the call, then next() whatever became of it.
void thenAlways(QFuture<Result<Unit>> call, std::function<void()> next)
{
    whenFinished(call, QCoreApplication::instance(), [next](QFuture<Result<Unit>>) { next(); });
}

QString errorTextOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return DatabaseErrorHandler::errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
} // namespace

QFuture<Result<Unit>> ParishServiceImpl::grantParishPermission(const QString &parishId, const QString &userId)
{
    const std::optional<QString> grantedBy = m_backend.sessionUserId();
    QFuture<Result<Unit>> inserting = m_backend.insert(
        QStringLiteral("user_parish_permissions"),
        {{"user_id", userId},
         {"parish_id", parishId},
         {"permission_level", "owner"},
         {"granted_by", grantedBy ? QVariant(*grantedBy) : QVariant::fromValue(nullptr)}});
    auto promise = std::make_shared<QPromise<Result<Unit>>>();
    promise->start();
    whenFinished(inserting, QCoreApplication::instance(), [promise](QFuture<Result<Unit>> f) {
        Result<Unit> r = Unit{};
        if (auto error = errorOf(f)) {
            r = fail(ServerFailure(QStringLiteral("Failed to grant permission: %1").arg(errorTextOf(error))));
        } else if (!f.result()) {
            r = fail(ServerFailure(QStringLiteral("Failed to grant permission: %1").arg(f.result().error().message())));
        }
        promise->addResult(r);
        promise->finish();
    });
    return promise->future();
}

QFuture<Result<Unit>> ParishServiceImpl::initializeDefaultParish(const QString &, const QString &userId)
{
    QString parishId;
    try {
        parishId = ParishUtils::generateParishId(userId);
    } catch (const std::exception &e) {
        return async::ready<Result<Unit>>(fail(ServerFailure(QStringLiteral("Failed to initialize default parish: %1")
                                            .arg(DatabaseErrorHandler::errorText(e)))));
    }
    auto promise = std::make_shared<QPromise<Result<Unit>>>();
    promise->start();
    // The parish row comes from the backend itself: the synced tables are written by the
    // synchronisation engine alone, and a new account has no local database yet.
    thenAlways(m_backend.provisionDefaultParish(userId), [=, this] {
        thenAlways(grantParishPermission(parishId, userId), [promise] {
            promise->addResult(Unit{});
            promise->finish();
        });
    });
    return promise->future();
}

namespace {
QFuture<Result<Unit>> written(QFuture<PostgrestResult> call)
{
    return finishedHere(call).then([](PostgrestResult r) { return r ? Result<Unit>(Unit{}) : Result<Unit>(fail(r.error().toFailure())); });
}
} // namespace

SupabaseParishBackendGateway::SupabaseParishBackendGateway(SupabaseClient &client) : m_client(&client) {}

QFuture<Result<Unit>> SupabaseParishBackendGateway::provisionDefaultParish(const QString &userId)
{
    if (!m_client)
        return async::ready<Result<Unit>>(fail(ServerFailure(QStringLiteral("Połączenie z serwerem nie jest dostępne."))));
    return m_client->functions()
        .invoke(QStringLiteral("provision_user_db"), QJsonObject{{QStringLiteral("user_id"), userId}})
        .then([](const SupabaseResult<QJsonValue> &r) {
            return r ? Result<Unit>(Unit{}) : Result<Unit>(fail(r.error().toFailure()));
        });
}

QFuture<Result<Unit>> SupabaseParishBackendGateway::insert(const QString &table, const QVariantMap &row)
{
    if (!m_client)
        return async::ready<Result<Unit>>(fail(ServerFailure(QStringLiteral("Połączenie z serwerem nie jest dostępne."))));
    return written(m_client->from(table).insert(QJsonObject::fromVariantMap(row)).execute());
}

std::optional<QString> SupabaseParishBackendGateway::sessionUserId() const { return sessionUserIdOf(m_client.data()); }

const Provider<ParishService> parishServiceProvider{
    "parishServiceProvider", [](ProviderContainer &c) -> std::shared_ptr<ParishService> {
        auto gateway = std::make_shared<SupabaseParishBackendGateway>(c.watch(supabaseProvider));
        // The service refers to the gateway: it lives as long as the service.
        return std::shared_ptr<ParishService>(new ParishServiceImpl(*gateway), [gateway](ParishService *s) { delete s; });
    }};
