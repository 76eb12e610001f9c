// One acquisition end to end on the simulated board: the real timebase, vertical, trigger
// and acquisition objects, joined as the core initialisation joins them, program the
// simulated front end and FPGA through the hardware command pass; the simulated engine
// captures a triggered record of its test signal; the pipeline reads and transforms it
// into display traces.
#include "core/mso/AcqCoreWiring.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "board/channel/DAC_MS5268_DUAL_CHIP.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/calibrate/PhyParamCal.h"
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/adc/SimAdcCodeModel.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/fpga/SimReadPath.h"
#include "board/frontend/TALVENOXA_ChannelSet.h"
#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystem.h"
#include "board/channel/VGA_LMH6518_SPI.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XLinks.h"
#include "core/vertical/YControl.h"
#include "tests/board/frontend/adc_rig.h"
#include "core/calibrate/cChannelCaliData.h"
#include "core/calibrate/cFactoryCaliData.h"
#include "core/hardware/hw_interface.h"
#include "tests/support/sim_core_board.h"
#include "platform/mono_clock.h"
#include "board/channel/talvenoxa_io.h"
#include "core/horizontal/x_scale_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using namespace osc::sim;

constexpr int kCols = AcquireSystem::kDisplayColumns;
constexpr int kNormal = 1, kSingle = 2;

// The board of the test program (one FPGA link and the process's core objects on it).
using Board = osc::test::SimCoreBoard;

Board& board() { return osc::test::sim_core_board(); }

SignalSpec sine(double hz, double vpp) { return osc::test::sim_sine(hz, vpp); }

class AcquireE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(b.fe_on);
        ASSERT_TRUE(b.set_on);
        ASSERT_TRUE(b.core_on);
        ASSERT_NE(b.manager, nullptr);
        sys = get_acquire_system();
        ctl = get_acquire_controller();
        x = get_x_controller();
        y = get_y_controller();
        tc = get_trigger_controller();
        ASSERT_TRUE(sys && ctl && x && y && tc);
        ASSERT_EQ(get_trigger_system()->acquire_system(), sys);

        SimBoardSignals s;
        s.set_channel(0, sine(1000, 2.0));
        for (int ch = 1; ch < 4; ++ch)
            s.set_channel(ch, SignalSpec{});
        b.acq.set_signals(s);

        // CH1 alone at 500 mV/div, position 0, DC; 500 us/div, trigger at the centre;
        // rising edge on CH1 at 0 V, AUTO; running.
        ASSERT_TRUE(osc::test::show_ch1_alone(XSCALE_500US));
        ctl->run(6);
        settle();
    }

    // Runs hardware command passes until nothing is pending, as the acquisition thread does.
    void settle() {
        for (int i = 0; i < 4 && !b.manager->is_idle(); ++i)
            b.manager->execute(ctl->get_acq_status() != 0);
    }
    // One capture of the engine and the read step of the main iteration.
    // The read runs on a fake clock: the time it spent waiting for the FIFO is measured.
    bool acquire() {
        const bool done = b.acq.complete_acquisition();
        trig_state = b.fpga.read(4908);
        osc::ScopedFakeClock clock;
        const std::int64_t t0 = osc::mono_us();
        sys->read(false);
        read_wait_us = osc::mono_us() - t0;
        return done;
    }
    const float* trace() const { return ctl->get_main_disp_buffer(0); }
    std::pair<float, float> span() const {
        const float* d = trace();
        float lo = FLT_MAX, hi = -FLT_MAX;
        for (int c = 0; c < kCols; ++c) {
            if (d[c] == FLT_MAX || d[c + kCols] == FLT_MAX)
                continue;
            lo = std::min(lo, d[c]);
            hi = std::max(hi, d[c + kCols]);
        }
        return {lo, hi};
    }
    // Columns where the trace rises through code 2048: within the column, or from the column
    // before's samples to its own (a steep edge steps over the code between two samples that
    // fall in two columns).
    std::vector<int> rising_crossings() const {
        const float* d = trace();
        std::vector<int> at;
        for (int c = 1; c < kCols; ++c) {
            const float prev = d[c - 1], prev_hi = d[c - 1 + kCols], lo = d[c], hi = d[c + kCols];
            if (prev == FLT_MAX || lo == FLT_MAX)
                continue;
            const bool within = lo <= 2048 && hi >= 2048;
            const bool between = prev_hi < 2048 && lo > 2048;
            if (prev < 2048 && (within || between) && prev_hi < hi)
                at.push_back(c);
        }
        return at;
    }
    static int nearest(const std::vector<int>& v, int to) {
        int best = -10000;
        for (int c : v)
            if (std::abs(c - to) < std::abs(best - to))
                best = c;
        return best;
    }

    Board& b = board();
    AcquireSystem* sys = nullptr;
    AcquireControl* ctl = nullptr;
    XControl* x = nullptr;
    YControl* y = nullptr;
    TriggerControl* tc = nullptr;
    std::uint16_t trig_state = 0;  // 4908 at the completion: bit 1 triggered, bit 0 auto
    std::int64_t read_wait_us = 0;
};

