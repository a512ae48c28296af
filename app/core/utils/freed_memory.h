#pragma once

// Gives the pages that the allocator holds free back to the system, on a worker. A list of many
// thousand records replaced by the next delivery leaves its memory scattered between live
// blocks, and the allocator keeps it mapped: without this an open register's memory grows with
// every delivery of an import. A trim already under way makes this call do nothing.
void releaseFreedMemory();
