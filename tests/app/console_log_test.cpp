#include "base/ElapseTimer.h"
#include "base/console_log.h"
#include "platform/mono_clock.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct UartSwitch {
    explicit UartSwitch(std::uint8_t on) : saved(get_run_switches()->enUart) { get_run_switches()->enUart = on; }
    ~UartSwitch() { get_run_switches()->enUart = saved; }
    std::uint8_t saved;
};

TEST(ConsoleLog, LongErrorBodyIsCutTo255CharactersAndColourIsReset) {
    std::string msg(300, 'x');
    testing::internal::CaptureStdout();
    log_error("%s", msg.c_str());
    log_warning("w%d", 7);
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "\033[1;31m" + std::string(255, 'x') + "\033[m" + "\033[1;33mw7\033[m");
}

TEST(ConsoleLog, HeadersPrintOnlyWithConsoleOutputOn) {
    {
        UartSwitch off(0);
        testing::internal::CaptureStdout();
        DEBUG_PRINT("dbg");
        ERROR_PRINT("e%d", 1);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "\033[1;31me1\033[m");
    }
    {
        UartSwitch on(1);
        testing::internal::CaptureStdout();
        WARNING_PRINT("w");
        std::fflush(stdout);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("\033[1;33m", 0), 0u);
        EXPECT_NE(out.find("): warning:\033[1;33mw\033[m"), std::string::npos) << out;
    }
}

TEST(ConsoleLog, LogToFileAppendsAndIgnoresVeryShortPaths) {
    osc::test::TempRoot root;
    log_to_file("/a.txt", "%d,", 1);
    log_to_file("/a.txt", "%d", 2);
    EXPECT_EQ(root.read("/a.txt"), "1,2");
    log_to_file("/ab", "x");
    EXPECT_FALSE(root.exists("/ab"));
}

TEST(ElapseTimer, LogsElapsedMillisecondsOfTheMonotonicClock) {
    osc::ScopedFakeClock fake;
    testing::internal::CaptureStdout();
    {
        ElapseTimer t("", "work", 12);
        fake->advance_ns(1'500'000);
    }
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\033[1;31m:work(12) Elapse: 1.5000ms\r\n\033[m");
}

} // namespace
