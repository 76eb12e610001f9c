// Display-engine programming: the FIR of enhanced resolution and custom bandwidth, the
// vertical registers of running and stopped channels, and the frame playback pacing.
#include "base/run_switches.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "tests/core/acquire/engine_fixture.h"
#include "core/acquire/enhanced_res_fir.h"
#include "platform/mono_clock.h"
#include "usr_lib/wave_palette.h"

#include <numeric>

namespace {

constexpr std::uint16_t kFirEn = 838, kEresBit = 840, kFirDin = 844, kInvert = 208, kFineDc1 = 218,
                        kFineGain1 = 222, kFineOffset1Low = 256, kFineOffset1High = 258;

class DpxParamTest : public EngineTest {};

TEST_F(DpxParamTest, EnhancedResolutionLoadsItsTableOnlyInEnhancedMode) {
    ASSERT_TRUE(ctl->set_acq_mode(ACQ_MODE_ENHANCED, false));
    ctl->set_enhanced_res(3, false);
    rig.fpga.clear_logs();
    // Hardware command 15 runs it through its callback name.
    bind_acquire_system_callbacks(sys.get());
    HwTaskItem item;
    ASSERT_TRUE(hw_callbacks().find(kHwCbDrawParameter, &item));
    hw_callbacks().unbind(kHwCbDrawParameter);
    sys->set_filter_coefficient();
    EXPECT_EQ(writes_to(kFirEn), std::vector<std::uint16_t>{1});
    EXPECT_EQ(writes_to(kEresBit), std::vector<std::uint16_t>{3});
    const auto taps = writes_to(kFirDin);
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(kFirTaps));
    for (int k = 0; k < kFirTaps; ++k)
        ASSERT_EQ(static_cast<std::int16_t>(taps[k]), enhanced_res_fir_table(3)[k]) << k;

    ctl->set_acq_mode(ACQ_MODE_NORMAL, false); // also switches enhanced resolution off
    ctl->set_enhanced_res(3, false);
    rig.fpga.clear_logs();
    sys->set_filter_coefficient();
    EXPECT_EQ(writes_to(kFirEn), std::vector<std::uint16_t>{0});
    EXPECT_TRUE(writes_to(kFirDin).empty());
}

TEST_F(DpxParamTest, CustomBandwidthFiltersWithTheDesignedTapsOrStaysOff) {
    links.bw[0] = 2;
    sys->set_filter_coefficient();
    sys->set_filter_coefficient();
    EXPECT_EQ(writes_to(kFirEn), (std::vector<std::uint16_t>{0, 0}));
    EXPECT_EQ(engine.design_calls, 2);
    rig.fpga.clear_logs();
    engine.designs = true;
    sys->set_filter_coefficient();
    EXPECT_EQ(writes_to(kFirEn), std::vector<std::uint16_t>{1});
    const auto taps = writes_to(kFirDin);
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(kFirTaps));
    long sum = 0;
    for (std::uint16_t t : taps)
        sum += static_cast<std::int16_t>(t);
    EXPECT_EQ(sum, kFirUnityGain);
    EXPECT_TRUE(writes_to(kEresBit).empty());
}

TEST_F(DpxParamTest, VerticalRegistersForRunningAndRecordedChannels) {
    for (int ch = 1; ch < 4; ++ch)
        links.open[ch] = false;
    links.yindex[0] = 8; // 500 mV/div
    links.vdiv[0] = 0.5;
    links.pos[0] = -40;
    ctl->set_acq_status(ACQ_STATUS_TRIGED, false);
    sys->set_draw_image_param(false);
    EXPECT_EQ(writes_to(kFineGain1), std::vector<std::uint16_t>{256});
    EXPECT_EQ(writes_to(kFineDc1), std::vector<std::uint16_t>{2008});
    EXPECT_EQ(writes_to(kFineOffset1Low), std::vector<std::uint16_t>{0});
    EXPECT_EQ(writes_to(1056), std::vector<std::uint16_t>{256}); // zoom gain, no area zoom
    EXPECT_EQ(writes_to(1058), std::vector<std::uint16_t>{255}); // closed channel 2
    EXPECT_EQ(writes_to(216), std::vector<std::uint16_t>{15});

    // Recorded inverted at position 100, now shown not inverted at position 0: the offset
    // moves the trace to the current position and across the mirror.
    rig.fpga.clear_logs();
    AcquireModel& r = m(0);
    r.data.volt_per_div = 500;
    r.data.probe = 1;
    r.data.position = 100;
    r.data.invert = 1;
    links.pos[0] = 0;
    ctl->set_acq_status(ACQ_STATUS_STOP, false);
    sys->set_draw_image_param(true);
    EXPECT_EQ(writes_to(kFineDc1), std::vector<std::uint16_t>{2148});
    EXPECT_EQ(writes_to(kFineOffset1Low), std::vector<std::uint16_t>{100}); // -100 + 2 x 100
    EXPECT_EQ(writes_to(kFineOffset1High), std::vector<std::uint16_t>{0});
    EXPECT_EQ(writes_to(kInvert), std::vector<std::uint16_t>{0});
    // Shown at twice the volts per division: half the gain.
    rig.fpga.clear_logs();
    links.vdiv[0] = 1.0;
    r.data.invert = 0;
    sys->set_draw_image_param(true);
    EXPECT_EQ(writes_to(kFineGain1), std::vector<std::uint16_t>{128});
    EXPECT_EQ(writes_to(kFineOffset1Low),
              std::vector<std::uint16_t>{static_cast<std::uint16_t>(-100 & 0xFFFF)});
}

