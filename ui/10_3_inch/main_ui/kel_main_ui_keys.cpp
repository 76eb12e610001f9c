// The front-panel key dispatch of the main screen: every key the screen receives, after the
// focused dock window has seen it, acts here on the controllers.
#include <cerrno>
#include "platform/command_policy.h"
#include <cstdio>
#include <unistd.h>

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/autoset/AutoSetControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/hardware/DeferredActions.h"
#include "core/panel_leds/PanelLedControl.h"
#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "ui/10_3_inch/main_ui/kel_default_set.h"
#include "ui/10_3_inch/main_ui/kel_main_ui.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "plugins/navigation/kel_navigation_control.h"
#include "plugins/pass_fail/pass_fail_links.h"
#include "platform/mono_clock.h"
#include "base/panel_keys.h"
#include "core/channel_board/ProbeControl.h"
#include "platform/sys_path.h"

namespace {
constexpr int kPromptDisable = 42;
constexpr int kSweepAuto = 0, kSweepNormal = 1, kSweepSingle = 2;

main_screen_parts& parts() { return get_main_screen_parts(); }
bool pass_fail_running() { return pass_fail_links::running(); }
void refuse() { show_prompt(kPromptDisable, 2, PROMPT_LEVEL_AUTO, 5); }
int16_t current_channel() { return ChannelOrder::instance().get_current_channel(); }
int16_t selected_channel() { return ChannelOrder::instance().selected(); }

// The key handler runs under "mtx_lvgl", which comes after "mtxMainThread" in the lock order:
// the acquisition thread runs the autoset.
void auto_set_operate() {
    post_deferred_action(
        [] {
            if (AutoSetControl* a = get_auto_set_controller())
                a->auto_set_operate();
        },
        "auto_set_operate");
}

// The threshold of a digital byte (high: D8..D15) moves by 20 mV a detent, a custom one only.
void step_digital_threshold(bool high, int detents) {
    Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance();
    if (!c || (high ? c->get_threshold_h8_is_custom(0) : c->get_threshold_l8_is_custom(0)) == 0)
        return;
    if (high)
        c->set_h8_channel_threshold(0, c->get_h8_channel_threshold(0) + 20 * detents, true);
    else
        c->set_l8_channel_threshold(0, c->get_l8_channel_threshold(0) + 20 * detents, true);
}
} // namespace

