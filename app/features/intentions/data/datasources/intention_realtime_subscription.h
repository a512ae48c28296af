#pragma once

#include "features/intentions/domain/entities/intention.h"

#include <QObject>
#include <QPointer>

#include <memory>

class SupabaseClient;
namespace db {
class AppDatabase;
class Connection;
}

namespace intentions {

class IntentionListStream;

// The one realtime list of the current parish's intentions for the whole process. It belongs
// to the database scope it was opened for: a change of scope (sign-out included) closes it,
// and it writes only into that scope's database.
class IntentionRealtimeSubscription : public QObject {
    Q_OBJECT
public:
    static IntentionRealtimeSubscription &instance();

    // Opens the parish's list for this database, unless it already runs for both.
    void ensure(SupabaseClient &client, db::AppDatabase &database, const QString &parishId);
    void close();
    bool isOpen() const { return m_stream != nullptr; }
    const QString &parishId() const { return m_parishId; }

    // Stores a delivered list as synchronised rows in one transaction. Local work is never
    // overridden: a row that is unsynchronised, has a queued outbox row or is marked deleted
    // here is left alone. Returns how many rows were written.
    static int applyList(db::Connection &c, const QList<Intention> &intentions);

Q_SIGNALS:
    // After a delivered list was stored (tests wait for it).
    void applied(int written);

private:
    IntentionRealtimeSubscription();
    ~IntentionRealtimeSubscription() override;

    std::unique_ptr<IntentionListStream> m_stream;
    QPointer<db::AppDatabase> m_database;
    QPointer<SupabaseClient> m_client;
    QString m_parishId;
};

} // namespace intentions