TEST_F(AcquireE2E, SineSpansItsDivisionsAtTheRecordedAndTheCurrentScale) {
    ASSERT_TRUE(acquire());
    // 5 M points into 25000: a polled read with 64 words of slack past its window, which
    // arrive at once instead of running into the FIFO's time-out.
    EXPECT_DOUBLE_EQ(ctl->get_main_data_info(0)->sample, 200);
    EXPECT_LT(read_wait_us, 1000);
    EXPECT_TRUE(ctl->is_data_valid(0));
    EXPECT_TRUE(sys->take_display_ready());
    const float* d = trace();
    ASSERT_EQ(std::count(d, d + 2 * kCols, FLT_MAX), 0);
    const auto [lo, hi] = span();
    EXPECT_NEAR(lo, 1048, 1);
    EXPECT_NEAR(hi, 3048, 1);

    // 1 V/div (with the vertical command the scale knob pushes): the front end follows and
    // the next acquisition shows half the height.
    y->get_model(0)->set_scale(9, true);
    b.manager->push_command(kHwCmdGain0);
    settle();
    ASSERT_TRUE(acquire());
    const auto [lo1, hi1] = span();
    EXPECT_NEAR(lo1, 1548, 1);
    EXPECT_NEAR(hi1, 2548, 1);
}

TEST_F(AcquireE2E, RisingEdgeCrossesAtTheTriggerColumn) {
    ASSERT_TRUE(acquire());
    EXPECT_EQ(trig_state, 2);  // triggered
    EXPECT_NEAR(nearest(rising_crossings(), 500), 500, 1);

    // The trigger time one division positive: the trigger point moves a division left.
    x->set_time(0, false, true, get_scale_table_time(XSCALE_500US));
    settle();
    ASSERT_TRUE(acquire());
    EXPECT_NEAR(nearest(rising_crossings(), 375), 375, 1);
}

// At a timebase faster than the sample interval the FPGA's interpolating read fills the
// columns between the samples: with either interpolation setting the edge still crosses at
// the trigger column.
TEST_F(AcquireE2E, InterpolatedTraceCrossesAtTheTriggerColumn) {
    SimBoardSignals s = b.acq.signals();
    s.set_channel(0, sine(20e6, 2.0));
    b.acq.set_signals(s);
    x->set_scale_index(0, XSCALE_10NS, false, true);
    for (int mode : {INTERP_SINC, INTERP_LINEAR}) {
        SCOPED_TRACE(mode == INTERP_SINC ? "sinc" : "linear");
        ASSERT_TRUE(ctl->set_acq_interp_mode(mode, true) || ctl->get_acq_interp_mode() == mode);
        settle();
        ASSERT_TRUE(acquire());
        EXPECT_EQ(trig_state, 2);
        const DATA_ZOOM_INFO* d = ctl->get_main_data_info(0);
        ASSERT_GT(d->insert / d->sample, 1.0) << "not an interpolated record";
        // The trigger falls between two samples: within half a sample's columns (the
        // lead-in of the interpolation margin alone would put it 10 samples, 100 columns,
        // to the right).
        const double half_sample = d->insert / d->sample / 2;
        EXPECT_NEAR(nearest(rising_crossings(), 500), 500, half_sample + 1);
    }
    ctl->set_acq_interp_mode(INTERP_SINC, true);
}

