#pragma once

#include "core/error/exceptions.h"
#include "core/sync/async_task.h"
#include "core/sync/postgrest_api.h"
#include "features/data_sync/data/realtime_row_stream.h"
#include "features/sacraments/common/register_descriptor.h"
#include "features/sacraments/common/register_repository.h"

#include <QJsonArray>
#include <QPointer>
#include <QTimer>

#include "core/services/future_utils.h"
#include "data/remote/supabase_client.h"

namespace register_remote {

// The error text of any caught error.
QString errorText(std::exception_ptr error);

// How long the live stream's events are gathered before their newest list is read.
inline constexpr int eventGatheringMs = 50;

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

// The register's reads of its backend table: the parish's rows and their live stream. Writes
// never go this way: the outbox carries them and the engine pushes them.
template <typename T, typename Row>
class RegisterRemoteSource {
public:
    using Descriptor = RegisterDescriptor<T, Row>;
    using ListSink = std::function<void(const Result<QList<T>> &)>;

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

    // Each event is the parish's rows as the stream sees them; an error event fails that
    // event only.
    virtual RegisterSubscriptionPtr watch(const QString &parishId, ListSink sink)
    {
        if (!m_client)
            return nullptr;
        auto *stream = new RealtimeRowStream(*m_client, m_d.table, QStringLiteral("id"));
        stream->setFilter(QStringLiteral("parish_id"), parishId);
        const Descriptor *d = &m_d;
        // Each event carries the whole list, and a push of another computer brings one event per
        // row: the events of a short while are taken as one, the newest list read once.
        auto newest = std::make_shared<std::optional<QJsonArray>>();
        auto deliver = [d, sink, parishId, newest] {
            if (!*newest)
                return;
            const QJsonArray rows = std::move(**newest);
            newest->reset();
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
        };
        QObject::connect(stream, &RealtimeRowStream::delivered, stream, [stream, newest, deliver](const QJsonArray &rows) {
            const bool waiting = newest->has_value();
            *newest = rows;
            if (!waiting)
                QTimer::singleShot(register_remote::eventGatheringMs, stream, deliver);
        });
        QObject::connect(stream, &RealtimeRowStream::failed, stream,
                         [sink](const QString &error) { sink(fail(ServerFailure(error))); });
        stream->start();
        return std::make_unique<register_remote::StreamSubscription>(stream);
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
