// The main waveform window on the simulated board: the real timebase, vertical, trigger and
// acquisition objects drive the simulated front end and FPGA; dragging the trigger level
// line's marker moves the trigger level cell and, after the hardware command pass, the
// point where the simulated engine triggers. The screen with its live sine, markers and
// labels is written as a PNG.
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

#include <cfloat>
#include <filesystem>
#include <memory>

#include "core/acquire/AcquireControl.h"
#include "core/wave_display/FrameRing.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "base/global_mutexes.h"
#include "board/api/input_records.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "ui/10_3_inch/dock/kel_ch_pos_label.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "ui/10_3_inch/dock/kel_main_dock_win.h"
#include "ui/10_3_inch/main_ui/kel_main_ui.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/dock/kel_trigger_line.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "toolkit/lvgl.h"
#include "core/wave_display/wave_window/wave_draw.h"
#include "usr_lib/wave_palette.h"
#include "usr_lib/window_services.h"
#include "tests/support/window_services_reset.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace osc::sim;

constexpr int kCols = AcquireSystem::kDisplayColumns;
constexpr int kAuto = 0, kNormal = 1, kSingle = 2;

// The board of the test program (one FPGA link and the process's core objects on it).
using Board = osc::test::SimCoreBoard;

Board& board() { return osc::test::sim_core_board(); }

SignalSpec sine(double hz, double vpp) { return osc::test::sim_sine(hz, vpp); }

class MainWaveOnSimBoard : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(b.fe_on && b.set_on && b.core_on);
        ASSERT_NE(b.manager, nullptr);
        sys = get_acquire_system();
        ctl = get_acquire_controller();
        x = get_x_controller();
        y = get_y_controller();
        tc = get_trigger_controller();
        ASSERT_TRUE(sys && ctl && x && y && tc);
        SimBoardSignals s;
        s.set_channel(0, sine(1000, 2.0));
        for (int ch = 1; ch < 4; ++ch)
            s.set_channel(ch, SignalSpec{});
        b.acq.set_signals(s);
        // CH1 alone at 500 mV/div, 500 us/div, rising edge on CH1 at 0 V, AUTO, running.
        for (int ch = 0; ch < 4; ++ch)
            y->get_model(ch)->set_active(ch == 0, true);
        y->get_model(0)->set_scale(8, true);
        y->get_model(0)->set_position(0, true);
        y->get_model(0)->set_coupling(0, true);
        x->set_scale_index(0, XSCALE_500US, false, true);
        x->set_time(0, false, true, 0.0);
        tc->set_trigger_type(0, TRIG_TYPE_EDGE, true);
        tc->set_trigger_src(0, 0, 0, true);
        tc->set_polarity(0, 0, 0, true);
        tc->set_trigger_coupling(0, 0, true);
        tc->set_position0(0, 0, 0, true);
        tc->set_trigger_mode(0, 0, true);
        ctl->set_acq_mode(ACQ_MODE_NORMAL, true);
        ctl->run(6);
        settle();

        static const bool assets = [this] {
            const std::string cmd = "bash " + std::string(OSC_SOURCE_DIR) + "/assets/install-assets.sh " +
                                    b.adc.link.root.path() + " " + std::string(OSC_BUILD_DIR) +
                                    " 2>/dev/null";
            return std::system(cmd.c_str()) == 0;
        }();
        ASSERT_TRUE(assets);
        load_language_texts();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_init();
        lv_port_disp_init();
        register_custom_events();
        gScreen_reset_for_test();
        reset_window_services();
        create_main_ui();
        win = dynamic_cast<kel_main_dock_win*>(root_dock_cont->window);
        stop_level_line_threads();
    }
    void TearDown() override {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        obj_destroy_release();
        lv_deinit();
        obj_destroy_release();
        gScreen_reset_for_test();
        kasv_font_manager::instance().reset_for_test();
        wave_display_hooks() = WaveDisplayHooks{};
    }
    void settle() {
        for (int i = 0; i < 4 && !b.manager->is_idle(); ++i)
            b.manager->execute(ctl->get_acq_status() != 0);
    }
    bool acquire() {
        const bool done = b.acq.complete_acquisition();
        osc::ScopedFakeClock clock;
        sys->read(false);
        return done;
    }
    float mid_code(int col) const {
        const float* d = ctl->get_main_disp_buffer(0);
        return (d[col] + d[col + 1000]) / 2;
    }

    Board& b = board();
    AcquireSystem* sys = nullptr;
    AcquireControl* ctl = nullptr;
    XControl* x = nullptr;
    YControl* y = nullptr;
    TriggerControl* tc = nullptr;
    kel_main_dock_win* win = nullptr;
};

