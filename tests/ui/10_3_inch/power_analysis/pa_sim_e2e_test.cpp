// The power analysis on the simulated board: the acquisition iteration captures CH1 and CH2 as
// the board file describes them, the measurement thread's cycle dispatches the analysis on the
// captured records, and the SOA view judges each capture against the mask. The controllers are
// joined as the start-up joins them.
#include "core/acquire/AcquireControl.h"
#include "board/api/BuzzerControl.h"
#include "core/measure/MeasDriver.h"
#include "board/sim/fpga/SimBoardSignals.h"
#include "core/trigger/TriggerControl.h"
#include "core/wave_display/wave_window/WaveUiQueue.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/acquire/acquire_enums.h"
#include "app/core_init.h"
#include "core/measure/kel_meas_control.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "meas_lib/meas_lib.h"
#include "platform/mono_clock.h"
#include "core/mso/mso_thread.h"
#include "ui/10_3_inch/power_analysis/power_analysis_wiring.h"
#include "tests/support/sim_frame_board.h"
#include "data/sys_param/sys_param.h"
#include "core/wave_display/wave_window/wave_views.h"
#include "core/horizontal/x_scale_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

constexpr std::uint8_t kPowerFactor = 65, kPhaseAngle = 66;

osc::test::SimFrameBoard& board() {
    static osc::test::SimFrameBoard& b = []() -> osc::test::SimFrameBoard& {
        osc::test::SimFrameBoard& fb = osc::test::sim_frame_board();
        std::filesystem::create_directories(fb.core.adc.link.root.host("/run/media/mmcblk0p7"));
        kel_meas_control::instance().init();
        meas_calculate_init();
        kel_power_analysis_control::instance().init();
        sys_param_init();
        kel_power_analysis_control::instance().after_settings_load();
        connect_power_analysis();
        connect_wave_views();
        return fb;
    }();
    return b;
}

// The root's board file as a user edits it: CH1 and CH2 as given, the others at 0 V.
void load_board_file(osc::test::SimFrameBoard& b, const std::string& ch1, const std::string& ch2) {
    b.core.adc.link.root.write(osc::sim::SimBoardSignals::kPath, R"({"channels":{"CH1":)" + ch1 + R"(,"CH2":)" + ch2 +
                                                                     R"(,"CH3":{"type":"dc"},"CH4":{"type":"dc"}}})");
    osc::sim::SimBoardSignals s;
    ASSERT_TRUE(s.load());
    b.core.acq.set_signals(s);
}

// CH1 and CH2 shown at `scale` (index), centred, DC; CH1's rising edge at 0 V triggers in AUTO.
void show_ch1_and_ch2(int scale) {
    ASSERT_TRUE(osc::test::show_ch1_alone(XSCALE_500US));
    YControl* y = get_y_controller();
    for (int ch = 0; ch < 2; ++ch) {
        y->get_model(ch)->set_active(true, true);
        y->get_model(ch)->set_scale(static_cast<std::uint8_t>(scale), true);
        y->get_model(ch)->set_position(0, true);
        y->get_model(ch)->set_coupling(0, true);
        y->get_model(ch)->set_invert(false, true);
    }
}

class PowerAnalysisSim : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(b.core.fe_on && b.core.set_on && b.core.core_on);
        ctl = get_acquire_controller();
        ASSERT_NE(ctl, nullptr);
        ASSERT_NE(meas_driver(), nullptr);
        ctl->set_acq_depth(ACQ_DEPTH_FIXED, true);
        ctl->set_memory_depth(25000, true);
        reset_main_iteration_state();
        while (b.ring->filled_count() > 0)
            b.ring->consume();
        static int n = 0;
        clock->advance_ms(600000 * ++n);
    }
    void TearDown() override {
        pa.set_analysis_switch(false, true);
        meas.clear_items();
        forget_soa_history(b.window.get());
    }

    // One main iteration after a capture, then the snapshot task and the measurement thread's
    // cycle on its records.
    void iterate() {
        clock->advance_ms(30);
        b.core.fpga.step();
        if (b.core.acq.can_capture())
            b.core.acq.complete_acquisition();
        main_function();
        run_wave_ui_actions();
        while (b.ring->filled_count() > 0)
            b.ring->consume();
        meas_driver()->take_snapshot();
        if (meas_driver()->wait_snapshot(0))
            meas_driver()->calculate_cycle();
    }
    float item(std::uint8_t id) {
        stMeasureCustomParam c(id, 0, 1, false, 1);
        return meas.copy_item(id, 0, 1, &c) && c.valid ? c.value : -1e9f;
    }

    osc::test::SimFrameBoard& b = board();
    kel_meas_control& meas = kel_meas_control::instance();
    kel_power_analysis_control& pa = kel_power_analysis_control::instance();
    osc::ScopedFakeClock clock;
    AcquireControl* ctl = nullptr;
};

