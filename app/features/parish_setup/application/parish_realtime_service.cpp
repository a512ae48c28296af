/*
 * Turns updates of the parish_configurations table into reloads of the parish setup. start() opens
 * the channel and routes its events to handle(), which drops those this device caused; stop()
 * removes the channel and may be followed by another start(). The provider at the end wires in the
 * client, the device id and the reload, and starts the service.
 */
#include "features/parish_setup/application/parish_realtime_service.h"

#include "data/remote/supabase_client.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"

ParishRealtimeService::ParishRealtimeService(SupabaseClient &client, std::function<QString()> deviceId, Reload reload,
                                             QObject *parent)
    : QObject(parent), m_client(&client), m_deviceId(std::move(deviceId)), m_reload(std::move(reload))
{
}

ParishRealtimeService::~ParishRealtimeService() { stop(); }

void ParishRealtimeService::start()
{
    // An existing channel makes a second start() do nothing, so updates are not delivered twice.
    if (!m_client || m_client->isPlaceholder() || m_channel)
        return;
    m_channel = m_client->channel(channelName);
    QMetaObject::invokeMethod(this, [this] { setActive(true); }, Qt::QueuedConnection);
    // The channel's callbacks may outlive the service, so they hold a guarded pointer and check it
    // before use.
    QPointer<ParishRealtimeService> self(this);
    m_channel->onPostgresChanges(PostgresChangeEvent::Update, QStringLiteral("public"), QStringLiteral("parish_configurations"),
                                 QString(), [self](const PostgresChangePayload &payload) {
                                     if (self)
                                         self->handle(payload);
                                 });
    m_channel->subscribe([self](RealtimeSubscribeStatus status, const QString &) {
        if (self && status == RealtimeSubscribeStatus::Subscribed)
            QMetaObject::invokeMethod(self, [self] { if (self) self->setActive(true); }, Qt::QueuedConnection);
    });
}

void ParishRealtimeService::stop()
{
    if (m_channel) {
        if (m_client)
            m_client->removeChannel(m_channel);
        m_channel.clear();
    }
    setActive(false);
}

void ParishRealtimeService::handle(const PostgresChangePayload &payload)
{
    try {
        const QString updatedBy = payload.newRecord.value(QLatin1String("updated_by")).toString();
        Q_EMIT updateReceived(payload.table, updatedBy);
        // Our own write coming back: reloading would save and queue it once more, and that
        // push would come back again.
        const QString own = m_deviceId ? m_deviceId() : QString();
        // An empty own id matches nothing, so every update then reloads; so does a row without
        // updated_by, whose text is empty, when the own id is known.
        if (!own.isEmpty() && updatedBy == own)
            return;
        ++m_reloads;
        if (m_reload)
            m_reload();
    } catch (...) {
    }
}

void ParishRealtimeService::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged(active);
}

const Provider<ParishRealtimeService> parishRealtimeInitializerProvider{
    "parishRealtimeInitializerProvider", [](ProviderContainer &c) {
        // The reload runs long after this factory has returned, so the container must outlive the
        // service.
        ProviderContainer *container = &c;
        auto service = std::make_shared<ParishRealtimeService>(supabaseProvider(c), parishDeviceIdProvider(c), [container] {
            parishSetupNotifierProvider(*container).reload();
        });
        service->start();
        return service;
    }};
