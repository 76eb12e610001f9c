// A single sweep through the acquisition thread's own iteration on the simulated board: G1
// drives CH1 directly and CH2 through an RC low-pass of 10 kHz; every acquisition the
// iteration reads hands the point to the Bode controller, which sets up the next frequency
// and runs the vertical autoset.
#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/autoset/AutoSetControl.h"
#include "board/sim/awg/SimAwg.h"
#include "plugins/awg/awg_command_queue.h"
#include "plugins/awg/awg_model.h"
#include "plugins/bode/bode_links.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "platform/mono_clock.h"
#include "core/mso/mso_thread.h"
#include "tests/support/sim_core_board.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace {

int g_hooks = 0;
int g_key_lock = -1;
int g_decode_given_back = 0;

// The acquisitions the iteration hands to the sweep.
class CountingBodeLinks : public WithBodeAcqLinks<AcqLinks> {
public:
    void bode_acquire() override {
        ++g_hooks;
        WithBodeAcqLinks<AcqLinks>::bode_acquire();
    }
};

// Sleeping moves the fake time on; the short sleeps of a wait for an acquisition let the
// armed engine capture.
class BoardClock : public osc::FakeClock {
public:
    explicit BoardClock(osc::sim::SimAcquisition& acq) : acq_(acq) {}
    void sleep_ns(std::int64_t ns) override {
        osc::FakeClock::sleep_ns(ns);
        if (ns < 5'000'000)
            acq_.complete_acquisition();
    }

private:
    osc::sim::SimAcquisition& acq_;
};