TEST_F(AcquireE2E, SweepModesWithoutACrossing) {
    // 1.5 V, above the sine's peak: AUTO still captures, untriggered (state bit 0).
    tc->set_position0(0, 0, 1500, true);
    settle();
    ASSERT_TRUE(acquire());
    EXPECT_EQ(trig_state, 1);
    EXPECT_TRUE(ctl->is_data_valid(0));
    EXPECT_TRUE(sys->take_display_ready());

    // NORMAL: nothing is captured, the instrument keeps waiting.
    tc->set_trigger_mode(0, kNormal, true);
    settle();
    const std::uint64_t before = b.acq.completions();
    EXPECT_FALSE(acquire());
    EXPECT_EQ(b.acq.completions(), before);
    EXPECT_EQ(trig_state, 4);  // armed and waiting
    EXPECT_EQ(b.fpga.read(4912), 0);
    EXPECT_NE(ctl->get_acq_status(), ACQ_STATUS_STOP);
}

TEST_F(AcquireE2E, SingleSweepStopsAfterItsFirstAcquisition) {
    tc->set_trigger_mode(0, kSingle, true);
    settle();
    ASSERT_TRUE(acquire());
    EXPECT_EQ(ctl->get_acq_status(), ACQ_STATUS_STOP);
    EXPECT_TRUE(b.manager->is_pending(kHwCmdIoAndLeds));
    settle();
    // Stopped: the pass and the read leave the engine frozen, nothing more is captured.
    EXPECT_FALSE(b.acq.complete_acquisition());
}

