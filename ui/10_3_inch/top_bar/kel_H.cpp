#include "ui/10_3_inch/top_bar/kel_H.h"

#include "usr_lib/Assistant.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XSystem.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"
#include "base/panel_keys.h"

#include <cfloat>
#include <cmath>
#include <string>

namespace {
constexpr const char* kHDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/H_/";
constexpr std::int16_t kUnitSeconds = 1, kMultiplePico = 0;

kel_img_set h_set() {
    const std::string d = kHDir;
    return {d + "h_off.png", d + "h_off_hold.png", d + "h_off_hov.png"};
}
} // namespace

HorizonWindowToggle& horizon_window_toggle() {
    static HorizonWindowToggle toggle;
    return toggle;
}

kel_H::kel_H(kel_obj* parent) : kel_btn(parent, h_set()) {
    push();
    scale_label = new kel_label(this, 12, "1ns");
    scale_label->set_pos(49, 6);
    delay_label = new kel_label(this, 12, "0s");
    delay_label->set_pos(49, 27);
    if (XControl* x = get_x_controller())
        for (int ch = 0; ch < 4; ++ch) {
            x->bind_scale(ch, false, scale_label);
            x->bind_depth(ch, false, delay_label);
            x->bind_time(ch, false, delay_label);
        }
    scale_label->add_event(get_event_update(), this, &kel_H::cb_scale);
    delay_label->add_event(get_event_update(), this, &kel_H::cb_delay);
    add_event(LV_EVENT_CLICKED, this, &kel_H::cb_click);
    update_timebace();
    update_delay();
}

void kel_H::update_timebace() {
    XControl* x = get_x_controller();
    if (!get_x_system() || !x) {
        ERROR_HEADER();
        log_error("x_sys is NULL\r\n");
        return;
    }
    char buf[64] = {};
    x->format_scale(ChannelOrder::instance().selected(), false, buf, sizeof buf);
    scale_label->set_text(buf);
}

void kel_H::update_delay() {
    XControl* x = get_x_controller();
    if (!get_x_system() || !x) {
        ERROR_HEADER();
        log_error("x_sys is NULL\r\n");
        return;
    }
    const double t = x->get_time(ChannelOrder::instance().selected(), false);
    if (std::fabs(t) <= DBL_EPSILON) {
        delay_label->set_text("0s");
        return;
    }
    Assistant a;
    a.set_value(t, kUnitSeconds, kMultiplePico);
    char buf[64] = {};
    a.LogicValueToStr(buf, sizeof buf, 3, 6, false);
    delay_label->set_text(buf);
}

bool kel_H::on_scroll(uint8_t button, int16_t x, int16_t y) {
    if (!obj)
        return false;
    int16_t a[4];
    get_coords_raw(a);
    if (!(x > a[0] && x < a[2] && y > a[1] && y < a[3]))
        return false;
    XControl* xc = get_x_controller();
    const int ch = ChannelOrder::instance().selected();
    if (xc && button == KAE_KEY_STEP_UP)
        xc->update_scale(ch, -1);
    else if (xc && button == KAE_KEY_STEP_DOWN)
        xc->update_scale(ch, 1);
    return true;
}

void kel_H::cb_click(kas_event_t*) {
    if (const auto& f = horizon_window_toggle().toggle)
        f();
}
