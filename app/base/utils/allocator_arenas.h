#pragma once

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Called first thing, before any thread starts: every thread that allocates while another holds
// the allocator gets an arena of its own (up to eight per core), and what a list, an import or a
// push freed there stays mapped in it. A few arenas shared by all threads keep a big import's
// memory together. A limit given in GLIBC_TUNABLES is left as it is.
inline void limitAllocatorArenas()
{
#if defined(__GLIBC__)
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "arena_max"))
        return;
    // Eight: two arenas held more memory back, but the import's inserts and the list's
    // deliveries then waited on each other for the allocator; at four, the first pull's page
    // workers still spent a quarter of their time waiting on its locks.
    mallopt(M_ARENA_MAX, 8);
#endif
}
