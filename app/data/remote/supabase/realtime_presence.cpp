/*
 * Keeps one channel's presence map in step with the server and reports who joined and left. A full
 * state is first compared with the held one and reduced to joins and leaves, while a diff already
 * has that form. Both then go through apply, the one place where these functions change m_state,
 * joins first and leaves second.
 */
#include "data/remote/supabase/realtime_presence.h"

#include <QSet>

namespace {

QString refOf(const QJsonObject &meta) { return meta.value(QLatin1String("phx_ref")).toString(); }

QSet<QString> refsOf(const QList<QJsonObject> &metas)
{
    QSet<QString> refs;
    for (const auto &m : metas)
        refs.insert(refOf(m));
    return refs;
}

RealtimePresence::State fromServer(const QJsonObject &o)
{
    RealtimePresence::State s;
    // A key whose value has no "metas" array is kept with an empty list.
    for (auto it = o.begin(); it != o.end(); ++it) {
        QList<QJsonObject> metas;
        for (const QJsonValue &m : it.value().toObject().value(QLatin1String("metas")).toArray())
            metas << m.toObject();
        s.insert(it.key(), metas);
    }
    return s;
}

} // namespace

RealtimePresence::Changes RealtimePresence::syncState(const QJsonObject &serverState)
{
    const State next = fromServer(serverState);
    State joins;
    State leaves;
    for (auto it = m_state.cbegin(); it != m_state.cend(); ++it)
        if (!next.contains(it.key()))
            leaves.insert(it.key(), it.value());
    for (auto it = next.cbegin(); it != next.cend(); ++it) {
        if (!m_state.contains(it.key())) {
            joins.insert(it.key(), it.value());
            continue;
        }
        // The key is known to exist here, so the lookup adds nothing to the map.
        const QList<QJsonObject> &current = m_state[it.key()];
        const QSet<QString> nextRefs = refsOf(it.value());
        const QSet<QString> currentRefs = refsOf(current);
        QList<QJsonObject> joined, left;
        for (const auto &m : it.value())
            if (!currentRefs.contains(refOf(m)))
                joined << m;
        for (const auto &m : current)
            if (!nextRefs.contains(refOf(m)))
                left << m;
        if (!joined.isEmpty())
            joins.insert(it.key(), joined);
        if (!left.isEmpty())
            leaves.insert(it.key(), left);
    }
    // Example: a key held with refs a and b, and sent with b and c, gives c as joined and a as
    // left; apply then leaves b and c.
    return apply(joins, leaves);
}

RealtimePresence::Changes RealtimePresence::syncDiff(const QJsonObject &joins, const QJsonObject &leaves)
{
    return apply(fromServer(joins), fromServer(leaves));
}

RealtimePresence::Changes RealtimePresence::apply(const State &joins, const State &leaves)
{
    Changes changes;
    for (auto it = joins.cbegin(); it != joins.cend(); ++it) {
        const QSet<QString> joinedRefs = refsOf(it.value());
        QList<QJsonObject> metas;
        // A held meta with the same ref is replaced by the incoming one, so a repeated join makes
        // no duplicate.
        for (const auto &m : m_state.value(it.key()))
            if (!joinedRefs.contains(refOf(m)))
                metas << m;
        metas << it.value();
        m_state.insert(it.key(), metas);
        changes.joins << PresenceEvent{it.key(), metas, it.value()};
    }
    for (auto it = leaves.cbegin(); it != leaves.cend(); ++it) {
        // A leave for an unknown key changes nothing and is not reported.
        if (!m_state.contains(it.key()))
            continue;
        const QSet<QString> leftRefs = refsOf(it.value());
        QList<QJsonObject> remaining;
        for (const auto &m : m_state[it.key()])
            if (!leftRefs.contains(refOf(m)))
                remaining << m;
        changes.leaves << PresenceEvent{it.key(), remaining, it.value()};
        // A key goes when its last presence leaves; the event then carries an empty current list.
        if (remaining.isEmpty())
            m_state.remove(it.key());
        else
            m_state.insert(it.key(), remaining);
    }
    return changes;
}
