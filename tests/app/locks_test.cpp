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
#include <vector>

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

// The acquisition loop releases the main lock at the end of each frame and takes it again at
// once; a remote command waiting for it must get it at that release, whichever way it waits.
TEST(TimedRecursiveMutex, AReleaseGoesToTheWaiterNotBackToTheThreadThatReleased) {
    const struct {
        const char* how;
        bool timed;
    } cases[] = {{"lock()", false}, {"timed_lock()", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        timed_recursive_mutex m;
        m.lock();
        std::promise<std::thread::id> waiter_id;
        std::promise<void> release;
        auto waiter = std::async(std::launch::async, [&] {
            waiter_id.set_value(std::this_thread::get_id());
            bool got = true;
            if (c.timed)
                got = m.timed_lock(static_cast<long>(osc::test::ceiling(std::chrono::seconds(30)).count()));
            else
                m.lock();
            release.get_future().wait();
            if (got)
                m.unlock();
            return got;
        });
        const auto id = waiter_id.get_future().get();
        EXPECT_TRUE(osc::test::eventually([&] { return m.waiting() == 1; }));
        m.unlock();
        const bool taken_back = m.try_lock();
        EXPECT_FALSE(taken_back) << "taken back by the thread that released it";
        if (taken_back)
            m.unlock();
        EXPECT_EQ(m.owner(), id);
        release.set_value();
        EXPECT_TRUE(waiter.get());
        EXPECT_TRUE(m.try_lock());  // free again once the waiter is through
        m.unlock();
    }
}

TEST(TimedRecursiveMutex, WaitersTakeItInTheOrderTheyCameAndOneThatGaveUpLeavesTheLine) {
    osc::ScopedFakeClock fake;
    timed_recursive_mutex m;
    m.lock();
    std::vector<int> order;  // written under m
    auto waiter = [&](int n) {
        return std::async(std::launch::async, [&, n] {
            m.lock();
            order.push_back(n);
            m.unlock();
        });
    };
    auto first = waiter(1);
    EXPECT_TRUE(osc::test::eventually([&] { return m.waiting() == 1; }));
    // A timed waiter between the two whose time runs out before the release.
    auto gives_up = std::async(std::launch::async, [&] { return m.timed_lock(100); });
    EXPECT_TRUE(osc::test::eventually([&] { return m.waiting() == 2; }));
    auto second = waiter(2);
    EXPECT_TRUE(osc::test::eventually([&] { return m.waiting() == 3; }));
    fake->advance_ms(101);
    EXPECT_FALSE(gives_up.get());
    EXPECT_EQ(m.waiting(), 2u);
    m.unlock();
    first.get();
    second.get();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(std::async(std::launch::async, [&] {
                    const bool ok = m.try_lock();
                    if (ok)
                        m.unlock();
                    return ok;
                }).get());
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
