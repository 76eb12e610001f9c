// One fetch step of the scan and roll reader against the FPGA's scan registers: the count
// taken, the blank gap ahead of the scan trace, the end of a sweep, the roll window and the
// level of a grounded channel.
#include "tests/core/acquire/engine_fixture.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr std::uint16_t kRemain = 4906, kReady = 4968, kTakeLow = 1392, kSysRst = 2;

class ScanReadTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // 100 ms/div: 8e8 ps per display point over 1000 x 3.2 ns per stored point and a
        // FIFO decimation of 125 gives e = 2 stored points per display point.
        links.index[0] = XSCALE_100MS;
        links.pre = 1000;
        engine.adc_st = 3200;
        for (int ch = 1; ch < 22; ++ch)
            links.open[ch] = false;
        ctl->set_acq_status(ACQ_STATUS_SCAN, false);
        rig.fpga.poke(kReady, 1);
        rig.fpga.poke(kRemain, 0);
    }
    float* wave() { return ctl->get_main_wave_buffer(0); }
    // Channel 0 part way through its sweep, with valid data (no leading point to drop).
    void at(int index) {
        m(0).record(false).scan_index = static_cast<std::uint16_t>(index);
        ctl->set_data_valid(0, true);
    }
};

TEST_F(ScanReadTest, TheFetchIsCutToWholeBlocksOfTheSweep) {
    ASSERT_EQ(sys->get_scan_sample(0), 2);
    rig.fpga.poke(kRemain, 1234);
    sys->scan_read_batch();
    EXPECT_EQ(writes_to(kTakeLow), std::vector<std::uint16_t>{1232});
    // No valid data yet: the first point of the fetch is dropped.
    EXPECT_EQ(m(0).record(false).scan_index, 1230);
    EXPECT_TRUE(ctl->is_data_valid(0));
    EXPECT_EQ(m(0).source_info.bValid, 2);

    // Never more than one sweep; nothing below one block beyond the dropped point.
    rig.fpga.clear_logs();
    rig.fpga.poke(kRemain, 9000);
    at(0);
    sys->scan_read_batch();
    EXPECT_EQ(writes_to(kTakeLow), std::vector<std::uint16_t>{2000});
    rig.fpga.clear_logs();
    rig.fpga.poke(kRemain, 15);
    sys->scan_read_batch();
    EXPECT_TRUE(writes_to(kTakeLow).empty());
    // Scan mode waits for the FPGA's ready block.
    rig.fpga.poke(kRemain, 500);
    rig.fpga.poke(kReady, 0);
    sys->scan_read_batch();
    EXPECT_TRUE(writes_to(kTakeLow).empty());
}

TEST_F(ScanReadTest, ABlankGapRunsAheadOfTheScanTrace) {
    std::fill_n(wave(), 25000, 7.0f);
    at(1400);
    rig.fpga.poke(kRemain, 160);
    sys->scan_read_batch();
    ASSERT_EQ(m(0).record(false).scan_index, 1560);
    EXPECT_EQ(wave()[1399], 7.0f);
    EXPECT_EQ(wave()[1400], 0.0f); // the stream's points
    EXPECT_EQ(wave()[1559], 0.0f);
    for (int i = 1560; i < 1610; ++i)
        ASSERT_EQ(wave()[i], FLT_MAX) << i;
    EXPECT_EQ(wave()[1610], 7.0f);
}

TEST_F(ScanReadTest, TheEndOfASweepRestartsOrStopsASingleSweep) {
    at(1900);
    rig.fpga.poke(kRemain, 160);
    sys->scan_read_batch();
    EXPECT_EQ(writes_to(kSysRst), (std::vector<std::uint16_t>{13, 0}));
    EXPECT_EQ(m(0).record(false).scan_index, 0);
    EXPECT_EQ(engine.la_restarts, 1);
    EXPECT_NE(ctl->get_acq_status(), ACQ_STATUS_STOP);

    rig.fpga.clear_logs();
    links.trig_mode = 2;
    at(1900);
    sys->scan_read_batch();
    EXPECT_EQ(ctl->get_acq_status(), ACQ_STATUS_STOP);
    EXPECT_TRUE(pushed(links.pushes, 26));
    EXPECT_TRUE(writes_to(kSysRst).empty());
}

TEST_F(ScanReadTest, RollScrollsNewPointsInAtTheRightAndNeverRestarts) {
    links.roll = true;  // sweep AUTO: rolling
    links.coupl[0] = 2; // grounded: every new point is the channel's level
    links.pos[0] = 100;
    // The roll FIFO decimates for the record depth: here 6 points per display point.
    const int e = static_cast<int>(sys->get_scan_sample(0));
    ASSERT_EQ(e, 6);
    const int end = e * 1000;
    float* w = wave() + 12500 - end / 2;
    for (int i = 0; i < end; ++i)
        w[i] = static_cast<float>(i);
    at(end - 100);
    rig.fpga.poke(kRemain, 160);
    rig.fpga.poke(kReady, 0); // roll does not wait for ready blocks
    sys->scan_read_batch();
    EXPECT_EQ(w[0], 160.0f);
    EXPECT_EQ(w[end - 161], static_cast<float>(end - 1));
    for (int i = end - 160; i < end; ++i)
        ASSERT_EQ(w[i], 2148.0f) << i;
    EXPECT_EQ(m(0).record(false).scan_index, end);
    // 60 points past the window's end: the roll phase keeps the fraction of a column.
    EXPECT_FLOAT_EQ(m(0).record(false).scan_phase,
                    std::fmod(60.0f, static_cast<float>(sys->get_scan_sample_ratio(0))));
    EXPECT_TRUE(writes_to(kSysRst).empty());
    EXPECT_TRUE(ctl->is_roll_data());
    EXPECT_EQ(engine.roll_sets, std::vector<bool>{true});
}

TEST_F(ScanReadTest, AGroundedInvertedChannelSitsMirroredAtItsPosition) {
    links.coupl[0] = 2;
    links.inv[0] = true;
    links.pos[0] = 300;
    at(0);
    rig.fpga.poke(kRemain, 320);
    sys->scan_read_batch();
    for (int i = 0; i < 320; ++i)
        ASSERT_EQ(wave()[i], 1748.0f) << i;
}

} // namespace
