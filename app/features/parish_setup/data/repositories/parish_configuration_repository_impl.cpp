#include "features/parish_setup/data/repositories/parish_configuration_repository_impl.h"

#include "base/error/exceptions.h"
#include "base/async/future_utils.h"
#include "base/utils/future_coroutine.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"
#include "features/parish_setup/data/datasources/remote/parish_configuration_remote_data_source.h"
#include "features/parish_setup/domain/entities/error_text.h"
#include "features/parish_setup/domain/entities/image_reference.h"

namespace {

using Local = std::shared_ptr<ParishConfigurationLocalDataSource>;
using Remote = std::shared_ptr<ParishConfigurationRemoteDataSource>;

ParishConfiguration synced(ParishConfiguration c, bool flag)
{
    c.isSynced = flag;
    return c;
}

// The backend's short name; the local one where the backend row has none (rows pushed before
// the short name went up carry none).
std::optional<QString> shortNameOf(const ParishConfiguration &remote, const ParishConfiguration &local)
{
    return remote.shortName && !remote.shortName->isEmpty() ? remote.shortName : local.shortName;
}

// Which side wins depends only on whether the backend has a configuration, on the local
// sync flag and on the module rule; timestamps are not compared. Whatever the backend must
// learn goes through a local save and its outbox row.
QFuture<void> backgroundRemoteSync(Local local, Remote remote, ParishConfiguration l)
{
    // An unsynced local copy waits in the outbox for the engine. Sent and marked synced from
    // here, a copy read before a newer local save would overwrite it on both sides.
    if (!l.isSynced)
        co_return;
    try {
        const std::optional<ParishConfiguration> r = co_await remote->getParishConfiguration();
        if (!r) {
            // Queued again from the row as it is now: a save made during the backend read
            // stays, and is the one queued.
            const std::optional<ParishConfiguration> now = co_await local->getParishConfiguration();
            if (now && now->isSynced && ParishConfigurationRepositoryImpl::sameContent(*now, l))
                co_await local->saveParishConfiguration(synced(*now, false));
            co_return;
        }
        const bool remoteHasModules = r->modulesEnabled && !r->modulesEnabled->isEmpty();
        const bool localHasModules = l.modulesEnabled && !l.modulesEnabled->isEmpty();
        if (!remoteHasModules && localHasModules) {
            ParishConfiguration merged = *r;
            merged.modulesEnabled = l.modulesEnabled;
            merged.shortName = shortNameOf(*r, l);
            merged.updatedAt = db::DateTime::nowUtc();
            co_await local->saveParishConfiguration(synced(merged, false));
            co_return;
        }
        ParishConfiguration taken = synced(*r, true);
        taken.shortName = shortNameOf(*r, l);
        // Saving an unchanged copy would queue it again, and its push would come back as a
        // change of the backend row: a loop between the devices.
        if (ParishConfigurationRepositoryImpl::sameContent(taken, l))
            co_return;
        co_await local->saveParishConfiguration(taken);
    } catch (...) {
        // Nothing to report: the next read or the outbox tries again.
    }
}

// The engine's push of the queued rows, waited for at most `timeoutMs`; its failures leave
// the rows queued for the next run.
QFuture<void> pushQueued(ParishConfigurationRepositoryImpl::PushOutbox push, int timeoutMs)
{
    if (!push)
        co_return;
    try {
        co_await withTimeout(push(), timeoutMs);
    } catch (...) {
    }
}

QFuture<std::optional<ParishConfiguration>> readLocalFirst(Local local, Remote remote,
                                                           std::shared_ptr<QFuture<void>> reconcile)
{
    std::optional<ParishConfiguration> found;
    try {
        found = co_await local->getParishConfiguration();
    } catch (...) {
    }
    if (found) {
        *reconcile = backgroundRemoteSync(local, remote, *found);
        co_return found;
    }
    std::optional<ParishConfiguration> fromBackend;
    try {
        fromBackend = co_await remote->getParishConfiguration();
    } catch (...) {
        co_return std::nullopt;
    }
    if (!fromBackend)
        co_return std::nullopt;
    try {
        co_await local->saveParishConfiguration(synced(*fromBackend, true));
    } catch (...) {
    }
    co_return fromBackend;
}

// The local save queues the configuration; the caller goes on once the engine has pushed it
// (another computer, the claim check and the permissions read it from the backend) or the
// push gave up, which leaves it queued. A push the backend refused for want of rights fails
// the save with the office's text: the change stays here only.
QFuture<void> storeAndPublish(Local local, ParishConfigurationRepositoryImpl::PushOutbox push,
                              ParishConfigurationRepositoryImpl::PushRefusal refusal, int timeoutMs,
                              ParishConfiguration configuration, QString localMessage)
{
    try {
        co_await local->saveParishConfiguration(synced(configuration, false));
    } catch (const std::exception &e) {
        throw CacheException(localMessage + errorTextForm(e));
    }
    co_await pushQueued(push, timeoutMs);
    if (refusal)
        if (const std::optional<QString> text = refusal())
            throw ServerException(*text);
}

QFuture<bool> pushUnsynced(Local local, ParishConfigurationRepositoryImpl::PushOutbox push, int timeoutMs)
{
    try {
        const auto configuration = co_await local->getParishConfiguration();
        if (!configuration || configuration->isSynced)
            co_return false;
        co_await pushQueued(push, timeoutMs);
        const auto after = co_await local->getParishConfiguration();
        co_return after && after->isSynced;
    } catch (...) {
    }
    co_return false;
}

} // namespace

