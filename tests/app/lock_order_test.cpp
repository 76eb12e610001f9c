#include "base/global_mutexes.h"
#include "base/lock_order.h"
#include "base/named_lock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

namespace {

std::recursive_mutex task_list_mtx, cell_mtx, ctrl_mtx, queue_mtx, win_a, win_b;

TEST(LockOrder, EveryListedMutexHasItsRankInOrder) {
    const char* order[] = {kDispatcherMutexName, "mtxMainThread", "mtx_lvgl", "mutex_lock",
                           kWindowListMutexName, "win_mtx", "meas_engine_mutex", "DataCellBase::mtx",
                           "kel_obj_list_mtx"};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(int(lock_rank_of(order[i - 1])), int(lock_rank_of(order[i]))) << order[i];
    EXPECT_EQ(lock_rank_of("mtx_ctrl"), LockRank::leaf);
    EXPECT_EQ(lock_rank_of(kDeferredActionsMutexName), LockRank::leaf);
    EXPECT_EQ(lock_rank_of("prompt_mtx"), LockRank::unranked);
    EXPECT_EQ(lock_rank_of(nullptr), LockRank::unranked);
}

TEST(LockOrder, TakesInOrderReentryAndUnlistedLocksPass) {
    ASSERT_TRUE(lock_order::checking());  // test programs check
    {
        named_lock a(mtxMainThread, "mtxMainThread", "main_function");
        named_lock b(mtx_lvgl, "mtx_lvgl", "action");
        named_lock c(task_list_mtx, "mutex_lock", "execute");
        named_lock w1(win_a, "win_mtx", "merge");
        named_lock w2(win_b, "win_mtx", "merge");  // two windows of one rank
        named_lock d(cell_mtx, "DataCellBase::mtx", "get");
        named_lock again(mtx_lvgl, "mtx_lvgl", "reenter");  // already held: cannot wait
        std::mutex other;
        named_lock e(other, "prompt_mtx", "push_text");
        named_lock leaf(ctrl_mtx, "mtx_ctrl", "write16");
        EXPECT_EQ(lock_order::held_count(), 8);
    }
    EXPECT_EQ(lock_order::held_count(), 0);
    // A holder that lets go and takes the mutex back keeps the record straight.
    named_lock m(mtxMainThread, "mtxMainThread", "main_function");
    m.unlock();
    EXPECT_EQ(lock_order::held_count(), 0);
    {
        named_lock ui(mtx_lvgl, "mtx_lvgl", "handler");
        ui.unlock();
        m.lock();  // nothing later is held any more
    }
    EXPECT_EQ(lock_order::held_count(), 1);
}

using LockOrderDeathTest = ::testing::Test;

TEST_F(LockOrderDeathTest, TakeAgainstTheOrderAbortsNamingBothLabels) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            named_lock ui(mtx_lvgl, "mtx_lvgl", "ui_handler");
            named_lock main(mtxMainThread, "mtxMainThread", "setter");
        },
        "taking \"mtxMainThread:setter\" while holding \"mtx_lvgl:ui_handler\"");
    EXPECT_DEATH(
        {
            named_lock ui(mtx_lvgl, "mtx_lvgl", "ui_handler");
            named_lock main(mtxMainThread, "mtxMainThread", "scpi", 5000);  // timed takes too
        },
        "mtxMainThread:scpi");
    EXPECT_DEATH(
        {
            named_lock leaf(queue_mtx, kDeferredActionsMutexName, "post");
            named_lock cell(cell_mtx, "DataCellBase::mtx", "get");
        },
        "while holding \"deferred_actions_mtx:post\"");
    EXPECT_DEATH(
        {
            named_lock cell(cell_mtx, "DataCellBase::mtx", "get");
            named_lock tasks(task_list_mtx, "mutex_lock", nullptr);  // no site: the name
        },
        "taking \"mutex_lock\" while holding \"DataCellBase::mtx:get\"");
    EXPECT_DEATH(
        {
            named_lock main(mtxMainThread, "mtxMainThread", "main_function");
            lock_order::ForbidScope drawing(LockRank::lvgl, "frame drawing");
            named_lock ui(mtx_lvgl, "mtx_lvgl", "overlay");
        },
        "taking \"mtx_lvgl:overlay\" in frame drawing");
}

TEST(LockOrder, ForbidScopeEndsWithItsScope) {
    {
        lock_order::ForbidScope drawing(LockRank::lvgl, "frame drawing");
        named_lock cell(cell_mtx, "DataCellBase::mtx", "get");  // other ranks are fine
    }
    named_lock ui(mtx_lvgl, "mtx_lvgl", "after");
    EXPECT_TRUE(ui.owns_lock());
}

} // namespace