// The capture of a new time base completes and the stop lands before the read step came to it:
// the record held is that capture, whether the frame's read step or a stopped redraw reads it
// first. The layout a raw read goes by is the capture's, and the points it sends are the
// engine's record, never the record before the stop laid over the new memory.
TEST_F(AcquireE2E, AStopAfterACaptureHoldsThatCapture) {
    struct Row {
        const char* name;
        int before, after;
        bool redraw;
    } rows[] = {
        {"deeper, the frame's read step", XSCALE_1US, XSCALE_20US, false},
        {"deeper, a stopped redraw", XSCALE_1US, XSCALE_20US, true},
        {"shallower, the frame's read step", XSCALE_20US, XSCALE_1US, false},
        {"shallower, a stopped redraw", XSCALE_20US, XSCALE_1US, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ctl->run(6);
        x->set_scale_index(0, r.before, false, true);
        settle();
        ASSERT_TRUE(acquire());
        const std::int64_t taken = ctl->get_source_info(0)->Right - ctl->get_source_info(0)->Left;

        x->set_scale_index(0, r.after, false, true);
        settle();
        ASSERT_TRUE(b.acq.complete_acquisition());
        ctl->stop();
        sys->read(r.redraw);
        settle();

        const DATA_ZOOM_INFO s = *ctl->get_source_info(0);
        const SimCaptureSettings captured = b.acq.last_capture().settings;
        const std::int64_t n = s.Right - s.Left;
        ASSERT_NE(captured.depth, taken) << "the two time bases keep records of two depths";
        EXPECT_EQ(n, captured.depth);
        EXPECT_NEAR(s.SampleTime, captured.point_ps(), 1e-6 * captured.point_ps());
        EXPECT_EQ(ctl->get_memory_pkg_depth(), static_cast<std::uint32_t>(n));
        std::vector<std::uint16_t> points(static_cast<std::size_t>(n) + 64, 0);
        ASSERT_EQ(sys->read_channel_ddr(0, static_cast<int>(n), 0, points.data()), n);
        const std::vector<std::uint16_t> record = b.acq.record(0);
        const std::int64_t first = captured.trigger_index + (s.Left - s.Trigger);
        ASSERT_GE(first, 0);
        ASSERT_LE(first + n, static_cast<std::int64_t>(record.size()));
        EXPECT_TRUE(std::equal(points.begin(), points.begin() + n, record.begin() + first));
    }
    ctl->run(6);
    x->set_scale_index(0, XSCALE_500US, false, true);
    settle();
}

// Settings put back under a running acquisition whose last capture was taken at others (a
// frame of 1 us/div waits unread), then a run of one record: a read of that frame ahead of the
// pass takes and shows nothing and leaves the run going, the first record of the settings given
// stops it, and the record held is of them.
// In a sweep mode that waits for a trigger that never comes, the trigger is forced once the
// wait is out; a run of the user's before the record keeps running.
TEST_F(AcquireE2E, OneRecordRunHoldsTheFirstRecordOfTheSettingsGiven) {
    x->set_scale_index(0, XSCALE_1US, false, true);
    settle();
    ASSERT_TRUE(acquire());
    const std::int64_t sweep_depth = b.acq.last_capture().settings.depth;
    ASSERT_TRUE(b.acq.complete_acquisition());

    x->set_scale_index(0, XSCALE_500US, false, true);
    ctl->run_one_record();
    sys->take_display_ready();
    sys->read(false);  // the frame of the settings before, read ahead of the pass
    EXPECT_NE(ctl->get_acq_status(), ACQ_STATUS_STOP);
    EXPECT_FALSE(sys->take_display_ready()) << "the frame of the settings before is not shown";
    settle();
    ASSERT_TRUE(acquire());
    EXPECT_EQ(ctl->get_acq_status(), ACQ_STATUS_STOP);
    const SimCaptureSettings held = b.acq.last_capture().settings;
    ASSERT_NE(held.depth, sweep_depth);
    const DATA_ZOOM_INFO src = *ctl->get_source_info(0);
    EXPECT_EQ(src.Right - src.Left, held.depth);
    EXPECT_EQ(ctl->get_memory_pkg_depth(), static_cast<std::uint32_t>(held.depth));
    EXPECT_TRUE(ctl->is_data_valid(0));
    settle();
    EXPECT_FALSE(b.acq.complete_acquisition()) << "stopped: the record is held";

    // NORMAL with the level above the sine's peak: no trigger comes.
    tc->set_trigger_mode(0, kNormal, true);
    tc->set_position0(0, 0, 1500, true);
    {
        osc::ScopedFakeClock clock;
        ctl->run_one_record();
        settle();
        sys->update_acq_status_code();
        EXPECT_FALSE(b.acq.complete_acquisition()) << "waits for its trigger first";
        clock->advance_ms(AcquireSystem::kOneRecordTriggerWaitMs + 1);
        sys->update_acq_status_code();
        ASSERT_TRUE(b.acq.complete_acquisition());
        sys->read(false);
        EXPECT_EQ(ctl->get_acq_status(), ACQ_STATUS_STOP);
        EXPECT_TRUE(ctl->is_data_valid(0));
        EXPECT_EQ(b.fpga.peek(250), 0) << "the sweep mode waits for its trigger again";
        EXPECT_EQ(tc->get_trigger_mode(0), kNormal);
    }
    tc->set_trigger_mode(0, 0, true);
    tc->set_position0(0, 0, 0, true);

    // The user's run before the record: it goes on after it.
    ctl->run_one_record();
    ctl->run(6);
    settle();
    ASSERT_TRUE(acquire());
    EXPECT_NE(ctl->get_acq_status(), ACQ_STATUS_STOP);
}

// CH3 switched on while a capture of CH1 alone completes with the switch's commands pending:
// the iteration reads that capture as the record held (the running flag), then the pass takes
// CH3 in, and the acquisition stops before CH3's first record. The stopped image then holds
// CH1 alone, and is decoded so: one layer, CH1's (decoded as a pair with CH3, CH1's bright
// points took CH3's colour). CH3's first record makes it a layer of its own.
TEST_F(AcquireE2E, AChannelOpenedJustBeforeAStopIsNoLayerUntilItsFirstRecord) {
    ASSERT_TRUE(acquire());
    y->set_channel_active(2, true);
    ASSERT_TRUE(b.acq.complete_acquisition());
    sys->read(true);
    settle();
    ctl->stop();
    settle();
    sys->set_draw_image_param(true);
    EXPECT_FALSE(ctl->is_data_valid(2));
    EXPECT_EQ(b.fpga.peek(64), 1) << "the engine draws the held record of CH1 alone";
    DpxLayers l = sys->get_dpx_layers();
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(l.single, 0);

    ctl->run(6);
    settle();
    ASSERT_TRUE(acquire());
    EXPECT_TRUE(ctl->is_data_valid(2));
    l = sys->get_dpx_layers();
    EXPECT_EQ(l.count, 2);
    EXPECT_EQ(l.pair_low, 0);
    EXPECT_EQ(l.pair_high, 2);
}

// A filtered record (enhanced resolution: the FPGA's filter on, the record 128 points
// longer) is read where the trigger is: the trace, and a raw read of the stored record.
TEST_F(AcquireE2E, FilteredRecordIsReadInPlace) {
    SimBoardSignals s = b.acq.signals();
    s.set_channel(0, sine(1e6, 2.0));
    b.acq.set_signals(s);
    x->set_scale_index(0, XSCALE_1US, false, true);
    // The pass loads the level's filter taps into the FPGA and switches the filter on.
    ASSERT_TRUE(ctl->set_acq_mode(ACQ_MODE_ENHANCED, true));
    ASSERT_TRUE(ctl->set_enhanced_res(1, true));
    settle();
    EXPECT_EQ(b.acq.fir_taps().size(), 117u);
    EXPECT_NE(b.fpga.peek(838), 0);

    struct Reading {
        int crossing;
        int at_trigger;  // raw stored code at the trigger point
    };
    auto take = [&]() {
        Reading r{};
        EXPECT_TRUE(acquire());
        EXPECT_EQ(trig_state, 2);
        r.crossing = nearest(rising_crossings(), 500);
        const DATA_ZOOM_INFO* src = ctl->get_source_info(0);
        std::uint16_t raw[8] = {};
        EXPECT_EQ(sys->read_channel_ddr(0, 8, src->Trigger - src->Left, raw), 8);
        r.at_trigger = ctl->get_enhanced_res() != 0 ? raw[0] >> 4 : raw[0];
        return r;
    };
    const Reading filtered = take();
    EXPECT_EQ(ctl->get_source_info(0)->Left, 64);

    ASSERT_TRUE(ctl->set_acq_mode(ACQ_MODE_NORMAL, true));  // enhanced resolution off with it
    settle();
    EXPECT_EQ(ctl->get_enhanced_res(), 0);
    EXPECT_EQ(b.fpga.peek(838), 0);
    const Reading plain = take();

    // 59 record points are 5.9 columns and about 37 codes on this slope.
    EXPECT_NEAR(plain.crossing, 500, 1);
    EXPECT_NEAR(filtered.crossing, 500, 1);
    EXPECT_NEAR(plain.at_trigger, 2048, 4);
    EXPECT_NEAR(filtered.at_trigger, 2048, 4);
}

} // namespace

