// The SOA view drawn from the program's power-analysis joins: the control's axes, mask and
// sources reach the plot, and each acquisition's verdict reaches the control's counters and,
// for a failure with "sound" chosen, the buzzer.
#include "board/api/BuzzerControl.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "ui/10_3_inch/power_analysis/power_analysis_wiring.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"
#include "tests/core/wave_display/wave_fixture.h"
#include "core/wave_display/wave_window/wave_views.h"

#include <filesystem>

namespace {

class PaSoaView : public WaveTest {
protected:
    void SetUp() override {
        WaveTest::SetUp();
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
        kel_power_analysis_control& c = kel_power_analysis_control::instance();
        sys_param_reset_for_restart();
        c.init();
        connect_power_analysis();
        // The acquisition's side: CH1 in volts and CH2 in amperes, one pair per acquisition.
        auto& acq = wave_display_hooks().acquisition;
        acq.channel_open = [](int ch) { return ch == 0 || ch == 1; };
        acq.model_colour = [](int) { return 0x123456u; };
        acq.has_new_data = [] { return true; };
        wave_display_hooks().soa.channel = [this](int ch, SoaChannelData* out) {
            out->samples = {ch == 0 ? volts : amps};
            out->scale = 0.01f;  // 10 mV (10 mA) per code
            out->zero = 2048;
            return true;
        };
        c.set_analysis_input_vol_src(0, true);
        c.set_analysis_input_cur_src(1, true);
        c.update_analysis_set_info();
        c.save_soa_mask(c.get_soa_mask_points(true));
        c.set_soa_mask_type(1, true);
        c.set_soa_x_min(0, true);
        c.set_soa_x_max(10, true);
        c.set_soa_y_min(0, true);
        c.set_soa_y_max(10, true);
        c.set_soa_failed_op(2, true);
        c.reset_soa_statistics();
    }
    void TearDown() override {
        for (auto& w : windows_)
            forget_soa_history(w.get());
        WaveTest::TearDown();
    }
    void pair(double v, double i) {
        volts = static_cast<float>(2048 + v * 100);
        amps = static_cast<float>(2048 + i * 100);
    }

    osc::test::TempRoot root;
    float volts = 2048, amps = 2048;
};

TEST_F(PaSoaView, PairsInsideTheDefaultMaskPassAndPairsOnItFailWithABeep) {
    kel_power_analysis_control& c = kel_power_analysis_control::instance();
    WaveWindow& w = add_window({0, 0, 200, 200}, {20});
    pair(2, 2);
    draw_soa(w);
    draw_soa(w);
    soa_statistics s = c.get_soa_statistics();
    EXPECT_EQ(s.tests, 2u);
    EXPECT_EQ(s.passes, 2u);
    EXPECT_NE(BuzzerControl::requested_tone(), 6000u);

    forget_soa_history(&w);
    pair(8, 8);
    draw_soa(w);
    s = c.get_soa_statistics();
    EXPECT_EQ(s.failures, 1u);
    EXPECT_EQ(BuzzerControl::requested_tone(), 6000u);
    EXPECT_LE(BuzzerControl::remaining_ms(), 100);
    EXPECT_GT(BuzzerControl::remaining_ms(), 0);
}

} // namespace
