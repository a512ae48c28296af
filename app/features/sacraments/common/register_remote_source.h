#pragma once

#include "base/error/exceptions.h"
#include "base/async/async_task.h"
#include "core/sync/postgrest_api.h"
#include "features/sacraments/common/register_descriptor.h"
#include "features/sacraments/common/register_repository.h"

#include <QPointer>

#include "base/async/future_utils.h"
#include "data/remote/supabase_client.h"

namespace register_remote {

// The error text of any caught error.
QString errorText(std::exception_ptr error);

// The name the gateway's writes carry in updated_by, or none when it cannot be told.
QString deviceIdOf(PostgrestApi &api);

// How long the live notices are gathered before one is given.
inline constexpr int eventGatheringMs = 50;

// The channel of a table's changes of one parish: each change, once the events of a short while
// are gathered, and each (re)join, after which changes made while away are not on the channel,
// becomes one call of `changed`; an error of the channel one call of `failed`. No row is kept.
// A change whose new row names `ownDevice` in updated_by is this computer's own write coming
// back: it makes no notice (the global channel looks at what the backend added to it), so a
// push of a whole book does not pull the book back while it goes up.
RegisterSubscriptionPtr watchChanges(SupabaseClient &client, const QString &table, const QString &parishId,
                                     const QString &ownDevice, std::function<void()> changed,
                                     std::function<void(const QString &)> failed);

} // namespace register_remote

// The register's reads of its backend table: the parish's rows and the notice of their changes.
// Writes never go this way: the outbox carries them and the engine pushes them.
template <typename T, typename Row>
class RegisterRemoteSource {
public:
    using Descriptor = RegisterDescriptor<T, Row>;

    RegisterRemoteSource(PostgrestApi &api, SupabaseClient *client, const Descriptor &descriptor)
        : m_api(&api), m_client(client), m_d(descriptor)
    {
    }
    virtual ~RegisterRemoteSource() = default;

    // Every row of the parish that is not deleted; throws ServerException.
    virtual QFuture<QList<T>> fetchAll(const QString &parishId)
    {
        const Descriptor *d = &m_d;
        PostgrestSelectOptions options;
        options.parishId = parishId;
        return finishedHere(m_api->select(m_d.table, options))
            .then([d, parishId](const QList<QJsonObject> &rows) { return mapRows(*d, rows, parishId); })
            .onFailed([d](const std::exception &) -> QList<T> {
                throw ServerException(d->texts.remoteFetchError + register_remote::errorText(std::current_exception()));
            });
    }

    // That the parish's rows changed on the backend: a live view that carries no rows (the
    // engine pulls them). None without a backend client.
    virtual RegisterSubscriptionPtr watchChanges(const QString &parishId, std::function<void()> changed,
                                                 std::function<void(const QString &)> failed)
    {
        if (!m_client)
            return nullptr;
        return register_remote::watchChanges(*m_client, m_d.table, parishId, register_remote::deviceIdOf(*m_api),
                                             std::move(changed), std::move(failed));
    }

    // A backend row list to records; deleted rows drop out; throws on a row it cannot read.
    static QList<T> mapRows(const Descriptor &d, const QList<QJsonObject> &rows, const QString &parishId = {})
    {
        QList<T> records;
        records.reserve(rows.size());
        for (const QJsonObject &row : rows)
            if (auto r = d.fromRemoteRowInParish ? d.fromRemoteRowInParish(row, parishId) : d.fromRemoteRow(row))
                records.append(*r);
        return records;
    }

private:
    PostgrestApi *m_api;
    QPointer<SupabaseClient> m_client;
    const Descriptor &m_d;
};
