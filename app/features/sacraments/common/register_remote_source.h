#pragma once

#include "core/error/exceptions.h"
#include "core/sync/async_task.h"
#include "core/services/device_id_service.h"
#include "core/sync/postgrest_api.h"
#include "features/data_sync/data/realtime_row_stream.h"
#include "features/sacraments/common/register_descriptor.h"
#include "features/sacraments/common/register_repository.h"

#include <QJsonArray>
#include <QPointer>

#include "data/remote/supabase_client.h"

namespace register_remote {

// The error text of any caught error.
QString errorText(std::exception_ptr error);

// A realtime row stream held as a subscription.
class StreamSubscription : public RegisterSubscription {
public:
    explicit StreamSubscription(RealtimeRowStream *stream) : m_stream(stream) {}
    ~StreamSubscription() override
    {
        if (m_stream) {
            m_stream->cancel();
            m_stream->deleteLater();
        }
    }
    RealtimeRowStream *stream() const { return m_stream; }

private:
    QPointer<RealtimeRowStream> m_stream;
};

} // namespace register_remote

// The register's direct access to its backend table: the parish's rows, their live stream,
// the upload of a list and soft deletes. Only the repository calls it, best effort.
template <typename T, typename Row>
class RegisterRemoteSource {
public:
    using Descriptor = RegisterDescriptor<T, Row>;
    using ListSink = std::function<void(const Result<QList<T>> &)>;

    // `deviceIds` is needed only by registers whose backend row names the device itself.
    RegisterRemoteSource(PostgrestApi &api, SupabaseClient *client, const Descriptor &descriptor,
                         DeviceIdService *deviceIds = nullptr)
        : m_api(&api), m_client(client), m_d(descriptor), m_deviceIds(deviceIds)
    {
    }
    virtual ~RegisterRemoteSource() = default;

    // Every row of the parish that is not deleted; throws ServerException.
    virtual QFuture<QList<T>> fetchAll(const QString &parishId)
    {
        const Descriptor *d = &m_d;
        PostgrestSelectOptions options;
        options.parishId = parishId;
        return m_api->select(m_d.table, options)
            .then([d, parishId](const QList<QJsonObject> &rows) { return mapRows(*d, rows, parishId); })
            .onFailed([d](const std::exception &) -> QList<T> {
                throw ServerException(d->texts.remoteFetchError + register_remote::errorText(std::current_exception()));
            });
    }

    // Each event is the parish's rows as the stream sees them; an error event fails that
    // event only.
    virtual RegisterSubscriptionPtr watch(const QString &parishId, ListSink sink)
    {
        if (!m_client)
            return nullptr;
        auto *stream = new RealtimeRowStream(*m_client, m_d.table, QStringLiteral("id"));
        stream->setFilter(QStringLiteral("parish_id"), parishId);
        const Descriptor *d = &m_d;
        QObject::connect(stream, &RealtimeRowStream::delivered, stream, [d, sink, parishId](const QJsonArray &rows) {
            QList<QJsonObject> objects;
            for (const QJsonValue &v : rows) {
                const QJsonValue parish = v.toObject().value(QStringLiteral("parish_id"));
                if (parish.toString() == parishId || (d->fromRemoteRowInParish && (parish.isNull() || parish.isUndefined())))
                    objects << v.toObject();
            }
            try {
                sink(Result<QList<T>>(mapRows(*d, objects, parishId)));
            } catch (...) {
                sink(fail(ServerFailure(register_remote::errorText(std::current_exception()))));
            }
        });
        QObject::connect(stream, &RealtimeRowStream::failed, stream,
                         [sink](const QString &error) { sink(fail(ServerFailure(error))); });
        stream->start();
        return std::make_unique<register_remote::StreamSubscription>(stream);
    }

    // One upsert on the register's conflict columns; records without an act number go on
    // their id, so that two of them never meet on an empty number. The result holds the ids
    // of the rows the backend refused.
    virtual QFuture<QStringList> upload(const QList<T> &records)
    {
        return uploadWith(records, m_d.texts.remoteUploadError);
    }

    // One record through the same upsert; a refusal fails with the register's message.
    virtual QFuture<void> upsertOne(const T &record)
    {
        const QString prefix = m_d.texts.remoteUpsertError.isEmpty() ? m_d.texts.remoteUploadError : m_d.texts.remoteUpsertError;
        return uploadWith({record}, prefix).then([prefix](const QStringList &refused) {
            if (!refused.isEmpty())
                throw ServerException(prefix + QStringLiteral("serwer odrzucił zapis"));
        });
    }

    virtual QFuture<void> remove(const QString &id) { return removeIds({id}, m_d.texts.remoteDeleteError); }
    virtual QFuture<void> removeMany(const QStringList &ids)
    {
        if (ids.isEmpty())
            return async::ready();
        return removeIds(ids, m_d.texts.remoteBulkDeleteError);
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
    QFuture<QStringList> uploadWith(const QList<T> &records, const QString &prefix)
    {
        QString deviceId;
        if (m_d.toRemoteRowOfDevice) {
            // Asked once for the whole list.
            const Result<QString> id = m_deviceIds ? m_deviceIds->getDeviceId() : Result<QString>(fail(LocalFailure(QStringLiteral("brak identyfikatora urządzenia"))));
            if (!id)
                return async::failed<QStringList>(std::make_exception_ptr(ServerException(prefix + id.error().message())));
            deviceId = *id;
        }
        QList<db::JsonObject> numbered;
        QList<db::JsonObject> unnumbered;
        const bool byId = m_d.uploadConflictKey.isEmpty();
        for (const T &r : records)
            (byId || m_d.actNumberOf(r).trimmed().isEmpty() ? unnumbered : numbered)
                .append(m_d.toRemoteRowOfDevice ? m_d.toRemoteRowOfDevice(r, deviceId) : m_d.toRemoteRow(r));
        PostgrestApi *api = m_api;
        const QString table = m_d.table;
        auto first = numbered.isEmpty() ? async::ready<PostgrestUpsertOutcome>({})
                                        : api->upsert(table, numbered, m_d.uploadConflictKey);
        return first
            .then([api, table, unnumbered](const PostgrestUpsertOutcome &numberedOutcome) {
                auto second = unnumbered.isEmpty() ? async::ready<PostgrestUpsertOutcome>({}) : api->upsert(table, unnumbered);
                return second.then([numberedOutcome](const PostgrestUpsertOutcome &o) {
                    return numberedOutcome.failedIds + o.failedIds;
                });
            })
            .unwrap()
            .onFailed([prefix](const std::exception &) -> QStringList {
                throw ServerException(prefix + register_remote::errorText(std::current_exception()));
            });
    }

    QFuture<void> removeIds(const QStringList &ids, const QString &prefix)
    {
        return m_api->deleteByIds(m_d.table, ids).onFailed([prefix](const std::exception &) {
            throw ServerException(prefix + register_remote::errorText(std::current_exception()));
        });
    }

    PostgrestApi *m_api;
    QPointer<SupabaseClient> m_client;
    const Descriptor &m_d;
    DeviceIdService *m_deviceIds;
};
