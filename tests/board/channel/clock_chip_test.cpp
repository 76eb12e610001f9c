#include "board/channel/NCS23322_Ctrl.h"
#include "tests/board/channel/front_end_rig.h"
#include "platform/mono_clock.h"
#include "board/channel/ncs23322_init_table.h"
#include "base/run_switches.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// Records every sleep with the reset line's level at that moment.
class RecordingClock : public osc::FakeClock {
public:
    explicit RecordingClock(const osc::test::TempRoot& r) : root(r) {}
    void sleep_ns(std::int64_t ns) override {
        std::string v = root.read("/sys/class/gpio/gpio6/value");
        sleeps.push_back({ns / 1000000, v.empty() ? -1 : v[0] - '0'});
        FakeClock::sleep_ns(ns);
    }
    struct Sleep {
        std::int64_t ms;
        int gpio;
    };
    const osc::test::TempRoot& root;
    std::vector<Sleep> sleeps;
};

constexpr const char* kLoader = "/run/media/mmcblk0p7/oscillograph/fpga_load";

class ClockChipTest : public osc::test::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        root.write(kLoader, "#!/bin/sh\necho \"$@\" >> \"$OSC_ROOT/loader.log\"\n");
        ::chmod(root.host(kLoader).c_str(), 0755);
        osc::set_clock(&clock);
        osc::set_hw_delay_scale(1.0);
    }
    void TearDown() override {
        osc::set_hw_delay_scale(0.0);
        osc::set_clock(nullptr);
        get_run_switches()->enFpga = 1;
        FrontEndTest::TearDown();
    }
    std::string run_pll_init() {
        testing::internal::CaptureStdout();
        pll_init();
        return testing::internal::GetCapturedStdout();
    }
    static int count(const std::string& s, const std::string& what) {
        int n = 0;
        for (auto p = s.find(what); p != std::string::npos; p = s.find(what, p + 1))
            ++n;
        return n;
    }
    RecordingClock clock{root};
};

TEST_F(ClockChipTest, StartUpSendsTheWholeTableInOrderThenReadsTheIdentification) {
    std::string out = run_pll_init();
    auto log = fe.clock.log();
    ASSERT_EQ(log.size(), 2620u);
    for (const auto& m : log) {
        ASSERT_EQ(m.tx.size(), 2u);
        EXPECT_EQ(m.mode, 0u);
        EXPECT_EQ(m.node_speed_hz, 1000000u);
    }
    // Every write is its own page select, address and data message, nothing merged.
    EXPECT_EQ(log[0].tx, osc::test::bytes({0x00, 0x01}));
    EXPECT_EQ(log[1].tx, osc::test::bytes({0x40, 0x2F}));
    EXPECT_EQ(log[2].tx, osc::test::bytes({0x00, 0xE4}));
    EXPECT_EQ(log[3].tx, osc::test::bytes({0x40, 0x85}));

    auto writes = fe.clock.writes();
    ASSERT_EQ(writes.size(), static_cast<std::size_t>(kNcs23322WriteCount));
    for (int i = 0; i < kNcs23322WriteCount; ++i) {
        ASSERT_EQ(writes[i].address, ncs23322_init_writes[i].address) << i;
        ASSERT_EQ(writes[i].value, ncs23322_init_writes[i].value) << i;
    }
    // Block 2's repeated register and the 0x3138..0x313F groups, each closed by 0x313F = 0x55.
    EXPECT_EQ(writes[36].address, 0x0623);
    EXPECT_EQ(writes[36].value, 0x80);
    EXPECT_EQ(writes[37].address, 0x0623);
    EXPECT_EQ(writes[37].value, 0x00);
    int groups = 0;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (writes[i].address != 0x3138)
            continue;
        ++groups;
        ASSERT_LT(i + 7, writes.size());
        for (int k = 1; k < 8; ++k)
            EXPECT_EQ(writes[i + k].address, 0x3138 + k);
        EXPECT_EQ(writes[i + 7].value, 0x55);
    }
    EXPECT_EQ(groups, 16);
    EXPECT_EQ(fe.clock.reads(), (std::vector<std::uint16_t>{0x0002, 0x0003}));
    EXPECT_NE(out.find("pll init ok"), std::string::npos);
}

TEST_F(ClockChipTest, ResetPulseBlockPausesAndLoaderWaitFollowTheFpgaSwitch) {
    for (int fpga_on : {1, 0}) {
        SCOPED_TRACE(fpga_on);
        clock.sleeps.clear();
        get_run_switches()->enFpga = static_cast<std::uint8_t>(fpga_on);
        std::string out = run_pll_init();
        auto& s = clock.sleeps;
        ASSERT_GE(s.size(), 3u);
        // Line low for 5 ms, then high for 5 ms before the first register.
        EXPECT_EQ(s[0].ms, 5);
        EXPECT_EQ(s[0].gpio, 0);
        EXPECT_EQ(s[1].ms, 5);
        EXPECT_EQ(s[1].gpio, 1);
        std::size_t tail = fpga_on ? 2 : 1;
        ASSERT_EQ(s.size(), 2 + 20 + tail);  // 20 blocks pause, the last does not
        std::int64_t pauses = 0;
        for (std::size_t i = 2; i < 22; ++i)
            pauses += s[i].ms;
        EXPECT_EQ(pauses, 151);
        EXPECT_EQ(s[22].ms, 100);
        std::string loader = root.read("/loader.log");
        if (fpga_on) {
            EXPECT_EQ(s[23].ms, 3000);
            EXPECT_EQ(loader, root.host("/run/media/mmcblk0p7/oscillograph/fpga/talvenoxa.bit") + "\n");
            EXPECT_NE(out.find("FPGA_EN = > 1 in pll_init"), std::string::npos);
        } else {
            EXPECT_NE(out.find("FPGA_EN = > 0 in pll_init"), std::string::npos);
        }
        EXPECT_EQ(root.read("/sys/class/gpio/gpio6/direction"), "out");
        EXPECT_EQ(root.read("/sys/class/gpio/unexport"), "6");  // released again at the end
    }
    EXPECT_EQ(count(root.read("/loader.log"), "\n"), 1);  // only the run with the switch on
}

TEST_F(ClockChipTest, WithoutTheNodeEveryMessageIsLoggedAndStartUpGoesOn) {
    fe.clock.detach();
    std::string out = run_pll_init();
    EXPECT_NE(out.find("can not open NCS23322_SPI_DEV"), std::string::npos);
    EXPECT_EQ(count(out, "can't send spi message, NCS23322_Ctrl"), 2612 + 6);
    EXPECT_EQ(count(out, "can't send spi message\n"), 2);
    EXPECT_NE(out.find("pll init ok"), std::string::npos);
    EXPECT_EQ(clock.sleeps.size(), 2u + 20 + 2);
    EXPECT_TRUE(fe.clock.log().empty());
}

} // namespace