void kel_main_ui::handle_key(uint32_t key_value) {
    const uint16_t k = (uint16_t)(key_value & 0xFFFF);
    const int steps = (int)(key_value >> 16);
    watch_factory_sequence(k);
    TriggerControl* t = get_trigger_controller();
    if (k >= KAE_KEY_VSCALE_LEFT && k <= KAE_KEY_VSCALE_PRESS) {
        handle_y_scale(k);
    } else if (k >= KAE_KEY_VPOS_LEFT && k <= KAE_KEY_VPOS_PRESS) {
        handle_y_pos(k, steps);
    } else if (k == KAE_KEY_CH1 || k == KAE_KEY_CH2 || k == KAE_KEY_CH3 || k == KAE_KEY_CH4) {
        if (pass_fail_running()) {
            refuse();
            return;
        }
        handle_ch_key(k == KAE_KEY_CH1 ? 0 : k == KAE_KEY_CH2 ? 1 : k == KAE_KEY_CH3 ? 2 : 3);
    } else {
        switch (k) {
        case KAE_KEY_ANALYZE:
            if (auto& h = parts().horiz; h.toggle_analyze)
                h.toggle_analyze();
            break;
        case KAE_KEY_QUICK: handle_quick(); break;
        case KAE_KEY_CLEAR: handle_clear(); break;
        case KAE_KEY_TOUCH_LOCK: handle_touch_lock(); break;
        case KAE_KEY_RUN_STOP: handle_run_stop(); break;
        case KAE_KEY_AUTO:
            // Toggling twice leaves no auto-set dialog open whatever was open before, and
            // closes the windows the dialog's exclusion level closes.
            auto_set_toggle(gScreen());
            auto_set_toggle(gScreen());
            auto_set_operate();
            break;
        case KAE_KEY_AUTO_NORMAL:
            if (t)
                t->set_trigger_mode(0, t->get_trigger_mode(0) != kSweepAuto ? kSweepAuto : kSweepNormal, true);
            break;
        case KAE_KEY_FORCE:
            if (t)
                t->force_trigger();
            break;
        case KAE_KEY_SOURCE:
            if (t) {
                const int s = t->get_trigger_src(0, 0);
                t->set_trigger_src(0, 0, (uint8_t)(s + 1 < 4 ? s + 1 : 0), true);
                t->set_trigger_src_select(0, true);
            }
            break;
        case KAE_KEY_SINGLE: {
            XControl* x = get_x_controller();
            if (AcquireSystem::is_scan_running() && x && x->get_roll_en())
                refuse();
            else
                handle_single();
            break;
        }
        case KAE_KEY_SLOPE:
            if (t && t->get_trigger_type(0) == 0) {
                const int p = t->get_polarity(0, 0);
                t->set_polarity(0, 0, (uint8_t)(p + 1 < 3 ? p + 1 : 0), true);
            }
            break;
        case KAE_KEY_DEFAULT: default_set_toggle(gScreen()); break;
        case KAE_KEY_STEP_UP:
        case KAE_KEY_STEP_DOWN: handle_mouse_scroll(k); break;
        case KAE_KEY_TIMEBASE_LEFT:
        case KAE_KEY_TIMEBASE_RIGHT: handle_x_scale(k); break;
        case KAE_KEY_TIMEBASE_PRESS:
            if (XControl* x = get_x_controller()) {
                const int ch = current_channel();
                x->set_fine_tuning(ch, !x->get_fine_tuning(ch, false), false, true);
            }
            break;
        case KAE_KEY_HPOS_LEFT:
        case KAE_KEY_HPOS_RIGHT:
        case KAE_KEY_HPOS_PRESS: handle_x_pos(k, steps); break;
        case KAE_KEY_TRIG_LEVEL_LEFT:
        case KAE_KEY_TRIG_LEVEL_RIGHT:
        case KAE_KEY_TRIG_LEVEL_PRESS: handle_trigger_level(k, steps); break;
        default: break;
        }
    }
    handle_probe(k);
    kel_navigation_control::instance().on_key(k);
}

void kel_main_ui::handle_y_scale(uint16_t k) {
    YControl* y = get_y_controller();
    const int ch = current_channel();
    printf("volts_current=%d\r\n", ch);
    if (!y)
        return;
    if (k == KAE_KEY_VSCALE_RIGHT || k == KAE_KEY_VSCALE_LEFT) {
        // One table step per event, however fast the knob turns.
        y->adjust_scale(ch, k == KAE_KEY_VSCALE_LEFT ? 1 : -1);
        y->show_scale_tip();
        return;
    }
    YModel* m = y->get_model(ch);
    if (!m)
        return;
    if (!m->is_physical()) {
        if (m->set_coarse_en(1, true))
            show_prompt(18, 2, PROMPT_LEVEL_AUTO, 5);
        return;
    }
    const bool was_on = m->get_coarse_en() != 0;
    const bool ok = m->set_coarse_en(was_on ? 0 : 1, true);
    if (!was_on) {
        if (ok)
            show_prompt(18, 2, PROMPT_LEVEL_AUTO, 5);
        return;
    }
    const int16_t fine = m->get_fine();
    if (m->set_fine(0, true) && fine != 0)
        hw_push_command(kHwCmdChannel);
    y->adjust_scale(ch, 0);
    if (ok)
        show_prompt(19, 2, PROMPT_LEVEL_AUTO, 5);
}

