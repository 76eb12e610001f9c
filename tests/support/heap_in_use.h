#pragma once
// Bytes the process holds on the heap now: the checker's allocator count in a sanitizer
// build, the C library's otherwise. For checks that something repeated leaves no growth.
#include <cstddef>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The checkers' runtime answers it (the compiler need not ship the header that declares it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace osc::test {

inline std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// The smaller heap growth of two successive runs of `rounds` steps, after `warm` steps: a
// growth made once (a container's first large reallocation, a cache filling up) shows in one
// run only, a leak that grows with use in both.
template <class Step>
std::size_t steady_growth(Step step, int rounds = 1000, int warm = 20) {
    for (int i = 0; i < warm; ++i)
        step();
    std::size_t grew[2] = {};
    for (std::size_t& g : grew) {
        const std::size_t before = heap_in_use();
        for (int i = 0; i < rounds; ++i)
            step();
        const std::size_t after = heap_in_use();
        g = after > before ? after - before : 0;
    }
    return grew[0] < grew[1] ? grew[0] : grew[1];
}

} // namespace osc::test
