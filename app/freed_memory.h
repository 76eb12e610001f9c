#pragma once

#include <cstddef>

// Memory the program has freed stays resident in the allocator's pool, which gives pages back
// by itself only from its top: after a client's long session, a sweep of settings put back,
// or an engine switched off, the process would keep tens of megabytes nobody uses. The UI
// cycle asks a FreedMemory now and then to give back; when more than `cache_bytes` lie free,
// their whole free pages go back to the system. What stays is a bounded cache of freed memory.

// Every thread allocates from the one main pool. A pool of a thread's own keeps its free top,
// which the allocator lets grow to twice the largest block it has handed out (so that a big
// block freed and taken again is not faulted in again), and the give-back cannot reach it:
// after a sweep of settings put back, such tops held tens of megabytes. The main pool's top
// goes back with the rest. Called at the start, before any thread is created (a thread keeps
// the pool it first allocated from).
void keep_freed_memory_in_one_pool();

constexpr std::size_t kFreedMemoryCache = std::size_t{16} << 20;
constexpr unsigned kFreedMemoryCheckMs = 10000;

class FreedMemory {
public:
    explicit FreedMemory(std::size_t cache_bytes = kFreedMemoryCache) : cache_(cache_bytes) {}

    // Whether pages were given back. Pages go back once more than the cache lies free and the
    // free total has grown since the last give-back (above the lowest it fell to since): the
    // pages that lay free then went back already, and walking the pools again for them would
    // only cost time.
    bool give_back();

private:
    std::size_t cache_;
    // The lowest free total seen since the last give-back.
    std::size_t free_low_ = 0;
};
