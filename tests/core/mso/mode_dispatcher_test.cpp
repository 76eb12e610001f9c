#include "core/mso/ModeDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> g_runs;
bool main_fn(void*) { g_runs.push_back(0); return true; }
bool calibration_fn(void*) { g_runs.push_back(1); return true; }
bool upgrade_fn(void*) { g_runs.push_back(2); return true; }

TEST(ModeDispatcher, ARequestRunsOnceAndTheLatestRequestWins) {
    g_runs.clear();
    ModeDispatcher d;
    ASSERT_TRUE(d.task_register(&main_fn, 0));
    ASSERT_TRUE(d.task_register(&calibration_fn, 1));
    ASSERT_TRUE(d.task_register(&upgrade_fn, 2));
    EXPECT_TRUE(d.set_task(2));
    EXPECT_TRUE(d.set_task(1));
    EXPECT_TRUE(d.run(nullptr));
    EXPECT_TRUE(d.run(nullptr));
    EXPECT_EQ(g_runs, (std::vector<int>{1, 0}));
    EXPECT_EQ(d.requested_mode(), 0);
    // A mode without a handler returns false once; the mode is already back to 0.
    EXPECT_TRUE(d.set_task(4));
    EXPECT_FALSE(d.run(nullptr));
    EXPECT_EQ(d.requested_mode(), 0);
}

TEST(ModeDispatcher, InvalidArgumentsAreRefusedWithTheirLogLines) {
    ModeDispatcher d;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(d.set_task(6));
    EXPECT_FALSE(d.task_register(&main_fn, 6));
    EXPECT_FALSE(d.task_register(nullptr, 0));
    EXPECT_FALSE(d.task_remove(6));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("set_task failed\n"), std::string::npos);
    EXPECT_NE(out.find("task_register failed\n"), std::string::npos);
    EXPECT_NE(out.find("task_remove failed\n"), std::string::npos);
    EXPECT_EQ(d.requested_mode(), 0);
    EXPECT_TRUE(d.task_remove(3));  // nothing under 3: still true
    EXPECT_TRUE(d.set_task(5));
    EXPECT_TRUE(d.clear_task());
    EXPECT_EQ(d.requested_mode(), 0);
}

TEST(ModeDispatcher, CalibrationAndUpgradeCallTheInstalledHandlers) {
    g_runs.clear();
    ASSERT_TRUE(create_mode_dispatcher());
    ModeDispatcher* d = get_mode_dispatcher();
    ASSERT_NE(d, nullptr);
    testing::internal::CaptureStdout();
    d->set_task(1);
    EXPECT_FALSE(d->run(nullptr));  // nothing installed yet
    EXPECT_NE(testing::internal::GetCapturedStdout().find("calibration_handler: no handler installed"),
              std::string::npos);
    set_calibration_handler(&calibration_fn);
    set_upgrade_handler(&upgrade_fn);
    d->set_task(2);
    EXPECT_TRUE(d->run(nullptr));
    d->set_task(1);
    EXPECT_TRUE(d->run(nullptr));
    EXPECT_EQ(g_runs, (std::vector<int>{2, 1}));
    set_calibration_handler(nullptr);
    set_upgrade_handler(nullptr);
}

} // namespace
