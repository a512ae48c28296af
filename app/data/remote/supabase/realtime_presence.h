#pragma once

#include "data/remote/supabase/realtime_types.h"

#include <QMap>

// The presence state of one channel, kept from the server's presence_state (full) and
// presence_diff (joins/leaves) messages; metas are told apart by their "phx_ref".
class RealtimePresence {
public:
    using State = QMap<QString, QList<QJsonObject>>;
    struct Changes {
        QList<PresenceEvent> joins;
        QList<PresenceEvent> leaves;
    };

    // {"<key>":{"metas":[…]}}
    Changes syncState(const QJsonObject &serverState);
    Changes syncDiff(const QJsonObject &joins, const QJsonObject &leaves);
    const State &state() const { return m_state; }
    void clear() { m_state.clear(); }

private:
    Changes apply(const State &joins, const State &leaves);
    State m_state;
};