void kel_main_ui::handle_y_pos(uint16_t k, int steps) {
    YControl* y = get_y_controller();
    const int ch = current_channel();
    printf("zero_position[%d]\r\n", ch < 16 ? ch : 0);
    if (!y)
        return;
    int delta = 0;
    if (k == KAE_KEY_VPOS_LEFT) {
        delta = -steps;
    } else if (k == KAE_KEY_VPOS_RIGHT) {
        delta = steps;
    } else if (YModel* m = y->get_model(ch)) {
        const int16_t before = m->get_position(false);
        m->set_position(0, true, false);
        if (ch >= 12 && ch <= 15 && parts().math.clear_fft_hold)
            parts().math.clear_fft_hold(ch);
        if (before != m->get_position(false) && m->is_physical())
            hw_push_command(kHwCmdChannel);
    }
    y->move_position_pixels(ch, delta);
    y->show_offset_tip();
}

void kel_main_ui::handle_x_scale(uint16_t k) {
    XControl* x = get_x_controller();
    printf("%s\r\n", k == KAE_KEY_TIMEBASE_LEFT ? "KAE_KEY_TIMEBASE_LEFT" : "KAE_KEY_TIMEBASE_RIGHT");
    if (!x)
        return;
    x->update_scale(selected_channel(), k == KAE_KEY_TIMEBASE_LEFT ? 1 : -1);
    x->show_scale_tip();
}

void kel_main_ui::handle_x_pos(uint16_t k, int steps) {
    XControl* x = get_x_controller();
    if (!x)
        return;
    int delta = 0;
    if (k == KAE_KEY_HPOS_LEFT) {
        delta = -steps;
    } else if (k == KAE_KEY_HPOS_RIGHT) {
        delta = steps;
    } else {
        if (pass_fail_running()) {
            refuse();
            return;
        }
        x->set_depth(selected_channel(), 500, false, true);
    }
    x->move_position(selected_channel(), delta);
    x->show_position_tip();
}

void kel_main_ui::handle_trigger_level(uint16_t k, int steps) {
    TriggerControl* t = get_trigger_controller();
    if (!t)
        return;
    const int s = t->get_trigger_src(0, 0);
    int L = t->get_trigger_level_select(0);
    int R = t->get_trigger_src_select(0);
    const bool dual = t->is_dual_level_type();
    if (L == 1 && !dual) {
        t->set_trigger_level_select(0, 0, true);
        L = 0;
    }
    const int ch = current_channel();
    if (k == KAE_KEY_TRIG_LEVEL_LEFT || k == KAE_KEY_TRIG_LEVEL_RIGHT) {
        const int delta = k == KAE_KEY_TRIG_LEVEL_LEFT ? -steps : steps;
        if (s >= 4 && s <= 19) {
            // A digital source: the knob moves its byte's threshold.
            step_digital_threshold(s >= 12, delta);
        } else {
            const int units = delta * 500 / 53;
            if (t->get_level_link()) {
                t->adjust_position(ch, R, units);
                t->adjust_position1(ch, R, units);
            } else if (L == 1) {
                t->adjust_position1(ch, R, units);
            } else {
                t->adjust_position(ch, R, units);
            }
        }
        t->show_level_tip(s, R, L);
        return;
    }
    const int n = t->get_source_count();
    if (dual) {
        t->set_trigger_level_select(0, (uint8_t)(L ? 0 : 1), true);
    } else if (n < 2) {
        if (pass_fail_running()) {
            refuse();
            return;
        }
        t->read_channel_average_min_max();
    } else {
        t->set_trigger_src_select((uint8_t)(R + 1 < n ? R + 1 : 0), true);
    }
    L = t->get_trigger_level_select(0);
    R = t->get_trigger_src_select(0);
    t->adjust_position(ch, R, 0);
    t->show_level_tip(s, R, L);
}

void kel_main_ui::handle_ch_key(int c) {
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(c) : nullptr;
    if (!m)
        return;
    const bool active = m->get_active();
    if (!active)
        y->set_channel_active(c, true);
    else if (c == selected_channel())
        y->set_channel_active(c, false);
    else
        y->set_channel_active(c, true);
    printf("ch_act_sta=%d\r\n", (int)m->get_active());
}

