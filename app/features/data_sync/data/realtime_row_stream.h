#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include "data/remote/supabase/realtime_types.h"

class RealtimeChannel;
class SupabaseClient;

// The current rows of one backend table, kept up to date: the table's channel is joined, the
// rows are read over REST once the join is answered (and again after each rejoin), every change
// the channel reports is folded in, and each new picture is delivered.
class RealtimeRowStream : public QObject {
    Q_OBJECT
public:
    RealtimeRowStream(SupabaseClient &client, QString table, QString primaryKey, QObject *parent = nullptr);
    ~RealtimeRowStream() override;

    // Only the rows whose column equals the value (before start()).
    void setFilter(const QString &column, const QString &value);
    void start();
    void cancel();
    const QList<QJsonObject> &rows() const { return m_rows; }

Q_SIGNALS:
    void delivered(const QJsonArray &rows);
    void failed(const QString &error);

private:
    void read();
    void apply(const PostgresChangePayload &change);
    void deliver();

    QPointer<SupabaseClient> m_client;
    QString m_table;
    QString m_key;
    QString m_filterColumn;
    QString m_filterValue;
    QPointer<RealtimeChannel> m_channel;
    QList<QJsonObject> m_rows;
    int m_readGeneration = 0;
    bool m_readInFlight = false;
    QList<PostgresChangePayload> m_pendingChanges;
};
