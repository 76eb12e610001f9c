#include "ui/10_3_inch/top_bar/kel_A.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "usr_lib/Assistant.h"
#include "runtime_utils/PrivateConfig.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XSystem.h"
#include "core/vertical/YControl.h"
#include "base/console_log.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

#include <string>

namespace {
constexpr const char* kADir = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/A_/";
constexpr std::int16_t kUnitSaPerSecond = 11, kUnitPoints = 33;
const char* const kModeTexts[5] = {"Normal", "Peak", "High Res", "Average", "ERes"};
const char* const kModePics[5] = {"normal.png", "peak.png", "high_res.png", "average.png", "normal.png"};

kel_img_set a_set() {
    const std::string d = kADir;
    return {d + "a_off.png", d + "a_off_hold.png", d + "a_off_hov.png"};
}

// A configured text replaces the value; "*" hides it. False when nothing is configured.
bool show_configured(kel_label* l, const std::string& t) {
    if (t.empty())
        return false;
    l->set_text(t == "*" ? "" : t.c_str());
    return true;
}

std::string format(double v, std::int16_t unit) {
    Assistant a;
    a.set_value(v, unit, MULTIPLE_UNITY);
    char buf[20] = {};
    a.LogicValueToStr(buf, sizeof buf, 3, -1, true);
    return buf;
}
} // namespace

kel_A::kel_A(kel_obj* parent) : kel_btn(parent, a_set()) {
    depth_label = new kel_label(this, 12, "edit");
    depth_label->set_pos(47, 6);
    depth_label->set_width(80);
    AcquireControl* a = get_acquire_controller();
    XControl* x = get_x_controller();
    YControl* y = get_y_controller();
    if (a)
        a->bind_acq_status(this);
    for (int ch = 0; ch < 4; ++ch) {
        if (x)
            x->bind_scale(ch, false, this);
        if (YModel* m = y ? y->get_model(ch) : nullptr)
            m->bind_active(this);
    }
    if (a) {
        a->bind_memory_pkg_depth(this);
        a->bind_sample_time(this);
    }
    add_event(get_event_update(), this, &kel_A::cb_depth_rate);
    rate_label = new kel_label(this, 12, "edit");
    rate_label->set_pos(47, 27);
    rate_label->set_width(80);
    rate_label->update_layout();
    const int16_t rate_right = static_cast<int16_t>(rate_label->get_x() + rate_label->get_width());
    mode_pic = new kel_img(this, (std::string(kADir) + "normal.png").c_str());
    mode_pic->set_pos(static_cast<int16_t>(rate_right + 30), 5);
    mode_label = new kel_label(this, 12, "High Res");
    mode_label->set_pos(static_cast<int16_t>(rate_right + 4), 27);
    mode_label->set_width(52);
    if (mode_label->obj)
        lv_obj_set_style_text_align(mode_label->obj, LV_TEXT_ALIGN_RIGHT, 0);
    if (a)
        a->bind_acq_mode(mode_label);
    mode_label->add_event(get_event_update(), this, &kel_A::cb_mode);
    add_event(LV_EVENT_CLICKED, this, &kel_A::cb_click);
    update_storage_depth();
    update_sample_rate();
    update_acq_mode();
}

void kel_A::update_storage_depth() {
    XControl* x = get_x_controller();
    if (!get_x_system() || !x) {
        ERROR_HEADER();
        log_error("x_sys is NULL\r\n");
        return;
    }
    if (show_configured(depth_label, PrivateConfig::instance().get_memory_depth()))
        return;
    AcquireControl* a = get_acquire_controller();
    double depth = a ? a->get_memory_pkg_depth() : 0;
    if (depth == 0) {
        AcquireSystem* s = get_acquire_system();
        depth = s ? static_cast<double>(s->get_acquire_depth(x->get_scale_index(0, false))) : 0;
    }
    depth_label->set_text(format(depth, kUnitPoints).c_str());
}

void kel_A::update_sample_rate() {
    if (show_configured(rate_label, PrivateConfig::instance().get_sample_rate()))
        return;
    AcquireControl* a = get_acquire_controller();
    const double st = a ? a->get_sample_time() : 0;
    rate_label->set_text(format(st > 0 ? 1e12 / st : st, kUnitSaPerSecond).c_str());
}

void kel_A::update_acq_mode() {
    AcquireControl* a = get_acquire_controller();
    int m = a ? static_cast<int>(a->get_acq_mode()) : 0;
    if (m < 0 || m > 4)
        m = 0;
    mode_label->set_text(kModeTexts[m]);
    if (mode_pic_name != kModePics[m]) {
        mode_pic_name = kModePics[m];
        mode_pic->set_src((std::string(kADir) + mode_pic_name).c_str());
    }
}

void kel_A::cb_click(kas_event_t*) {
    if (auto& f = get_main_screen_parts().acquire.toggle_window)
        f();
}
