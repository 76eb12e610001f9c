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
    const std::string exp = "gpio_export line:13 echo 33 > '" + root.path() + "/sys/class/gpio/export'\n";
    const std::string val =
        "gpio_set_val line:66 echo 1 > '" + root.path() + "/sys/class/gpio/gpio33/value'\n";
    EXPECT_EQ(out.rfind(exp + val, 0), 0u) << out;
    EXPECT_NE(out.find("Failed to open gpio direction for writing!"), std::string::npos);
    EXPECT_NE(out.find("Failed to open unexport for writing!"), std::string::npos);
}

} // namespace
