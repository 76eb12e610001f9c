#include "widgets/kel_zoom_mul.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/horizontal/XControl.h"
#include "widgets/area_zoom_links.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"

namespace {

constexpr int kAnalogChannels = 4;
constexpr double kFullAdcTop = 4048;
constexpr double kFullAdcBottom = 48;
constexpr double kMaxFactor = 256;
constexpr int kKindNumber = 7;
const char* const kZoomOn = "/run/media/mmcblk0p7/oscillograph/picture_suc//main_ui/zoom_on1.png";
const char* const kZoomOff = "/run/media/mmcblk0p7/oscillograph/picture_suc//main_ui/zoom_off1.png";

kel_img_set folder_set(const char* normal, const char* hold, const char* hover) {
    const std::string d = kAddSubFolder;
    return {d + normal, d + hold, d + hover};
}

} // namespace

area_zoom_links& get_area_zoom_links() {
    static area_zoom_links l;
    return l;
}

void format_zoom_factor(double f, char* buf, int size) {
    if (!(f >= 1 - DBL_EPSILON))
        std::snprintf(buf, (size_t)size, "<1");
    else if (f > 1000)
        std::snprintf(buf, (size_t)size, ">1000");
    else
        std::snprintf(buf, (size_t)size, "%.2f", f);
}

double vertical_zoom_factor(double top, double bottom) {
    const double d = top - bottom;
    return d == 0 ? INFINITY : 4000 / d;
}

kel_zoom_mul_box::kel_zoom_mul_box(kel_obj* parent, const char* title, bool v)
    : kel_add_sub_box(parent, title, 100, 0), vertical(v) {
    edit->set_img_height(27);
    set_plus_images(folder_set("jia.png", "jia_hold.png", "jia_hov.png"));
    set_minus_images(folder_set("jian.png", "jian_hold.png", "jian_hov.png"));
    auto& l = get_area_zoom_links();
    if (vertical) {
        if (l.bind_ver_cells)
            l.bind_ver_cells(this);
    } else {
        if (l.bind_hor_cells)
            l.bind_hor_cells(this);
        if (XControl* x = get_x_controller())
            for (int ch = 0; ch < kAnalogChannels; ch++)
                x->bind_scale(ch, false, this);
    }
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_zoom_mul_box::on_step);
    add_event(get_event_update(), this, &kel_zoom_mul_box::on_update);
    mul_label = new kel_label(this, 14, "X");
    place_mul_label();
    keyboard_limits lim;
    lim.type = kKindNumber;
    lim.title = title;
    lim.def_value = 1;
    lim.max_value = kMaxFactor;
    lim.min_value = 1;
    enable_keyboard_input(lim, result_buf, sizeof result_buf);
    add_event(get_event_keyboard(), this, &kel_zoom_mul_box::on_keyboard_commit);
    redraw();
}

// The "X" sits 2 pixels into the field (at 102 beside the field at 100): a caption cut to its
// text moves the field left, and an "X" left where it was would stand in the factor's digits.
void kel_zoom_mul_box::place_mul_label() {
    if (!mul_label || !mul_label->obj || !edit)
        return;
    update_layout();
    lv_obj_align(mul_label->obj, LV_ALIGN_LEFT_MID, (lv_coord_t)(edit->get_x() + 2), 2);
}

void kel_zoom_mul_box::set_caption_width(int16_t width) {
    kel_add_sub_box::set_caption_width(width);
    place_mul_label();
}

double kel_zoom_mul_box::factor() const {
    auto& l = get_area_zoom_links();
    if (!vertical)
        return l.get_hor_mul ? l.get_hor_mul() : 1;
    const double top = l.top_adc ? l.top_adc() : kFullAdcTop;
    const double bottom = l.bottom_adc ? l.bottom_adc() : kFullAdcBottom;
    return vertical_zoom_factor(top, bottom);
}

void kel_zoom_mul_box::redraw() {
    char buf[16];
    format_zoom_factor(factor(), buf, sizeof buf);
    set_text(buf);
}

void kel_zoom_mul_box::on_step(kas_event_t*) {
    if (event_value == kPressed)
        return;
    const int steps = event_value == kPlus ? 1 : -1;
    auto& l = get_area_zoom_links();
    auto& step = vertical ? l.step_ver_mul : l.step_hor_mul;
    if (step)
        step(steps, true);
}

void kel_zoom_mul_box::on_update(kas_event_t*) { redraw(); }

void kel_zoom_mul_box::on_keyboard_commit(kas_event_t*) {
    auto& l = get_area_zoom_links();
    auto& set = vertical ? l.set_ver_mul : l.set_hor_mul;
    if (set)
        set(true, get_input_value());
}

kel_zoom_switch::kel_zoom_switch(kel_obj* parent)
    : kel_btn(parent, kel_img_set{kZoomOn, kZoomOn, kZoomOn}, kel_img_set{kZoomOff, kZoomOff, kZoomOff}, true) {
    XControl* x = get_x_controller();
    if (x) {
        x->bind_zoom_timebase(this);
        set_checked(x->is_zoom_enabled());
    }
    add_event(LV_EVENT_VALUE_CHANGED, this, &kel_zoom_switch::on_toggle);
    add_event(get_event_update(), this, &kel_zoom_switch::on_update);
}

void kel_zoom_switch::on_toggle(kas_event_t*) {
    XControl* x = get_x_controller();
    const bool want = is_checked();
    if (!x || !x->set_zoom_enable(want, true)) {
        set_checked(!want);
        return;
    }
    x->update_scale(0, 0);
}

void kel_zoom_switch::on_update(kas_event_t*) {
    if (XControl* x = get_x_controller())
        set_checked(x->is_zoom_enabled());
}
