#include "core/mso/wave_window_mso.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/mso/MsoLoopHooks.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/mso/mso_thread.h"
#include "core/utils/power_control.h"
#include "usr_lib/wave_palette.h"
#include "core/wave_display/wave_window/wave_views.h"

void install_wave_window_hooks() {
    wave_display_hooks().run_unlocked = [](const std::function<void()>& fn) { mso_unlocked(fn); };
    mso_loop_hooks().wave_window_disp = [](bool sweeping, bool hand_over) {
        wave_window_disp(sweeping, hand_over);
    };
    // The power board is answered once the first picture is composed, so the user sees the
    // instrument's screen when the board reports it on.
    wave_display_hooks().frame_shown = [] { PowerControl::instance().notify_first_frame(); };
}

namespace {

YModel* channel_model(int id) {
    YControl* y = get_y_controller();
    return y ? y->get_model(id) : nullptr;
}

} // namespace

void connect_wave_window_to_acquire_core() {
    WaveDisplayHooks& h = wave_display_hooks();
    h.controllers_ready = [] { return get_y_controller() && get_acquire_controller(); };
    h.scan_or_roll = [] {
        AcquireControl* c = get_acquire_controller();
        return AcquireSystem::is_scan_running() || (c && c->is_roll_data());
    };
    h.current_channel = [] { return int(ChannelOrder::instance().get_current_channel()); };
    h.channel_open = [](int id) {
        YModel* m = id >= 0 && id <= 15 ? channel_model(id) : nullptr;
        return m && m->get_active();
    };
    h.channel_colour = [](int id) -> std::uint32_t {
        if (id >= 0 && id <= 3)
            return get_palette_entry(short(id));
        YModel* m = id >= 0 && id <= 15 ? channel_model(id) : nullptr;
        return m ? m->get_colour() : 0xFFFFFFu;
    };
    h.display_buffer = [](int id, bool zoom, int* columns) -> const float* {
        *columns = 0;
        AcquireControl* c = get_acquire_controller();
        if (!c)
            return nullptr;
        const float* buf = zoom ? c->get_zoom_disp_buffer(id) : c->get_main_disp_buffer(id);
        if (buf)
            *columns = AcquireSystem::kDisplayColumns;
        return buf;
    };
    h.draw_start = [](int, bool) { return 0L; };
    // The cursors' default times follow the current channel's main timebase.
    h.current_scale_time_s = [] {
        XControl* x = get_x_controller();
        return x ? x->get_scale_time(ChannelOrder::instance().get_current_channel(), false) * 1e-12 : 0.0;
    };
    h.zoom_on = [] {
        XControl* x = get_x_controller();
        return x && x->is_zoom_enabled();
    };

    // The image step colours the display engine's picture through the channel palette, which
    // is otherwise rebuilt only when the display settings change or while sweeping: build it
    // once from the display settings as they stand, or an acquired picture shows all black.
    build_wave_palette(h.wave_brightness ? h.wave_brightness() : 50, h.colour_temper && h.colour_temper(), false,
                       false);

    WaveViewSources& s = wave_view_sources();
    // The FFT waterfall keeps its history depth while the acquisition runs.
    s.acquisition_running = [] {
        AcquireControl* c = get_acquire_controller();
        return c && c->get_acq_status() != ACQ_STATUS_STOP;
    };
    s.build_image = [](std::uint32_t* out, std::size_t capacity, int width, bool xy, bool pass_fail) {
        AcquireSystem* a = get_acquire_system();
        return a && a->convert_dpx_image(out, capacity, width, xy, pass_fail);
    };
    s.build_zoom_image = [](std::uint32_t* out, std::size_t capacity, int main_width, int zoom_width,
                            bool pass_fail) {
        AcquireSystem* a = get_acquire_system();
        return a && a->convert_dpx_image_split(out, capacity, main_width, zoom_width, pass_fail);
    };
}