void kel_main_ui::handle_quick() {
    auto& p = parts();
    auto& s = p.storage;
    switch (p.utility.quick_mode ? p.utility.quick_mode() : -1) {
    case 0:
        DEBUG_PRINT("KAE_QUICK_PRINT_SCREEN\n");
        if (s.save_screenshot_now)
            s.save_screenshot_now();
        break;
    case 1:
        if (s.request_save)
            s.request_save(2);
        break;
    case 2:
        if (s.request_save)
            s.request_save(3);
        break;
    default: break;
    }
}

void kel_main_ui::handle_touch_lock() {
    auto& f = parts().factory;
    if (!f.touch_state || !f.set_touch_state)
        return;
    const int t = f.touch_state();
    f.set_touch_state(t == 0, false);
    // The touch lock's front-panel LED.
    if (PanelLedControl* leds = PanelLedControl::instance())
        leds->set_led(2, t == 0);
    show_prompt(t != 0 ? 1 : 0, 2, PROMPT_LEVEL_AUTO, 5);
    hw_execute_cmd(kHwCmdIoAndLeds);
}

void kel_main_ui::handle_single() {
    if (TriggerControl* t = get_trigger_controller())
        t->set_trigger_mode(0, kSweepSingle, true);
    if (AcquireControl* a = get_acquire_controller())
        a->run(6);
}

void kel_main_ui::handle_run_stop() {
    AcquireControl* a = get_acquire_controller();
    if (!a)
        return;
    if (a->get_acq_status() != 0) {
        a->stop();
        return;
    }
    if (TriggerControl* t = get_trigger_controller(); t && t->get_trigger_mode(0) == kSweepSingle)
        t->set_trigger_mode(0, kSweepAuto, true);
    a->run(6);
}

void kel_main_ui::handle_probe(uint16_t k) {
    if (k != KAE_KEY_PROBE_CH1 && k != KAE_KEY_PROBE_CH2)
        return;
    auto& s = parts().storage;
    switch (ProbeControl::instance().get_probe_key_function(k - KAE_KEY_PROBE_CH1)) {
    case 0: handle_run_stop(); break;
    case 1: handle_single(); break;
    case 2:
    case 3:
    case 4:
        if (s.request_save)
            s.request_save(ProbeControl::instance().get_probe_key_function(k - KAE_KEY_PROBE_CH1) - 1);
        break;
    default: break;
    }
}

void kel_main_ui::handle_mouse_scroll(uint16_t k) {
    auto& b = parts().bott_bar;
    if (b.dispatch_mouse_scroll)
        b.dispatch_mouse_scroll(k, b.mouse_x ? b.mouse_x() : 0, b.mouse_y ? b.mouse_y() : 0);
}

void kel_main_ui::handle_clear() {
    // The file itself, below the instrument's root; no shell, and a missing file is fine.
    const std::string path = osc::sys_path(kTempCsvPath);
    if (!osc::remove_checked(path))
        ERROR_PRINT("clear: cannot remove %s (%d)\n", path.c_str(), errno);
    reset_channel_view();
}

void kel_main_ui::watch_factory_sequence(uint16_t k) {
    if (!factory_sequence.feed(k, osc::mono_ms()))
        return;
    factory_openings++;
    // Every entry into factory calibration leaves a trace in the log.
    ERROR_PRINT("factory calibration opened by the service key sequence\n");
    auto& f = parts().factory;
    if (f.clear_remote_factory_flag)
        f.clear_remote_factory_flag();
    if (f.toggle_factory_cali)
        f.toggle_factory_cali();
}

double get_sample_interval_s() {
    AcquireControl* a = get_acquire_controller();
    if (!a)
        return 0.0;
    return a->published_main_data_info(ChannelOrder::instance().get_current_channel()).SampleTime / 1e12;
}
