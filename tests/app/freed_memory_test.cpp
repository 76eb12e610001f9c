#include "app/freed_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::size_t resident_bytes() {
    std::ifstream f("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// A worker thread fills its own pool with blocks below the size that gets pages of its own,
// frees all but one taken after them (from the pool's top, which it pins), and leaves the freed pages resident.
void* fill_and_free_in_a_thread(std::size_t bytes) {
    void* pin = nullptr;
    std::thread([&] {
        std::vector<void*> blocks;
        for (std::size_t n = 0; n < bytes; n += 64 * 1024) {
            void* b = std::malloc(64 * 1024);
            std::memset(b, 1, 64 * 1024);
            blocks.push_back(b);
        }
        pin = std::malloc(64 * 1024);
        for (void* b : blocks)
            std::free(b);
    }).join();
    return pin;
}

}  // namespace

TEST(FreedMemory, PagesFreedInAThreadsPoolGoBackOnceMoreThanTheCacheLiesFree) {
    void* pin = fill_and_free_in_a_thread(std::size_t{48} << 20);
    const std::size_t before = resident_bytes();
    // Below the cache nothing is done.
    EXPECT_FALSE(give_back_freed_memory(std::size_t{1} << 40));
    EXPECT_GT(resident_bytes() + (std::size_t{8} << 20), before);
    EXPECT_TRUE(give_back_freed_memory(kFreedMemoryCache));
    EXPECT_LT(resident_bytes() + (std::size_t{24} << 20), before);
    std::free(pin);
}
