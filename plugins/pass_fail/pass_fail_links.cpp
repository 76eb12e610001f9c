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

void connect_core() {
    PassFailEnv& e = pass_fail_env();
    e.write_reg = [](std::uint16_t r, std::uint16_t v) { FPGA_Ctrl::get_instance()->write16(r, v); };
    e.read_reg = [](std::uint16_t r) { return FPGA_Ctrl::get_instance()->read16(r); };
    e.sleep_ms = [](int ms) { osc::hw_delay_ms(ms); };
    e.beep = [](std::uint32_t hz, int ms) { BuzzerControl::beep(hz, ms); };
    e.prompt = show_prompt_default;
    e.record_running = [] { return x_links().check_record_running(); };
    e.acquire_present = [] { return get_acquire_controller() != nullptr; };
    e.acq_status = [] {
        AcquireControl* a = get_acquire_controller();
        return a ? static_cast<int>(a->get_acq_status()) : 0;
    };
    e.acq_run = [](int s) {
        if (AcquireControl* a = get_acquire_controller())
            a->run(s);
    };
    e.acq_stop = [] {
        if (AcquireControl* a = get_acquire_controller())
            a->stop();
    };
    // The acquisition's own scan/roll state: the roll-data flag alone only says the roll switch
    // was on when the last record came in, which it is at every fast timebase too.
    e.scan_or_roll = [] { return is_scan_or_roll(); };
    e.controllers_present = [] { return get_y_controller() && get_x_controller(); };
    e.wave_valid = [](int ch) {
        YModel* m = y_model(ch);
        return m && m->get_wave_valid();
    };
    e.channel_active = [](int ch) {
        YModel* m = y_model(ch);
        return m && m->get_active();
    };
    // The horizontal display gain of the current channel's main record.
    e.xgain = [] {
        XControl* x = get_x_controller();
        const double g = x ? x->get_draw_factor(ChannelOrder::instance().get_current_channel(), false) : 1.0;
        return g > 0 && g <= 1 ? g : 1.0;
    };
    e.zoom_enabled = [] {
        XControl* x = get_x_controller();
        return x && x->is_zoom_enabled();
    };
    e.refresh_stopped_display = [] {
        if (XControl* x = get_x_controller())
            x->refresh_master_scale(0, 0, true);
    };
    e.display_buffer = [](int slot) -> float* {
        AcquireControl* a = get_acquire_controller();
        return a ? a->get_main_disp_buffer(slot) : nullptr;
    };
    e.wall_time = [] { return osc::wall_time(); };
    // The storage windows' screenshot saver; empty until storage provides it.
    e.save_screenshot = [] {
        if (auto& f = pass_fail_screenshot_links().save_screenshot_now)
            f();
    };

    wave_display_hooks().pass_fail = pass_fail_wave_links();
}

} // namespace pass_fail_links
