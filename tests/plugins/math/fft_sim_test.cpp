// FFT1 on the simulated board: the real timebase, vertical, trigger and acquisition objects
// joined as the start-up joins them, with the FFT controller's layers over the read's and the
// timebase's links. The read hands CH1's record to the engine; the test renders as the
// post-processing does.
#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireCoreProvider.h"
#include "core/acquire/AcquireSystem.h"
#include "plugins/math/FFTControl.h"
#include "core/trigger/TriggerAxisLinks.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/vertical/YXLinks.h"
#include "plugins/math/fft_links.h"
#include "plugins/math/fft_views.h"
#include "core/hardware/DeferredActions.h"
#include "core/hardware/hw_interface.h"
#include "tests/plugins/math/math_sim_board.h"
#include "core/wave_display/wave_window/wave_draw.h"
#include "core/horizontal/x_scale_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace osc::sim;

using Board = osc::test::SimCoreBoard;

// The board with the FFT and math layers over the pipeline's links, as the start-up stacks them.
Board& board() { return osc::test::math_sim_board(); }

class FftSim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(b.set_on && b.core_on && fft_controller_exists());
        sys = get_acquire_system();
        ctl = get_acquire_controller();
        x = get_x_controller();
        y = get_y_controller();
        fft = get_fft_controller();
        TriggerControl* tc = get_trigger_controller();
        ASSERT_TRUE(sys && ctl && x && y && fft && tc);

        SimBoardSignals s;
        s.set_channel(0, osc::test::sim_sine(100000, 2.0));
        for (int ch = 1; ch < 4; ++ch)
            s.set_channel(ch, SignalSpec{});
        b.acq.set_signals(s);
        for (int ch = 0; ch < 4; ++ch)
            y->get_model(ch)->set_active(ch == 0, true);
        y->get_model(0)->set_scale(8, true);
        y->get_model(0)->set_position(0, true);
        y->get_model(0)->set_coupling(0, true);
        x->set_scale_index(0, XSCALE_500US, false, true);
        x->set_time(0, false, true, 0.0);
        tc->set_trigger_src(0, 0, 0, true);
        tc->set_trigger_mode(0, 0, true);  // AUTO
        ctl->set_acq_mode(ACQ_MODE_NORMAL, true);
        ctl->run(6);

        // FFT1 on CH1, 8192 points, the whole band.
        y->get_model(12)->set_active(true, true);
        y->get_model(12)->set_scale(13, true);  // 10 dB per division
        y->get_model(12)->set_position(0, true);
        fft->set_fft_src(12, 0, true);
        fft->set_fft_onoff(12, 1);
        fft->set_fft_points(12, 0, true);
        fft->set_fft_freqmode(12, 1, true);
        fft->set_fft_startfreq(12, true, 0);
        fft->set_fft_endfreq(12, true, 2.5e9);
        fft->set_fft_mark_trace_type(12, 0, true);
        e = fft->engine(12);
        e->update_buffers();
        settle();
    }

    void settle() {
        for (int i = 0; i < 4 && !b.manager->is_idle(); ++i)
            b.manager->execute(ctl->get_acq_status() != 0);
    }
    // One capture and the read, then the FFT step of the post-processing.
    void iterate() {
        settle();
        b.acq.complete_acquisition();
        sys->read(false);
        e->update_buffers();
        e->calculate_fft(12, ctl->get_main_disp_buffer(12));
        e->wait_transform(20000);
    }

    Board& b = board();
    AcquireSystem* sys = nullptr;
    AcquireControl* ctl = nullptr;
    XControl* x = nullptr;
    YControl* y = nullptr;
    FFTControl* fft = nullptr;
    MathFFT* e = nullptr;
};

TEST_F(FftSim, ReadFillsTheEngineWithEveryDivisorThCode) {
    ASSERT_TRUE(fft->slot_ready(12));
    // 524288 points: a depth of 5M, every 8th point of the record.
    fft->set_fft_points(12, 6, true);
    const int divisor = fft->length_divisor(12);
    ASSERT_EQ(divisor, 8);
    settle();
    b.acq.complete_acquisition();
    sys->read(false);
    ASSERT_TRUE(e->is_new_record());
    EXPECT_EQ(e->get_divisor(), divisor);
    const int n = e->get_n();
    const float* got = e->get_sample_buffer(false);
    const DATA_ZOOM_INFO& s0 = *ctl->get_source_info(0);
    const auto offset = static_cast<std::uint64_t>(static_cast<std::int64_t>(s0.Start - s0.Trigger));
    std::vector<std::uint16_t> raw(static_cast<std::size_t>(n) * divisor);
    ASSERT_EQ(b.hw->read_channel_at_ddr(0, raw.data(), offset, 1, int(raw.size())), 0);
    int differing = 0;
    for (int i = 0; i < n; ++i)
        differing += got[i] != float(raw[std::size_t(i) * divisor]);
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(fft->slot_ready(12));  // one record in flight at a time

    // Ground: N copies of the zero code.
    fft->set_fft_points(12, 0, true);  // frees the slot
    y->get_model(0)->set_coupling(2, true);
    y->get_model(0)->set_position(100, true);
    settle();
    b.acq.complete_acquisition();
    sys->read(false);
    for (int i = 0; i < 8192; ++i)
        ASSERT_EQ(got[i], 2148.0f) << i;
    y->get_model(0)->set_coupling(0, true);
    y->get_model(0)->set_position(0, true);
}

