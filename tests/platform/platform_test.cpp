#include "platform/mono_clock.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

namespace {

TEST(SysPath, MapsAbsolutePathsBelowTheRoot) {
    osc::test::TempRoot root;
    EXPECT_EQ(osc::sys_path("/dev/ttyS3"), root.path() + "/dev/ttyS3");
    EXPECT_EQ(osc::sys_path("relative/file"), "relative/file");
    // A path already mapped is not mapped twice.
    EXPECT_EQ(osc::sys_path(root.path() + "/x"), root.path() + "/x");
}

TEST(SysPath, InstrumentPathUndoesTheMapping) {
    osc::test::TempRoot root;
    EXPECT_EQ(osc::instrument_path(osc::sys_path("/run/media/mmcblk0p8/storage/a.html")),
              "/run/media/mmcblk0p8/storage/a.html");
    // Outside the root, or a neighbour whose name only starts like it: unchanged.
    EXPECT_EQ(osc::instrument_path("/etc/passwd"), "/etc/passwd");
    EXPECT_EQ(osc::instrument_path(root.path() + "x/y"), root.path() + "x/y");
    EXPECT_EQ(osc::instrument_path("relative/file"), "relative/file");
}

TEST(SysPath, EmptyRootLeavesPathsAsTheyAre) {
    std::string before = osc::sys_root();
    osc::set_sys_root("");
    EXPECT_EQ(osc::sys_path("/sys/class/gpio"), "/sys/class/gpio");
    EXPECT_TRUE(osc::path_inside_root("/etc/passwd"));
    osc::set_sys_root(before);
}

TEST(SysPath, InsideRootFoldsDotDot) {
    osc::test::TempRoot root;
    struct Case {
        std::string path;
        bool inside;
    } cases[] = {
        {root.path() + "/a/b", true},
        {root.path(), true},
        {root.path() + "/a/../../etc", false},
        {root.path() + "x/y", false},
        {"/etc/passwd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(osc::path_inside_root(c.path), c.inside) << c.path;
}

TEST(Clock, FakeClockMovesOnlyWhenTold) {
    osc::ScopedFakeClock fake;
    std::int64_t t0 = osc::mono_ms();
    osc::sleep_ms(250);
    EXPECT_EQ(osc::mono_ms() - t0, 250);
    fake->advance_ms(1000);
    EXPECT_EQ(osc::mono_ms() - t0, 1250);
}

TEST(Clock, HardwareDelaysDoNotWaitOnTheSimulatedBoard) {
    osc::ScopedFakeClock fake;
    std::int64_t t0 = osc::mono_ms();
    osc::hw_delay_ms(500);
    EXPECT_EQ(osc::mono_ms(), t0);
    osc::set_hw_delay_scale(0.5);
    osc::hw_delay_ms(500);
    EXPECT_EQ(osc::mono_ms() - t0, 250);
    osc::set_hw_delay_scale(0);
}

TEST(Clock, SettingTheWallClockKeepsAnOffsetUnderTheRoot) {
    osc::test::TempRoot root;
    root.write("/etc/.keep", "");
    std::time_t target = std::time(nullptr) + 3600;
    osc::set_wall_time(target);
    EXPECT_NEAR(static_cast<double>(osc::wall_time()), static_cast<double>(target), 2.0);
    EXPECT_NEAR(static_cast<double>(osc::wall_offset_s()), 3600.0, 2.0);
    EXPECT_TRUE(root.exists("/etc/wall_offset"));
    osc::set_wall_time(std::time(nullptr));
}

} // namespace
