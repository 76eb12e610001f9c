// Reads through the register operations and the simulated FPGA's read path, with records
// placed in it by the test. The trigger time puts the trigger point at the record's first
// point, where the read path's offsets count from.
#include "tests/core/acquire/acq_fixture.h"
#include "tests/core/hardware/hw_test_rig.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCols = AcquireSystem::kDisplayColumns;
constexpr std::uint16_t kNewAcq = 4912;

std::vector<std::uint16_t> sine(int n, int period, int amplitude) {
    std::vector<std::uint16_t> r(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        r[static_cast<std::size_t>(i)] =
            static_cast<std::uint16_t>(std::lround(2048 + amplitude * std::sin(2 * M_PI * i / period)));
    return r;
}

class ReadTest : public AcqTest {
  protected:
    void SetUp() override {
        AcqTest::SetUp();
        ASSERT_TRUE(rig.attached);
        rig.reads.set_stalled(false);
        rig.reads.set_stall_after(0);
        rig.reads.set_realtime_rate(0);
        rig.reads.set_interp_offset_unit(1);
        rig.fpga.poke(kNewAcq, 0);
    }
    // Trigger at the record's first point for the main scale in use.
    void trigger_at_record_start() { links.trig[0] = 4 * get_scale_table_time(links.index[0]); }
    static std::pair<float, float> span(const float* disp) {
        float lo = FLT_MAX, hi = -FLT_MAX;
        for (int c = 0; c < kCols; ++c) {
            lo = std::min(lo, disp[c]);
            hi = std::max(hi, disp[c + kCols]);
        }
        return {lo, hi};
    }
    HwRig& rig = hw_rig();
};

TEST_F(ReadTest, NewAcquisitionIsReadAndDrawnWithItsOwnScale) {
    trigger_at_record_start();
    rig.reads.set_record(0, sine(10000, 2500, 1000)); // 2 Vpp at 500 mV/div
    links.yindex[0] = 8;                              // 500 mV/div
    sys->update_phy_channel_exe_status(0);
    rig.fpga.poke(kNewAcq, 1);
    sys->read(false);

    EXPECT_TRUE(ctl->is_data_valid(0));
    EXPECT_FLOAT_EQ(m(0).data.volt_per_div, 500);
    EXPECT_TRUE(sys->take_data_ready());
    EXPECT_TRUE(sys->take_display_ready());
    EXPECT_FALSE(sys->take_data_ready());
    EXPECT_TRUE(sys->take_new_data_flag()) << "a newly read acquisition";
    EXPECT_FALSE(sys->take_new_data_flag()) << "taken once";
    const float* disp = ctl->get_main_disp_buffer(0);
    ASSERT_TRUE(std::none_of(disp, disp + 2 * kCols, [](float v) { return v == FLT_MAX; }));
    EXPECT_EQ(span(disp), std::make_pair(1048.0f, 3048.0f));

    // Shown at 1 V/div without a new acquisition: half height.
    links.vdiv[0] = 1.0;
    sys->transform_wave();
    EXPECT_EQ(span(disp), std::make_pair(1548.0f, 2548.0f));
    // A reader's copy of the record is re-expressed the same way; no sample leaves 0..4095.
    const DATA_ZOOM_INFO* data = ctl->get_main_data_info(0);
    std::vector<float> copy(ctl->get_main_wave_buffer(0), ctl->get_main_wave_buffer(0) + data->End);
    copy.push_back(FLT_MAX);
    ctl->rescale_samples(0, copy.data(), static_cast<int>(copy.size()));
    EXPECT_EQ(*std::min_element(copy.begin(), copy.end() - 1), 1548.0f);
    EXPECT_EQ(*std::max_element(copy.begin(), copy.end() - 1), 2548.0f);
    EXPECT_EQ(copy.back(), FLT_MAX) << "a missing point stays missing";

    // Read again with no new acquisition: nothing new for the measurements.
    rig.fpga.poke(kNewAcq, 0);
    sys->read(false);
    EXPECT_FALSE(sys->take_new_data_flag());
}

TEST_F(ReadTest, ShortReadConvertsOnlyWhatArrived) {
    links.index[0] = XSCALE_10US; // 100000 points, every fourth one in the main record
    trigger_at_record_start();
    rig.reads.set_record(0, std::vector<std::uint16_t>(100000, 1500));
    sys->acquire_single_channel(0);
    const float* w = ctl->get_main_wave_buffer(0);
    ASSERT_DOUBLE_EQ(m(0).record(false).data_info.sample, 4);
    ASSERT_EQ(std::count(w, w + 25000, 1500.0f), 25000);

    // The DDR read stops half way through the window.
    rig.reads.set_record(0, std::vector<std::uint16_t>(100000, 1700));
    rig.reads.set_stall_after(12500);
    const int rc = sys->acquire_single_channel(0);
    rig.reads.set_stall_after(0);
    const int delivered = rc / 2;
    ASSERT_GT(delivered, 12000);
    ASSERT_LT(delivered, 12500 + 1);
    for (int i = 0; i < 25000; ++i)
        ASSERT_EQ(w[i], i < delivered ? 1700.0f : FLT_MAX) << i;
}

TEST_F(ReadTest, ClosedChannelLosesItsDataOnANewAcquisition) {
    trigger_at_record_start();
    links.open[1] = true;
    rig.reads.set_record(0, sine(10000, 2500, 500));
    rig.reads.set_record(1, sine(10000, 2500, 500));
    rig.fpga.poke(kNewAcq, 1);
    sys->read(false);
    ASSERT_TRUE(ctl->is_data_valid(1));
    links.open[1] = false;
    sys->read(false);
    EXPECT_FALSE(ctl->is_data_valid(1));
    EXPECT_EQ(m(1).record(false).data_info.bValid, 0);
    EXPECT_TRUE(ctl->is_data_valid(0));
}

// A frame the hardware took before the pass of a later setting is read with the layout of the
// pass that armed it; the depth set meanwhile stays for the next pass.
TEST_F(ReadTest, ANewAcquisitionIsDescribedByThePassThatArmedIt) {
    trigger_at_record_start();
    rig.reads.set_record(0, sine(25000, 2500, 500));
    ctl->set_acq_depth(ACQ_DEPTH_FIXED, false);
    ctl->set_memory_depth(25000, false);
    links.pre = 4;
    sys->update_phy_channel_exe_status(0);
    DATA_ZOOM_INFO armed;
    sys->calculate_ddr_data_info(0, &armed, 1, false);
    ASSERT_EQ(armed.Right - armed.Left, 25000);

    ctl->set_memory_depth(5000000, false);
    links.pre = 1;
    rig.fpga.poke(kNewAcq, 1);
    sys->read(false);
    const DATA_ZOOM_INFO* s = ctl->get_source_info(0);
    EXPECT_EQ(s->Right - s->Left, 25000);
    EXPECT_EQ(s->SampleTime, armed.SampleTime);
    EXPECT_EQ(ctl->get_memory_pkg_depth(), 25000u);
    EXPECT_EQ(ctl->get_memory_depth(), 5000000u);
}

// A capture the hardware completed after the pass of another depth, with the stop landing
// before the read step took it: the memory holds that capture, and it is the record the stop
// keeps. Its layout, depth and points are what a raw read describes and sends, whichever comes
// to it first after the stop: the read step of the frame, the stopped read of a redraw, or the
// switch to the raw memory; never the record read before the stop over the new capture's
// memory (other points, or the filler past a shorter capture's end). A channel opened after
// the stop has no record in it. A capture the engine completes once stopped is none of the
// stop's: the record held stays.
TEST_F(ReadTest, ACaptureCompletedBeforeTheStopIsTheRecordHeld) {
    enum class Taker { frame_read, stopped_redraw, raw_switch };
    struct Row {
        const char* name;
        std::uint32_t before, after;
        Taker taker;
        bool before_stop;  // the capture completed before the stop (else after it)
    } rows[] = {
        {"deeper, the frame's read step", 25000, 250000, Taker::frame_read, true},
        {"deeper, a stopped redraw", 25000, 250000, Taker::stopped_redraw, true},
        {"deeper, the raw switch", 25000, 250000, Taker::raw_switch, true},
        {"shallower, the frame's read step", 250000, 25000, Taker::frame_read, true},
        {"shallower, a stopped redraw", 250000, 25000, Taker::stopped_redraw, true},
        {"shallower, the raw switch", 250000, 25000, Taker::raw_switch, true},
        {"completed once stopped, the frame's read step", 25000, 250000, Taker::frame_read, false},
        {"completed once stopped, the raw switch", 250000, 25000, Taker::raw_switch, false},
    };
    ctl->set_acq_depth(ACQ_DEPTH_FIXED, false);
    // The capture of the pass just made, in the memory with its trigger point where that pass
    // laid it out.
    auto capture = [this](std::uint32_t depth, std::uint16_t code) {
        ctl->set_memory_depth(depth, false);
        sys->update_phy_channel_exe_status(0);
        DATA_ZOOM_INFO armed;
        sys->calculate_ddr_data_info(0, &armed, 1, false);
        rig.reads.set_record(0, std::vector<std::uint16_t>(depth, code), armed.Trigger - armed.Left);
        rig.fpga.poke(kNewAcq, 1);
        return armed;
    };
    for (const Row& r : rows) {
        ctl->set_acq_status(ACQ_STATUS_ARMED, false);
        links.open[1] = false;
        const DATA_ZOOM_INFO taken = capture(r.before, 1000);
        ASSERT_EQ(taken.Right - taken.Left, r.before) << r.name;
        sys->read(false);
        rig.fpga.poke(kNewAcq, 0);

        if (!r.before_stop)
            ctl->stop();
        const DATA_ZOOM_INFO armed = capture(r.after, 3000);
        if (r.before_stop)
            ctl->stop();
        links.open[1] = true;
        switch (r.taker) {
        case Taker::frame_read: sys->read(false); break;
        case Taker::stopped_redraw: sys->read(true); break;
        case Taker::raw_switch: sys->take_pending_capture(); break;
        }

        const std::uint32_t n = r.before_stop ? r.after : r.before;
        auto held = [&](const char* then) {
            const DATA_ZOOM_INFO* s = ctl->get_source_info(0);
            EXPECT_TRUE(ctl->is_data_valid(0)) << r.name << then;
            EXPECT_EQ(s->Right - s->Left, n) << r.name << then;
            EXPECT_EQ(s->SampleTime, (r.before_stop ? armed : taken).SampleTime) << r.name << then;
            EXPECT_EQ(ctl->get_memory_pkg_depth(), n) << r.name << then;
            EXPECT_FALSE(ctl->is_data_valid(1)) << r.name << then << ": CH2, opened after the stop";
            if (!r.before_stop)
                return;
            std::vector<std::uint16_t> points(n + 64, 0xFFFF);
            ASSERT_EQ(sys->read_channel_ddr(0, static_cast<int>(n), 0, points.data()), static_cast<int>(n));
            EXPECT_EQ(std::count(points.begin(), points.begin() + n, 3000), static_cast<std::ptrdiff_t>(n))
                << r.name << then;
        };
        held("");
        // The switch took the frame's interrupt; a stopped read step after it (its completion
        // still standing) keeps what the switch took.
        if (r.taker == Taker::raw_switch) {
            sys->read(false);
            held(", then a read step");
        }
        rig.fpga.poke(kNewAcq, 0);
    }
    links.open[1] = false;
}

TEST_F(ReadTest, SingleSweepStopsAfterTheFirstAcquisition) {
    trigger_at_record_start();
    links.trig_mode = 2;
    rig.reads.set_record(0, sine(10000, 2500, 500));
    sys->read(false); // nothing new yet
    EXPECT_NE(ctl->get_acq_status(), ACQ_STATUS_STOP);
    rig.fpga.poke(kNewAcq, 1);
    links.pushes.clear();
    sys->read(false);
    EXPECT_EQ(ctl->get_acq_status(), ACQ_STATUS_STOP);
    EXPECT_NE(std::find(links.pushes.begin(), links.pushes.end(), 26), links.pushes.end());
}

// A single sweep's capture is the record the sweep stops on, also when the trigger reported
// READY for it: the FFT is handed that record, its only one of the sweep. A running sweep's
// acquisition in READY is left to the next one.
TEST_F(ReadTest, ASingleSweepHandsItsCaptureToTheFft) {
    struct Row {
        const char* name;
        int sweep;
        eAcqStatus status;
        int runs;
    } rows[] = {
        {"single, triggered", 2, ACQ_STATUS_TRIGED, 1},
        {"single, ready", 2, ACQ_STATUS_READY, 1},
        {"auto, triggered", 0, ACQ_STATUS_TRIGED, 1},
        {"auto, ready", 0, ACQ_STATUS_READY, 0},
    };
    trigger_at_record_start();
    rig.reads.set_record(0, sine(10000, 2500, 500));
    links.fft_on = links.open[12] = true;
    for (const Row& r : rows) {
        links.trig_mode = r.sweep;
        links.fft_runs = 0;
        ctl->set_acq_status(r.status, false);
        rig.fpga.poke(kNewAcq, 1);
        sys->read(false);
        EXPECT_EQ(links.fft_runs, r.runs) << r.name;
        EXPECT_EQ(ctl->get_acq_status() == ACQ_STATUS_STOP, r.sweep == 2) << r.name;
    }
}

TEST_F(ReadTest, StoppedInstrumentRedrawsWithoutReadingNewData) {
    trigger_at_record_start();
    rig.reads.set_record(0, sine(10000, 2500, 1000));
    links.yindex[0] = 8;
    sys->update_phy_channel_exe_status(0);
    rig.fpga.poke(kNewAcq, 1);
    sys->read(false);
    ctl->stop();
    links.vdiv[0] = 2.0; // 2 V/div: a quarter of the height
    sys->read(true);
    EXPECT_EQ(span(ctl->get_main_disp_buffer(0)), std::make_pair(1798.0f, 2298.0f));
}

TEST_F(ReadTest, RawReadOfTheSourceRecordForStorage) {
    trigger_at_record_start();
    std::vector<std::uint16_t> rec(10000);
    for (int i = 0; i < 10000; ++i)
        rec[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i % 4096);
    rig.reads.set_record(0, rec);
    sys->update_source_info(0);
    std::vector<std::uint16_t> out(128, 0xFFFF);
    EXPECT_EQ(sys->read_channel_ddr(0, 100, 300, out.data()), 100);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(out[static_cast<std::size_t>(i)], 300 + i) << i;
    const std::uint16_t* raw = sys->read_channel_ddr_to_wave(0, 50, 0, true);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(ctl->get_main_wave_buffer(0)[49], 49.0f);
}

// The timebase asks the pipeline for depths and records through its links.
TEST_F(ReadTest, TimebaseLinksAnswerFromThePipeline) {
    WithAcquireXLinks<XLinks> x;
    EXPECT_TRUE(x.pipeline_exists());
    EXPECT_EQ(x.get_acquire_depth(XSCALE_1US), 10000);
    sys->update_source_info(0);
    DATA_ZOOM_INFO s;
    ASSERT_TRUE(x.get_source_info(0, &s));
    EXPECT_EQ(s.Right, 10000);
    EXPECT_EQ(x.get_acq_status(), ACQ_STATUS_ARMED);
    links.index[0] = XSCALE_200MS;
    EXPECT_TRUE(x.is_scan_running());
}

} // namespace