TEST_F(FftSim, TimebaseChangeReloadsAnOpenFft) {
    iterate();
    const double rate = ctl->get_source_info(0)->get_sample_rate();
    ASSERT_GT(rate, 0);
    fft->set_sample_rate(12, 1000.0);  // a stale rate, to see the reload replace it
    x->adjust_master_scale(0, -1, true);  // one knob step to a faster timebase
    ASSERT_EQ(x->get_scale_index(0, false), XSCALE_200US);
    EXPECT_EQ(e->get_sample_rate(), rate);
}

TEST_F(FftSim, SpectrumAfterATimebaseChangeShowsTheSineAtItsFrequency) {
    for (int k = 0; k < 4; ++k)
        iterate();
    const FftMarkRecord* peak = e->get_mark_record(0);
    ASSERT_NE(peak, nullptr);
    EXPECT_NEAR(peak->frequency, 100000.0, 0.03 * 100000);
    x->adjust_master_scale(0, -1, true);
    ASSERT_EQ(x->get_scale_index(0, false), XSCALE_200US);
    // Until the first record of the new rate is rendered the marks say there is none (the
    // spectrum of the rate before is dropped); every mark shown is at the line.
    for (int k = 0; k < 6; ++k) {
        iterate();
        const FftMarkRecord* m = e->get_mark_record(0);
        if (m->frequency != 0 || m->amplitude != 0)
            EXPECT_NEAR(m->frequency, 100000.0, 0.03 * 100000) << k;
    }
    EXPECT_NEAR(e->get_mark_record(0)->frequency, 100000.0, 0.03 * 100000);
}

// FFT1 on CH2 while running, then its source CH1 and a stop in one go: no record of CH1 reached
// the engine, and none comes. The spectrum is the one of CH1's record on the screen, not ten
// marks of 0 Hz at 0 dB; another source taken while stopped likewise.
TEST_F(FftSim, SourceTakenAtAStopShowsTheHeldRecordsSpectrum) {
    SimBoardSignals s;
    s.set_channel(0, osc::test::sim_sine(100000, 2.0));
    s.set_channel(1, osc::test::sim_sine(300000, 2.0));
    b.acq.set_signals(s);
    y->set_channel_active(1, true);
    y->get_model(1)->set_scale(8, true);
    // The lines of the two sources as a running FFT names them.
    auto running_line = [&](int source) {
        fft->set_fft_src(12, source, true);
        for (int k = 0; k < 4; ++k)
            iterate();
        return e->get_mark_record(0)->frequency;
    };
    const float ch1_line = running_line(0), ch2_line = running_line(1);
    ASSERT_GT(ch2_line, 2 * ch1_line) << "two lines apart";

    // The held record is read by the acquisition thread's deferred pass, and shown by the render
    // (the transform in between).
    auto stopped_pass = [&] {
        deferred_actions().run_pending();
        sys->read(true);
        e->calculate_fft(12, ctl->get_main_disp_buffer(12));
        e->wait_transform(20000);
        e->calculate_fft(12, ctl->get_main_disp_buffer(12));
    };
    fft->set_fft_src(12, 0, true);
    ctl->stop();
    stopped_pass();
    stopped_pass();
    EXPECT_TRUE(fft->has_spectrum(12));
    EXPECT_NEAR(e->get_mark_record(0)->frequency, ch1_line, 0.03 * ch1_line) << "CH1's held record";

    fft->set_fft_src(12, 1, true);
    stopped_pass();
    stopped_pass();
    EXPECT_NEAR(e->get_mark_record(0)->frequency, ch2_line, 0.03 * ch2_line) << "CH2's held record";

    fft->set_fft_src(12, 0, true);
    y->set_channel_active(1, false);
    ctl->run(6);
}

TEST_F(FftSim, TheDisplayDrawsTheMarksOfAnOpenSource) {
    for (int k = 0; k < 4; ++k)
        iterate();
    const WaveFftLinks& h = wave_display_hooks().fft;
    EXPECT_TRUE(h.source_open(12));
    EXPECT_FALSE(h.waterfall_on(12));
    ensure_screen_buffer();
    clear_screen_buffer();
    WaveWindow w(0, 0, 100, 100);
    w.add_source(12);
    w.set_window_info({0, 0, 1000, 424});
    h.draw_markers(w, 12);
    int lit = 0;
    for (int i = 0; i < kScreenWidth * 424; ++i)
        lit += (get_screen_buffer()[i] & 0xFFFFFFu) == MathFFT::kMarkColour;
    EXPECT_GT(lit, 0);
    y->get_model(0)->set_active(false, true);
    EXPECT_FALSE(h.source_open(12));
    y->get_model(0)->set_active(true, true);
}

} // namespace
