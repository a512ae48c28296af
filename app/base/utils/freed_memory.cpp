#include "base/utils/freed_memory.h"

#if defined(__GLIBC__)
#include <QThreadPool>

#include <atomic>
#include <malloc.h>
#endif

void releaseFreedMemory()
{
#if defined(__GLIBC__)
    // A trim walks the whole heap (over 100 ms on one of a large register): on a worker, the
    // caller's thread waits only while its own arena is trimmed. One at a time; the calls made
    // during a trim get one more after it, as what they freed may lie where it had passed.
    static std::atomic_int asked{0};
    if (asked.fetch_add(1) > 0)
        return;
    QThreadPool::globalInstance()->start([] {
        for (int served = asked.load();; served = asked.load()) {
            malloc_trim(0);
            if (asked.fetch_sub(served) == served)
                return;
        }
    });
#endif
}
