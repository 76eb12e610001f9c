// The real main screen on the simulated board against one memset of its 1024 x 600 frame:
// CH1 (1 kHz sine) and CH2 (1010 Hz sine) running at 500 us/div, the measurement result strip
// with two results, the top bar and the bottom bar with its channel tiles. The screen is
// transparent over the waveform layer, and each flush copies into the UI plane and its shadow.
//
//  full redraw   the whole screen invalidated and refreshed (both planes written)
//  trace frame   one frame of the traces: the waveform window drawn from the controller's
//                display buffers into the frame ring and handed over, then one UI timer pass
//                (what the screen repaints on its own between two frames)
//
// The three are timed in rounds, one batch of each per round in turn, so that the memset floor
// is measured beside the draws it is compared with: a machine that gets busier slows all three
// alike. Each batch follows untimed calls of its own kind (for the trace frame a turn of the
// frame ring's blocks), so that it times the steady cost of what it measures rather than the
// caches the other two left behind. Printed: min/median/max of the per-call times, and per draw the median over the rounds
// of its ratio to the same round's memset, with the load average.
// usage: main_screen_bench [rounds, default 41] [picture.png: the screen as scan-out shows it]
// (pin it to one core for steady figures: taskset -c N main_screen_bench)
#include "bench/bench_ui_root.h"
#include "tests/support/sim_core_board.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "base/global_mutexes.h"
#include "core/measure/kel_meas_control.h"
#include "core/wave_display/FrameRing.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "data/language/language_package.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "platform/mono_clock.h"
#include "core/horizontal/x_scale_table.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/bott_bar/bott_bar_wiring.h"
#include "core/wave_display/wave_window/wave_draw.h"
#include "ui/10_3_inch/main_ui/kel_main_ui.h"
#include "ui/10_3_inch/dock/kel_trigger_line.h"
#include "ui/10_3_inch/meas/meas_windows.h"
#include "usr_lib/wave_palette.h"
#include "usr_lib/window_services.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double min, med, max;
};

