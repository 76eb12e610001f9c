#include "data/lvgl_interface/kel_line.h"

#include <cstring>

#include "data/lvgl_interface/kel_style.h"

namespace {
lv_style_t* shared_line_style() {
    static lv_style_t style;
    static bool ready = false;
    if (!ready) {
        lv_style_init(&style);
        lv_style_set_line_opa(&style, 255);
        ready = true;
    }
    return &style;
}
} // namespace

kel_line::kel_line(kel_obj* parent) {
    if (!parent || !parent->obj)
        return;
    set_lv_obj(lv_line_create(parent->obj), true, true);
    kel_style(this, 0).set_prop_color(LV_STYLE_LINE_COLOR, 0xFFC8C8C8);
    lv_obj_add_style(obj, shared_line_style(), 0);
}

kel_line::~kel_line() { delete[] points; }

void kel_line::set_points2(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    if (!points || capacity_ < 2) {
        delete[] points;
        points = new lv_point_t[2];
        capacity_ = 2;
    }
    points[0] = {x1, y1};
    points[1] = {x2, y2};
    if (obj)
        lv_line_set_points(obj, points, 2);
}

void kel_line::set_points(const lv_point_t* pts, uint16_t count) {
    auto* fresh = new lv_point_t[count ? count : 1];
    if (pts && count)
        std::memcpy(fresh, pts, sizeof(lv_point_t) * count);
    if (obj)
        lv_line_set_points(obj, fresh, pts ? count : 0);
    delete[] points;
    points = fresh;
    capacity_ = count ? count : 1;
}
