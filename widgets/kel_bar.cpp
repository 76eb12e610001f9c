#include "widgets/kel_bar.h"

#include <cstdio>
#include <string>

#include "data/lvgl_interface/kel_btn.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kShortFill = 10;

std::string bar_picture(const char* name) { return std::string(kBarFolder) + name; }

// min + (max - min) * p / span, truncated; the minimum for a span of 0 (a knob as wide as the
// bar, or a bar not sized yet).
int value_at(int min, int max, int p, int span) {
    if (span <= 0)
        return min;
    return min + (int)((long long)(max - min) * p / span);
}
} // namespace

kel_bar::kel_bar(kel_obj* parent, int16_t width, bool knob_on, int value, int max, int min, bool touch)
    : kel_img(parent, bar_picture("wks.png").c_str()), max_value(max), min_value(min), has_knob(knob_on),
      touch_enabled(touch) {
    std::snprintf(fill_path, sizeof fill_path, "%s", bar_picture("bar.png").c_str());
    bar_width = width;
    if (width > 0) {
        set_width(width);
        set_img_width(width);
    }
    fill = new kel_img(this, fill_path);
    fill->set_pos(0, 0);
    knob = new kel_btn(this, kel_img_set{bar_picture("knob_off.png"), bar_picture("knob_hold.png"),
                                         bar_picture("knob_hov.png")});
    knob->set_hidden(!has_knob);
    if (has_knob && touch_enabled) {
        add_event(LV_EVENT_CLICKED, this, &kel_bar::on_track_clicked);
        fill->add_event(LV_EVENT_CLICKED, this, &kel_bar::on_track_clicked);
        for (uint32_t code : {LV_EVENT_PRESSING, LV_EVENT_RELEASED}) {
            add_event(code, this, &kel_bar::on_track_forward);
            fill->add_event(code, this, &kel_bar::on_track_forward);
        }
        knob->add_event(LV_EVENT_PRESSING, this, &kel_bar::on_knob_pressing);
        knob->add_event(LV_EVENT_RELEASED, this, &kel_bar::on_knob_released);
    }
    set_value(value);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
}

int kel_bar::knob_width() { return has_knob && knob ? knob->get_width() : 0; }

void kel_bar::reload_fill() { fill->set_src(fill_path); }

void kel_bar::set_value(int v) {
    if (v > max_value)
        v = max_value;
    else if (v < min_value)
        v = min_value;
    cur_value = v;
    const int range = max_value - min_value;
    int w;
    if (!has_knob) {
        w = range > 0 ? (int)((long long)bar_width * (cur_value - min_value) / range) : 0;
        if (w < kShortFill)
            reload_fill();
    } else {
        const int kw = knob_width();
        const int x = range > 0 ? (int)((long long)(bar_width - kw) * (cur_value - min_value) / range) : 0;
        if (x < kShortFill)
            reload_fill();
        w = x + kw / 2;
        knob->set_pos((int16_t)x, fill->get_y());
    }
    // A zero-width fill is not drawn at all (a picture cannot be stretched to nothing).
    fill->set_hidden(w < 1);
    if (w >= 1) {
        fill->set_img_width((int16_t)w);
        fill->set_width((int16_t)w);
    }
}

void kel_bar::set_range(int min, int max) {
    min_value = min;
    max_value = max;
}

void kel_bar::set_fill_image(const char* path) {
    std::snprintf(fill_path, sizeof fill_path, "%s", path ? path : "");
    fill->set_src(fill_path);
}

void kel_bar::set_bar_width(int16_t width) {
    if (width < 1)
        return;
    bar_width = width;
    set_width(width);
    set_img_width(width);
    set_value(cur_value);
}

int kel_bar::pointer_offset() {
    lv_point_t p{0, 0};
    lv_indev_get_point(lv_indev_get_act(), &p);
    lv_area_t a;
    lv_obj_get_coords(fill->obj, &a);
    return p.x - a.x1;
}

void kel_bar::on_track_clicked(kas_event_t*) {
    int p = pointer_offset();
    if (p < 0)
        p = 0;
    if (p > bar_width)
        p = bar_width;
    set_value(value_at(min_value, max_value, p, bar_width));
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_bar::on_track_forward(kas_event_t* e) {
    // A drag that starts anywhere on the bar moves the knob.
    knob->send_event(lv_event_get_code(e), lv_event_get_param(e));
}

void kel_bar::on_knob_pressing(kas_event_t*) {
    const int span = bar_width - knob_width();
    int p = pointer_offset();
    if (p > span)
        p = span;
    if (p < 0)
        p = 0;
    set_value(value_at(min_value, max_value, p, span));
    send_event(LV_EVENT_VALUE_CHANGED, nullptr);
}

void kel_bar::on_knob_released(kas_event_t*) {
    const int16_t w = fill->get_width();
    reload_fill();
    if (w >= 1)
        fill->set_img_width(w);
}
