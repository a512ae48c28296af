#pragma once

#include "base/async/async_task.h"
#include "features/data_sync/presentation/models/sync_events_model.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class RealtimeRowStream;
class SupabaseClient;

// The diagnostics panel "Synchronizacja Realtime": writes marked test values into three
// backend tables, listens to the row streams of two of them and logs what was sent and received.
// Opened on two computers of one parish, a test on one shows up on the other.
class RealtimeSyncTestWidget : public QWidget {
    Q_OBJECT
public:
    explicit RealtimeSyncTestWidget(SupabaseClient &client, QWidget *parent = nullptr);
    ~RealtimeSyncTestWidget() override;

    bool isConnected() const { return m_connected; }
    const QString &deviceTag() const { return m_tag; }
    SyncEventsModel *events() const { return m_events; }

    void testConfigurationUpdate();
    void testModuleSync();
    void testDocumentSync();
    void clearTestData();
    // The data dialog of an event ("Dane Zdarzenia").
    void showEventData(int row);

private:
    void initializeRealtimeSync();
    async::Async<void> runCleanup();
    void addEvent(const QString &message, const QString &type, const QString &status,
                  std::optional<QJsonValue> data = std::nullopt);
    void refreshHeader();
    void placeDataButtons();

    QPointer<SupabaseClient> m_client;
    SyncEventsModel *m_events;
    bool m_connected = false;
    QString m_tag;
    RealtimeRowStream *m_configStream = nullptr;
    RealtimeRowStream *m_modulesStream = nullptr;
    QLabel *m_icon;
    QLabel *m_status;
    QLabel *m_empty;
    QListView *m_list;
    QList<QPushButton *> m_testButtons;
};
