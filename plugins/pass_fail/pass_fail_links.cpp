#include "plugins/pass_fail/pass_fail_links.h"

#include "core/acquire/AcquireControl.h"
#include "board/api/BuzzerControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "board/api/FPGA_Ctrl.h"
#include "plugins/pass_fail/PassFailControl.h"
#include "plugins/pass_fail/PassFailEnv.h"
#include "plugins/pass_fail/PassFailScreenshotLinks.h"
#include "data/language/PromptManager.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "core/acquire/acquire_modes.h"
#include "platform/mono_clock.h"
#include "plugins/utility/kel_utility_control.h"

PassFailScreenshotLinks& pass_fail_screenshot_links() {
    static PassFailScreenshotLinks l;
    return l;
}

namespace pass_fail_links {

namespace {
PassFailControl* pf() { return PassFailControl::instance(); }
YModel* y_model(int ch) {
    YControl* y = get_y_controller();
    return y ? y->get_model(ch) : nullptr;
}
} // namespace

bool on() { return pf() && pf()->get_onoff() != 0; }
bool running() { return pf() && pf()->is_running(); }

void check() {
    if (!pf())
        return;
    pf()->poll_results();
    pf()->set_draw_count(1, true);
}

void rearm() {
    if (pf() && pf()->is_stop_reached())
        pf()->reset_hardware();
}

void set_operation(int op, bool notify) {
    if (pf())
        pf()->set_operation(op, notify);
}

bool mask(int* channel, const std::uint8_t** columns) {
    if (!on() || !channel || !columns)
        return false;
    *channel = pf()->get_src();
    *columns = pf()->get_column_flags();
    return true;
}

void stop_running() {
    if (running())
        pf()->set_run_stop(0, true);
}

WavePassFailLinks pass_fail_wave_links() {
    return {
        .on = [] { return on(); },
        .source = [] { return pf() ? static_cast<int>(pf()->get_src()) : -1; },
        .columns = []() -> std::uint8_t* { return pf() ? pf()->get_column_flags() : nullptr; },
        .skip_frame = [] {
            bool refresh = false;
            if (pf()) {
                pf()->get_column_flags(&refresh);
                pf()->take_requested_screenshot();
            }
            return refresh;
        },
        .refresh_status = [] {
            if (pf())
                pf()->handle_stop_reached();
        },
        .on_open_source = [] {
            if (!on())
                return false;
            YModel* m = y_model(pf()->get_src());
            return m && m->get_active();
        },
    };
}

} // namespace pass_fail_links

PassFailEnv pass_fail_program_env() {
    using pass_fail_links::y_model;
    return {
        .write_reg = [](std::uint16_t r, std::uint16_t v) { FPGA_Ctrl::get_instance()->write16(r, v); },
        .read_reg = [](std::uint16_t r) { return FPGA_Ctrl::get_instance()->read16(r); },
        .sleep_ms = [](int ms) { osc::hw_delay_ms(ms); },
        .beep = [](std::uint32_t hz, int ms) { BuzzerControl::beep(hz, ms); },
        .prompt = show_prompt_default,
        .record_running = [] { return x_links().check_record_running(); },
        .acquire_present = [] { return get_acquire_controller() != nullptr; },
        .acq_status = [] {
            AcquireControl* a = get_acquire_controller();
            return a ? static_cast<int>(a->get_acq_status()) : 0;
        },
        .acq_run = [](int s) {
            if (AcquireControl* a = get_acquire_controller())
                a->run(s);
        },
        .acq_stop = [] {
            if (AcquireControl* a = get_acquire_controller())
                a->stop();
        },
        // The acquisition's own scan/roll state: the roll-data flag alone only says the roll
        // switch was on when the last record came in, which it is at every fast timebase too.
        .scan_or_roll = [] { return is_scan_or_roll(); },
        .controllers_present = [] { return get_y_controller() && get_x_controller(); },
        .wave_valid = [](int ch) {
            YModel* m = y_model(ch);
            return m && m->get_wave_valid();
        },
        .channel_active = [](int ch) {
            YModel* m = y_model(ch);
            return m && m->get_active();
        },
        // The horizontal display gain of the current channel's main record.
        .xgain = [] {
            XControl* x = get_x_controller();
            const double g = x ? x->get_draw_factor(ChannelOrder::instance().get_current_channel(), false) : 1.0;
            return g > 0 && g <= 1 ? g : 1.0;
        },
        .zoom_enabled = [] {
            XControl* x = get_x_controller();
            return x && x->is_zoom_enabled();
        },
        .refresh_stopped_display = [] {
            if (XControl* x = get_x_controller())
                x->refresh_master_scale(0, 0, true);
        },
        .display_buffer = [](int slot) -> float* {
            AcquireControl* a = get_acquire_controller();
            return a ? a->get_main_disp_buffer(slot) : nullptr;
        },
        // The rear AUX OUT routing belongs to the utility settings.
        .set_aux_out_mode = [](int mode) {
            kel_utility_control::instance().set_aux_out_mode(static_cast<std::uint8_t>(mode), true);
        },
        // The storage windows' screenshot saver; empty until storage provides it.
        .save_screenshot = [] {
            if (auto& f = pass_fail_screenshot_links().save_screenshot_now)
                f();
        },
        .wall_time = [] { return osc::wall_time(); },
    };
}

namespace pass_fail_links {

void connect_core() {
    pass_fail_env() = pass_fail_program_env();

    wave_display_hooks().pass_fail = pass_fail_wave_links();
}

} // namespace pass_fail_links
