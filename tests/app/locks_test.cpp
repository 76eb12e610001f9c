#include "base/global_mutexes.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace {

TEST(TimedRecursiveMutex, OwnerReentersOthersWaitUntilFullyReleased) {
    timed_recursive_mutex m;
    m.lock();
    EXPECT_TRUE(m.try_lock());
    EXPECT_TRUE(m.timed_lock(0));
    auto other_try = [&] { return std::async(std::launch::async, [&] { return m.try_lock(); }).get(); };
    EXPECT_FALSE(other_try());
    m.unlock();
    m.unlock();
    EXPECT_FALSE(other_try());  // still held once
    m.unlock();
    bool got = std::async(std::launch::async, [&] {
                   bool ok = m.try_lock();
                   if (ok)
                       m.unlock();
                   return ok;
               }).get();
    EXPECT_TRUE(got);
}

TEST(TimedRecursiveMutex, DeadlineFollowsTheMonotonicClockNotTheWallClock) {
    osc::ScopedFakeClock fake;
    timed_recursive_mutex m;
    m.lock();
    std::atomic<bool> done{false};
    auto waiter = std::async(std::launch::async, [&] {
        bool r = m.timed_lock(5000);
        done = true;
        return r;
    });
    // Real time passes, the monotonic clock stands still: the waiter keeps waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    fake->advance_ms(4999);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(done.load());
    fake->advance_ms(2);
    EXPECT_FALSE(waiter.get());
    m.unlock();
}

TEST(TimedRecursiveMutex, WaiterGetsTheMutexWhenReleasedBeforeTheDeadline) {
    osc::ScopedFakeClock fake;
    timed_recursive_mutex m;
    m.lock();
    std::promise<void> started;
    auto waiter = std::async(std::launch::async, [&] {
        started.set_value();
        bool r = m.timed_lock(5000);
        if (r)
            m.unlock();
        return r;
    });
    started.get_future().wait();
    m.unlock();
    EXPECT_TRUE(waiter.get());
}

TEST(TimedRecursiveMutex, UnlockByANonOwnerChangesNothing) {
    timed_recursive_mutex m;
    m.lock();
    std::async(std::launch::async, [&] { m.unlock(); }).get();
    EXPECT_FALSE(std::async(std::launch::async, [&] { return m.try_lock(); }).get());
    m.unlock();
}

TEST(NamedLock, LabelsLocksAndUnlocksAtScopeEnd) {
    {
        named_lock lk(mtx_lvgl, "mtx_lvgl", "close");
        EXPECT_TRUE(lk.owns_lock());
        EXPECT_STREQ(lk.label(), "mtx_lvgl:close");
        named_lock again(mtx_lvgl, "mtx_lvgl", nullptr);  // recursive: the same thread re-enters
        EXPECT_STREQ(again.label(), "");
    }
    EXPECT_TRUE(std::async(std::launch::async, [] {
                    bool ok = mtx_lvgl.try_lock();
                    if (ok)
                        mtx_lvgl.unlock();
                    return ok;
                }).get());

    std::string long_site(400, 's');
    std::mutex plain;
    named_lock lk(plain, "m", long_site.c_str());
    EXPECT_EQ(std::string(lk.label()).size(), 255u);
}

TEST(NamedLock, TimedFormReportsAMissedDeadline) {
    osc::ScopedFakeClock fake;
    mtxMainThread.lock();
    auto r = std::async(std::launch::async, [&] {
        named_lock lk(mtxMainThread, "mtxMainThread", "scpi", 0);
        return lk.owns_lock();
    });
    EXPECT_FALSE(r.get());
    mtxMainThread.unlock();
    named_lock lk(mtxMainThread, "mtxMainThread", "scpi", 5000);
    EXPECT_TRUE(lk.owns_lock());
}

} // namespace
