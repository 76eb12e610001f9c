#include "base/global_mutexes.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"
#include "eventually.h"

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

// A loop that gives the mutex back and takes it again lets the threads waiting for it go first,
// each once; it waits for no one that does not wait, nor past its bound for one that cannot take
// it.
TEST(TimedRecursiveMutex, LettingWaitersInGivesEachWaitingThreadATakeFirst) {
    using osc::test::ceiling;
    using osc::test::eventually;
    const auto patience = ceiling(std::chrono::seconds(60));
    timed_recursive_mutex m;
    auto returns = [&](long most_ms) {
        return std::async(std::launch::async, [&m, most_ms] { m.let_waiters_in(most_ms); }).wait_for(patience) ==
               std::future_status::ready;
    };
    EXPECT_TRUE(returns(3600'000)) << "none waits: at once";

    m.lock();
    std::atomic<int> waiters_had_it{0};
    auto waiter = [&] {
        m.lock();
        ++waiters_had_it;
        m.unlock();
    };
    auto first = std::async(std::launch::async, waiter), second = std::async(std::launch::async, waiter);
    ASSERT_TRUE(eventually([&] { return m.waiting() == 2; }));
    m.let_waiters_in(3600'000);  // the caller holds it: nothing to let in
    m.unlock();
    m.let_waiters_in(long(patience.count()));
    m.lock();
    EXPECT_EQ(waiters_had_it.load(), 2) << "each waiting thread took the mutex before the loop came back";
    first.get();
    second.get();
    EXPECT_EQ(m.waiting(), 0);

    // A waiter that cannot take it (the caller's own hold is not the one in the way here: another
    // thread holds the mutex) holds the loop up to the bound only; one that gives up leaves the
    // count.
    auto timed = std::async(std::launch::async, [&] {
        const bool got = m.timed_lock(3600'000);
        if (got)
            m.unlock();
        return got;
    });
    ASSERT_TRUE(eventually([&] { return m.waiting() == 1; }));
    EXPECT_FALSE(std::async(std::launch::async, [&] { return m.timed_lock(1); }).get());
    EXPECT_EQ(m.waiting(), 1);
    EXPECT_TRUE(returns(20)) << "a waiter that cannot take the mutex keeps the loop for the bound only";
    m.unlock();
    EXPECT_TRUE(timed.get());
    EXPECT_EQ(m.waiting(), 0);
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
