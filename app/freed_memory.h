#pragma once

#include <cstddef>

// Memory the program has freed stays resident in the allocator's pools (every thread that
// allocates gets a pool of its own, and a pool gives pages back only from its top): after a
// client's long session, a sweep of settings put back, or an engine switched off, the process
// would keep tens of megabytes nobody uses. The UI cycle calls give_back_freed_memory now and
// then; when more than `cache_bytes` lie free in the pools, their whole free pages go back to
// the system. What stays is a bounded cache of freed memory.
constexpr std::size_t kFreedMemoryCache = std::size_t{16} << 20;
constexpr unsigned kFreedMemoryCheckMs = 10000;

// Whether pages were given back.
bool give_back_freed_memory(std::size_t cache_bytes = kFreedMemoryCache);