TEST(BodeSweepSim, SingleSweepThroughAnRcLowPass) {
    osc::test::SimCoreBoard& b = osc::test::sim_core_board();
    ASSERT_TRUE(b.fe_on && b.set_on && b.core_on);
    static osc::sim::SimAwg* awg = [] {
        auto* a = new osc::sim::SimAwg();  // the generator's node lives with the process
        a->attach();
        return a;
    }();
    b.acq.set_block_budget(1 << 18);
    b.acq.set_generator_source([] { return awg->output(); });
    b.acq.set_drain_hook([] { awg_command_queue::wait_sent(std::chrono::seconds(10)); });
    osc::sim::SimBoardSignals s;
    osc::sim::SignalSpec direct, filtered;
    direct.kind = filtered.kind = osc::sim::SignalKind::generator;
    filtered.dut = osc::sim::DutFilter::lowpass;
    filtered.dut_fc_hz = 10000;
    s.set_channel(0, direct);
    s.set_channel(1, filtered);
    s.set_channel(2, osc::sim::SignalSpec{});
    s.set_channel(3, osc::sim::SignalSpec{});
    b.acq.set_signals(s);

    BoardClock clock(b.acq);
    osc::set_clock(&clock);
    set_acq_links(new CountingBodeLinks());  // lives for the process
    get_bode_panel_links().set_key_lock_state = [](int state, bool) { g_key_lock = state; };
    ASSERT_NE(kel_awg_set_contr::create(), nullptr);
    AutoSetControl::create();
    bode_controller_init();
    connect_bode_loop_hooks();
    EXPECT_EQ(g_key_lock, 0);
    bode_control& bode = *bode_control::instance();
    bode_model& m = bode.model();
    m.set_start_rate_hz(1000, false);
    m.set_end_rate_hz(100000, false);
    m.set_scan_point(11, false);
    m.set_scan_mode(true, false);
    m.set_amplitude_fixed(1.0, false);
    m.set_src_lode(true, false);

    // The user's set-up: the sweep takes over scales, limits, timebase and acquisition mode
    // and gives them back when it ends.
    YControl* yc = get_y_controller();
    XControl* xc = get_x_controller();
    AcquireControl* ac = get_acquire_controller();
    for (int ch : {0, 1}) {
        yc->get_model(ch)->set_scale(7, false);
        yc->set_bandwidth_limit(ch, 0, false);
        xc->set_scale_index(ch, 22, false, false);
    }
    ac->set_acq_mode(0, false);
    // The generator's waves as the user set them: the sweep runs G1 at its own frequencies and
    // amplitudes, both channels as a continuous sine, and gives the waves back at its end.
    kel_awg_set_contr& gen = *kel_awg_set_contr::instance();
    gen.set_frequency(AWG_CH_1, false, 2500);
    gen.set_amplitude(AWG_CH_1, false, 0.5);
    gen.set_offset(AWG_CH_1, false, 0.1);
    gen.set_base_wave(AWG_CH_2, AWG_WAVE_SQUARE, false);
    gen.set_frequency(AWG_CH_2, false, 3000);
    const awg_channel_cells& g1 = gen.model()->ch(AWG_CH_1);
    const awg_channel_cells& g2 = gen.model()->ch(AWG_CH_2);

    // What the start closes comes back at the end: a closing step's give-back step runs once.
    bode_close_links& close = get_bode_close_links();
    const bode_close_links installed = close;
    close.decode_off = []() -> bode_give_back { return [] { ++g_decode_given_back; }; };

    reset_main_iteration_state();
    bode.start_stop(true, true);
    EXPECT_EQ(g_decode_given_back, 0) << "off while sweeping";
    EXPECT_EQ(static_cast<int>(ac->get_acq_mode()), 2) << "high resolution while sweeping";
    EXPECT_EQ(g_key_lock, 1);
    EXPECT_TRUE(bode.get_bode_display());
    for (int i = 0; i < 400 && m.get_state() != 3; ++i) {
        clock.advance_ms(20);
        b.fpga.step();
        main_function();
    }
    osc::set_clock(nullptr);

    EXPECT_EQ(g_hooks, 14) << "11 points and the three settling acquisitions";
    EXPECT_EQ(m.get_state(), 3);
    EXPECT_FALSE(bode.get_bode_apply());
    EXPECT_EQ(g_key_lock, 0);
    EXPECT_EQ(m.get_finish_point(), 11);
    for (int ch : {0, 1}) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(yc->get_model(ch)->get_scale(), 7);
        EXPECT_EQ(yc->get_model(ch)->get_bandwidth(), 0);
        EXPECT_EQ(xc->get_scale_index(ch, false), 22);
    }
    EXPECT_EQ(static_cast<int>(ac->get_acq_mode()), 0);
    EXPECT_EQ(g_decode_given_back, 1) << "the decode given back when the sweep ends";
    close = installed;
    awg_command_queue::wait_sent(std::chrono::seconds(10));
    EXPECT_EQ(awg->output()->frequency(0), 0.0) << "G1 off";
    EXPECT_EQ(g1.output_switch->get(), AWG_OUTPUT_OFF);
    EXPECT_DOUBLE_EQ(g1.frequency->get(), 2500) << "G1's own frequency again, not the sweep's last";
    EXPECT_DOUBLE_EQ(g1.amplitude->get(), 0.5);
    EXPECT_DOUBLE_EQ(g1.offset->get(), 0.1);
    EXPECT_EQ(g2.base_wave->get(), AWG_WAVE_SQUARE);
    EXPECT_DOUBLE_EQ(g2.frequency->get(), 3000);
    main_function();
    EXPECT_EQ(get_acquire_controller()->get_acq_depth(), 0) << "depth automatic again";
    for (int i = 0; i < 11; ++i) {
        const bode_point& p = *bode.point(i);
        const double x = p.freq_hz / 10000;
        SCOPED_TRACE(p.freq_hz);
        EXPECT_NEAR(p.gain_db, 20 * std::log10(1 / std::sqrt(1 + x * x)), 0.2);
        EXPECT_NEAR(p.phase_deg, -std::atan(x) * 180 / M_PI, 2.0);
    }
    EXPECT_NEAR(bode.point(5)->freq_hz, 10000, 1);

    // The gain converts the records' ADC codes with the volts per division they were taken
    // with: scale cells moved on after the capture (the next frequency's autoset) change nothing.
    YControl* y = get_y_controller();
    AcquireSystem* sys = get_acquire_system();
    auto capture = [&] {
        for (int ch : {0, 1}) {
            sys->update_phy_channel_exe_status(ch);
            sys->copy_exe_status_to_data(ch);
        }
    };
    for (int ch : {0, 1}) {
        y->get_model(ch)->set_scale(8, false);
        y->get_model(ch)->set_probe(1.0f, false);
    }
    capture();
    m.set_mode(0, false);
    y->get_model(1)->set_scale(5, false);
    EXPECT_NEAR(bode.calc_gain(0, 1, 100, 10), -20.0, 1e-3) << "cells moved after the capture";
    m.set_mode(1, false);
    EXPECT_NEAR(bode.calc_gain(0, 1, 100, 10), 20.0, 1e-3) << "cells moved after the capture";

    // Unequal probes at equal volts per division of the probe tip: the probe ratio is part of
    // the channel's scale and counts once (a 10:1 probe on the output is +20 dB, not +40 dB).
    y->get_model(1)->set_scale(8, false);
    y->get_model(1)->set_probe(10.0f, false);
    capture();
    m.set_mode(0, false);
    EXPECT_NEAR(bode.calc_gain(0, 1, 100, 100), 20.0, 1e-3);
    y->get_model(1)->set_probe(1.0f, false);
}

} // namespace
