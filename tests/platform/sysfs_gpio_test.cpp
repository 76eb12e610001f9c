#include "platform/sysfs_gpio.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

namespace {

TEST(SysfsGpio, LinesAreDrivenThroughTheirFilesAndFailuresAreReported) {
    osc::test::TempRoot root;
    root.write("/sys/class/gpio/export", "");
    root.write("/sys/class/gpio/gpio33/value", "");
    root.write("/sys/class/gpio/gpio33/direction", "in");
    testing::internal::CaptureStdout();
    gpio_export(33);
    gpio_set_val(33, 7);  // any nonzero level is 1
    gpio_direction(33, 1);
    gpio_direction(4, 0);  // not exported: no such folder
    gpio_unexport(4);      // no unexport file
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(root.read("/sys/class/gpio/export"), "33\n");
    EXPECT_EQ(root.read("/sys/class/gpio/gpio33/value"), "1\n");
    EXPECT_EQ(root.read("/sys/class/gpio/gpio33/direction"), "out");
    EXPECT_NE(out.find("gpio_export line:"), std::string::npos) << out;
    EXPECT_NE(out.find("Failed to open gpio direction for writing!"), std::string::npos);
    EXPECT_NE(out.find("Failed to open unexport for writing!"), std::string::npos);
}

} // namespace