ParishConfigurationRepositoryImpl::ParishConfigurationRepositoryImpl(Local local, Remote remote, PushOutbox push,
                                                                     int pushTimeoutMs, PushRefusal refusal)
    : m_local(std::move(local)), m_remote(std::move(remote)), m_push(std::move(push)), m_pushTimeoutMs(pushTimeoutMs),
      m_refusal(std::move(refusal))
{
}

QFuture<std::optional<ParishConfiguration>> ParishConfigurationRepositoryImpl::getParishConfiguration()
{
    // The reconcile future is written before the read's own future completes.
    auto reconcile = std::make_shared<QFuture<void>>(async::ready());
    auto read = readLocalFirst(m_local, m_remote, reconcile);
    m_lastReconcile = unwrappedHere(finishedHere(read).then([reconcile](const std::optional<ParishConfiguration> &) { return *reconcile; }));
    return read;
}

QFuture<void> ParishConfigurationRepositoryImpl::createParishConfiguration(const ParishConfiguration &configuration)
{
    return storeAndPublish(m_local, m_push, m_refusal, m_pushTimeoutMs, configuration,
                           QStringLiteral("Błąd podczas lokalnego zapisu konfiguracji: "));
}

QFuture<void> ParishConfigurationRepositoryImpl::updateParishConfiguration(const ParishConfiguration &configuration)
{
    return storeAndPublish(m_local, m_push, m_refusal, m_pushTimeoutMs, configuration,
                           QStringLiteral("Błąd zapisu do lokalnej bazy danych: "));
}

QFuture<bool> ParishConfigurationRepositoryImpl::pushUnsyncedConfiguration()
{
    return pushUnsynced(m_local, m_push, m_pushTimeoutMs);
}

bool ParishConfigurationRepositoryImpl::sameContent(const ParishConfiguration &a, const ParishConfiguration &b)
{
    auto normal = [](ParishConfiguration c) {
        c.createdAt = {};
        c.updatedAt = {};
        c.isSynced = false;
        if (!c.addressCountry)
            c.addressCountry = QStringLiteral("Polska");
        if (!c.modulesEnabled)
            c.modulesEnabled = db::ModulesEnabledMap{};
        c.logoPath = image_reference::storedPath(c.logoPath);
        c.signaturePath = image_reference::storedPath(c.signaturePath);
        return c;
    };
    return normal(a) == normal(b);
}
