#pragma once

class OutboxChangedHook;

// While one is alive on a thread, the outbox hook's calls made on that thread are gathered into
// one, made when the last one ends: a batch of many records wakes the listener once.
class OutboxChangedHold {
public:
    explicit OutboxChangedHold(const OutboxChangedHook &hook);
    ~OutboxChangedHold();
    OutboxChangedHold(const OutboxChangedHold &) = delete;
    OutboxChangedHold &operator=(const OutboxChangedHold &) = delete;

private:
    const OutboxChangedHook &m_hook;
};