// A timebase change programs the pre-trigger registers from the acquisition's own answers
// (the timebase asks them through its links): the stored samples per display point and the
// draw decimation for a trigger inside the record, the delay's remainder for one beyond it.
TEST_F(AcquireE2E, TimebaseChangeProgramsThePreTriggerRegistersFromTheAcquisition) {
    XLinks& l = x_links();
    auto reg48 = [&](int lo, int mid, int hi) {
        return b.fpga.peek(lo) | (std::uint64_t{b.fpga.peek(mid)} << 16) | (std::uint64_t{b.fpga.peek(hi)} << 32);
    };
    bool decimated = false;  // a record drawn decimated: the answers matter
    for (int scale : {XSCALE_1US, XSCALE_20US, XSCALE_500US}) {
        SCOPED_TRACE(scale);
        x->set_scale_index(0, scale, false, true);
        x->set_time(0, false, true, get_scale_table_time(scale) / 2);
        settle();
        const std::int64_t g = sys->get_point_sample_ratio(0);
        const std::int64_t extract = sys->get_draw_extract_ratio(0, scale);
        EXPECT_EQ(l.get_point_sample_ratio(0), g);
        EXPECT_EQ(l.get_draw_extract_ratio(0, scale), extract);
        decimated = decimated || extract > 1;
        const auto merge = static_cast<std::int64_t>(l.get_sample_rate(l.get_channel_states()) / 156250000.0);
        ASSERT_GT(merge, 0);
        const double xo = x->get_time(0, false) / x->get_sample_time(0, false);
        const auto pre = static_cast<std::int64_t>(
            std::trunc(static_cast<double>(static_cast<std::uint32_t>(g * 1000) >> 1) - xo / static_cast<double>(extract)));
        EXPECT_EQ(b.fpga.peek(188), static_cast<std::uint16_t>(pre / merge));
    }
    EXPECT_TRUE(decimated);

    // The centre far after the trigger: the record starts after a delay, and the pre-trigger
    // depth carries the remainder of the delay that whole counts leave.
    x->set_scale_index(0, XSCALE_1US, false, true);
    // One screen point past 400 divisions: the delay leaves a part of a count over.
    x->set_time(0, false, true, 400 * get_scale_table_time(XSCALE_1US) + get_scale_table_time(XSCALE_1US) / 125);
    settle();
    const std::int64_t tp = x->get_trigger_pos(0, false);
    ASSERT_LT(tp, 0);
    const std::int64_t frac = sys->get_delay_remainder(0);
    EXPECT_EQ(l.get_delay_remainder(0), frac);
    EXPECT_NE(frac, 0);
    EXPECT_EQ(reg48(190, 192, 300), static_cast<std::uint64_t>(tp + frac) & 0xFFFFFFFFFFFFull);
    x->set_time(0, false, true, 0);
    settle();
}

