/*
 * Keeps one SyncStatus value and announces its changes. The begin, end and record methods build a
 * Patch with just the fields they touch, apply lays it over a copy of the current state, and
 * setState stores the result and emits stateChanged. Per-table figures are lists of pairs searched
 * from the front, which preserves first-seen order. Counters are read from m_state, added to and
 * written back without a lock, so calls must come from one thread.
 */
#include "features/sync/presentation/providers/sync_status_provider.h"

#include <algorithm>

namespace {

using TableCounts = QList<QPair<QString, int>>;

// Gives -1 for an unknown table. The first hit is enough, since withValue does not add a second
// entry for a table it finds.
qsizetype indexOf(const TableCounts &map, const QString &table)
{
    for (qsizetype i = 0; i < map.size(); ++i)
        if (map[i].first == table)
            return i;
    return -1;
}

// Takes the list by value, so the caller's stays as it was. A known table keeps its place: {a:3,
// b:1} with b set to 5 gives {a:3, b:5}, while a new c goes to the end.
TableCounts withValue(TableCounts map, const QString &table, int value)
{
    const qsizetype i = indexOf(map, table);
    if (i < 0)
        map.append({table, value});
    else
        map[i].second = value;
    return map;
}

} // namespace

int SyncStatus::valueOf(const QList<QPair<QString, int>> &map, const QString &table)
{
    const qsizetype i = indexOf(map, table);
    return i < 0 ? 0 : map[i].second;
}

SyncStatus SyncStatus::copyWith(const Patch &p) const
{
    SyncStatus s = *this;
    // These tests ask whether a field was given, not what it holds: a given false or 0 does
    // overwrite.
    if (p.phase) s.phase = *p.phase;
    if (p.isPushing) s.isPushing = *p.isPushing;
    if (p.isPulling) s.isPulling = *p.isPulling;
    if (p.pullRefusals) s.pullRefusals = *p.pullRefusals;
    if (p.realtimeActive) s.realtimeActive = *p.realtimeActive;
    // The status field is optional too, so the whole optional is assigned. Without the test a
    // patch lacking a time would wipe the one already known.
    if (p.lastPushAt) s.lastPushAt = p.lastPushAt;
    if (p.lastPullAt) s.lastPullAt = p.lastPullAt;
    if (p.totalPushed) s.totalPushed = *p.totalPushed;
    if (p.totalPulled) s.totalPulled = *p.totalPulled;
    if (p.lastRealtimeAt) s.lastRealtimeAt = p.lastRealtimeAt;
    if (p.lastRealtimeTable) s.lastRealtimeTable = p.lastRealtimeTable;
    if (p.lastRealtimeEvent) s.lastRealtimeEvent = p.lastRealtimeEvent;
    if (p.lastRealtimeUpdatedBy) s.lastRealtimeUpdatedBy = p.lastRealtimeUpdatedBy;
    if (p.recentRealtimePerMin) s.recentRealtimePerMin = *p.recentRealtimePerMin;
    if (p.pulledByTable) s.pulledByTable = *p.pulledByTable;
    if (p.tableDurationsMs) s.tableDurationsMs = *p.tableDurationsMs;
    if (p.errorsByTable) s.errorsByTable = *p.errorsByTable;
    if (p.outboxQueued) s.outboxQueued = *p.outboxQueued;
    if (p.outboxProcessed) s.outboxProcessed = *p.outboxProcessed;
    if (p.outboxErrors) s.outboxErrors = *p.outboxErrors;
    if (p.pushRefusals) s.pushRefusals = *p.pushRefusals;
    return s;
}

// Stores before emitting, so a directly connected slot reads the new state. It emits even when
// nothing differs; callers that want silence compare first.
void SyncStatusNotifier::setState(const SyncStatus &state)
{
    m_state = state;
    Q_EMIT stateChanged();
}

void SyncStatusNotifier::apply(const SyncStatus::Patch &patch) { setState(m_state.copyWith(patch)); }

void SyncStatusNotifier::beginPush() { apply({.phase = SyncPhase::pushing, .isPushing = true}); }

// The time is taken at the end of the push, whatever number of rows it sent.
void SyncStatusNotifier::endPush() { apply({.phase = SyncPhase::idle, .isPushing = false, .lastPushAt = now()}); }

void SyncStatusNotifier::recordPush(int count) { apply({.totalPushed = m_state.totalPushed + count}); }

void SyncStatusNotifier::beginPull() { apply({.phase = SyncPhase::pulling, .isPulling = true}); }

void SyncStatusNotifier::endPull() { apply({.phase = SyncPhase::idle, .isPulling = false, .lastPullAt = now()}); }

void SyncStatusNotifier::recordPull(int count)
{
    // A pull that brought nothing emits no signal from here.
    if (count > 0)
        apply({.totalPulled = m_state.totalPulled + count});
}

void SyncStatusNotifier::recordPullTable(const QString &table, int count)
{
    // A table without pulled rows gets no entry at all, rather than one with 0.
    if (count <= 0)
        return;
    const int before = SyncStatus::valueOf(m_state.pulledByTable, table);
    apply({.pulledByTable = withValue(m_state.pulledByTable, table, before + count)});
}