TEST_F(PowerAnalysisSim, PowerQualityOfSinesThirtyDegreesApartThroughTheMeasurementCycle) {
    // The current lags the voltage by 30 degrees: power factor cos 30 = 0.866.
    load_board_file(b, R"({"type":"sine","frequency":1000,"amplitude":2})",
                    R"({"type":"sine","frequency":1000,"amplitude":1,"phase":-30})");
    show_ch1_and_ch2(8);
    pa.set_analysis_input_vol_src(0, true);
    pa.set_analysis_input_cur_src(1, true);
    pa.set_analysis_type(0, true);
    pa.set_analysis_switch(true, true);
    meas.add_item(kPowerFactor, 0, 1);
    meas.add_item(kPhaseAngle, 0, 1);
    meas.set_meas_is_on(true, true);
    ctl->run(6);
    for (int i = 0; i < 12; ++i)
        iterate();
    ASSERT_TRUE(ctl->is_data_valid(0) && ctl->is_data_valid(1));
    EXPECT_NEAR(item(kPowerFactor), 0.866, 0.01);
    EXPECT_NEAR(item(kPhaseAngle), 30, 1.0);

    // With the analysis off the cycle computes nothing for the items.
    pa.set_analysis_switch(false, true);
    pa_clear_results();
    iterate();
    float pf = 0;
    EXPECT_EQ(pa.get_pa_item_value(kPowerFactor, &pf), 0);
}

TEST_F(PowerAnalysisSim, SoaViewCountsCapturedPairsAgainstTheDefaultMask) {
    // 2 V/div: the pair (2 V, 2 A) lies inside the default mask, (7 V, 7 A) in its cut corner.
    load_board_file(b, R"({"type":"dc","offset":2})", R"({"type":"dc","offset":2})");
    show_ch1_and_ch2(10);
    ASSERT_NEAR(get_y_controller()->get_scale_value(0), 2.0, 1e-9) << "volts per division";
    pa.set_analysis_input_vol_src(0, true);
    pa.set_analysis_input_cur_src(1, true);
    pa.set_analysis_type(6, true);
    pa.set_analysis_switch(true, true);
    pa.save_soa_mask(pa.get_soa_mask_points(true));
    pa.set_soa_mask_type(1, true);
    pa.set_soa_x_min(0, true);
    pa.set_soa_x_max(10, true);
    pa.set_soa_y_min(0, true);
    pa.set_soa_y_max(10, true);
    pa.set_soa_failed_op(2, true);  // sound
    pa.reset_soa_statistics();
    ctl->run(6);
    // The display composes the view after each iteration; only captures are judged.
    for (int i = 0; i < 40; ++i) {
        iterate();
        draw_soa(*b.window);
    }
    soa_statistics s = pa.get_soa_statistics();
    EXPECT_GE(s.passes, 2u);
    EXPECT_EQ(s.failures, 0u);
    EXPECT_NE(BuzzerControl::requested_tone(), 6000u);

    load_board_file(b, R"({"type":"dc","offset":7})", R"({"type":"dc","offset":7})");
    forget_soa_history(b.window.get());
    pa.reset_soa_statistics();
    for (int i = 0; i < 12 && pa.get_soa_statistics().failures == 0; ++i) {
        iterate();
        draw_soa(*b.window);
    }
    s = pa.get_soa_statistics();
    EXPECT_EQ(s.failures, 1u);
    EXPECT_EQ(s.passes, 0u);
    EXPECT_EQ(BuzzerControl::requested_tone(), 6000u);
    EXPECT_LE(BuzzerControl::remaining_ms(), 100);
}

TEST_F(PowerAnalysisSim, SoaViewScalesTheCurrentByItsProbe) {
    // 0.7 V at CH2 through a 10x current probe is 7 A: with 2 V at CH1 the pair lies in the
    // default mask's forbidden band above 5 A, where (2 V, 0.7 A) would lie in its open corner.
    load_board_file(b, R"({"type":"dc","offset":2})", R"({"type":"dc","offset":0.7})");
    show_ch1_and_ch2(10);
    YModel* current = get_y_controller()->get_model(1);
    const float probe = current->get_probe();
    current->set_probe(10.0f, true);
    pa.set_analysis_input_vol_src(0, true);
    pa.set_analysis_input_cur_src(1, true);
    pa.set_analysis_type(6, true);
    pa.set_analysis_switch(true, true);
    pa.save_soa_mask(pa.get_soa_mask_points(true));
    pa.set_soa_mask_type(1, true);
    pa.set_soa_x_min(0, true);
    pa.set_soa_x_max(10, true);
    pa.set_soa_y_min(0, true);
    pa.set_soa_y_max(10, true);
    pa.set_soa_failed_op(0, true);
    pa.reset_soa_statistics();
    ctl->run(6);
    for (int i = 0; i < 40 && pa.get_soa_statistics().tests < 2; ++i) {
        iterate();
        draw_soa(*b.window);
    }
    const soa_statistics s = pa.get_soa_statistics();
    current->set_probe(probe, true);
    EXPECT_GE(s.tests, 2u);
    EXPECT_EQ(s.passes, 0u);
    EXPECT_EQ(s.failures, s.tests);
}

