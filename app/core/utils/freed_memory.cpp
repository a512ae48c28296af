#include "core/utils/freed_memory.h"

#if defined(__GLIBC__)
#include <QThreadPool>

#include <atomic>
#include <malloc.h>
#endif

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    // A trim walks the whole heap (over 100 ms on one of a large register): on a worker, the
    // caller's thread waits only while its own arena is trimmed. One at a time.
    static std::atomic_bool running{false};
    if (running.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        malloc_trim(0);
        running = false;
    });
#endif
}