void SyncStatusNotifier::recordTableDuration(const QString &table, int milliseconds)
{
    // Replaces instead of adding: 120 ms followed by 80 ms leaves 80.
    apply({.tableDurationsMs = withValue(m_state.tableDurationsMs, table, milliseconds)});
}

void SyncStatusNotifier::recordErrorTable(const QString &table)
{
    const int before = SyncStatus::valueOf(m_state.errorsByTable, table);
    apply({.errorsByTable = withValue(m_state.errorsByTable, table, before + 1)});
}

void SyncStatusNotifier::clearErrorTable(const QString &table)
{
    // An unknown table changes nothing and emits nothing. A known one is removed, not set to 0, so
    // its next error puts it at the end of the list.
    const qsizetype i = indexOf(m_state.errorsByTable, table);
    if (i < 0 || m_state.errorsByTable[i].second == 0)
        return;
    TableCounts map = m_state.errorsByTable;
    map.removeAt(i);
    apply({.errorsByTable = map});
}

void SyncStatusNotifier::recordPullRefusals(const QString &table, const QList<PulledRowRefusal> &refusals)
{
    // Keeps the other tables' rows in order and puts this table's new ones last: [A1, B1, A2] with
    // A3 reported for A becomes [B1, A3]. An empty report just clears the table.
    QList<PulledRowRefusal> all;
    for (const PulledRowRefusal &r : m_state.pullRefusals)
        if (r.table != table)
            all << r;
    all << refusals;
    if (all != m_state.pullRefusals)
        apply({.pullRefusals = all});
}

QList<QPair<QString, int>> SyncStatusNotifier::refusedByTable() const
{
    QList<QPair<QString, int>> counts;
    for (const PulledRowRefusal &r : m_state.pullRefusals) {
        // Counts per table in order of first appearance: rows of A, B, A give {A:2, B:1}.
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto &e) { return e.first == r.table; });
        if (it == counts.end())
            counts.append({r.table, 1});
        else
            ++it->second;
    }
    return counts;
}

void SyncStatusNotifier::recordPushRefusal(const QString &table, const std::optional<QString> &reason)
{
    // Drops the table's old entry before adding the new one, so a table has at most one; no reason
    // given means it is merely dropped.
    QList<QPair<QString, QString>> all;
    for (const auto &refusal : m_state.pushRefusals)
        if (refusal.first != table)
            all << refusal;
    if (reason)
        all.append({table, *reason});
    if (all != m_state.pushRefusals)
        apply({.pushRefusals = all});
}

std::optional<QString> SyncStatusNotifier::pushRefusalOf(const QString &table) const
{
    for (const auto &refusal : m_state.pushRefusals)
        if (refusal.first == table)
            return refusal.second;
    // Nothing means no refusal on record; a refusal with an empty text would still come back as a
    // value.
    return std::nullopt;
}

// The list type is spelled out because plain braces would make an empty optional, which copyWith
// takes as "leave unchanged". Refusals are not touched.
void SyncStatusNotifier::clearAllErrors() { apply({.errorsByTable = TableCounts(), .outboxErrors = 0}); }

void SyncStatusNotifier::recordOutboxSnapshot(int queued, int errors)
{
    // A snapshot starts a new count, hence processed goes back to 0.
    apply({.outboxQueued = queued, .outboxProcessed = 0, .outboxErrors = errors});
}

void SyncStatusNotifier::recordOutboxError(int count) { apply({.outboxErrors = m_state.outboxErrors + count}); }

void SyncStatusNotifier::recordOutboxProcessed(int count)
{
    apply({.outboxQueued = std::max(m_state.outboxQueued - count, 0),
           .outboxProcessed = m_state.outboxProcessed + count});
}

void SyncStatusNotifier::setRealtimeActive(bool active)
{
    apply({.phase = active ? SyncPhase::realtime : SyncPhase::idle, .realtimeActive = active});
}

void SyncStatusNotifier::recordRealtimeEvent(const QString &event, const QString &table,
                                             const std::optional<QString> &updatedBy, int count)
{
    const QDateTime at = now();
    // One entry per event, all with the same time; a count below 1 is taken as 1.
    m_recentEvents.insert(m_recentEvents.size(), std::max(count, 1), at);
    // An event exactly 60 s old still counts. With events at 10:00:00 and 10:00:30 and a new one
    // at 10:01:10, the horizon is 10:00:10, the first is dropped and the figure is 2. It is worked
    // out when an event arrives, not by a timer.
    const QDateTime horizon = at.addSecs(-60);
    // Kept in the order they came, so the old ones are at the front: a burst of thousands of
    // notices (the echo of a big push) must not rescan the whole minute for each.
    const auto firstRecent = std::find_if(m_recentEvents.cbegin(), m_recentEvents.cend(),
                                          [&](const QDateTime &t) { return !(t < horizon); });
    m_recentEvents.erase(m_recentEvents.cbegin(), firstRecent);
    SyncStatus::Patch patch{.lastRealtimeAt = at,
                            .lastRealtimeTable = table,
                            .lastRealtimeEvent = event,
                            .recentRealtimePerMin = int(m_recentEvents.size())};
    if (updatedBy)
        patch.lastRealtimeUpdatedBy = updatedBy;
    apply(patch);
}

const Provider<SyncStatusNotifier> syncStatusProvider{
    "syncStatusProvider", [](ProviderContainer &) { return std::make_shared<SyncStatusNotifier>(); }};