// The zoom is held no slower than the scale the channel's record was taken at. A channel that
// holds no record (every channel closed, as a fresh instrument starts, or closed since its last
// record) is held by the main scale alone, running or stopped: the scale of a record gone, or
// the index of none yet, is no limit.
TEST_F(AcquireE2E, ZoomScaleIsHeldByTheRecordTakenAndByNoneWithoutOne) {
    // A record at 1 us/div, then every channel closed and a frame taken without them.
    x->set_scale_index(0, XSCALE_1US, false, true);
    settle();
    ASSERT_TRUE(acquire());
    for (int ch = 0; ch < 4; ++ch)
        y->get_model(ch)->set_active(false, true);
    x->set_scale_index(0, XSCALE_500US, false, true);
    settle();
    acquire();
    ASSERT_FALSE(ctl->is_data_valid(0));
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "running");
        if (stopped)
            ctl->stop();
        for (int asked : {XSCALE_100US, XSCALE_500US}) {
            x->set_scale_index(0, asked, true, true);
            EXPECT_EQ(x->get_scale_index(0, true), asked);
        }
        x->set_scale_index(0, XSCALE_10US, true, true);
    }

    // CH1's record at 500 us/div, held by a stop, and the main scale slower since: the zoom
    // takes the record's scale, and nothing slower.
    ctl->run(6);
    y->get_model(0)->set_active(true, true);
    settle();
    ASSERT_TRUE(acquire());
    ASSERT_TRUE(ctl->is_data_valid(0));
    ctl->stop();
    settle();
    x->set_scale_index(0, XSCALE_2MS, false, true);
    ASSERT_EQ(x->get_scale_index(0, false), XSCALE_2MS);
    x->set_scale_index(0, XSCALE_500US, true, true);
    EXPECT_EQ(x->get_scale_index(0, true), XSCALE_500US);
    x->set_scale_index(0, XSCALE_1MS, true, true);
    EXPECT_LE(x->get_scale_index(0, true), XSCALE_500US);
    x->set_scale_index(0, XSCALE_500US, false, true);
    ctl->run(6);
    settle();
}