// Every channel off, as at a start: the display engine is set up without a record to map, and
// the console (on) tells that state as what it is, not as an invalid source record.
TEST_F(DpxParamTest, WithEveryChannelOffNoRecordIsMappedAndNoneIsCalledInvalid) {
    for (bool& open : links.open)
        open = false;
    ctl->set_acq_status(ACQ_STATUS_TRIGED, false);
    const std::uint8_t console = get_run_switches()->enUart;
    get_run_switches()->enUart = 1;
    testing::internal::CaptureStdout();
    sys->set_draw_image_param(false);
    const std::string out = testing::internal::GetCapturedStdout();
    get_run_switches()->enUart = console;
    EXPECT_EQ(out.find("bValid = false"), std::string::npos) << out;
    EXPECT_NE(out.find("holds no record"), std::string::npos) << out;
}

TEST_F(DpxParamTest, PlaybackPacesFramesAndStopsAtTheEnd) {
    osc::ScopedFakeClock clock;
    engine.play = {3, 0, 2, 5, 1, 1, 500000};
    const std::int64_t t0 = osc::mono_us();
    sys->read_dpx_image(0);
    // The pause is handed on as a deadline: the read itself (under "mtxMainThread") never waits.
    EXPECT_EQ(osc::mono_us() - t0, 0);
    EXPECT_EQ(engine.armed, std::vector<double>{500000});
    engine.play.cur = 4; // the last frame, play once, from the start again next time
    sys->read_dpx_image(0);
    EXPECT_EQ(engine.armed.size(), 1u);
    EXPECT_EQ(engine.cur_sets, std::vector<int>{1});
    EXPECT_EQ(engine.state_sets, std::vector<int>{4});
    engine.play.state = 0;
    sys->read_dpx_image(0);
    EXPECT_EQ(engine.armed.size(), 1u);
}

TEST_F(DpxParamTest, ConversionRefusesSmallOutputsAndRunningScans) {
    build_wave_palette(50, false, false, false);
    std::vector<std::uint32_t> out(1000 * 200);
    EXPECT_TRUE(sys->convert_dpx_image(out.data(), out.size(), 1000, false, false));
    EXPECT_FALSE(sys->convert_dpx_image(out.data(), out.size() - 1, 1000, false, false));
    EXPECT_FALSE(sys->convert_dpx_image(nullptr, out.size(), 1000, false, false));
    EXPECT_TRUE(sys->convert_dpx_image(out.data(), 40000, 1000, true, false));
    links.index[0] = XSCALE_100MS;
    ctl->set_acq_status(ACQ_STATUS_SCAN, false);
    EXPECT_FALSE(sys->convert_dpx_image(out.data(), out.size(), 1000, false, false));
}

} // namespace

namespace {

class DpxLayerTest : public EngineTest {
  protected:
    void open_only(std::initializer_list<int> chs) {
        for (int ch = 0; ch < 22; ++ch)
            links.open[ch] = false;
        for (int ch : chs)
            links.open[ch] = true;
    }
};

TEST_F(DpxLayerTest, LayersFollowTheOpenChannelsWithData) {
    open_only({0, 2});
    DpxLayers l = sys->get_dpx_layers();
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(l.pair_low, 0);
    EXPECT_EQ(l.pair_high, 2);
    // Drawn through the pipeline's conversion: byte 0x85 is the second channel's entry 10.
    const wave_palette_t* pal = build_wave_palette(50, false, false, false);
    std::uint32_t table[256];
    build_dpx_layer_table(*pal, l, table);
    EXPECT_EQ(table[0x85], (*pal)[2][10]);

    open_only({1});
    l = sys->get_dpx_layers();
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(l.single, 1);

    // Running with a channel just opened (no waveform yet): only the channels with data count.
    open_only({0, 1, 3});
    engine.valid[3] = false;
    ctl->set_acq_status(ACQ_STATUS_TRIGED, false);
    l = sys->get_dpx_layers();
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(l.pair_low, 0);
    EXPECT_EQ(l.pair_high, 1);
    EXPECT_EQ(l.single, 3);
}

TEST_F(DpxLayerTest, ChannelPairsCountTheInterleavedAdcs) {
    struct Row {
        const char* name;
        std::initializer_list<int> open;
        int count, mode;
    };
    const Row rows[] = {
        {"none", {}, 0, 0},
        {"one_per_pair", {0, 3}, 2, 1},
        {"full_first_pair", {0, 1}, 2, 2},
        {"full_pair_and_single", {0, 1, 2}, 3, 2},
    };
    for (const Row& r : rows) {
        open_only(r.open);
        int count = 0, mode = 0;
        AcquireSystem::count_channel_pairs(&count, &mode);
        EXPECT_EQ(count, r.count) << r.name;
        EXPECT_EQ(mode, r.mode) << r.name;
    }
}

} // namespace
