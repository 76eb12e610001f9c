// The timing test body: numbered runs, its exit line before the timer's line.
#include "app/ui_threads.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TestThread, RunsAreNumberedFromZeroAndEndBeforeTheirTimerLine) {
    set_test_thread_rounds(2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(test_thread(nullptr), nullptr);
    EXPECT_EQ(test_thread(nullptr), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::size_t first = out.find("test_id = 0\r\n");
    const std::size_t first_exit = out.find("test_id = 0,exit \r\n");
    const std::size_t second = out.find("test_id = 1\r\n");
    const std::size_t second_exit = out.find("test_id = 1,exit \r\n");
    ASSERT_NE(second_exit, std::string::npos) << out;
    EXPECT_LT(first, first_exit);
    EXPECT_LT(first_exit, second);
    EXPECT_LT(second, second_exit);
    // The timer's line (tagged with the body's name) comes after the exit line.
    EXPECT_NE(out.find("test_thread", first_exit + 10), std::string::npos) << out;
    // 0 + 1 + ... + 1023999 as 64-bit words.
    EXPECT_EQ(blend_benchmark_sum(), 1023999ull * 1024000ull / 2);
}

} // namespace