// What the analysis's set-ups and guided steps took over comes back when it is switched off.
TEST_F(PowerAnalysisSim, SwitchingOffPutsTheUsersSetUpBack) {
    load_board_file(b, R"({"type":"sine","frequency":1000,"amplitude":2})",
                    R"({"type":"square","frequency":1000,"amplitude":2})");
    show_ch1_and_ch2(8);
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    TriggerControl* t = get_trigger_controller();
    constexpr std::uint8_t kFreq = 24, kMax = 0;
    meas.add_item(kMax, 0, 0);
    meas.set_meas_is_on(false, true);
    meas.set_stati_is_on(false, true);
    struct Setup {
        bool active[8];
        int scale[2], bandwidth[2], unit[2], coarse[2], time_scale, acq_mode, acq_depth, sweep, trigger_src;
        bool meas_on, stati_on;
        std::vector<int> items;
    };
    auto note = [&] {
        Setup n{};
        for (int ch = 0; ch < 8; ++ch)
            n.active[ch] = y->get_model(ch)->get_active();
        for (int ch = 0; ch < 2; ++ch) {
            YModel* m = y->get_model(ch);
            n.scale[ch] = m->get_scale();
            n.bandwidth[ch] = m->get_bandwidth();
            n.unit[ch] = m->get_unit();
            n.coarse[ch] = m->get_coarse_en();
        }
        n.time_scale = x->get_scale_index(0, false);
        n.acq_mode = static_cast<int>(ctl->get_acq_mode());
        n.acq_depth = static_cast<int>(ctl->get_acq_depth());
        n.sweep = t->get_trigger_mode(0);
        n.trigger_src = t->get_trigger_src(0, 0);
        n.meas_on = meas.get_meas_is_on();
        n.stati_on = meas.get_stati_is_on();
        for (const auto& p : meas.get_item_list())
            n.items.push_back(p->item * 256 + p->src1);
        return n;
    };
    auto expect_same = [](const Setup& a, const Setup& b, const char* when) {
        for (int ch = 0; ch < 8; ++ch)
            EXPECT_EQ(a.active[ch], b.active[ch]) << when << " channel " << ch;
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(a.scale[ch], b.scale[ch]) << when;
            EXPECT_EQ(a.bandwidth[ch], b.bandwidth[ch]) << when;
            EXPECT_EQ(a.unit[ch], b.unit[ch]) << when;
            EXPECT_EQ(a.coarse[ch], b.coarse[ch]) << when;
        }
        EXPECT_EQ(a.time_scale, b.time_scale) << when;
        EXPECT_EQ(a.acq_mode, b.acq_mode) << when;
        EXPECT_EQ(a.acq_depth, b.acq_depth) << when;
        EXPECT_EQ(a.sweep, b.sweep) << when;
        EXPECT_EQ(a.trigger_src, b.trigger_src) << when;
        EXPECT_EQ(a.meas_on, b.meas_on) << when;
        EXPECT_EQ(a.stati_on, b.stati_on) << when;
        EXPECT_EQ(a.items, b.items) << when;
    };
    const Setup before = note();
    pa.set_analysis_input_vol_src(0, true);
    pa.set_analysis_input_cur_src(1, true);

    // Power quality: the FREQ item, the measurement display and statistics.
    pa.set_analysis_type(0, true);
    pa.set_analysis_switch(true, true);
    pa.apply_analysis_setup(0);
    EXPECT_TRUE(meas.is_item_in_list(kFreq, 0, 0));
    EXPECT_TRUE(meas.get_stati_is_on());
    pa.set_analysis_switch(false, true);
    expect_same(before, note(), "after power quality");

    // Inrush: its set-up step takes over channels, scales, timebase, acquisition and trigger;
    // choosing another type puts the set-up back as well.
    pa.set_analysis_switch(true, true);
    pa.set_analysis_type(2, true);
    pa.apply_analysis_setup(2);
    pa.set_inrush_op_steps(-1, true);
    ASSERT_EQ(pa.get_inrush_op_steps(), 1);
    EXPECT_EQ(y->get_model(0)->get_bandwidth(), 1);
    EXPECT_NE(static_cast<int>(ctl->get_acq_mode()), before.acq_mode);
    pa.set_analysis_type(0, true);
    expect_same(before, note(), "after another type");
    pa.set_analysis_type(2, true);
    pa.apply_analysis_setup(2);
    pa.set_inrush_op_steps(-1, true);
    pa.set_analysis_switch(false, true);
    expect_same(before, note(), "after inrush");
    meas.remove_item(kMax, 0, 0);
}

} // namespace