TEST_F(MainWaveOnSimBoard, DraggingTheTriggerLineMovesTheLevelAndTheTriggerPoint) {
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(acquire());
    EXPECT_NEAR(mid_code(500), 2048, 40) << "rising through 0 V at the trigger column";

    // One division up (53 of 424 pixels) on the level-0 line's marker.
    kel_trigger_line* line = win->trig_lines[0];
    ASSERT_EQ(line->win_h, 424);
    GestureEvent g;
    g.type = 7;
    g.value = -53;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_event_send(line->marker->obj, get_event_gesture(), &g);
    }
    EXPECT_NEAR(tc->get_position0(0, 0), 500, 2) << "the level cell: +0.5 V";
    settle();
    ASSERT_TRUE(acquire());
    EXPECT_NEAR(mid_code(500), 2548, 40) << "the engine now triggers where the sine rises through +0.5 V";
}

TEST_F(MainWaveOnSimBoard, ScreenShowsTheLiveSineWithItsMarkersAndLabels) {
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(acquire());
    build_wave_palette(50, false, false, false);
    auto& h = wave_display_hooks().acquisition;
    h.scan_or_roll = [] { return true; };
    h.channel_open = [this](int id) { return id == 0 && y->get_model(0)->get_active(); };
    h.display_buffer = [this](int id, bool, int* n) -> const float* {
        *n = 1000;
        return id == 0 ? ctl->get_main_disp_buffer(0) : nullptr;
    };
    FrameRing* ring = get_frame_ring() ? get_frame_ring() : create_frame_ring();
    ensure_screen_buffer();
    ASSERT_TRUE(wave_window_disp(false, true));
    ring->consume();
    const std::uint32_t* wave = ring->read_buffer();
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_obj::exeListUpdate();
        lv_timer_handler();
        win->pos_labels[0]->update();
        lv_refr_now(lv_disp_get_default());
    }
    // The screen as scan-out shows it: the UI plane over the waveform picture at (10, 80).
    const std::uint32_t* ui = ui_plane_pixels();
    std::vector<std::uint32_t> shot(1024 * 600);
    for (int sy = 0; sy < 600; ++sy)
        for (int sx = 0; sx < 1024; ++sx) {
            const std::uint32_t u = ui[sy * 1024 + sx];
            std::uint32_t under = 0xFF000000;
            if (sx >= 10 && sx < 1010 && sy >= 80 && sy < 504)
                under = 0xFF000000 | wave[(sy - 80) * 1000 + (sx - 10)];
            const unsigned a = u >> 24;
            std::uint32_t out = 0xFF000000;
            for (int sh = 0; sh < 24; sh += 8) {
                const unsigned c = (((u >> sh) & 0xFF) * a + ((under >> sh) & 0xFF) * (255 - a)) / 255;
                out |= c << sh;
            }
            shot[sy * 1024 + sx] = out;
        }
    const std::string path = b.adc.link.root.host("/main_wave_sine.png");
    ASSERT_EQ(save_png_file(1024, 600, (const std::uint8_t*)shot.data(), "/main_wave_sine.png"), 0);
    if (std::system("command -v pngcheck > /dev/null 2>&1") == 0)
        EXPECT_EQ(std::system(("pngcheck -q " + path + " > /dev/null").c_str()), 0);
    if (const char* keep = std::getenv("OSC_KEEP_TEST_SCREEN"))
        std::system(("cp " + path + " " + keep).c_str());

    // The sine in CH1's colour across the picture, within +-1 V of the middle.
    const std::uint32_t ch1 = get_palette_entry(0) & 0xFFFFFF;
    int columns = 0;
    for (int c = 0; c < 1000; c += 10) {
        bool seen = false;
        for (int r = 0; r < 424 && !seen; ++r)
            seen = (wave[r * 1000 + c] & 0xFFFFFF) == ch1;
        columns += seen;
    }
    EXPECT_GE(columns, 95);
    // CH1's position marker at the left edge of the area middle, in the channel's colour.
    kel_ch_pos_label* m = win->pos_labels[0];
    EXPECT_FALSE(m->has_flag(LV_OBJ_FLAG_HIDDEN));
    const std::uint32_t marker_px = shot[(80 + 212) * 1024 + 10 + 3] & 0xFFFFFF;
    EXPECT_EQ(marker_px & 0xFFFF00, 0xFFFF00) << std::hex << marker_px;
    // The middle time label "0s" sits under the picture's centre: some light pixels there.
    int light = 0;
    for (int sy = 480; sy < 504; ++sy)
        for (int sx = 495; sx < 525; ++sx)
            light += (shot[sy * 1024 + sx] & 0xFF) > 0xC0;
    EXPECT_GT(light, 5);
}

} // namespace
