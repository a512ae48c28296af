/*
 * Keeps one process-wide pool whose single thread runs one task at a time.
 */
#include "core/services/worker_future.h"

QThreadPool &importPreparationPool()
{
    struct OneThread : QThreadPool {
        OneThread() { setMaxThreadCount(1); }
    };
    static OneThread pool;
    return pool;
}
