#pragma once

#include <QFuture>
#include <QObject>

#include <functional>

// One load at a time: an ask that comes while a load runs is noted, and however many come
// meanwhile they make one more load after it. A change made during a load is still read, and a
// burst of changes costs two loads, not one each. UI thread only.
class SerialLoad {
public:
    // Starts a load; its future finishes when the load has ended (failed or not: the load
    // reports its own errors).
    using Load = std::function<QFuture<void>()>;
    // How long to wait before the one more load, after a load that took `tookMs` (0: at once).
    // Asks during the wait belong to that load.
    using Rest = std::function<int(qint64 tookMs)>;

    explicit SerialLoad(Load load = {}, Rest rest = {});
    SerialLoad(const SerialLoad &) = delete;
    SerialLoad &operator=(const SerialLoad &) = delete;

    void setLoad(Load load) { m_load = std::move(load); }
    void setRest(Rest rest) { m_rest = std::move(rest); }

    // A load now, or one more after the one that runs.
    void ask();
    // A load now unless one runs (or waits to): for a caller that needs a load under way, not
    // one that starts after its own call.
    void join();
    bool isRunning() const { return m_running; }
    // While held no load starts: the asks are noted, and the release makes one load of them
    // (a load under way ends as it would). For a writer of many batches whose readers need
    // only what it leaves.
    void hold() { m_held = true; }
    void release();
    bool isHeld() const { return m_held; }

private:
    void run();
    void ended(qint64 tookMs);

    Load m_load;
    Rest m_rest;
    // What waits on a load or a rest ends with the helper.
    QObject m_context;
    bool m_running = false;
    bool m_again = false;
    bool m_held = false;
    bool m_missed = false; // asked while held
};
