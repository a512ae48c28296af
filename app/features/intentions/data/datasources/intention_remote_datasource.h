#pragma once

#include "features/intentions/domain/entities/intention.h"

#include <QObject>
#include <QPointer>

#include <memory>

class RealtimeRowStream;
class SupabaseClient;

namespace intentions {

// The backend table "intentions" of one parish as a live list.
class IntentionListStream : public QObject {
    Q_OBJECT
public:
    IntentionListStream(SupabaseClient &client, const QString &parishId, QObject *parent = nullptr);
    ~IntentionListStream() override;
    void cancel();

Q_SIGNALS:
    // The parish's current rows (deleted ones left out).
    void delivered(const QList<intentions::Intention> &intentions);
    void failed(const QString &message);

private:
    std::unique_ptr<RealtimeRowStream> m_rows;
    QString m_parishId;
};

// The thin layer over the backend table. Writes do not go through here: they travel in the
// outbox and the sync engine pushes them.
class IntentionRemoteDatasourceImpl {
public:
    explicit IntentionRemoteDatasourceImpl(SupabaseClient &client) : m_client(&client) {}
    // Started at once; the caller owns it.
    std::unique_ptr<IntentionListStream> watchIntentions(const QString &parishId);

private:
    QPointer<SupabaseClient> m_client;
};

} // namespace intentions
