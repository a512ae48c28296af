#pragma once

#include "base/providers/provider_container.h"

#include <QObject>
#include <QPointer>

#include <functional>

class RealtimeChannel;
class SupabaseClient;
struct PostgresChangePayload;

// Listens on the realtime channel "parish_config_changes" for updates of the backend table
// parish_configurations and reloads the parish setup state on each one that another device
// made (an update carrying this device's id as updated_by is its own write coming back).
class ParishRealtimeService : public QObject {
    Q_OBJECT
public:
    using Reload = std::function<void()>;
    ParishRealtimeService(SupabaseClient &client, std::function<QString()> deviceId, Reload reload,
                          QObject *parent = nullptr);
    ~ParishRealtimeService() override;

    void start();
    void stop();
    bool isActive() const { return m_active; }
    int reloads() const { return m_reloads; }

    static inline const QString channelName = QStringLiteral("parish_config_changes");

Q_SIGNALS:
    void activeChanged(bool active);
    // An update of the table arrived (also this device's own, which does not reload).
    void updateReceived(const QString &table, const QString &updatedBy);

private:
    void handle(const PostgresChangePayload &payload);
    void setActive(bool active);

    QPointer<SupabaseClient> m_client;
    std::function<QString()> m_deviceId;
    Reload m_reload;
    QPointer<RealtimeChannel> m_channel;
    bool m_active = false;
    int m_reloads = 0;
};

// Owns one running service while it lives.
extern const Provider<ParishRealtimeService> parishRealtimeInitializerProvider;
