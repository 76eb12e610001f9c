#include "app/freed_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>
#include <cstring>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr std::size_t kFilled = std::size_t{48} << 20;

std::size_t resident_bytes() {
    std::ifstream f("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Blocks below the size that gets pages of their own, written so that their pages are resident.
std::vector<void*> fill(std::size_t bytes) {
    std::vector<void*> blocks;
    for (std::size_t n = 0; n < bytes; n += kBlock) {
        void* b = std::malloc(kBlock);
        std::memset(b, 1, kBlock);
        blocks.push_back(b);
    }
    return blocks;
}

void free_all(std::vector<void*>& blocks) {
    for (void* b : blocks)
        std::free(b);
    blocks.clear();
}

// The last block filled came from the pool's top: kept, it pins the pool, whose freed pages
// below it then stay resident until they are given back.
void* pin_and_free(std::vector<void*>& blocks) {
    void* pin = blocks.back();
    blocks.pop_back();
    free_all(blocks);
    return pin;
}

// The same in a worker thread's own pool.
void* fill_and_free_in_a_thread(std::size_t bytes) {
    void* pin = nullptr;
    std::thread([&] {
        std::vector<void*> blocks = fill(bytes);
        pin = pin_and_free(blocks);
    }).join();
    return pin;
}

}  // namespace

// The checkers replace the C library's allocator with their own, whose pools these pages are not.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SKIP_UNDER_CHECKERS() GTEST_SKIP() << "the checkers' allocator keeps its own pools"
#else
#define SKIP_UNDER_CHECKERS() (void)0
#endif

TEST(FreedMemory, PagesFreedInAThreadsPoolGoBackOnceMoreThanTheCacheLiesFree) {
    SKIP_UNDER_CHECKERS();
    void* pin = fill_and_free_in_a_thread(kFilled);
    const std::size_t before = resident_bytes();
    // Below the cache nothing is done.
    FreedMemory large_cache(std::size_t{1} << 40);
    EXPECT_FALSE(large_cache.give_back());
    EXPECT_GT(resident_bytes() + (std::size_t{8} << 20), before);
    FreedMemory freed;
    EXPECT_TRUE(freed.give_back());
    EXPECT_LT(resident_bytes() + (std::size_t{24} << 20), before);
    std::free(pin);
}

TEST(FreedMemory, GivesBackAgainOnlyAfterMoreWasFreed) {
    SKIP_UNDER_CHECKERS();
    FreedMemory freed;
    std::vector<void*> blocks = fill(kFilled);
    void* pin = pin_and_free(blocks);
    EXPECT_TRUE(freed.give_back());
    // Nothing freed since: the pools are not walked again.
    EXPECT_FALSE(freed.give_back());

    // The same memory taken again and half of it freed: the free total stays below where the
    // last give-back left it, yet that half lies resident and free and must go back.
    blocks = fill(kFilled);
    EXPECT_FALSE(freed.give_back());
    std::vector<void*> kept(blocks.begin(), blocks.begin() + blocks.size() / 2);
    blocks.erase(blocks.begin(), blocks.begin() + blocks.size() / 2);
    free_all(blocks);
    const std::size_t before = resident_bytes();
    EXPECT_TRUE(freed.give_back());
    EXPECT_LT(resident_bytes() + (std::size_t{16} << 20), before);
    EXPECT_FALSE(freed.give_back());
    free_all(kept);
    std::free(pin);
}

// In a process of its own: a pool a thread took before the switch stays with it, and later
// threads take over the pools of ended ones.
TEST(FreedMemory, WhatAThreadFreedAtItsPoolsTopGoesBack) {
    SKIP_UNDER_CHECKERS();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            keep_freed_memory_in_one_pool();
            // A big block freed lets the allocator keep up to twice its size free at a pool's top.
            void* big = std::malloc(std::size_t{24} << 20);
            std::memset(big, 1, std::size_t{24} << 20);
            std::free(big);
            // A thread's blocks all freed: they end in the top of the pool they came from.
            std::thread([] {
                std::vector<void*> blocks = fill(std::size_t{40} << 20);
                free_all(blocks);
            }).join();
            const std::size_t before = resident_bytes();
            FreedMemory freed;
            const bool given = freed.give_back();
            const std::size_t after = resident_bytes();
            std::fprintf(stderr, "given back %d, resident %zu -> %zu KB\n", given, before >> 10, after >> 10);
            std::exit(given && after + (std::size_t{32} << 20) < before ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
