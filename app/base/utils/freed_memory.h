#pragma once

#include <QThreadPool>

#include <utility>

// Gives the pages that the allocator holds free back to the system, on a worker. A list of many
// thousand records replaced by the next delivery leaves its memory scattered between live
// blocks, and the allocator keeps it mapped: without this an open register's memory grows with
// every delivery of an import. Calls made while a trim is under way have one more follow it.
void releaseFreedMemory();

// Lets go of `values` on a worker: freeing tens of thousands of small blocks is slow, and the
// thread done with them (often the database's) need not wait for it.
template <typename... T>
void releaseOnWorker(T... values)
{
    QThreadPool::globalInstance()->start([... held = std::move(values)]() mutable { ((void)std::exchange(held, T{}), ...); });
}
