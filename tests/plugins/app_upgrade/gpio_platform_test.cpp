#include "board/api/gpio_platform.h"
#include "board/sim/mcu_bootloader/sim_gpio_lines.h"
#include "platform/sysfs_gpio.h"
#include "tests/support/temp_root.h"
#include "tests/plugins/app_upgrade/upgrade_test_support.h"
#include "plugins/app_upgrade/wide_text.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>

namespace {

using osc::sim::set_sim_gpio_level;

class Gpio : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(osc::sim::create_sim_gpio_lines({10, 65, 66, 97, 98, 99, 100, 102, 103}));
    }
    std::string line(int pin, const char* leaf) const {
        return root.read("/sys/class/gpio/gpio" + std::to_string(pin) + "/" + leaf);
    }
    osc::test::TempRoot root;
};

TEST_F(Gpio, WritesTheWordsOfTheSysfsInterface) {
    EXPECT_EQ(gpio_export(65), 0);
    EXPECT_EQ(root.read("/sys/class/gpio/export"), "") << "an exported line is not exported again";

    EXPECT_EQ(gpio_direction(66, 1), 0);
    EXPECT_EQ(line(66, "direction"), "out");
    EXPECT_EQ(gpio_direction(66, 0), 0);
    EXPECT_EQ(line(66, "direction"), "in");
    EXPECT_EQ(gpio_edge(10, 7), 0);
    EXPECT_EQ(line(10, "edge"), "none");
    EXPECT_EQ(gpio_edge(10, 3), 0);
    EXPECT_EQ(line(10, "edge"), "both");
    EXPECT_EQ(gpio_write(66, true), 0);
    EXPECT_EQ(line(66, "value"), "1");

    EXPECT_EQ(gpio_export(200), 0);
    EXPECT_EQ(root.read("/sys/class/gpio/export"), "200");
    EXPECT_EQ(gpio_unexport(200), 0);
    EXPECT_EQ(root.read("/sys/class/gpio/unexport"), "200");
    EXPECT_EQ(gpio_write(201, true), -1);
    EXPECT_EQ(gpio_read(201), -1);
}

// The board helpers' 16-bit forms live beside these in one program, each with its own
// behaviour: the shell's echo for an export, and no result.
TEST_F(Gpio, BoardHelperOverloadsLiveBesideTheseInOneProgram) {
    root.write("/sys/class/gpio/export", "");
    testing::internal::CaptureStdout();
    gpio_export(std::uint16_t{65});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("gpio_export line:"), std::string::npos) << out;
    EXPECT_EQ(root.read("/sys/class/gpio/export"), "65\n") << "the board helper exports unconditionally";
    root.write("/sys/class/gpio/export", "");
    EXPECT_EQ(gpio_export(65), 0);
    EXPECT_EQ(root.read("/sys/class/gpio/export"), "");
    gpio_direction(std::uint16_t{66}, 1);
    EXPECT_EQ(line(66, "direction"), "out");
}

TEST_F(Gpio, KeptDescriptorReadsTheCurrentLevelEachTime) {
    ASSERT_GE(gpio_open(65), 0);
    set_sim_gpio_level(65, true);
    EXPECT_EQ(gpio_read_1(65), 1);
    set_sim_gpio_level(65, false);
    EXPECT_EQ(gpio_read_1(65), 0);
    EXPECT_EQ(gpio_read_1(65), 0);
    EXPECT_EQ(gpio_close(65), 0);
    EXPECT_EQ(gpio_read_1(65), -1);

    // Numbers outside the descriptor table are refused instead of indexing past it.
    for (int pin : {-1, 256, 100000}) {
        EXPECT_EQ(gpio_open(pin), -1);
        EXPECT_EQ(gpio_read_1(pin), -1);
        EXPECT_EQ(gpio_close(pin), -1);
    }
}

TEST_F(Gpio, BoardVersionInputs) {
    EXPECT_EQ(get_hw_version(), 101u);
    set_sim_gpio_level(100, true);
    set_sim_gpio_level(102, true);
    EXPECT_EQ(get_hw_version(), 106u);
    set_sim_gpio_level(97, true);
    set_sim_gpio_level(98, true);
    EXPECT_EQ(get_fpga_type(), 11u);
    set_sim_gpio_level(98, false);
    EXPECT_EQ(get_fpga_type(), 10u);

    set_sim_gpio_level(99, true);
    EXPECT_EQ(get_device_type(), 1u);
    osc::test::ScopedBuild instrument(UpgradeBuild::oscillograph);
    EXPECT_EQ(get_device_type(), 0u);

    std::filesystem::remove_all(root.host("/sys/class/gpio"));
    EXPECT_EQ(get_hw_version(), 101u) << "missing lines read low";
}

TEST_F(Gpio, VersionLinesPreparedAsInputsByTheUpgradeProgramOnly) {
    const int lines[] = {97, 98, 99, 100, 101, 102, 103};
    auto all_out = [&] {
        for (int pin : lines)
            root.write("/sys/class/gpio/gpio" + std::to_string(pin) + "/direction", "out");
    };
    all_out();
    {
        osc::test::ScopedBuild instrument(UpgradeBuild::oscillograph);
        version_ctrl_init();
        EXPECT_EQ(line(97, "direction"), "out");
    }
    version_ctrl_init();
    for (int pin : lines)
        EXPECT_EQ(line(pin, "direction"), pin == 101 ? "out" : "in\n") << pin;
    EXPECT_EQ(root.read("/sys/class/gpio/export"), "103\n");
    EXPECT_EQ(root.read("/sys/class/gpio/unexport"), "103\n");
}

TEST(WideText, BoundedCopyAndAppendCut) {
    wchar_t four[4];
    EXPECT_STREQ(wc_scpy(four, 4, L"abcdef"), L"abc");
    EXPECT_STREQ(wc_scpy(four, 4, L"ab"), L"ab");
    wc_scpy(four, 4, nullptr);
    EXPECT_EQ(four[0], L'\0');
    EXPECT_EQ(wc_scpy(nullptr, 4, L"x"), nullptr);

    wchar_t eight[8];
    wc_scpy(eight, 8, L"hello");
    EXPECT_STREQ(wc_scat(eight, 8, L"wxyz"), L"hellowx");
    EXPECT_STREQ(wc_scat(eight, 8, L"more"), L"hellowx") << "a full buffer takes nothing";
    wc_scpy(eight, 8, L"ab");
    EXPECT_STREQ(wc_scat(eight, 8, L""), L"ab");
    EXPECT_STREQ(wc_scat(eight, 8, L"c"), L"abc");
}

} // namespace