Figures figures(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// Per-call microseconds of one batch of `calls` calls of `step`, after `warm` untimed ones.
double batch_us(int warm, int calls, const std::function<void()>& step) {
    for (int i = 0; i < warm; ++i)
        step();
    const auto t0 = Clock::now();
    for (int i = 0; i < calls; ++i)
        step();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / calls;
}

void print(const char* name, const Figures& f, double ratio) {
    std::printf("%-14s %9.1f %9.1f %9.1f us   %6.2fx the memset\n", name, f.min, f.med, f.max, ratio);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 41;
    // The board's and the screen's start-up chatter stays out of the figures.
    std::fflush(stdout);
    const int out = dup(1);
    if (const int null = open("/dev/null", O_WRONLY); null >= 0) {
        dup2(null, 1);
        close(null);
    }
    osc::test::SimCoreBoard& b = osc::test::sim_core_board();
    if (!(b.fe_on && b.set_on && b.core_on && b.manager)) {
        std::fprintf(stderr, "main_screen_bench: the simulated board did not come up\n");
        return 1;
    }
    AcquireSystem* sys = get_acquire_system();
    AcquireControl* ctl = get_acquire_controller();
    XControl* x = get_x_controller();
    YControl* y = get_y_controller();
    TriggerControl* tc = get_trigger_controller();
    osc::sim::SimBoardSignals s;
    s.set_channel(0, osc::test::sim_sine(1000, 2.0));
    s.set_channel(1, osc::test::sim_sine(1010, 1.0));
    for (int ch = 2; ch < 4; ++ch)
        s.set_channel(ch, osc::sim::SignalSpec{});
    b.acq.set_signals(s);
    for (int ch = 0; ch < 4; ++ch)
        y->get_model(ch)->set_active(ch < 2, true);
    for (int ch = 0; ch < 2; ++ch) {
        y->get_model(ch)->set_scale(8, true);
        y->get_model(ch)->set_position(0, true);
    }
    x->set_scale_index(0, XSCALE_500US, false, true);
    tc->set_trigger_type(0, TRIG_TYPE_EDGE, true);
    tc->set_trigger_src(0, 0, 0, true);
    tc->set_trigger_mode(0, 0, true);
    ctl->set_acq_mode(ACQ_MODE_NORMAL, true);
    ctl->run(6);
    auto settle = [&] {
        for (int i = 0; i < 4 && !b.manager->is_idle(); ++i)
            b.manager->execute(ctl->get_acq_status() != 0);
    };
    settle();
    auto acquire = [&] {
        b.acq.complete_acquisition();
        osc::ScopedFakeClock clock;
        sys->read(false);
    };
    acquire();

    if (!osc::bench::install_assets(b.adc.link.root.path()))
        return 1;
    load_language_texts();
    lv_disp_t* disp = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_init();
        disp = lv_port_disp_init();
        register_custom_events();
        get_display_window_services() = display_window_services{};
        get_key_lock_services() = key_lock_services{};
        get_help_services() = help_services{};
        get_drop_list_services() = drop_list_services{};
        kel_meas_control& m = kel_meas_control::instance();
        m.init();
        m.add_item(0, 0, 0);
        m.add_item(1, 1, 0);
        m.set_meas_is_on(true, true);
        connect_meas_windows();
        connect_bottom_bar();
        create_main_ui();
        stop_level_line_threads();
        for (int i = 0; i < 5; ++i) {
            kel_obj::exeListUpdate();
            lv_timer_handler();
        }
        lv_refr_now(disp);
    }

    build_wave_palette(50, false, false, false);
    auto& h = wave_display_hooks().acquisition;
    h.scan_or_roll = [] { return true; };
    h.channel_open = [y](int id) { return id >= 0 && id < 2 && y->get_model(id)->get_active(); };
    h.display_buffer = [ctl](int id, bool, int* n) -> const float* {
        *n = 1000;
        return id >= 0 && id < 2 ? ctl->get_main_disp_buffer(id) : nullptr;
    };
    FrameRing* ring = get_frame_ring() ? get_frame_ring() : create_frame_ring();
    ensure_screen_buffer();

    std::vector<std::uint32_t> frame(std::size_t(kUiHorRes) * kUiVerRes);
    int fill = 0;
    auto memset_frame = [&] {
        std::memset(frame.data(), ++fill & 0xFF, frame.size() * sizeof(frame[0]));
        asm volatile("" : : "r"(frame.data()) : "memory");
    };
    auto full_redraw = [&] {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        lv_obj_invalidate(lv_scr_act());
        lv_refr_now(disp);
    };
    auto trace_frame = [&] {
        wave_window_disp(true, true);
        ring->consume();
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_obj::exeListUpdate();
        lv_timer_handler();
    };
    // One untimed round first: the pictures' first decoding, the glyph cache.
    batch_us(0, 20, memset_frame);
    batch_us(0, 4, full_redraw);
    batch_us(0, 10, trace_frame);
    std::vector<double> ref_us, full_us, trace_us, full_ratio, trace_ratio;
    for (int r = 0; r < rounds; ++r) {
        ref_us.push_back(batch_us(4, 40, memset_frame));
        full_us.push_back(batch_us(1, 4, full_redraw));
        trace_us.push_back(batch_us(FrameRing::kNodes + 1, 10, trace_frame));
        full_ratio.push_back(full_us.back() / ref_us.back());
        trace_ratio.push_back(trace_us.back() / ref_us.back());
    }
    const Figures ref = figures(ref_us), full = figures(full_us), trace = figures(trace_us);
    if (argc > 2) {
        // The UI plane over the last waveform frame at (10, 80), as the panel shows them.
        const std::uint32_t* ui = ui_plane_pixels();
        const std::uint32_t* wave = ring->read_buffer();
        std::vector<std::uint32_t> shot(std::size_t(kUiHorRes) * kUiVerRes);
        for (int sy = 0; sy < kUiVerRes; ++sy)
            for (int sx = 0; sx < kUiHorRes; ++sx) {
                const std::uint32_t u = ui[sy * kUiHorRes + sx];
                std::uint32_t under = 0;
                if (sx >= 10 && sx < 1010 && sy >= 80 && sy < 504)
                    under = wave[(sy - 80) * 1000 + (sx - 10)];
                const unsigned a = u >> 24;
                std::uint32_t px = 0xFF000000;
                for (int sh = 0; sh < 24; sh += 8)
                    px |= ((((u >> sh) & 0xFF) * a + ((under >> sh) & 0xFF) * (255 - a)) / 255) << sh;
                shot[std::size_t(sy) * kUiHorRes + sx] = px;
            }
        save_png_file(kUiHorRes, kUiVerRes, (const std::uint8_t*)shot.data(), "/main_screen_bench.png");
        std::system(("cp " + b.adc.link.root.host("/main_screen_bench.png") + " '" + argv[2] + "'").c_str());
    }
    std::fflush(stdout);
    dup2(out, 1);
    close(out);
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    std::printf("main screen, CH1+CH2, result strip, both bars; %d rounds; load %.2f\n", rounds, load);
    std::printf("%-14s %9s %9s %9s\n", "", "min", "median", "max");
    print("memset frame", ref, 1.0);
    print("full redraw", full, figures(full_ratio).med);
    print("trace frame", trace, figures(trace_ratio).med);
    std::fflush(stdout);
    std::_Exit(0); // the core objects live for the process, as in the program
}
