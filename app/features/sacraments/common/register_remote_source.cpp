/*
 * Turns a realtime channel into a subscription that reports changes to one parish's rows in one
 * table. watchChanges builds a ChangeNotice and opens it. Row events and successful joins then
 * start one single-shot timer, whose end runs the caller's callback, while channel errors go to
 * the failure callback at once. Destroying the returned subscription stops the timer and removes
 * the channel.
 */
#include "features/sacraments/common/register_remote_source.h"

#include "base/error/error_guard.h"
#include "data/remote/supabase/realtime_channel.h"

#include <QTimer>

namespace register_remote {

QString errorText(std::exception_ptr error) { return describeException(error); }

QString deviceIdOf(PostgrestApi &api)
{
    try {
        return api.deviceId();
    } catch (...) {
        // Without it every change is a notice.
        return {};
    }
}

namespace {

// The channel and the gathering of its events; leaving it ends both.
class ChangeNotice : public QObject, public RegisterSubscription {
public:
    ChangeNotice(SupabaseClient &client, std::function<void()> changed)
        : m_client(&client), m_changed(std::move(changed))
    {
        m_gathering.setSingleShot(true);
        m_gathering.setInterval(eventGatheringMs);
        QObject::connect(&m_gathering, &QTimer::timeout, this, [this] { m_changed(); });
    }
    ~ChangeNotice() override
    {
        // std::exchange empties m_channel before the client is called, so nothing reached from the
        // removal finds the old pointer here. Both pointers are QPointers: a channel or client
        // already deleted reads as null and is skipped.
        m_gathering.stop();
        if (RealtimeChannel *channel = std::exchange(m_channel, nullptr); channel && m_client)
            (void)m_client->removeChannel(channel);
    }

    void open(const QString &table, const QString &parishId, const QString &ownDevice,
              std::function<void(const QString &)> failed)
    {
        m_channel = m_client->channel(QStringLiteral("register:%1:%2").arg(table, parishId));
        if (!ownDevice.isEmpty())
            m_channel->dropOwnEchoes(ownDevice);
        QPointer<ChangeNotice> self(this);
        // A push of another computer brings one event per row: the events of a short while are
        // one notice.
        m_channel->onPostgresChanges(PostgresChangeEvent::All, QStringLiteral("public"), table,
                                     QStringLiteral("parish_id=eq.") + parishId, [self](const PostgresChangePayload &) {
                                         // A running timer is not restarted by an event, so a
                                         // steady stream cannot put the notice off: events at 0,
                                         // 20 and 45 ms give one notice at about 50 ms.
                                         if (self && !self->m_gathering.isActive())
                                             self->m_gathering.start();
                                     });
        m_channel->subscribe([self, failed = std::move(failed)](RealtimeSubscribeStatus status, const QString &error) {
            if (!self)
                return;
            // A join starts the same timer, so it gives a notice even when no row event follows.
            if (status == RealtimeSubscribeStatus::Subscribed)
                self->m_gathering.start();
            else if (status == RealtimeSubscribeStatus::ChannelError && failed)
                failed(error.isEmpty() ? realtimeSubscribeStatusName(status) : error);
        });
    }

private:
    QPointer<SupabaseClient> m_client;
    QPointer<RealtimeChannel> m_channel;
    std::function<void()> m_changed;
    QTimer m_gathering;
};

} // namespace

RegisterSubscriptionPtr watchChanges(SupabaseClient &client, const QString &table, const QString &parishId,
                                     const QString &ownDevice, std::function<void()> changed,
                                     std::function<void(const QString &)> failed)
{
    auto notice = std::make_unique<ChangeNotice>(client, std::move(changed));
    notice->open(table, parishId, ownDevice, std::move(failed));
    return notice;
}

} // namespace register_remote
