/*
 * Turns the text frames of one socket into parsed frames and hands them on in batches. Each text
 * passes through read, which keeps it as a frame, drops it as this computer's own echo, or adds it
 * to the echo batch, as the topic's rule says. Results collect in m_out until enough are waiting
 * or the idle timer fires, and then go out in one signal. Only the rules are shared between
 * threads, so only they are locked.
 */
#include "data/remote/supabase/realtime_frame_reader.h"

#include <QJsonDocument>

namespace {

// A ref may come as text or as a number: 7 and "7" both give "7", and a null or missing one gives
// an empty string.
QString refText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    return QString();
}

} // namespace

// The timer is a child of the reader, so moving the reader to another thread takes it along; a
// timer may only be started and stopped on its own thread.
RealtimeFrameReader::RealtimeFrameReader() : m_idle(this)
{
    // Runs once the frames queued meanwhile were read: what was read goes out together.
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &RealtimeFrameReader::deliver);
}

void RealtimeFrameReader::setEchoRule(const QString &topic, std::optional<RealtimeEchoRule> rule)
{
    QMutexLocker lock(&m_rulesLock);
    // No rule and a rule without a device id both clear the topic, so its row changes pass as
    // ordinary frames.
    if (rule && !rule->deviceId.isEmpty())
        m_rules.insert(topic, *rule);
    else
        m_rules.remove(topic);
}

std::optional<RealtimeFrame> RealtimeFrameReader::parse(const QString &text)
{
    const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
    // Text that is not JSON, or not a JSON object, also ends up here as an empty object.
    if (frame.isEmpty())
        return std::nullopt;
    RealtimeFrame out;
    out.topic = frame.value(QLatin1String("topic")).toString();
    out.event = frame.value(QLatin1String("event")).toString();
    out.ref = refText(frame.value(QLatin1String("ref")));
    out.joinRef = refText(frame.value(QLatin1String("join_ref")));
    out.payload = frame.value(QLatin1String("payload")).toObject();
    return out;
}

void RealtimeFrameReader::read(const QString &text, quint64 generation)
{
    // Frames of a socket before are no longer wanted by anyone.
    if (generation < m_generation)
        return;
    // First frame of a newer socket: what was read but not yet delivered from the earlier one is
    // thrown away.
    if (generation > m_generation) {
        m_out.clear();
        m_echoes = {};
        m_generation = generation;
    }
    std::optional<RealtimeFrame> frame = parse(text);
    if (!frame)
        return;
    if (frame->event == QLatin1String("postgres_changes")) {
        std::optional<RealtimeEchoRule> rule;
        {
            // The rule is copied out, so the lock is not held while the payload is read.
            QMutexLocker lock(&m_rulesLock);
            if (const auto it = m_rules.constFind(frame->topic); it != m_rules.constEnd())
                rule = *it;
        }
        if (rule) {
            const QJsonObject data = frame->payload.value(QLatin1String("data")).toObject();
            const QJsonValue by = data.value(QLatin1String("record")).toObject().value(QLatin1String("updated_by"));
            if (by.isString() && by.toString() == rule->deviceId) {
                if (!rule->gather)
                    return;
                // A batch carries one topic and one join ref, so a change of either closes it
                // first.
                if (!m_echoes.ownEchoes.isEmpty() &&
                    (m_echoes.topic != frame->topic || m_echoes.joinRef != frame->joinRef))
                    flushEchoes();
                m_echoes.topic = frame->topic;
                m_echoes.joinRef = frame->joinRef;
                // The new row is all a listener of echoes reads; the old one (as large) is let go
                // of here, not on the thread that takes the batch.
                PostgresChangePayload echo = PostgresChangePayload::fromJson(data);
                echo.oldRecord = {};
                echo.columns = {};
                m_echoes.ownEchoes << std::move(echo);
                // A full batch counts as one entry of m_out: 1200 own rows read without a pause
                // become batches of 500, 500 and 200.
                if (m_echoes.ownEchoes.size() >= echoBatchRows)
                    flushEchoes();
                if (m_out.size() >= framesPerDelivery)
                    deliver();
                else if (!m_idle.isActive())
                    m_idle.start();
                return;
            }
        }
    }
    // Echoes read earlier must go ahead of this frame, or the order of arrival would be lost.
    flushEchoes();
    m_out << std::move(*frame);
    if (m_out.size() >= framesPerDelivery)
        deliver();
    else if (!m_idle.isActive())
        m_idle.start();
}

void RealtimeFrameReader::flushEchoes()
{
    if (m_echoes.ownEchoes.isEmpty())
        return;
    m_out << std::exchange(m_echoes, {});
}

void RealtimeFrameReader::deliver()
{
    // When a full list brought us here the timer may still be pending.
    m_idle.stop();
    flushEchoes();
    if (m_out.isEmpty())
        return;
    Q_EMIT framesRead(std::make_shared<QList<RealtimeFrame>>(std::exchange(m_out, {})), m_generation);
}
