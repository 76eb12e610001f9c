#include "core/mso/wave_window_mso.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/mso/mso_thread.h"
#include "core/utils/power_control.h"
#include "usr_lib/wave_palette.h"

#include <atomic>

namespace {

YModel* channel_model(int id) {
    YControl* y = get_y_controller();
    return y ? y->get_model(id) : nullptr;
}

} // namespace

WaveAcquisitionLinks wave_acquisition_links() {
    return {
        .controllers_ready = [] { return get_y_controller() && get_acquire_controller(); },
        .zoom_on = [] {
            XControl* x = get_x_controller();
            return x && x->is_zoom_enabled();
        },
        // Only a running scan or roll draws the channels as traces. The roll-data flag says
        // nothing here: every normal read sets it to the roll switch, and with it set the
        // traces came on top of the image at every timebase (in the zoom layer unmagnified).
        // A stopped record drawn again at another time base shows in the image, stretched by
        // its display ratio (image_ratio).
        .scan_or_roll = [] { return AcquireSystem::is_scan_running(); },
        .current_channel = [] { return int(ChannelOrder::instance().get_current_channel()); },
        .channel_open = [](int id) {
            YModel* m = id >= 0 && id <= 15 ? channel_model(id) : nullptr;
            return m && m->get_active();
        },
        .display_buffer = [](int id, bool zoom, int* columns) -> const float* {
            *columns = 0;
            AcquireControl* c = get_acquire_controller();
            if (!c)
                return nullptr;
            const float* buf = zoom ? c->get_zoom_disp_buffer(id) : c->get_main_disp_buffer(id);
            if (buf)
                *columns = AcquireSystem::kDisplayColumns;
            return buf;
        },
        .draw_start = [](int, bool) { return 0L; },
        .channel_colour = [](int id) -> std::uint32_t {
            if (id >= 0 && id <= 3)
                return get_palette_entry(short(id));
            YModel* m = id >= 0 && id <= 15 ? channel_model(id) : nullptr;
            return m ? m->get_colour() : 0xFFFFFFu;
        },
        // The cursors' default times follow the current channel's main timebase.
        .current_scale_time_s = [] {
            XControl* x = get_x_controller();
            return x ? x->get_scale_time(ChannelOrder::instance().get_current_channel(), false) * 1e-12 : 0.0;
        },
        .build_image = [](std::uint32_t* out, std::size_t capacity, int width, bool xy, bool pass_fail) {
            AcquireSystem* a = get_acquire_system();
            return a && a->convert_dpx_image(out, capacity, width, xy, pass_fail);
        },
        .build_zoom_image = [](std::uint32_t* out, std::size_t capacity, int main_width, int zoom_width,
                               bool pass_fail) {
            AcquireSystem* a = get_acquire_system();
            return a && a->convert_dpx_image_split(out, capacity, main_width, zoom_width, pass_fail);
        },
        .image_ratio = [](bool zoom) {
            AcquireSystem* a = get_acquire_system();
            return a ? a->image_display_gain(zoom) : 1.0f;
        },
        // The frame is composed after the iteration has cleared the interrupt's flag, so the
        // views ask whether a record was read since they last looked.
        .has_new_data = [] {
            static std::atomic<std::uint64_t> seen{0};
            AcquireSystem* a = get_acquire_system();
            if (!a)
                return false;
            const std::uint64_t g = a->read_generation();
            return seen.exchange(g) != g;
        },
        .model_colour = [](int id) {
            YModel* m = channel_model(id);
            return m ? m->get_colour() : 0xFFFFFFu;
        },
        // The FFT waterfall keeps its history depth while the acquisition runs.
        .acquisition_running = [] {
            AcquireControl* c = get_acquire_controller();
            return c && c->get_acq_status() != ACQ_STATUS_STOP;
        },
        // The power board is answered once the first picture is composed, so the user sees the
        // instrument's screen when the board reports it on.
        .frame_shown = [] { PowerControl::instance().notify_first_frame(); },
        .run_unlocked = [](const std::function<void()>& fn) { mso_unlocked(fn); },
    };
}

void connect_wave_window_to_acquire_core() {
    wave_display_hooks().acquisition = wave_acquisition_links();
    // The image step colours the display engine's picture through the channel palette, which
    // is otherwise rebuilt only when the display settings change or while sweeping: build it
    // once from the display settings as they stand, or an acquired picture shows all black.
    const DisplaySettingsLinks& d = wave_display_hooks().display;
    build_wave_palette(d.wave_brightness ? d.wave_brightness() : 50, d.colour_temper && d.colour_temper(), false,
                       false);
}
