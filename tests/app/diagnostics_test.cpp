#include "base/assert_log.h"
#include "board/channel/front_end_tuning.h"
#include "board/channel/phy_param.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using osc::test::TempRoot;

class Diagnostics : public testing::Test {
protected:
    void SetUp() override {
        osc::test::install_stand_ins(root);
        root.write("/run/media/mmcblk0p8/.keep", "");
        saved = front_end_tuning();
    }
    void TearDown() override {
        front_end_tuning() = saved;
    }
    TempRoot root;
    FrontEndTuning saved;
};

TEST_F(Diagnostics, PhyParamWithoutAFileWritesTheCurrentValues) {
    FrontEndTuning& t = front_end_tuning();
    for (int i = 0; i < 4; ++i) {
        t.gain1[i] = 10 + i;
        t.gain2[i] = 20 + i;
        t.pre_offset[i] = -30 - i;
        t.bw[i] = 40 + i;
    }
    testing::internal::CaptureStdout();
    read_phy_param();
    testing::internal::GetCapturedStdout();
    std::string expected;
    for (int i = 0; i < 4; ++i)
        expected += "gain1_" + std::to_string(i) + ":" + std::to_string(10 + i) + "\r\n" + "gain2_" +
                    std::to_string(i) + ":" + std::to_string(20 + i) + "\r\n" + "pre_offset_" + std::to_string(i) +
                    ":" + std::to_string(-30 - i) + "\r\n" + "bw_" + std::to_string(i) + ":" + std::to_string(40 + i) +
                    "\r\n";
    EXPECT_EQ(root.read(kPhyParamFile), expected);
    EXPECT_EQ(t.gain1[3], 13);

    // Read back by position: negative values survive, an out-of-place line changes nothing.
    for (int i = 0; i < 4; ++i)
        t.pre_offset[i] = 0;
    std::string text = root.read(kPhyParamFile);
    text.replace(0, text.find("\r\n"), "bw_0:99");
    root.write(kPhyParamFile, text);
    t.gain1[0] = 7;
    testing::internal::CaptureStdout();
    read_phy_param();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(t.gain1[0], 7);
    EXPECT_EQ(t.pre_offset[2], -32);
    EXPECT_NE(out.find("ch<1>:gain1 = 7, gain2 = 20, pre_offset = -30, vga_bw = 40.....\r\n"), std::string::npos);
}

TEST(AssertFailLogDeathTest, ReportsAndAppendsToTheLogThenAborts) {
    TempRoot root;
    root.write("/assert_log.txt", "earlier\n");
    assert_fail_log(true, "x", "f.cpp", 1, "g");  // holds: nothing happens
    EXPECT_DEATH(assert_fail_log(false, "n > 0", "f.cpp", 12, "work"),
                 "Assertion failed: \\(n > 0\\), file f.cpp, line 12, function work\\.");
    EXPECT_EQ(root.read("/assert_log.txt"),
              "earlier\nAssertion failed: (n > 0), file f.cpp, line 12, function work.\n");
}

} // namespace
