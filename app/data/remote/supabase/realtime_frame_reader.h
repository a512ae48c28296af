#pragma once

#include "data/remote/supabase/realtime_types.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// One frame of the socket, read.
struct RealtimeFrame {
    QString topic;
    QString event;
    QString ref;
    QString joinRef;
    QJsonObject payload;
    // Row changes this computer made itself (the row names it in updated_by), gathered for a
    // channel that asked for them so: given as one batch instead of one frame each.
    QList<PostgresChangePayload> ownEchoes;
};

// What becomes of this computer's own row changes coming back on a channel.
struct RealtimeEchoRule {
    QString deviceId;
    // Gathered into batches for the channel, or dropped before they reach it.
    bool gather = false;
};

// Reads the socket's text frames on a thread of its own, so that a burst of row changes (the
// echo of a big push: one frame per row, each carrying the row twice) costs the thread that
// owns the channels only what it must act on. Frames come out in the order they went in.
class RealtimeFrameReader : public QObject {
    Q_OBJECT
public:
    static constexpr int echoBatchRows = 500;
    static constexpr int framesPerDelivery = 200;

    RealtimeFrameReader();

    // Any thread.
    void setEchoRule(const QString &topic, std::optional<RealtimeEchoRule> rule);
    // The reader's thread: reads one frame of the socket `generation`.
    void read(const QString &text, quint64 generation);

    // One frame as it reads; nothing for a text that is no frame.
    static std::optional<RealtimeFrame> parse(const QString &text);

Q_SIGNALS:
    // The frames are the taker's alone: it may move them out and free them where it likes.
    void framesRead(const std::shared_ptr<QList<RealtimeFrame>> &frames, quint64 generation);

private:
    void deliver();
    void flushEchoes();

    mutable QMutex m_rulesLock;
    QHash<QString, RealtimeEchoRule> m_rules;
    QList<RealtimeFrame> m_out;
    quint64 m_generation = 0;
    // The batch of echoes gathered for one topic; another frame ends it.
    RealtimeFrame m_echoes;
    QTimer m_idle;
};
